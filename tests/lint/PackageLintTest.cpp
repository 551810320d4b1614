// The package lint on a sound package of the presentation writer, and on copies of it with
// one fault put in each: every fault must give its finding, and nothing else.

#include "lint/PackageLint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Strings.h"
#include "pptx/PptxWriter.h"
#include "support/PackageFiles.h"
#include "support/PageBuilder.h"
#include "support/ShapeBuilder.h"
#include "zip/ZipFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace page_builder;
using package_lint::LintPackage;
using testing_support::TempDir;
using namespace std::string_literals;

// Truncates any existing file and writes the bytes unchanged. Used both for parts of a tree and
// for whole damaged archives.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A page with a column of text holding a linked word, a turned floating line, a closed
// freeform and a picture: every kind of shape and relationship the writer makes.
CTextPage* NewMixedPage() {
  // The caller owns the returned page. SetUp holds it in a unique_ptr.
  auto* page = new CTextPage;
  SetBox(*page, 0, 0, 612, 792);
  CTextLine* line = NewLine(72, 72, 100, 12, {{L"linked", 72, 72, 100, 12}});
  // The line was just made with one word, so front() is that word, and it gets the link.
  static_cast<CTextWord*>(line->m_lstTextWords.front())->m_nLinkType = 1;
  static_cast<CTextWord*>(line->m_lstTextWords.front())->m_strLinkTarget = L"example.com";
  AddBlock(*page, {NewColumn(72, 72, 100, 40, {line, NewLine(80, 100, 50, 12, {{L"below", 80, 100, 50, 12}})})});
  AddFloatingLine(*page, NewLine(300, 300, 12, 60, {{L"up", 300, 300, 12, 60}}), 0, -1, 1, 0);
  CPathObj* square = NewRectPath(100, 400, 50, 50, 1);
  Fill(*square, 255, 0, 0);
  Stroke(*square, 0, 0, 0, 1);
  page->m_vecPaths.push_back(square);
  page->m_lstImages.push_back(NewPicture(96, 96, 96, 96, EncodeSolidJpeg(4, 4, 0, 0, 255), 2));
  return page;
}

class PackageLintTest : public ::testing::Test {
 protected:
  // Writes the page's package and keeps the folder it was packed from in "tree".
  void SetUp() override {
    // The templates go under the temporary folder's "program", the folder Init is given next.
    ASSERT_TRUE(pptx_test::InstallTemplates(m_dir / "program"));
    std::unique_ptr<CTextPage> page(NewMixedPage());
    CPptxWriter writer;
    // The packer copies the folder to "tree" before zipping it, so every Variant starts from
    // exactly the files the writer packed. It then returns ZipFolderFiles's result.
    writer.SetPacker([&](const std::wstring& archive, const std::wstring& folder) {
      fs::copy(*platform::ToPath(folder), m_dir / "tree", fs::copy_options::recursive);
      return ZipFolderFiles(archive, folder);
    });
    ASSERT_TRUE(writer.Init(m_dir.Wide("program"), 1, m_dir.Wide("sound.pptx")));
    ASSERT_TRUE(writer.SetFirstPage(*page));
    ASSERT_TRUE(writer.WriteSlide(*page, 1));
    // GetLastError is printed only when Finish fails.
    ASSERT_TRUE(writer.Finish()) << platform::WideToUtf8Lossy(writer.GetLastError());
  }

