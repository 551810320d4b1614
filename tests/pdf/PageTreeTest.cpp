// Page trees that state a size they do not hold: the count is what the tree really holds,
// everywhere it is asked, and each page number reaches the page a viewer shows for it.

#include "pdf/PageTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "capture/TextPage.h"
#include "pdf/MuInterface.h"

namespace {

using testing_support::TempDir;

// The words of the page model, joined by spaces.
std::string PageText(CMuInterface& doc, int page) {
  std::string text;
  nsPDFData::CTextPage* model = doc.LoadPage(page);
  if (!model) return "(no page)";
  for (const auto* block : model->m_lstTextLines)
    for (const auto* column : static_cast<const nsPDFData::CTextLine*>(block)->m_lstTextLines)
      for (const auto* line : static_cast<const nsPDFData::CTextLine*>(column)->m_lstTextLines)
        for (const auto* word : static_cast<const nsPDFData::CTextLine*>(line)->m_lstTextWords)
          text += (text.empty() ? "" : " ") + platform::WideToUtf8Lossy(static_cast<const nsPDFData::CTextWord*>(word)->m_strText);
  return text;
}

struct Case {
  const char* m_szName;
  std::string m_strRoot;                    // object 2, the root of the page tree
  std::vector<std::string> m_vecExtras;     // objects 10, 11, ...
  std::vector<std::string> m_vecTexts;      // the text of each page, in page order
};

std::vector<Case> Cases() {
  const std::vector<std::string> all = {"Page 1", "Page 2", "Page 3"};
  return {
      {"sound", "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>", {}, all},
      {"count of a hundred million", "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 100000000 >>", {}, all},
      {"count of 2^31-1", "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 2147483647 >>", {}, all},
      {"count of zero", "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 0 >>", {}, all},
      // Negative counts once read as the open's error codes: -1 "no engine", -4 "password".
      {"count of -1", "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count -1 >>", {}, all},
      {"count of -4", "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count -4 >>", {}, all},
      {"kid that leads back to the root", "<< /Type /Pages /Kids [3 0 R 2 0 R 5 0 R] /Count 3 >>", {},
       {"Page 1", "Page 3"}},
      {"kids that are no dictionaries", "<< /Type /Pages /Kids [3 0 R 99 0 R 4 0 R 7 null 5 0 R] /Count 6 >>", {}, all},
      {"intermediate counts that lie",
       "<< /Type /Pages /Kids [10 0 R 5 0 R] /Count 3 >>",
       {"<< /Type /Pages /Parent 2 0 R /Kids [3 0 R 4 0 R] /Count 7 >>"},
       all},
      {"node shared by two parents",
       "<< /Type /Pages /Kids [10 0 R 10 0 R] /Count 1 >>",
       {"<< /Type /Pages /Parent 2 0 R /Kids [3 0 R 5 0 R] /Count 2 >>"},
       {"Page 1", "Page 3", "Page 1", "Page 3"}},
      {"loop below the root",
       "<< /Type /Pages /Kids [10 0 R 4 0 R] /Count 3 >>",
       {"<< /Type /Pages /Parent 2 0 R /Kids [3 0 R 11 0 R] /Count 2 >>",
        "<< /Type /Pages /Parent 10 0 R /Kids [10 0 R 5 0 R] /Count 2 >>"},
       {"Page 1", "Page 3", "Page 2"}},
  };
}

TEST(PageTree, CountsThePagesTheTreeHoldsAndReachesEachOfThem) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.m_szName);
    TempDir dir;
    ASSERT_TRUE(fixtures::WriteBytes(dir / "in.pdf", fixtures::PageTreePdfBytes(c.m_strRoot, c.m_vecExtras)));
    const int expected = static_cast<int>(c.m_vecTexts.size());
    EXPECT_EQ(CMuInterface::CheckDocument(dir.Wide("in.pdf"), "", ""), expected);
    CMuInterface doc;
    ASSERT_EQ(doc.OpenDocument(dir.Wide("in.pdf"), "", ""), expected);
    for (int page = 1; page <= expected; ++page) EXPECT_EQ(PageText(doc, page), c.m_vecTexts[page - 1]) << page;
    EXPECT_EQ(doc.LoadPage(expected + 1), nullptr);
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
  EXPECT_EQ(width, 300);
  EXPECT_EQ(height, 400);
}

}  // namespace
