/*
 * Runs conversion jobs one at a time on a worker thread. AddJobs replaces the queue and wakes the
 * worker, which pops the front job and runs it through ConvertFile with the shared document,
 * capture and writers. It then reports the result code and message to the owner. The queue and
 * stopping flag share one lock and the cancel flag has its own, and the converter itself is the
 * IJobControl through which ConvertFile checks for cancel and sends notifications.
 */
#include "driver/Converter.h"

CConverter::CConverter() = default;

CConverter::~CConverter() {
  {
    std::lock_guard lock(m_queueLock);
    m_bStopping = true;
    m_queJobs.clear();
  }
  // Silencing before raising cancel means the job cut short by that cancel reports nothing to the
  // owner; the worker then sees m_bStopping at its next wait and returns, so the join ends.
  m_bSilenced = true;
  CancelJobs();
  {
    std::lock_guard lock(m_wakeLock);
    m_wakeCondition.notify_all();
  }
  if (m_worker.joinable()) m_worker.join();
}

void CConverter::SetOwner(IConvertSink* owner, const std::wstring& programDir) {
  m_pOwner = owner;
  m_strProgramDir = programDir;
}

void CConverter::Start(IConvertSink* owner, const std::wstring& programDir) {
  SetOwner(owner, programDir);
  m_worker = std::thread(WorkerMain, this);
}

void CConverter::AddJobs(const std::vector<CConvertJob>& jobs) {
  if (jobs.empty()) return;
  {
    std::lock_guard lock(m_cancelLock);
    // The flag is lowered before the queue is filled, so a job the worker pops at once is not
    // stopped by a cancel left over from the previous batch.
    m_bCancel = false;
  }
  {
    std::lock_guard lock(m_queueLock);
    m_queJobs.assign(jobs.begin(), jobs.end());
  }
  std::lock_guard lock(m_wakeLock);
  m_wakeCondition.notify_one();
}

void CConverter::CancelJobs() {
  std::lock_guard lock(m_cancelLock);
  m_bCancel = true;
}

void CConverter::SetPresentationWriter(std::unique_ptr<IPresentationWriter> writer) {
  m_pPresentationWriter = std::move(writer);
}

void CConverter::SetPageLimits(int pageMilliseconds, size_t memoryBytes) {
  m_document.SetPageLimits(pageMilliseconds, memoryBytes);
}

int CConverter::RunJob(const CConvertJob& job) {
  CJobContext context{m_document, m_capture, m_pPresentationWriter.get(), m_pTextWriter.get(), m_strProgramDir,
                      *this};
  return ConvertFile(job, context, m_strMessage);
}

void CConverter::SetTextWriter(std::unique_ptr<ITextWriter> writer) {
  m_pTextWriter = std::move(writer);
}

bool CConverter::IsCancelRaised() {
  std::lock_guard lock(m_cancelLock);
  return m_bCancel;
}

void CConverter::DiscardQueuedJobs() {
  std::lock_guard lock(m_queueLock);
  m_queJobs.clear();
}

void CConverter::Notify(const CConvertNotify& notify) {
  if (m_pOwner && !m_bSilenced) m_pOwner->OnConvertNotify(notify);
}

// The condition waits on the queue lock itself, so the emptiness test and the wait are
// atomic with respect to AddJobs changing the queue: a job added between them is never missed.
void CConverter::WorkerMain(CConverter* converter) {
  for (;;) {
    CConvertJob job;
    {
      std::unique_lock lock(converter->m_queueLock);
      converter->m_wakeCondition.wait(
          lock, [converter] { return converter->m_bStopping || !converter->m_queJobs.empty(); });
      if (converter->m_bStopping) return;
      job = converter->m_queJobs.front();
      converter->m_queJobs.pop_front();
    }
    // The job runs outside the queue lock: ConvertFile may call DiscardQueuedJobs, which takes
    // that same lock on this thread.
    const int result = converter->RunJob(job);
    CConvertNotify notify;
    notify.m_nItemIndex = job.m_nItemIndex;
    notify.m_nNotifyType = result;
    // A null pointer tells the owner there is no message; the pointer stays valid only until the
    // next job rewrites m_strMessage.
    notify.m_pszMessage = converter->m_strMessage.empty() ? nullptr : converter->m_strMessage.c_str();
    converter->Notify(notify);
  }
}
