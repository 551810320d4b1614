/*
 * Tests how the document interface opens files and reports page sizes, using fixture files
 * generated once for the whole suite. The fixtures are a plain file, user- and owner-password
 * files, rotated pages, bad and damaged bytes, a zero-page file and a folder named like a PDF.
 * Tests reach them by name through Path. OpenDocument and the static CheckDocument should give the
 * same result: the page count when the file opens, an OPEN_ code otherwise.
 */
#include "pdf/MuInterface.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/TextPage.h"

namespace {

using testing_support::TempDir;

// One folder of fixtures for every test of this suite.
class MuInterfaceTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite; a failing ASSERT returns from it, so the
  // fixtures after the failed write are never made.
  static void SetUpTestSuite() {
    s_dir = new TempDir;
    auto& d = *s_dir;
    ASSERT_TRUE(fixtures::WritePdf(d / "plain.pdf", fixtures::NumberedPages(3)));
    fixtures::DocSpec user = fixtures::NumberedPages(2);
    // The cases show that "secret" and "owner" each open this file, and that an empty password
    // does not.
    user.m_encryption = fixtures::Encryption{"secret", "owner"};
    ASSERT_TRUE(fixtures::WritePdf(d / "user.pdf", user));
    fixtures::DocSpec ownerOnly = fixtures::NumberedPages(1);
    // With an empty user password the file opens without one, as the case expecting 1 page shows.
    ownerOnly.m_encryption = fixtures::Encryption{"", "owner"};
    ASSERT_TRUE(fixtures::WritePdf(d / "owner-only.pdf", ownerOnly));
    fixtures::DocSpec sizes;
    // The 90 and 270 rotations swap displayed width and height, which the page-size test expects
    // as 792 x 612 and 100 x 200.
    for (auto [w, h, rotate] : {std::tuple{595.0, 842.0, 0}, {612.0, 792.0, 90}, {200.0, 100.0, 270}}) {
      fixtures::PageSpec page;
      page.m_dWidth = w;
      page.m_dHeight = h;
      page.m_nRotate = rotate;
      sizes.m_vecPages.push_back(page);
    }
    ASSERT_TRUE(fixtures::WritePdf(d / "sizes.pdf", sizes));
    ASSERT_TRUE(fixtures::WriteBytes(d / "not-a-pdf.pdf", fixtures::NotAPdfBytes()));
    ASSERT_TRUE(fixtures::WriteBytes(d / "damaged.pdf", fixtures::DamagedPdfBytes()));
    ASSERT_TRUE(fixtures::WriteBytes(d / "zero-pages.pdf", fixtures::ZeroPagePdfBytes()));
    // A directory with a PDF name, which both entry points must report as OPEN_CANNOT_READ.
    std::filesystem::create_directory(d / "folder.pdf");
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }
  static std::wstring Path(const std::string& name) { return s_dir->Wide(name); }
  static TempDir* s_dir;
};

TempDir* MuInterfaceTest::s_dir = nullptr;

TEST_F(MuInterfaceTest, OpenAndCheckGiveTheSameCodeForEveryFile) {
  struct Case {
    const char* file;
    std::string password1, password2;
    int expected;
  };
  // 300 characters: it is refused for user.pdf yet ignored for plain.pdf, which needs no password.
  const std::string longPassword(300, 'x');
  const Case cases[] = {
      {"plain.pdf", "", "", 3},
      {"plain.pdf", "ignored", "also", 3},
      {"user.pdf", "", "", OPEN_NEEDS_PASSWORD},
      {"user.pdf", "wrong", "", OPEN_NEEDS_PASSWORD},
      {"user.pdf", "secret", "", 2},
      {"user.pdf", "", "secret", 2},
      {"user.pdf", "owner", "", 2},
      {"user.pdf", "wrong", "secret", OPEN_NEEDS_PASSWORD},  // only the first is tried
      {"user.pdf", longPassword, "", OPEN_NEEDS_PASSWORD},   // refused, never truncated
      {"plain.pdf", longPassword, "", 3},                    // unused when no password is needed
      {"owner-only.pdf", "", "", 1},
      {"no-such-file.pdf", "", "", OPEN_CANNOT_READ},
      {"folder.pdf", "", "", OPEN_CANNOT_READ},
      {"not-a-pdf.pdf", "", "", OPEN_ENGINE_ERROR},
      {"damaged.pdf", "", "", OPEN_ENGINE_ERROR},
      {"zero-pages.pdf", "", "", 0},
  };
  // A fresh object per case; closing before the static check keeps the two results independent.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " / " + c.password1.substr(0, 10) + " / " + c.password2);
    CMuInterface doc;
    EXPECT_EQ(doc.OpenDocument(Path(c.file), c.password1, c.password2), c.expected);
    doc.CloseDocument();
    EXPECT_EQ(CMuInterface::CheckDocument(Path(c.file), c.password1, c.password2), c.expected);
  }
}

TEST_F(MuInterfaceTest, PathsThatCannotBeConvertedOrAreTooLongGiveMinusThree) {
  CMuInterface doc;
  // A lone high surrogate, U+D800, has no valid conversion, so the path is rejected before the
  // file is looked at.
  EXPECT_EQ(doc.OpenDocument(Path("plain.pdf") + L'\xD800', "", ""), OPEN_BAD_PATH);
  doc.CloseDocument();
  // An existing file whose path does not fit the engine's 1024-byte buffer.
  std::filesystem::path deep = s_dir->Path();
  while (deep.native().size() < 1100) deep /= std::string(200, 'd');
  // Directory names of 200 characters are appended until the path passes 1100 bytes, beyond the
  // 1024-byte buffer.
  std::filesystem::create_directories(deep);
  ASSERT_TRUE(fixtures::WritePdf(deep / "long.pdf", fixtures::NumberedPages(1)));
  EXPECT_EQ(doc.OpenDocument(platform::FromPath(deep / "long.pdf"), "", ""), OPEN_BAD_PATH);
  EXPECT_EQ(CMuInterface::CheckDocument(platform::FromPath(deep / "long.pdf"), "", ""), OPEN_BAD_PATH);
}

TEST_F(MuInterfaceTest, OpenStoresPathAndChosenPassword) {
  CMuInterface doc;
  ASSERT_EQ(doc.OpenDocument(Path("user.pdf"), "", "secret"), 2);
  EXPECT_EQ(doc.m_strFilePath, Path("user.pdf"));
  EXPECT_EQ(doc.m_strPassword, "secret");
}

TEST_F(MuInterfaceTest, PageSizesAreDisplayedSizesAndZeroOutOfRange) {
  CMuInterface doc{CMuInterface::PreviewInstance{}};
  ASSERT_EQ(doc.OpenDocument(Path("sizes.pdf"), "", ""), 3);
  struct Case {
    int page;
    float width, height;
  };
  // Pages 0 and 4 fall outside the 3-page file and give 0 x 0; w and h start at -1 so an unwritten
  // result shows.
  for (auto c : {Case{1, 595, 842}, Case{2, 792, 612}, Case{3, 100, 200}, Case{0, 0, 0}, Case{4, 0, 0}}) {
    float w = -1, h = -1;
    doc.GetPageSize(c.page, w, h);
    EXPECT_FLOAT_EQ(w, c.width) << "page " << c.page;
    EXPECT_FLOAT_EQ(h, c.height) << "page " << c.page;
  }
}

}  // namespace
