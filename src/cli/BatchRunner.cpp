#include "cli/BatchRunner.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "cli/ExitCodes.h"
#include "cli/InterruptWatch.h"
#include "cli/PasswordPrompt.h"
#include "cli/ProgressDisplay.h"
#include "driver/Converter.h"
#include "driver/JobBuilder.h"
#include "driver/OpenFailure.h"
#include "driver/OutputPath.h"
#include "driver/PageRange.h"
#include "pdf/MuInterface.h"
#include "platform/ProgramDir.h"
#include "platform/Strings.h"
#include "pptx/PptxWriter.h"
#include "text/DocumentWriter.h"

// One converter and the sink through which its worker reports.
class CBatchRunner::CSlot : public IConvertSink {
 public:
  explicit CSlot(CBatchRunner& runner) : m_runner(runner) {}
  void OnConvertNotify(const CConvertNotify& notify) override { m_runner.Post(*this, notify); }

  CBatchRunner& m_runner;
  int m_nItem = 0;            // 1-based file index of the running job; 0 when idle
  std::wstring m_strOutput;   // the running job's reserved output path
  // Last: destroyed first, so the worker is joined while the fields above still live.
  CConverter m_converter;
};

namespace {

bool EndsInPdf(const std::wstring& name) {
  if (name.size() < 4) return false;
  std::wstring tail = name.substr(name.size() - 4);
  for (auto& c : tail) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return tail == L".pdf";
}

// The name the output is named after. The naming rule drops the last four characters,
// which are ".pdf" for every file the desktop program admits; any other name is kept
// whole, so "notes" gives "notes.txt".
std::wstring OutputFileName(const std::wstring& inputPath) {
  const size_t slash = inputPath.find_last_of(L'/');
  std::wstring fileName = slash == std::wstring::npos ? inputPath : inputPath.substr(slash + 1);
  return EndsInPdf(fileName) ? fileName : fileName + L".pdf";
}

}  // namespace

CBatchRunner::CBatchRunner(const CCliOptions& options, CProgressDisplay& display, CInterruptWatch& interrupts)
    : m_options(options),
      m_display(display),
      m_interrupts(interrupts),
      m_strOutputDir(platform::Utf8ToWide(options.m_strOutputDir)),
      m_strProgramDir(platform::GetProgramDir()) {}

CBatchRunner::~CBatchRunner() { Close(); }

int CBatchRunner::Run() {
  const size_t converters = std::min(static_cast<size_t>(std::max(m_options.m_nJobs, 1)), m_options.m_vecFiles.size());
  {
    CInterruptShield workersIgnoreCtrlC;
    for (size_t i = 0; i < converters; ++i) {
      m_vecSlots.push_back(std::make_unique<CSlot>(*this));
      CConverter& converter = m_vecSlots.back()->m_converter;
      converter.SetPresentationWriter(std::make_unique<CPptxWriter>());
      converter.SetTextWriter(std::make_unique<CDocumentWriter>());
      converter.SetPageLimits(0, m_options.m_nMemoryLimitBytes);
      m_vecSlots.back()->m_converter.Start(m_vecSlots.back().get(), m_strProgramDir);
    }
  }
  for (auto& slot : m_vecSlots) StartNext(*slot);

  while (RunningCount() > 0) {
    m_interrupts.Wait();
    if (m_interrupts.IsRaised() && !m_bCancelled) {
      m_bCancelled = true;
      for (auto& slot : m_vecSlots)
        if (slot->m_nItem != 0) slot->m_converter.CancelJobs();
    }
    for (;;) {
      CEvent event;
      {
        std::lock_guard lock(m_eventLock);
        if (m_queEvents.empty()) break;
        event = std::move(m_queEvents.front());
        m_queEvents.pop_front();
      }
      const bool slotFree = Handle(event);
      {
        std::lock_guard lock(m_eventLock);
        m_nHandled = event.m_nSerial;
      }
      m_handledCondition.notify_all();
      // After releasing the worker: building the next job may wait for a password.
      if (slotFree) StartNext(*event.m_pSlot);
    }
  }
  Close();
  if (m_bCancelled || m_interrupts.IsRaised()) return m_interrupts.CancelledExitCode();
  return m_nFailed > 0 ? EXIT_SOME_FAILED : EXIT_ALL_DONE;
}