  // A copy of the tree changed by `change`, packed by `pack` into an archive whose bytes
  // `damage` may change in turn.
  fs::path Variant(const std::string& name, const std::function<void(const fs::path&)>& change,
                   int (*pack)(const std::wstring&, const std::wstring&) = ZipFolderFiles,
                   const std::function<void(std::string&)>& damage = nullptr) {
    // Each variant gets its own tree and archive named after `name`, so cases never share files.
    const fs::path tree = m_dir / name, archive = m_dir / (name + ".pptx");
    fs::copy(m_dir / "tree", tree, fs::copy_options::recursive);
    change(tree);
    // A pack result other than 0 is recorded as a failure, but the archive is still returned and
    // linted.
    EXPECT_EQ(pack(platform::FromPath(archive), platform::FromPath(tree)), 0);
    // Damage is applied to the packed bytes after the tree's change, then written back over the
    // archive.
    if (damage) {
      std::string bytes = pptx_test::ReadBytes(archive);
      damage(bytes);
      WriteFile(archive, bytes);
    }
    return archive;
  }

  TempDir m_dir;
};

// The first match of `pattern` in the part replaced by `replacement`.
std::function<void(const fs::path&)> Edit(const std::string& part, const std::string& pattern,
                                          const std::string& replacement) {
  // Captures by value, because the lambda runs later inside Variant, after this call has returned.
  return [=](const fs::path& tree) {
    const std::string before = pptx_test::ReadBytes(tree / part);
    // Changes only the first match. The ASSERT_NE that follows turns a pattern the writer's output
    // no longer holds into a failure, instead of linting an unchanged package.
    const std::string after =
        std::regex_replace(before, std::regex(pattern), replacement, std::regex_constants::format_first_only);
    ASSERT_NE(after, before) << part << " holds no " << pattern;
    WriteFile(tree / part, after);
  };
}

std::function<void(const fs::path&)> Remove(const std::string& part) {
  // fs::remove returns false when the part is absent, so a part that was never written fails the
  // case.
  return [=](const fs::path& tree) { ASSERT_TRUE(fs::remove(tree / part)) << part; };
}

std::function<void(const fs::path&)> Replace(const std::string& part, const std::string& bytes) {
  // Writes the part whether or not it exists, so it can both spoil a part and add a new one such
  // as ppt/notes.dat.
  return [=](const fs::path& tree) { WriteFile(tree / part, bytes); };
}

TEST_F(PackageLintTest, FindsNothingInAPackageOfTheWriter) {
  // The sound package must give no finding at all, the archive's included. The reader must also
  // give back slide1.xml byte for byte as it lay in the tree.
  EXPECT_EQ(LintPackage(m_dir / "sound.pptx"), std::vector<std::string>{});
  const package_lint::CPackage package = package_lint::ReadPackage(m_dir / "sound.pptx");
  EXPECT_EQ(package.m_vecFindings, std::vector<std::string>{});
  EXPECT_EQ(package.Part("ppt/slides/slide1.xml"), pptx_test::ReadBytes(m_dir / "tree/ppt/slides/slide1.xml"));
}

struct LintCase {
  const char* m_szFault;
  std::function<void(const fs::path&)> m_change;
  std::vector<std::string> m_vecFindings;  // each finding holds one of these, and each is held by one
  // ZipFolder serves the folder-entries case, whose expected finding requires an archive holding
  // folder entries.
  int (*m_pack)(const std::wstring&, const std::wstring&) = ZipFolderFiles;
};

const std::string kSlide = "ppt/slides/slide1.xml";

