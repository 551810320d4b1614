#include "driver/ConvertFile.h"

#include <filesystem>
#include <system_error>

#include "capture/PageCapture.h"
#include "driver/OpenFailure.h"
#include "driver/OutputKind.h"
#include "driver/OutputPath.h"
#include "driver/PageLinkTargets.h"
#include "model/PageWriters.h"
#include "model/TextPage.h"
#include "pdf/MuInterface.h"
#include "platform/Strings.h"
#include "platform/WorkFiles.h"

namespace {

// US Letter, for a page whose size the engine cannot tell either.
constexpr float kFallbackWidth = 612;
constexpr float kFallbackHeight = 792;

// The writer of the job's kind, begun for this job. Only PowerPoint and Text are built;
// the other kinds have no writer here and fail their jobs.
class CJobWriter {
 public:
  CJobWriter(const CConvertJob& job, CJobContext& context) : m_job(job), m_context(context) {}

  // Returns false (reason in m_strError) when the kind has no writer or the begin failed.
  bool Begin(int pageCount) {
    if (auto* pptx = Presentation()) {
      return Check(pptx->Init(m_context.m_strProgramDir, pageCount, m_job.m_strOutputPath), pptx);
    }
    if (auto* text = Text()) {
      return Check(text->BeginDocument(m_context.m_strProgramDir, pageCount, m_job.m_nKind,
                                       m_job.m_nWriterMode, m_job.m_strOutputPath), text);
    }
    const std::wstring name = GetKindName(m_job.m_nKind);
    m_strError = name.empty() ? L"Unknown output kind " + std::to_wstring(m_job.m_nKind) + L"."
                              : name + L" output is not available in this build.";
    return false;
  }

  // Hands page model `page` to the writer as position `sequence` (1-based).
  bool AddPage(nsPDFData::CTextPage& page, int sequence) {
    if (auto* pptx = Presentation()) {
      if (sequence == 1) {
        pptx->SetSlideSize(page.m_fWidth, page.m_fHeight);
        if (!Check(pptx->SetFirstPage(page), pptx)) return false;
      }
      return Check(pptx->WriteSlide(page, sequence), pptx);
    }
    return Check(Text()->AddPage(page, sequence), Text());
  }

  bool Finish() {
    if (auto* pptx = Presentation()) return Check(pptx->Finish(), pptx);
    ITextWriter* text = Text();
    if (text->HasText()) return Check(text->WriteTextFile(m_job.m_strOutputPath), text);
    text->Abandon();
    return true;
  }

  // Drops what the writer began: its work folder and temporary output.
  void Abandon() {
    if (auto* pptx = Presentation()) pptx->Abandon();
    if (auto* text = Text()) text->Abandon();
  }

  std::wstring m_strError;  // why the writer could not go on

 private:
  IPresentationWriter* Presentation() const {
    return m_job.m_nKind == KIND_POWERPOINT ? m_context.m_pPresentationWriter : nullptr;
  }
  ITextWriter* Text() const {
    return m_job.m_nKind == KIND_TEXT ? m_context.m_pTextWriter : nullptr;
  }
  template <typename Writer>
  bool Check(bool ok, Writer* writer) {
    if (!ok) {
      m_strError = writer->GetLastError();
      if (m_strError.empty()) m_strError = L"The output file could not be written.";
    }
    return ok;
  }