void CBatchRunner::Post(CSlot& slot, const CConvertNotify& notify) {
  std::unique_lock lock(m_eventLock);
  if (m_bClosing) return;
  CEvent event;
  event.m_pSlot = &slot;
  event.m_notify = notify;
  event.m_notify.m_pszMessage = nullptr;
  if (notify.m_pszMessage) event.m_strMessage = notify.m_pszMessage;
  event.m_nSerial = ++m_nPosted;
  // A progress step carries nothing the worker needs back: it takes the place of the same
  // slot's step still waiting at the end of the queue, or joins the queue, and the worker
  // goes on. Every other notification waits until the main thread has handled it.
  const bool progress = notify.m_nNotifyType == NOTIFY_PROGRESS;
  if (progress && !m_queEvents.empty() && m_queEvents.back().m_pSlot == &slot &&
      m_queEvents.back().m_notify.m_nNotifyType == NOTIFY_PROGRESS)
    m_queEvents.back() = std::move(event);
  else
    m_queEvents.push_back(std::move(event));
  const uint64_t serial = m_nPosted;
  m_interrupts.Wake();
  if (!progress) m_handledCondition.wait(lock, [&] { return m_bClosing || m_nHandled >= serial; });
}

bool CBatchRunner::Handle(const CEvent& event) {
  CSlot& slot = *event.m_pSlot;
  const CConvertNotify& notify = event.m_notify;
  if (notify.m_nItemIndex != slot.m_nItem || slot.m_nItem == 0) return false;
  const std::string& input = m_options.m_vecFiles.at(static_cast<size_t>(slot.m_nItem - 1));
  const std::string message = platform::WideToUtf8Lossy(event.m_strMessage);
  switch (notify.m_nNotifyType) {
    case NOTIFY_PROGRESS:
      m_display.Progress(slot.m_nItem, notify.m_fProgress);
      return false;
    case NOTIFY_DONE: {
      std::error_code ec;
      auto path = platform::ToPath(slot.m_strOutput);
      const bool written = path && std::filesystem::exists(*path, ec);
      m_display.Done(slot.m_nItem, input, written ? DisplayPath(slot.m_strOutput) : "(nothing to write)", message);
      break;
    }
    case NOTIFY_CANCELLED:
      m_display.Cancelled(slot.m_nItem, input);
      break;
    default:
      ++m_nFailed;
      m_display.Failed(slot.m_nItem, input, message.empty() ? "The conversion failed." : message);
      break;
  }
  ReleaseOutputPath(slot.m_strOutput);
  slot.m_nItem = 0;
  slot.m_strOutput.clear();
  return true;
}

void CBatchRunner::StartNext(CSlot& slot) {
  while (m_nNextFile < m_options.m_vecFiles.size() && !m_interrupts.IsRaised()) {
    const size_t index = m_nNextFile++;
    CConvertJob job;
    if (!PrepareJob(index, job)) continue;
    slot.m_nItem = job.m_nItemIndex;
    slot.m_strOutput = job.m_strOutputPath;
    m_display.Started(job.m_nItemIndex, m_options.m_vecFiles[index]);
    slot.m_converter.AddJobs({job});
    return;
  }
}

