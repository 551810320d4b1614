#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "lint/PackageLint.h"
#include "support/InstallWriters.h"
#include "support/PackageFiles.h"
#include "driver/ConvertFile.h"
#include "driver/Converter.h"
#include "driver/OutputKind.h"

namespace {

namespace fs = std::filesystem;
using namespace pptx_test;
using testing_support::TempDir;

std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

// The number on pdfinfo's "Pages:" line; -1 when there is none.
int PageCount(const std::string& info) {
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The words each page of the fixture must give back after LibreOffice has rendered the package.
struct PageWords {
  fixtures::PageSpec m_page;
  std::vector<std::string> m_vecWords;
};

std::vector<PageWords> FixturePages() {
  fixtures::PageSpec letter;
  letter.m_dWidth = 612;
  letter.m_dHeight = 792;
  letter.m_vecTexts = {{72, 72, "Quarterly report"},
                       {72, 120, "R&D <costs> rose \"sharply\""},
                       {320, 120, "Second column"},
                       {72, 400, "Far below"}};
  // Links become slide hyperlinks: an address with a space and an accent (written as a
  // percent-encoded URI), an e-mail address and a jump to the last slide.
  letter.m_vecLinks = {{60, 55, 240, 25, "https://example.com/annual report/caf\xC3\xA9", 0, ""},
                       {60, 103, 100, 25, "mailto:finance@example.com", 0, ""},
                       {60, 383, 120, 25, "", 3, ""}};
  fixtures::PageSpec blank;
  fixtures::PageSpec turned;
  turned.m_vecTexts = {{72, 72, "Last page", "Times-Roman", 14}};
  fixtures::TextRun upward{100, 500, "Sideways"};
  upward.m_adMatrix[0] = 0;
  upward.m_adMatrix[1] = 1;
  upward.m_adMatrix[2] = -1;
  upward.m_adMatrix[3] = 0;
  turned.m_vecTexts.push_back(upward);
  return {{letter, {"Quarterly", "report", "R&D", "<costs>", "\"sharply\"", "Second", "column", "Far", "below"}},
          {blank, {}},
          {turned, {"Last", "page", "Sideways"}}};
}

// `docSpec` through the real converter into NAME.pptx, which must be a sound package, then
// rendered by LibreOffice; the path of LibreOffice's PDF (absent when it failed).
fs::path ConvertAndRender(const TempDir& dir, const fixtures::DocSpec& docSpec, const std::string& name) {
  EXPECT_TRUE(InstallTemplates(dir.Path()));
  EXPECT_TRUE(fixtures::WritePdf(dir / (name + ".pdf"), docSpec));
  CConverter converter;
  testing_support::InstallWriters(converter);
  converter.SetOwner(nullptr, dir.Wide(""));
  CConvertJob job;
  job.m_strInputPath = dir.Wide(name + ".pdf");
  job.m_strOutputPath = dir.Wide(name + ".pptx");
  for (int32_t page = 1; page <= static_cast<int32_t>(docSpec.m_vecPages.size()); ++page) job.m_vecPages.push_back(page);
  job.m_nKind = KIND_POWERPOINT;
  EXPECT_EQ(converter.RunJob(job), CONVERT_DONE);
  EXPECT_EQ(package_lint::LintPackage(dir / (name + ".pptx")), std::vector<std::string>{});
  const fs::path profile = dir / "lo-profile";
  EXPECT_TRUE(RunCommand("soffice --headless -env:UserInstallation=file://" + profile.string() +
                         " --convert-to pdf --outdir " + Quote(dir / "back") + " " + Quote(dir / (name + ".pptx")) +
                         " >/dev/null 2>&1"));
  return dir / "back" / (name + ".pdf");
}

// A fixture PDF through the real converter into a .pptx, which must be a sound package
// and must open in LibreOffice with one page per slide and every word in its place.
TEST(PptxInterop, LibreOfficeOpensAConvertedFixture) {
  TempDir dir;
  const std::vector<PageWords> pages = FixturePages();
  fixtures::DocSpec docSpec;
  for (const PageWords& page : pages) docSpec.m_vecPages.push_back(page.m_page);
  const fs::path back = ConvertAndRender(dir, docSpec, "report");
  ASSERT_TRUE(fs::is_regular_file(back));
  ASSERT_TRUE(RunCommand("pdfinfo " + Quote(back) + " > " + Quote(dir / "info.txt")));
  EXPECT_EQ(PageCount(ReadBytes(dir / "info.txt")), 3) << ReadBytes(dir / "info.txt");

  for (size_t i = 0; i < pages.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    const fs::path text = dir / ("page" + n + ".txt");
    ASSERT_TRUE(RunCommand("pdftotext -f " + n + " -l " + n + " " + Quote(back) + " " + Quote(text)));
    const std::string got = ReadBytes(text);
    for (const std::string& word : pages[i].m_vecWords)
      EXPECT_NE(got.find(word), std::string::npos) << "page " << n << " lacks " << word << " in:\n" << got;
  }
}

// The top of `word` on pdftotext's -bbox page, in points; -1 when the word is missing.
double WordTop(const std::string& bbox, const std::string& word, double* left = nullptr) {
  const size_t at = bbox.find(">" + word + "</word>");
  if (at == std::string::npos) return -1;
  const size_t open = bbox.rfind("<word ", at);
  const std::string tag = bbox.substr(open, at - open);
  if (left) *left = std::atof(tag.c_str() + tag.find("xMin=\"") + 6);
  return std::atof(tag.c_str() + tag.find("yMin=\"") + 6);
}

// Styles and line places survive the real client: bold, italic and bold italic runs come
// back in faces of that style, an unknown monospace face stays monospace, and an indented
// second line keeps its indent and its own line instead of wrapping.
TEST(PptxInterop, LibreOfficeKeepsStylesAndIndentedLines) {
  TempDir dir;
  fixtures::PageSpec page;
  page.m_vecTexts = {{72, 72, "Strong", "Helvetica-Bold"},
                     {72, 100, "Leaning", "Times-Italic"},
                     {72, 128, "Both", "Times-BoldItalic"},
                     {72, 156, "typewriter", "Courier"},
                     {72, 200, "First line of a paragraph that runs on", "Times-Roman", 11},
                     {96, 214, "indented second line", "Times-Roman", 11}};
  fixtures::DocSpec docSpec;
  docSpec.m_vecPages = {page};
  const fs::path back = ConvertAndRender(dir, docSpec, "styles");
  ASSERT_TRUE(fs::is_regular_file(back));

  ASSERT_TRUE(RunCommand("pdffonts " + Quote(back) + " > " + Quote(dir / "fonts.txt")));
  const std::string fonts = ReadBytes(dir / "fonts.txt");
  for (const char* face : {"Sans-Bold", "Serif-Italic", "Serif-BoldItalic", "Mono"})
    EXPECT_NE(fonts.find(face), std::string::npos) << face << " missing in:\n" << fonts;

  ASSERT_TRUE(RunCommand("pdftotext -bbox " + Quote(back) + " " + Quote(dir / "words.html")));
  const std::string words = ReadBytes(dir / "words.html");
  double left = 0;
  const double first = WordTop(words, "First"), indented = WordTop(words, "indented", &left);
  EXPECT_NEAR(WordTop(words, "line", nullptr), first, 2);  // "line" of the first line comes first
  EXPECT_NEAR(WordTop(words, "second"), indented, 2);      // the indented line did not wrap
  EXPECT_NEAR(indented - first, 14, 2);
  EXPECT_NEAR(left, 96, 3);
}

}  // namespace
