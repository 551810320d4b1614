// Page trees that state a size they do not hold: the count is what the tree really holds,
// everywhere it is asked, and each page number reaches the page a viewer shows for it
// (told apart by their widths: page N of the fixture is 300 + N points wide).

#include "pdf/PageTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "pdf/MuInterface.h"

namespace {

using testing_support::TempDir;

struct Case {
  const char* m_szName;
  std::string m_strRoot;                    // object 2, the root of the page tree
  std::vector<std::string> m_vecExtras;     // objects 10, 11, ...
  std::vector<int> m_vecPages;              // the fixture's page number of each page, in order
};

std::vector<Case> Cases() {
  const std::vector<int> all = {1, 2, 3};
  return {
      {"sound", "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>", {}, all},
      {"count of a hundred million", "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 100000000 >>", {}, all},
      {"count of 2^31-1", "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 2147483647 >>", {}, all},
      {"count of zero", "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 0 >>", {}, all},
      // Negative counts once read as the open's error codes: -1 "no engine", -4 "password".
      {"count of -1", "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count -1 >>", {}, all},
      {"count of -4", "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count -4 >>", {}, all},
      {"kid that leads back to the root", "<< /Type /Pages /Kids [3 0 R 2 0 R 5 0 R] /Count 3 >>", {},
       {1, 3}},
      {"kids that are no dictionaries", "<< /Type /Pages /Kids [3 0 R 99 0 R 4 0 R 7 null 5 0 R] /Count 6 >>", {}, all},
      {"intermediate counts that lie",
       "<< /Type /Pages /Kids [10 0 R 5 0 R] /Count 3 >>",
       {"<< /Type /Pages /Parent 2 0 R /Kids [3 0 R 4 0 R] /Count 7 >>"},
       all},
      {"node shared by two parents",
       "<< /Type /Pages /Kids [10 0 R 10 0 R] /Count 1 >>",
       {"<< /Type /Pages /Parent 2 0 R /Kids [3 0 R 5 0 R] /Count 2 >>"},
       {1, 3, 1, 3}},
      {"loop below the root",
       "<< /Type /Pages /Kids [10 0 R 4 0 R] /Count 3 >>",
       {"<< /Type /Pages /Parent 2 0 R /Kids [3 0 R 11 0 R] /Count 2 >>",
        "<< /Type /Pages /Parent 10 0 R /Kids [10 0 R 5 0 R] /Count 2 >>"},
       {1, 3, 2}},
  };
}

TEST(PageTree, CountsThePagesTheTreeHoldsAndReachesEachOfThem) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.m_szName);
    TempDir dir;
    ASSERT_TRUE(fixtures::WriteBytes(dir / "in.pdf", fixtures::PageTreePdfBytes(c.m_strRoot, c.m_vecExtras)));
    const int expected = static_cast<int>(c.m_vecPages.size());
    EXPECT_EQ(CMuInterface::CheckDocument(dir.Wide("in.pdf"), "", ""), expected);
    CMuInterface doc;
    ASSERT_EQ(doc.OpenDocument(dir.Wide("in.pdf"), "", ""), expected);
    for (int page = 1; page <= expected + 1; ++page) {
      float width = 0, height = 0;
      doc.GetPageSize(page, width, height);
      EXPECT_EQ(width, page <= expected ? 300 + c.m_vecPages[page - 1] : 0) << page;
    }
    doc.CloseDocument();
  }
}

// 100,000 entries of one flat /Kids array that all name the same page: each page number
// is found without scanning the array.
TEST(PageTree, LongFlatKidsArrayIsCountedAndLookedUpDirectly) {
  TempDir dir;
  std::string kids;
  for (int i = 0; i < 100000; ++i) kids += i % 2 ? "3 0 R " : "4 0 R ";
  ASSERT_TRUE(fixtures::WriteBytes(dir / "in.pdf", fixtures::PageTreePdfBytes("<< /Type /Pages /Kids [" + kids + "] /Count 100000 >>")));
  CMuInterface doc{CMuInterface::PreviewInstance{}};
  ASSERT_EQ(doc.OpenDocument(dir.Wide("in.pdf"), "", ""), 100000);
  float width = 0, height = 0;
  for (int page = 1; page <= 100000; ++page) doc.GetPageSize(page, width, height);
  EXPECT_EQ(width, 301);
  EXPECT_EQ(height, 400);
}

}  // namespace
