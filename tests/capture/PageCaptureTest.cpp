// The page capture over the document interface: which page models it keeps, and what a
// page that cannot be loaded yields.

#include "capture/PageCapture.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/TextPage.h"
#include "support/CapturedDocument.h"

namespace {

using testing_support::TempDir;

class PageCaptureTest : public ::testing::Test {
 protected:
  // Builds the three fixture files once for the whole suite: a plain three-page PDF, a PDF whose
  // pages differ in size and rotation, and a file that is not a PDF.
  static void SetUpTestSuite() {
    s_dir = new TempDir;
    ASSERT_TRUE(fixtures::WritePdf(*s_dir / "plain.pdf", fixtures::NumberedPages(3)));
    fixtures::DocSpec sizes;
    // The third page, 200 x 100 at rotation 270, is the one the release test reads back as 100
    // wide and 200 high.
    for (auto [w, h, rotate] : {std::tuple{595.0, 842.0, 0}, {612.0, 792.0, 90}, {200.0, 100.0, 270}}) {
      fixtures::PageSpec page;
      page.m_dWidth = w;
      page.m_dHeight = h;
      page.m_nRotate = rotate;
      sizes.m_vecPages.push_back(page);
    }
    ASSERT_TRUE(fixtures::WritePdf(*s_dir / "sizes.pdf", sizes));
    ASSERT_TRUE(fixtures::WriteBytes(*s_dir / "not-a-pdf.pdf", fixtures::NotAPdfBytes()));
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }
  static std::wstring Path(const std::string& name) { return s_dir->Wide(name); }
  static TempDir* s_dir;
};

TempDir* PageCaptureTest::s_dir = nullptr;

// Closing has to be harmless on a document never opened, after a failed open, and twice in a row;
// a failed open leaves no context behind.
TEST_F(PageCaptureTest, CloseIsIdempotentAndAllowsReopening) {
  testing_support::CCapturedDocument never;
  never.CloseDocument();
  never.CloseDocument();

  testing_support::CCapturedDocument doc;
  EXPECT_EQ(doc.OpenDocument(Path("not-a-pdf.pdf"), "", ""), OPEN_ENGINE_ERROR);
  doc.CloseDocument();
  EXPECT_EQ(doc.m_pContext, nullptr);
  EXPECT_EQ(doc.OpenDocument(Path("plain.pdf"), "", ""), 3);
  ASSERT_NE(doc.LoadPage(1), nullptr);
  doc.CloseDocument();
  doc.CloseDocument();
  EXPECT_EQ(doc.m_pTextPage, nullptr);
  EXPECT_EQ(doc.m_pDocument, nullptr);
}

// With pages released by default, loading page 3 after page 1 keeps no earlier model, and only
// page 3's model is current.
TEST_F(PageCaptureTest, LoadPageKeepsOnlyTheCurrentModelWhenReleasing) {
  testing_support::CCapturedDocument doc;
  ASSERT_EQ(doc.OpenDocument(Path("sizes.pdf"), "", ""), 3);
  nsPDFData::CTextPage* first = doc.LoadPage(1);
  ASSERT_NE(first, nullptr);
  nsPDFData::CTextPage* third = doc.LoadPage(3);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(doc.m_pTextPage, third);
  EXPECT_TRUE(doc.m_lstKeptPages.empty());
  EXPECT_FLOAT_EQ(third->m_fWidth, 100);
  EXPECT_FLOAT_EQ(third->m_fHeight, 200);
  EXPECT_EQ(third->m_nType, 4);
}

// With release off, each load after the first keeps the model before it: three loads keep two, and
// closing empties the list.
TEST_F(PageCaptureTest, LoadPageKeepsPreviousModelsUntilCloseWhenNotReleasing) {
  testing_support::CCapturedDocument doc;
  ASSERT_EQ(doc.OpenDocument(Path("plain.pdf"), "", ""), 3);
  doc.m_bReleasePages = false;
  for (int n = 1; n <= 3; ++n) ASSERT_NE(doc.LoadPage(n), nullptr);
  EXPECT_EQ(doc.m_lstKeptPages.size(), 2u);
  doc.CloseDocument();
  EXPECT_TRUE(doc.m_lstKeptPages.empty());
}

// Loading before opening, past the last page or at 0 gives null. A failed load clears the current
// model and sets the error text, yet a later valid load still works.
TEST_F(PageCaptureTest, LoadPageOutOfRangeOrClosedYieldsNullAndStaysUsable) {
  testing_support::CCapturedDocument doc;
  EXPECT_EQ(doc.LoadPage(1), nullptr);
  ASSERT_EQ(doc.OpenDocument(Path("plain.pdf"), "", ""), 3);
  ASSERT_NE(doc.LoadPage(1), nullptr);
  EXPECT_EQ(doc.LoadPage(4), nullptr);
  EXPECT_EQ(doc.m_pTextPage, nullptr);
  EXPECT_EQ(doc.GetLastError(), "page 4 could not be loaded");
  EXPECT_EQ(doc.LoadPage(0), nullptr);
  EXPECT_NE(doc.LoadPage(2), nullptr);
}

}  // namespace
