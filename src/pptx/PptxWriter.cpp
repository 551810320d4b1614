/*
 * Drives one conversion from Init to Finish. Init stages the output file, makes a work folder and
 * fills it from the templates. SetFirstPage copies the page image over the thumbnail, and each
 * WriteSlide adds one slide part with its relationships and media. Finish writes the three
 * package-level parts, packs the folder into the staged file and commits it under the output name.
 * m_bBegun gates every step after Init, and each failure records its reason through Fail.
 */
#include "pptx/PptxWriter.h"

#include <stdlib.h>

#include <atomic>
#include <cstring>
#include <system_error>

#include "model/TextPage.h"
#include "platform/MeasureText.h"
#include "platform/Leftovers.h"
#include "platform/ProgramDir.h"
#include "platform/Strings.h"
#include "platform/WorkFiles.h"
#include "pptx/MediaPart.h"
#include "pptx/PackageFolder.h"
#include "pptx/PackageParts.h"
#include "pptx/SlideWriter.h"
#include "pptx/XmlOut.h"
#include "zip/ZipFolder.h"

namespace fs = std::filesystem;

namespace {

// Shared by all writers in the process; the atomic post-increment gives each writer a distinct
// number even when writers are built on several threads.
std::atomic<int> g_nextWriterNumber{1};

// Folders the writer fills; git cannot carry them empty in the template tree.
// Room the part buffer takes at once: a slide of dense running text. Larger slides grow it,
// and the buffer keeps its size for the slides after.
constexpr size_t kPartReserve = 256 * 1024;

// Made after the template copy. create_directories reports no error for a folder that already
// exists, so a template tree that already holds these folders still passes.
constexpr const char* kPartFolders[] = {"ppt/_rels", "ppt/slides/_rels", "ppt/media"};

bool MakePartFolders(const fs::path& root) {
  for (const char* folder : kPartFolders) {
    std::error_code ec;
    fs::create_directories(root / folder, ec);
    // Stops at the first folder that cannot be made.
    if (ec) return false;
  }
  return true;
}

}  // namespace

// The number is fixed at construction, so calling Init again reuses the same work folder name. The
// packer stays ZipFolderFiles until SetPacker replaces it.
CPptxWriter::CPptxWriter() : m_nWriterNumber(g_nextWriterNumber++), m_packer(ZipFolderFiles) {}

CPptxWriter::~CPptxWriter() { DropWorkFolder(); }

bool CPptxWriter::Fail(std::wstring reason) {
  m_strError = std::move(reason);
  return false;
}

// With an empty path this only resets the fields. Clearing m_bBegun makes any later WriteSlide or
// Finish fail as not begun.
void CPptxWriter::DropWorkFolder() {
  if (!m_workPath.empty()) {
    DeleteFolderTree(m_workPath);
    platform::UnregisterLeftover(m_workPath);
  }
  m_workPath.clear();
  m_strTempDir.clear();
  m_bBegun = false;
}