bool CBatchRunner::PrepareJob(size_t index, CConvertJob& job) {
  const std::wstring path = platform::Utf8ToWide(m_options.m_vecFiles[index]);
  // Paths travel as wide strings: a name whose bytes are not UTF-8 cannot be reached.
  if (platform::WideToUtf8(path) != m_options.m_vecFiles[index]) {
    Fail(index, "The file's name is not valid UTF-8.");
    return false;
  }
  std::string password;
  int pageCount = CMuInterface::CheckDocument(path, "", "");
  if (pageCount == OPEN_NEEDS_PASSWORD && !FindPassword(index, path, password, pageCount)) return false;
  if (pageCount < 0) {
    Fail(index, platform::WideToUtf8Lossy(DescribeOpenFailure(pageCount, EOpenFailureWording::Checked, path)));
    return false;
  }
  if (pageCount == 0) {
    Fail(index, "The file has no pages.");
    return false;
  }
  if (!CheckPageRange(m_options.m_strPageRange, pageCount)) {
    Fail(index, "The page range " + platform::WideToUtf8Lossy(m_options.m_strPageRange) +
                    " goes beyond the file's " + std::to_string(pageCount) +
                    (pageCount == 1 ? " page." : " pages."));
    return false;
  }
  CJobRequest request;
  request.m_strInputPath = path;
  request.m_strFileName = OutputFileName(path);
  request.m_nKind = m_options.m_nKind;
  request.m_strPageRange = m_options.m_strPageRange;
  request.m_nPageCount = pageCount;
  request.m_strUserPassword = password;
  request.m_nItemIndex = static_cast<int32_t>(index + 1);
  request.m_nOcrMode = m_options.m_nOcrMode;
  request.m_strOcrLanguages = m_options.m_strOcrLanguages;
  std::wstring error;
  if (BuildJob(request, m_strOutputDir, job, error)) return true;
  Fail(index, platform::WideToUtf8Lossy(error));
  return false;
}

bool CBatchRunner::FindPassword(size_t index, const std::wstring& path, std::string& password, int& pageCount) {
  const std::string& input = m_options.m_vecFiles[index];
  if (m_options.m_bPasswordGiven) {
    password = m_options.m_strPassword;
    pageCount = CMuInterface::CheckDocument(path, password, "");
    return true;  // a wrong password is reported from the page count
  }
  // Files of one batch often share a password: the one typed last is tried before asking.
  if (!m_strPromptedPassword.empty()) {
    pageCount = CMuInterface::CheckDocument(path, m_strPromptedPassword, "");
    if (pageCount != OPEN_NEEDS_PASSWORD) {
      password = m_strPromptedPassword;
      return true;
    }
  }
  if (!CanPromptForPassword()) {
    Fail(index, "The file needs a password; give it with --password-file or --password.");
    return false;
  }
  m_display.Suspend();
  switch (PromptForPassword(input, password, [this] { return m_interrupts.IsRaised(); })) {
    case PROMPT_ENTERED:
      break;
    case PROMPT_INTERRUPTED:
      return false;  // the batch is being cancelled: no line for a file that never started
    default:
      Fail(index, "The file needs a password and none was given.");
      return false;
  }
  pageCount = CMuInterface::CheckDocument(path, password, "");
  if (pageCount != OPEN_NEEDS_PASSWORD) m_strPromptedPassword = password;
  return true;
}

void CBatchRunner::Fail(size_t index, const std::string& reason) {
  ++m_nFailed;
  m_display.Failed(static_cast<int>(index + 1), m_options.m_vecFiles[index], reason);
}

// Outputs in the current folder are named as the user would type them.
std::string CBatchRunner::DisplayPath(const std::wstring& path) const {
  std::string text = platform::WideToUtf8Lossy(path);
  if (!m_options.m_bOutputDirGiven && text.rfind("./", 0) == 0) text.erase(0, 2);
  return text;
}

size_t CBatchRunner::RunningCount() const {
  return static_cast<size_t>(
      std::count_if(m_vecSlots.begin(), m_vecSlots.end(), [](const auto& slot) { return slot->m_nItem != 0; }));
}

void CBatchRunner::Close() {
  {
    std::lock_guard lock(m_eventLock);
    m_bClosing = true;
  }
  m_handledCondition.notify_all();
  m_vecSlots.clear();
}