// Each expected string is a piece of a finding, not a whole one, and cases that break two things
// list two pieces. Removing ppt/tableStyles.xml orphans both its Override and the relationship to
// it. Turning rId3 into rId2 repeats rId2 and leaves the slide's reference to rId3 naming nothing.
std::vector<LintCase> Cases() {
  return {
      {"a repeated shape id", Edit(kSlide, "id=\"3\"", "id=\"2\""), {"ppt/slides/slide1.xml: shape id 2 repeats"}},
      {"a shape id that is no number", Edit(kSlide, "id=\"3\"", "id=\"x\""), {"<cNvPr> id=\"x\" is not a shape id"}},
      {"an r:embed without relationship", Edit(kSlide, "r:embed=\"rId\\d+\"", "r:embed=\"rId99\""),
       {"<blip> r:embed=\"rId99\" names no relationship of the part"}},
      {"an r:id of a click without relationship", Edit(kSlide, "hlinkClick r:id=\"rId\\d+\"", "hlinkClick r:id=\"rId77\""),
       {"<hlinkClick> r:id=\"rId77\" names no relationship"}},
      {"a repeated relationship id", Edit("ppt/slides/_rels/slide1.xml.rels", "Id=\"rId3\"", "Id=\"rId2\""),
       {"relationship id \"rId2\" is empty or repeats", "names no relationship of the part"}},
      {"a relationship to a missing part", Remove("ppt/media/image1.jpeg"),
       {"ppt/slides/_rels/slide1.xml.rels: rId2 points at the missing part ../media/image1.jpeg"}},
      {"a part without content type", Replace("ppt/notes.dat", "notes"), {"ppt/notes.dat: no content type"}},
      {"a content type of a missing part", Remove("ppt/tableStyles.xml"),
       {"/ppt/tableStyles.xml: listed in [Content_Types].xml but missing", "points at the missing part tableStyles.xml"}},
      {"folder entries", [](const fs::path&) {}, {": a folder entry"}, ZipFolder},
      {"a part that does not parse", Edit(kSlide, "</p:sld>", "</p:sl"), {"ppt/slides/slide1.xml: does not parse"}},
      {"a slide wider than 56 inches", Edit("ppt/presentation.xml", "cx=\"7772400\"", "cx=\"51206401\""),
       {"<sldSz> cx=\"51206401\" is outside 914400..51206400"}},
      {"negative line spacing", Edit(kSlide, "spcPts val=\"\\d+\"", "spcPts val=\"-1\""), {"<spcPts> val=\"-1\" is outside"}},
      {"a font size of NaN", Edit(kSlide, "sz=\"\\d+\"", "sz=\"NaN\""), {"<rPr> sz=\"NaN\" is not an integer"}},
      {"a font size below 1 point", Edit(kSlide, "sz=\"\\d+\"", "sz=\"99\""), {"<rPr> sz=\"99\" is outside 100..400000"}},
      {"an empty indent", Edit(kSlide, "indent=\"\\d+\"", "indent=\"\""), {"<pPr> indent=\"\" is not an integer"}},
      {"an offset beyond the coordinates", Edit(kSlide, "<a:off x=\"\\d+\"", "<a:off x=\"27273042316901\""),
       {"<off> x=\"27273042316901\" is outside"}},
      {"a negative extent", Edit(kSlide, "<a:ext cx=\"\\d+\"", "<a:ext cx=\"-1\""), {"<ext> cx=\"-1\" is outside"}},
      {"a rotation beyond 32 bits", Edit(kSlide, "rot=\"\\d+\"", "rot=\"2147483648\""), {"<xfrm> rot=\"2147483648\""}},
      {"an infinite point", Edit(kSlide, "<a:pt x=\"\\d+\"", "<a:pt x=\"inf\""), {"<pt> x=\"inf\" is not an integer"}},
      {"a path height of 1.5", Edit(kSlide, "<a:path w=\"(\\d+)\" h=\"\\d+\"", "<a:path w=\"$1\" h=\"1.5\""),
       {"<path> h=\"1.5\" is not an integer"}},
      {"a guide that divides by zero", Edit(kSlide, "fmla=\"\\*/ 0 h \\d+\"", "fmla=\"*/ 0 h 0\""),
       {"fmla \"*/ 0 h 0\" divides by zero"}},
      {"an outline wider than 1584 points", Edit(kSlide, "<a:ln w=\"\\d+\"", "<a:ln w=\"20116801\""),
       {"<ln> w=\"20116801\" is outside 0..20116800"}},
      {"an opacity above 100 percent", Edit(kSlide, "<a:alpha val=\"\\d+\"", "<a:alpha val=\"100001\""),
       {"<alpha> val=\"100001\" is outside 0..100000"}},
      {"a picture that is no JPEG", Replace("ppt/media/image1.jpeg", "GIF89a"),
       {"ppt/media/image1.jpeg: not a JPEG: does not start with FF D8"}},
      {"a JPEG cut short", Replace("ppt/media/image1.jpeg", "\xFF\xD8\xFF\xE0\x00\x10JFIF"s), {"does not end with FF D9"}},
      {"a JPEG whose header libjpeg refuses", Replace("ppt/media/image1.jpeg", "\xFF\xD8\xFF\xC0\x00\x02garbage\xFF\xD9"s),
       {"libjpeg refuses its header"}},
      {"a thumbnail that is no JPEG", Replace("docProps/thumbnail.jpeg", "PNG"), {"docProps/thumbnail.jpeg: not a JPEG"}},
  };
}