// The folder beside the executable is tried first. When the program folder is not
// writable, a fresh folder under the system temporary folder is made with mkdtemp, so no
// other user can have prepared it.
bool CPptxWriter::MakeWorkFolder() {
  const std::string name = platform::WorkFolderName(m_nWriterNumber);
  fs::path made;
  // An installed program's folder is the system's, never a place for work files.
  if (auto base = platform::ToPath(m_strBaseDir); base && !platform::IsInstalled(m_strBaseDir)) {
    const fs::path folder = *base / name;
    std::error_code ec;
    DeleteFolderTree(folder);  // a leftover of an interrupted conversion
    // create_directory returns false when the folder still exists because the delete did not
    // remove it; the folder is then not reused, and the temporary folder is tried instead.
    if (fs::create_directory(folder, ec) && !ec) made = folder;
  }
  if (made.empty()) {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) return false;
    // mkdtemp replaces the trailing XXXXXX in place. That is why the pattern is a mutable string
    // and why the string is then read back as the folder path.
    std::string pattern = (temp / (name + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return false;
    made = pattern;
  }
  m_workPath = made;
  m_strTempDir = platform::FromPath(made);
  // Stays registered as a leftover until DropWorkFolder deletes and unregisters it.
  platform::RegisterLeftover(made, platform::ELeftover::Folder);
  return true;
}

void CPptxWriter::Abandon() {
  DropWorkFolder();
  m_staged.Discard();
}

bool CPptxWriter::Init(const std::wstring& programDir, int pageCount, const std::wstring& outputPath) {
  // Discards any folder and staged output left by an earlier Init, so the same writer can take
  // another job.
  Abandon();
  m_strError.clear();
  m_strBaseDir = programDir;
  m_strOutputPath = outputPath;
  // A zero or negative page count gives a package of zero slides, and Finish then expects no
  // WriteSlide calls.
  m_nSlideCount = pageCount > 0 ? static_cast<unsigned>(pageCount) : 0;
  m_nPictureCount = 0;
  m_nSlidesWritten = 0;
  m_fSlideWidth = 0;
  m_fSlideHeight = 0;
  // The geometry stays FitSlideSize(0, 0) until SetSlideSize runs.
  m_geometry = FitSlideSize(0, 0);
  m_slidePart.Reserve(kPartReserve);
  // Installs the platform measurer in the process-wide hook that SpaceUnit reads.
  GetMeasureHook().m_pfnMeasure = MeasureText;

  // Beside the executable in a build tree, ../share/pagevane when installed.
  const auto base = platform::ToPath(platform::GetDataDir(programDir));
  const fs::path templates = base ? *base / "Resource" / "PptxRes" : fs::path();
  std::error_code ec;
  if (!base || !fs::is_directory(templates, ec))
    return Fail(L"The presentation templates are missing: " + platform::FromPath(templates));
  const auto output = platform::ToPath(outputPath);
  if (!output) return Fail(L"The output path cannot be used: " + outputPath);
  // The temporary output is made now, so a folder that takes no new file is found before
  // the first page rather than after the last.
  if (const int error = m_staged.Create(*output))
    return Fail(L"Cannot create the output file: " + platform::Utf8ToWide(std::strerror(error)));
  // The staged output already exists at this point, so Abandon discards it before the reason is
  // set.
  if (!MakeWorkFolder()) {
    Abandon();
    return Fail(L"Cannot create a work folder for the presentation.");
  }
  // Either step failing leaves a partly filled folder, which Abandon deletes together with the
  // staged output.
  if (!CopyTemplateTree(templates, m_workPath) || !MakePartFolders(m_workPath)) {
    Abandon();
    return Fail(L"Cannot copy the presentation templates into the work folder.");
  }
  m_bBegun = true;
  return true;
}

void CPptxWriter::SetSlideSize(float width, float height) {
  m_fSlideWidth = width;
  m_fSlideHeight = height;
  m_geometry = FitSlideSize(width, height);
}

bool CPptxWriter::SetFirstPage(nsPDFData::CTextPage& page) {
  // The size is taken before the begun check, so even a failing call sets the geometry that later
  // slides and Finish use.
  SetSlideSize(page.m_fWidth, page.m_fHeight);
  if (!m_bBegun) return Fail(L"The presentation writer was not begun.");
  // Without a page image, the thumbnail copied from the templates stays as it is.
  if (page.m_strPageImage.empty()) return true;
  const auto image = platform::ToPath(page.m_strPageImage);
  std::error_code ec;
  if (!image || !fs::copy_file(*image, m_workPath / "docProps" / "thumbnail.jpeg",
                               fs::copy_options::overwrite_existing, ec))
    return Fail(L"Cannot copy the page image into the presentation: " + page.m_strPageImage);
  return true;
}

bool CPptxWriter::WriteSlide(nsPDFData::CTextPage& page, int slide) {
  if (!m_bBegun) return Fail(L"The presentation writer was not begun.");
  // Checking the lower bound before the cast keeps a negative number from wrapping to a large
  // unsigned value.
  if (slide < 1 || static_cast<unsigned>(slide) > m_nSlideCount)
    return Fail(L"Slide " + std::to_wstring(slide) + L" is outside the presentation's " +
                std::to_wstring(m_nSlideCount) + L" slides.");
  // The slide writer receives the package scale, the package-wide picture counter and the reused
  // part buffer. Its relationships are built into m_slideRels once the page has been added.
  CSlideWriter writer(m_geometry.m_scale, m_nPictureCount, m_slidePart);
  writer.AddPage(page);
  writer.BuildSlideRels(m_slideRels);
  const std::string name = "slide" + std::to_string(slide) + ".xml";
  const fs::path slides = m_workPath / "ppt" / "slides";
  // Media is written before the slide part that refers to it. || stops at the first failure, so
  // this call writes nothing after a failed step.
  if (!WriteMediaParts(m_workPath / "ppt" / "media", writer.Media()) ||
      !WritePartFile(slides / name, writer.FinishSlidePart()) ||
      !WritePartFile(slides / "_rels" / (name + ".rels"), m_slideRels.Bytes()))
    return Fail(L"Cannot write slide " + std::to_wstring(slide) + L" into the work folder.");
  // Counted for each successful call rather than for each distinct number; Finish compares only
  // this count with the slide count.
  ++m_nSlidesWritten;
  return true;
}

bool CPptxWriter::Finish() {
  if (!m_bBegun) return Fail(L"The presentation writer was not begun.");
  if (m_nSlidesWritten != m_nSlideCount) {
    Abandon();
    return Fail(L"The presentation is incomplete: " + std::to_wstring(m_nSlidesWritten) + L" of " +
                std::to_wstring(m_nSlideCount) + L" slides were written.");
  }
  const fs::path root = m_workPath;
  // The slide buffer is reused for the three package parts. Each Build call clears it, so every
  // part is written out before the next Build call.
  CXmlOut& part = m_slidePart;
  BuildContentTypes(part, m_nSlideCount);
  // After the first failed write, && skips the remaining writes while the Build calls still run.
  bool written = WritePartFile(root / "[Content_Types].xml", part.Bytes());
  BuildPresentationRels(part, m_nSlideCount);
  written = written && WritePartFile(root / "ppt" / "_rels" / "presentation.xml.rels", part.Bytes());
  BuildPresentation(part, m_nSlideCount, m_geometry.m_nWidthEmu, m_geometry.m_nHeightEmu);
  written = written && WritePartFile(root / "ppt" / "presentation.xml", part.Bytes());
  if (!written) {
    Abandon();
    return Fail(L"Cannot write the presentation parts into the work folder.");
  }

  // The packer writes into the staged file's temporary path; the output name is given only by
  // Commit after packing succeeds.
  const int status = m_packer(platform::FromPath(m_staged.TempPath()), m_strTempDir);
  // The folder is removed whether or not packing worked.
  DropWorkFolder();
  if (status != 0) {
    m_staged.Discard();
    return Fail(L"Cannot write the presentation file " + m_strOutputPath + L" (status " +
                std::to_wstring(status) + L").");
  }
  // Commit returns an error number, turned into the reason text with strerror.
  if (const int error = m_staged.Commit())
    return Fail(L"Cannot write the presentation file " + m_strOutputPath + L": " +
                platform::Utf8ToWide(std::strerror(error)));
  return true;
}
