/*
 * Tests the presentation writer's whole job: Init with the template folder, the slide count and
 * the output path, then SetSlideSize and SetFirstPage from the first page, WriteSlide for each
 * slide numbered from 1, then Finish. The fixture installs the template tree into a fresh program
 * folder, and WritePackage makes those calls in that order. Package-level parts are compared byte
 * for byte with the same parts built on their own through Built. Other tests cover clamping a
 * damaged page model to schema ranges, where the work folder lives, failure cleanup, and copying
 * the template tree.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "TestSupport.h"
#include "lint/PackageLint.h"
#include "platform/Strings.h"
#include "pptx/PackageFolder.h"
#include "pptx/PackageParts.h"
#include "pptx/PptxWriter.h"
#include "pptx/XmlOut.h"
#include "support/PackageFiles.h"
#include "support/PageBuilder.h"
#include "support/ShapeBuilder.h"

namespace {

namespace fs = std::filesystem;
using namespace page_builder;
using namespace pptx_test;
using package_lint::CPackage;
using package_lint::LintPackage;
using package_lint::ReadPackage;
using testing_support::TempDir;

// Error messages are wide strings; this turns them into UTF-8 so gtest can print them on failure.
std::string Utf8(const std::wstring& text) { return platform::WideToUtf8Lossy(text); }

// A package-level part built on its own, to compare with the one in the package.
template <typename Build>
std::string Built(Build build) {
  // A fresh CXmlOut for each call, so the bytes hold only what `build` wrote and can be compared
  // with a whole part.
  CXmlOut out;
  build(out);
  return out.Bytes();
}

// A program folder with the template tree beside an output folder.
class PptxWriterTest : public ::testing::Test {
 protected:
  // An ASSERT in SetUp ends the test before its body runs, so no test runs without templates.
  void SetUp() override { ASSERT_TRUE(InstallTemplates(m_dir / "program")); }

  std::wstring ProgramDir() const { return m_dir.Wide("program"); }
  std::wstring Output(const std::string& name = "out.pptx") const { return m_dir.Wide(name); }
  // The package written to `name`, after the lint found nothing wrong with it.
  CPackage Sound(const std::string& name = "out.pptx") const {
    // EXPECT rather than ASSERT, so a lint finding is reported and the package is still read for
    // the part checks that follow.
    EXPECT_EQ(LintPackage(m_dir / name), std::vector<std::string>{}) << name;
    return ReadPackage(m_dir / name);
  }

  // Writes a package of `pages` (the first page's size comes from the first page).
  bool WritePackage(std::initializer_list<CTextPage*> pages, const std::wstring& output) {
    // The slide count is announced here; Finish refuses a package with fewer slides written, as
    // RefusesSlidesOutsideTheAnnouncedCount shows.
    if (!m_writer.Init(ProgramDir(), static_cast<int>(pages.size()), output)) return false;
    int slide = 0;
    for (CTextPage* page : pages) {
      // Only the first page sets the slide size and the first page; later pages of other sizes do
      // not change it.
      if (++slide == 1) {
        m_writer.SetSlideSize(page->m_fWidth, page->m_fHeight);
        // SetFirstPage can fail, for instance when the page image it names does not exist.
        if (!m_writer.SetFirstPage(*page)) return false;
      }
      if (!m_writer.WriteSlide(*page, slide)) return false;
    }
    return m_writer.Finish();
  }

  // Nothing of the writer stays in the program folder but the template tree.
  void ExpectNoWorkFolder() {
    // Only the template tree's "Resource" entry may remain; any work folder left behind would show
    // up as a second entry here.
    for (const auto& entry : fs::directory_iterator(m_dir / "program"))
      EXPECT_EQ(entry.path().filename(), "Resource");
  }

  TempDir m_dir;
  CPptxWriter m_writer;
};

// One block holding one column holding one line of one word, each box at (72, 72) points.
CTextPage* NewPage(float width, float height, const wchar_t* text) {
  auto* page = new CTextPage;
  SetBox(*page, 0, 0, width, height);
  AddBlock(*page,
           {NewColumn(72, 72, 100, 12, {NewLine(72, 72, 100, 12, {{text, 72, 72, 100, 12, 0, 12, L"Missing"}})})});
  return page;
}

TEST_F(PptxWriterTest, WritesAConsistentPackageWithEverySlide) {
  // The second page has a different size; the slide size still comes from the first, so slides 1
  // and 3 are checked below.
  std::unique_ptr<CTextPage> first(NewPage(612, 792, L"one")), second(NewPage(300, 300, L"two")),
      third(NewPage(612, 792, L"three"));
  ASSERT_TRUE(WritePackage({first.get(), second.get(), third.get()}, Output())) << Utf8(m_writer.GetLastError());
  ExpectNoWorkFolder();
  const CPackage package = Sound();

  EXPECT_EQ(package.Part("[Content_Types].xml"), Built([](CXmlOut& out) { BuildContentTypes(out, 3); }));
  EXPECT_EQ(package.Part("ppt/_rels/presentation.xml.rels"), Built([](CXmlOut& out) { BuildPresentationRels(out, 3); }));
  // 612 x 792 points at 12700 EMU per point give 7772400 x 10058400 EMU.
  EXPECT_EQ(package.Part("ppt/presentation.xml"), Built([](CXmlOut& out) { BuildPresentation(out, 3, 7772400, 10058400); }));
  EXPECT_NE(package.Find("_rels/.rels"), nullptr);
  // The template's `temp.rels` is stored as `_rels/.rels`, so the temp name must not reach the
  // package.
  EXPECT_EQ(package.Find("_rels/temp.rels"), nullptr);
  // Only parts: no entry for a folder, not even for the empty media folder.
  for (const std::string& name : package.Names()) EXPECT_FALSE(name.ends_with('/')) << name;
  // The pages hold no pictures, so the media folder stays empty and gets no entry.
  EXPECT_EQ(package.Find("ppt/media/"), nullptr);
  // Each slide numbers its shapes from 2, after the shape tree's group.
  const std::string slide3 = package.Part("ppt/slides/slide3.xml");
  EXPECT_NE(slide3.find("<a:t>three</a:t>"), std::string::npos);
  for (const char* slide : {"ppt/slides/slide1.xml", "ppt/slides/slide3.xml"})
    EXPECT_NE(package.Part(slide).find("<p:cNvPr id=\"2\" name=\"TextBox 2\"/>"), std::string::npos) << slide;
}

TEST_F(PptxWriterTest, APackageWithoutPagesGetsTheDefaultSize) {
  ASSERT_TRUE(WritePackage({}, Output()));
  // Zero pages never call SetSlideSize; 9144000 x 6858000 EMU is 720 x 540 points.
  EXPECT_EQ(Sound().Part("ppt/presentation.xml"), Built([](CXmlOut& out) { BuildPresentation(out, 0, 9144000, 6858000); }));
}

// A page twice as large as a slide may be makes every length of the package half as long.
TEST_F(PptxWriterTest, AFirstPageBeyondTheSlideRangeScalesThePackage) {
  // 8064 x 4032 points is 102412800 x 51206400 EMU; the slide size comes out halved, at 51206400 x
  // 25603200.
  std::unique_ptr<CTextPage> page(NewPage(8064, 4032, L"big"));
  ASSERT_TRUE(WritePackage({page.get()}, Output()));
  const CPackage package = Sound();
  EXPECT_NE(package.Part("ppt/presentation.xml").find("<p:sldSz cx=\"51206400\" cy=\"25603200\"/>"),
            std::string::npos);
  const std::string slide = package.Part("ppt/slides/slide1.xml");
  // The text box at 72 points, 914400 EMU, halves to 457200, and sz="600" is a 6-point run.
  EXPECT_NE(slide.find("<a:off x=\"457200\" y=\"457200\"/>"), std::string::npos);
  EXPECT_NE(slide.find("sz=\"600\""), std::string::npos);
}

// A page model no real page gives (NaN, infinite, huge and negative lengths, font sizes
// and opacities out of range, a flat path) still gives a package whose every number lies
// within its schema range. The page is small, so the package doubles every length.
TEST_F(PptxWriterTest, NumbersOfADamagedPageModelStayWithinTheirRanges) {
  // The page is 36 x 48 points, so every length is doubled before it is clamped.
  const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
  auto* page = new CTextPage;
  // `owner` frees the page when the test ends, while `page` stays a plain pointer for the builder
  // calls.
  std::unique_ptr<CTextPage> owner(page);
  SetBox(*page, 0, 0, 36, 48);
  AddBlock(*page, {NewColumn(0, nan, inf, -5,
                             {NewLine(1e30f, 0, 10, 5000, {{L"huge", 0, 0, 10, 12, 0, 1e9}}),
                              NewLine(-1e30f, 6000, 10, 12, {{L"tiny", 0, 0, 10, 12, 0, 0.001}}),
                              NewLine(nan, nan, nan, nan, {{L"nan", nan, nan, nan, nan, 0, nan}})})});
  AddFloatingLine(*page, NewLine(inf, -inf, 1e30f, -1e30f, {{L"up", 0, 0, 1, 1, 0, -4}}), 0, -1, 1, 0);
  CPathObj* flat = NewPathObj(1e30f, -1e30f, 0, 0, {NewLineSeg(1e30f, -1e30f, 1e30f, -1e30f)});
  Stroke(*flat, 0, 0, 0, -3);
  // A stroke opacity far above the maximum must come out as alpha 100000.
  flat->m_vecSegs.front()->m_dStrokeAlpha = 1e6;
  page->m_vecPaths.push_back(flat);
  CPathObj* box = NewRectPath(0, 0, 10, 10, 1);
  Fill(*box, 0, 0, 0);
  // A negative fill opacity must come out as alpha 0.
  box->m_dFillAlpha = -7;
  // A 1500-point stroke, doubled and converted to EMU, is above the line-width maximum of
  // 20116800.
  Stroke(*box, 0, 0, 0, 1500);
  page->m_vecPaths.push_back(box);
  // An infinite offset and a 1e38 height must reach the coordinate limits of plus or minus
  // 27273042316900.
  page->m_lstImages.push_back(NewPicture(-inf, nan, -100, 1e38f, EncodeSolidJpeg(2, 2, 0, 0, 0), 2));
  ASSERT_TRUE(WritePackage({page}, Output())) << Utf8(m_writer.GetLastError());
  const std::string slide = Sound().Part("ppt/slides/slide1.xml");
  // These are the DrawingML schema bounds: font size 100 to 400000, spacing points up to 158400,
  // margin up to 51206400, line width 0 to 20116800, and alpha 0 to 100000.
  for (const char* clamped : {"sz=\"400000\"", "sz=\"100\"", "<a:spcPts val=\"158400\"/>", "marL=\"51206400\"", "<a:path w=\"1\" h=\"1\">", "<a:ln w=\"0\">",
                              "<a:ln w=\"20116800\">", "<a:alpha val=\"100000\" />", "<a:alpha val=\"0\" />",
                              "x=\"-27273042316900\"", "cy=\"27273042316900\""})
    EXPECT_NE(slide.find(clamped), std::string::npos) << clamped;
}

TEST_F(PptxWriterTest, InitRemovesALeftoverWorkFolderAndWritersNeverShareOne) {
  ASSERT_TRUE(m_writer.Init(ProgramDir(), 1, Output()));
  // The work folder sits in the program folder and its name holds the process id.
  const fs::path work = *platform::ToPath(m_writer.WorkFolder());
  EXPECT_EQ(work.parent_path(), m_dir / "program");
  EXPECT_NE(work.filename().string().find(std::to_string(::getpid())), std::string::npos);
  // Stands in for what a cancelled job leaves in the work folder.
  ASSERT_TRUE(WritePartFile(work / "stale.txt", "left by a cancelled job"));

  CPptxWriter other;
  ASSERT_TRUE(other.Init(ProgramDir(), 1, Output("other.pptx")));
  // Both writers run in one process, so the process id alone cannot tell their folders apart.
  EXPECT_NE(other.WorkFolder(), m_writer.WorkFolder());

  // Init again on the same writer reuses the same folder path, empties it and copies the templates
  // back in.
  ASSERT_TRUE(m_writer.Init(ProgramDir(), 1, Output()));  // the cancelled job's writer starts anew
  EXPECT_FALSE(fs::exists(work / "stale.txt"));
  EXPECT_TRUE(fs::is_regular_file(work / "_rels/.rels"));
}

// A killed process cannot clean up; the next writer removes work folders of processes
// that no longer run, and nothing else.
TEST_F(PptxWriterTest, FailsWithoutTemplates) {
  // Without a template tree Init fails, and every later call must also fail without writing an
  // output file.
  EXPECT_FALSE(m_writer.Init(m_dir.Wide("nowhere"), 1, Output()));
  EXPECT_NE(m_writer.GetLastError().find(L"templates are missing"), std::wstring::npos);
  std::unique_ptr<CTextPage> page(NewPage(612, 792, L"x"));
  EXPECT_FALSE(m_writer.WriteSlide(*page, 1));
  EXPECT_FALSE(m_writer.Finish());
  EXPECT_FALSE(fs::exists(m_dir / "out.pptx"));
}

// A writer that cannot write fails the job and leaves no partial output behind.
TEST_F(PptxWriterTest, FinishFailsWhenTheOutputCannotBeWritten) {
  std::unique_ptr<CTextPage> page(NewPage(612, 792, L"x"));
  // The writer does not create the output's parent folder, and it leaves none behind.
  EXPECT_FALSE(WritePackage({page.get()}, m_dir.Wide("missing-folder/out.pptx")));
  EXPECT_FALSE(m_writer.GetLastError().empty());
  EXPECT_FALSE(fs::exists(m_dir / "missing-folder"));
  ExpectNoWorkFolder();
  // After the failure the writer holds no work folder.
  EXPECT_TRUE(m_writer.WorkFolder().empty());
}

TEST_F(PptxWriterTest, APackerFailureRemovesOnlyWhatItWrote) {
  std::unique_ptr<CTextPage> page(NewPage(612, 792, L"x"));
  // The packer writes a partial archive and then reports failure; the writer must remove that
  // partial file.
  m_writer.SetPacker([](const std::wstring& archive, const std::wstring&) {
    WritePartFile(*platform::ToPath(archive), "PK partial");
    return -6;
  });
  EXPECT_FALSE(WritePackage({page.get()}, Output()));
  EXPECT_FALSE(fs::exists(m_dir / "out.pptx"));
  ExpectNoWorkFolder();

  ASSERT_TRUE(WritePartFile(m_dir / "taken.pptx", "someone else's"));
  // This time the packer fails without writing anything, so a file that was already there must
  // keep its bytes.
  m_writer.SetPacker([](const std::wstring&, const std::wstring&) { return 13; });
  EXPECT_FALSE(WritePackage({page.get()}, Output("taken.pptx")));
  EXPECT_EQ(ReadBytes(m_dir / "taken.pptx"), "someone else's");
}

TEST_F(PptxWriterTest, RefusesSlidesOutsideTheAnnouncedCountAndAnIncompletePackage) {
  std::unique_ptr<CTextPage> page(NewPage(612, 792, L"x"));
  ASSERT_TRUE(m_writer.Init(ProgramDir(), 2, Output()));
  // Slide numbers run from 1 to the announced count; 0 and 3 are both outside it.
  EXPECT_FALSE(m_writer.WriteSlide(*page, 0));
  EXPECT_FALSE(m_writer.WriteSlide(*page, 3));
  EXPECT_TRUE(m_writer.WriteSlide(*page, 1));
  // Only one of the two announced slides was written.
  EXPECT_FALSE(m_writer.Finish());
  EXPECT_FALSE(fs::exists(m_dir / "out.pptx"));
  ExpectNoWorkFolder();
}

TEST_F(PptxWriterTest, AFirstPageImageReplacesTheThumbnail) {
  std::unique_ptr<CTextPage> page(NewPage(612, 792, L"x"));
  const std::vector<uint8_t> jpeg = EncodeSolidJpeg(8, 8, 10, 200, 10);
  std::ofstream(m_dir / "page.jpeg", std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                             static_cast<std::streamsize>(jpeg.size()));
  page->m_strPageImage = m_dir.Wide("page.jpeg");
  ASSERT_TRUE(WritePackage({page.get()}, Output()));
  // The page image's bytes become the thumbnail part unchanged.
  EXPECT_EQ(Sound().Part("docProps/thumbnail.jpeg"), std::string(jpeg.begin(), jpeg.end()));

  page->m_strPageImage = m_dir.Wide("no-such.jpeg");
  ASSERT_TRUE(m_writer.Init(ProgramDir(), 1, Output("second.pptx")));
  // A page image that does not exist makes SetFirstPage fail.
  EXPECT_FALSE(m_writer.SetFirstPage(*page));
}

TEST_F(PptxWriterTest, TheWorkFolderMovesToTheTemporaryFolderWhenTheProgramFolderIsReadOnly) {
  // The superuser ignores the folder permissions, so removing write access would prove nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  fs::permissions(m_dir / "program", fs::perms::owner_write, fs::perm_options::remove);
  const bool begun = m_writer.Init(ProgramDir(), 0, Output());
  // Write access is restored before the assert, so the temporary folder can still be removed if
  // the test fails.
  fs::permissions(m_dir / "program", fs::perms::owner_write, fs::perm_options::add);
  ASSERT_TRUE(begun) << Utf8(m_writer.GetLastError());
  // With the program folder read-only, Init falls back to the system temporary folder.
  EXPECT_EQ(platform::ToPath(m_writer.WorkFolder())->parent_path(), fs::temp_directory_path());
  EXPECT_TRUE(m_writer.Finish());
  // Even a package with zero slides must pass the lint.
  Sound();
}

TEST(PackageFolder, CopiesTheTemplateTreeStoringTempRelsAsRels) {
  TempDir dir;
  fs::create_directories(dir / "src/_rels/deep");
  fs::create_directories(dir / "dst");
  ASSERT_TRUE(WritePartFile(dir / "src/_rels/temp.rels", "rels"));
  ASSERT_TRUE(WritePartFile(dir / "src/_rels/temp.rels.bak", "bak"));
  ASSERT_TRUE(WritePartFile(dir / "src/_rels/deep/a.xml", "a"));
  ASSERT_TRUE(WritePartFile(dir / "dst/a.xml", "old"));
  // The copy is recursive; only a file named exactly `temp.rels` is renamed, so `temp.rels.bak`
  // keeps its name.
  ASSERT_TRUE(CopyTemplateTree(dir / "src", dir / "dst"));
  EXPECT_EQ(ReadBytes(dir / "dst/_rels/.rels"), "rels");
  EXPECT_EQ(ReadBytes(dir / "dst/_rels/temp.rels.bak"), "bak");
  EXPECT_EQ(ReadBytes(dir / "dst/_rels/deep/a.xml"), "a");
  EXPECT_FALSE(fs::exists(dir / "dst/_rels/temp.rels"));
  // A missing source tree makes the copy fail.
  EXPECT_FALSE(CopyTemplateTree(dir / "no-source", dir / "dst"));

  // Empty contents are refused, and no file is created for them.
  EXPECT_FALSE(WritePartFile(dir / "empty.xml", ""));
  EXPECT_FALSE(fs::exists(dir / "empty.xml"));
  // The bytes are stored as given, a multi-byte UTF-8 character and a bare newline included.
  ASSERT_TRUE(WritePartFile(dir / "dst/a.xml", "\xE4\xB8\xAD\n"));
  EXPECT_EQ(ReadBytes(dir / "dst/a.xml"), "\xE4\xB8\xAD\n");
  // WritePartFile does not create a missing parent folder.
  EXPECT_FALSE(WritePartFile(dir / "no-folder/a.xml", "a"));
  DeleteFolderTree(dir / "dst");
  // A second delete of a folder that is already gone must not fail the test.
  DeleteFolderTree(dir / "dst");
  EXPECT_FALSE(fs::exists(dir / "dst"));
}

}  // namespace