  const CConvertJob& m_job;
  CJobContext& m_context;
};

void SendProgress(IJobControl& control, const CConvertJob& job, int step, size_t pageCount) {
  CConvertNotify notify;
  notify.m_nItemIndex = job.m_nItemIndex;
  notify.m_nNotifyType = NOTIFY_PROGRESS;
  notify.m_fProgress = static_cast<float>(static_cast<double>(step) / (2.0 * pageCount));
  control.Notify(notify);
}

// A job that ends without its output leaves nothing: the writer's work folder and
// temporary output go, and so does the name reserved for it while still empty.
void DropOutput(const CConvertJob& job, CJobWriter& writer) {
  writer.Abandon();
  if (!IsFolderKind(job.m_nKind)) ReleaseOutputPath(job.m_strOutputPath);
}

int Cancel(CJobContext& context, const CConvertJob& job, CJobWriter& writer) {
  context.m_control.DiscardQueuedJobs();
  context.m_document.CloseDocument();
  DropOutput(job, writer);
  return CONVERT_CANCELLED;
}

int Fail(CJobContext& context, const CConvertJob& job, CJobWriter& writer, std::wstring reason,
         std::wstring& message) {
  context.m_document.CloseDocument();
  DropOutput(job, writer);
  message = std::move(reason);
  return CONVERT_FAILED;
}

// Leftovers of conversions that were killed: work folders beside the program and in the
// system temporary folder, and temporary outputs in the output folder.
void RemoveStaleWorkFiles(const std::wstring& programDir, const std::wstring& outputPath) {
  if (auto dir = platform::ToPath(programDir)) platform::RemoveStaleWorkFiles(*dir);
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (!ec) platform::RemoveStaleWorkFiles(temp);
  if (auto output = platform::ToPath(outputPath); output && output->has_parent_path())
    platform::RemoveStaleWorkFiles(output->parent_path());
}

void DeleteOutput(const CConvertJob& job) {
  std::error_code ec;
  auto path = platform::ToPath(job.m_strOutputPath);
  if (!path) return;
  if (IsFolderKind(job.m_nKind))
    std::filesystem::remove_all(*path, ec);
  else
    std::filesystem::remove(*path, ec);
}

// A page the engine cannot read still takes its place in the output, as a blank page of
// its own size (or of the previous page's), so that slide numbers and page links hold.
void FillBlankPage(CMuInterface& doc, int pageNumber, nsPDFData::CTextPage& blank) {
  float width = 0, height = 0;
  doc.GetPageSize(pageNumber, width, height);
  if (width > 0 && height > 0) {
    blank.m_fWidth = width;
    blank.m_fHeight = height;
  } else if (blank.m_fWidth <= 0 || blank.m_fHeight <= 0) {
    blank.m_fWidth = kFallbackWidth;
    blank.m_fHeight = kFallbackHeight;
  }
}

// Pages of a job with something to tell the user once the job is done, and why: "2 pages
// could not be read and were left blank: page 3 ran out of time; page 7 could not be
// loaded." Only the first few reasons are listed, so a broken document of thousands of
// pages still gives a message that fits a status line.
class CPageNotes {
 public:
  void Add(const std::string& reason) {
    if (++m_nCount <= kListedReasons) m_strReasons += (m_nCount > 1 ? L"; " : L"") + platform::Utf8ToWide(reason);
  }

  // "N page(s) `one`/`many`: reasons." or nothing when no page was noted.
  std::wstring Message(const wchar_t* one, const wchar_t* many) const {
    if (m_nCount == 0) return {};
    return WithReasons(std::to_wstring(m_nCount) + (m_nCount == 1 ? one : many));
  }

  std::wstring WithReasons(std::wstring message) const {
    if (!m_strReasons.empty()) message += L": " + m_strReasons + (m_nCount > kListedReasons ? L"; ..." : L"");
    return message + L".";
  }

  size_t Count() const { return static_cast<size_t>(m_nCount); }

 private:
  static constexpr int kListedReasons = 5;
  int m_nCount = 0;
  std::wstring m_strReasons;
};

// What the done message tells of the pages: those left blank, those read in part, then
// the scanned pages left as pictures because their text could not be recognised.
std::wstring DoneMessage(const CPageNotes& blanks, const CPageNotes& partial, const CPageNotes& unrecognized) {
  std::wstring message = blanks.Message(L" page could not be read and was left blank",
                                        L" pages could not be read and were left blank");
  for (const std::wstring& more :
       {partial.Message(L" page was read only in part", L" pages were read only in part"),
        unrecognized.Message(L" page was kept as a picture without its text",
                             L" pages were kept as pictures without their text")}) {
    if (!message.empty() && !more.empty()) message += L" ";
    message += more;
  }
  return message;
}

}  // namespace