TEST_F(PackageLintTest, FindsEachFaultPutIntoTheWritersPackage) {
  // Numbers the variants so each case packs into a folder of its own.
  int n = 0;
  for (const LintCase& c : Cases()) {
    SCOPED_TRACE(c.m_szFault);
    const std::vector<std::string> findings = LintPackage(Variant("case" + std::to_string(++n), c.m_change, c.m_pack));
    // A case giving no finding stops the whole test here, before the two-way matching below.
    ASSERT_FALSE(findings.empty());
    for (const std::string& finding : findings) {
      // A two-way check: every finding must contain some expected piece here, and below, every
      // piece must occur in some finding.
      const bool expected = std::any_of(c.m_vecFindings.begin(), c.m_vecFindings.end(),
                                        [&](const std::string& piece) { return finding.find(piece) != std::string::npos; });
      EXPECT_TRUE(expected) << "unexpected: " << finding;
    }
    for (const std::string& piece : c.m_vecFindings)
      EXPECT_TRUE(std::any_of(findings.begin(), findings.end(),
                              [&](const std::string& finding) { return finding.find(piece) != std::string::npos; }))
          << "missing: " << piece;
  }
}

// Damage to the archive itself: the entry whose bytes no longer match the CRC-32 its
// central directory record states is named, and an archive without its end record gives
// nothing else.
TEST_F(PackageLintTest, FindsDamageToTheArchive) {
  const std::string name = "ppt/media/image1.jpeg";
  const fs::path flipped = Variant("flipped", [](const fs::path&) {}, ZipFolderFiles, [&](std::string& bytes) {
    // rfind(name) finds the name's last occurrence, which lies in the central directory after all
    // local headers. The record signature found before it starts that entry's record.
    const size_t record = bytes.rfind("PK\x01\x02", bytes.rfind(name));  // its central directory record
    ASSERT_NE(record, std::string::npos);
    // Flipping one bit of the stated CRC-32 leaves the data itself intact, so only the comparison
    // with the CRC can notice.
    bytes[record + 16] ^= 0x40;  // the CRC-32 field
  });
  const std::vector<std::string> findings = LintPackage(flipped);
  ASSERT_FALSE(findings.empty());
  // The archive's findings come first, so the CRC finding leads even though the entry, kept with
  // empty data, also fails the JPEG checks.
  EXPECT_EQ(findings.front(), "ppt/media/image1.jpeg: CRC-32 mismatch");

  const fs::path cut = Variant("cut", [](const fs::path&) {}, ZipFolderFiles,
                               [](std::string& bytes) { bytes.resize(bytes.size() - 10); });
  // With no entries and a finding, Run returns at once, so that finding is the only one.
  EXPECT_EQ(LintPackage(cut), std::vector<std::string>{"archive: no end record"});
  // A path that does not exist gives the reader's single finding, named by the path itself.
  EXPECT_EQ(LintPackage(m_dir / "missing.pptx"),
            std::vector<std::string>{(m_dir / "missing.pptx").string() + ": cannot be opened"});
}

}  // namespace