int ConvertFile(const CConvertJob& job, CJobContext& context, std::wstring& message) {
  CMuInterface& doc = context.m_document;
  IJobControl& control = context.m_control;
  message.clear();
  doc.m_nOutputKind = job.m_nKind;
  doc.m_nWordMode = job.m_nWriterMode;
  if (job.m_nImageDpi > 0) doc.m_nPageImageDpi = job.m_nImageDpi;

  RemoveStaleWorkFiles(context.m_strProgramDir, job.m_strOutputPath);
  const int opened = doc.OpenDocument(job.m_strInputPath, job.m_strUserPassword, job.m_strOwnerPassword);
  context.m_capture.BeginDocument();
  const size_t n = job.m_vecPages.size();
  CJobWriter writer(job, context);
  const bool begun = writer.Begin(static_cast<int>(n));
  if (opened < 0) return Fail(context, job, writer, DescribeOpenFailure(opened, EOpenFailureWording::Job), message);
  if (!begun) return Fail(context, job, writer, writer.m_strError, message);

  CCaptureOptions options = CaptureOptionsForKind(job.m_nKind, job.m_nWriterMode);
  options.m_nOcrMode = job.m_nOcrMode;
  options.m_strOcrLanguages = job.m_strOcrLanguages;
  nsPDFData::CTextPage blank;  // stands in for pages that cannot be read
  CPageNotes blanks;            // pages that could not be read
  CPageNotes partial;           // pages read only in part
  CPageNotes unrecognized;      // scanned pages whose text could not be recognised
  for (size_t i = 0; i < n; ++i) {
    doc.m_bReleasePages = true;
    nsPDFData::CTextPage* page = context.m_capture.LoadPage(job.m_vecPages[i], options);
    if (!page) {
      blanks.Add(doc.GetLastError());
      FillBlankPage(doc, job.m_vecPages[i], blank);
      page = &blank;
    } else {
      if (!context.m_capture.GetLastWarning().empty()) partial.Add(context.m_capture.GetLastWarning());
      if (!context.m_capture.GetRecognitionFailure().empty())
        unrecognized.Add(context.m_capture.GetRecognitionFailure());
    }
    SendProgress(control, job, static_cast<int>(2 * i + 1), n);
    if (control.IsCancelRaised()) return Cancel(context, job, writer);
    if (job.m_nKind == KIND_POWERPOINT) RetargetPageLinks(*page, job.m_vecPages);
    if (!writer.AddPage(*page, static_cast<int>(i + 1))) return Fail(context, job, writer, writer.m_strError, message);
    blank.m_fWidth = page->m_fWidth;
    blank.m_fHeight = page->m_fHeight;
    SendProgress(control, job, static_cast<int>(2 * i + 2), n);
    if (control.IsCancelRaised()) return Cancel(context, job, writer);
  }

  if (n > 0 && blanks.Count() == n) return Fail(context, job, writer, blanks.WithReasons(L"No page could be read"), message);
  const bool finished = writer.Finish();
  doc.CloseDocument();
  if (!finished) return Fail(context, job, writer, writer.m_strError, message);
  if (control.IsCancelRaised()) {
    control.DiscardQueuedJobs();
    DeleteOutput(job);
    return CONVERT_CANCELLED;
  }
  // A text job with nothing to write gives its reserved name back.
  if (!IsFolderKind(job.m_nKind)) ReleaseOutputPath(job.m_strOutputPath);
  message = DoneMessage(blanks, partial, unrecognized);
  return CONVERT_DONE;
}
