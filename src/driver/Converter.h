#pragma once
// CConverter: the worker thread, its job queue and cancel flag, and the objects every job
// reuses (one document interface with its page capture, one writer of each kind). The
// owner creates it once, installs the writers, starts it, hands it jobs and receives every
// result through its sink.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "capture/PageCapture.h"
#include "driver/ConvertFile.h"
#include "driver/ConvertJob.h"
#include "driver/ConvertNotify.h"
#include "model/PageWriters.h"
#include "pdf/MuInterface.h"

class CConverter : private IJobControl {
 public:
  CConverter();
  // Stops the worker (cancel raised, worker woken, thread joined) before anything is freed.
  ~CConverter() override;
  CConverter(const CConverter&) = delete;
  CConverter& operator=(const CConverter&) = delete;

  // Stores the owner and the program folder and starts the worker thread. Call once.
  void Start(IConvertSink* owner, const std::wstring& programDir);
  // Stores the owner and the program folder only: RunJob may then run jobs on the caller's
  // thread (tests and tools that drive one job themselves).
  void SetOwner(IConvertSink* owner, const std::wstring& programDir);

  // Replaces the queued jobs with `jobs` and lowers the cancel flag; an empty list does nothing.
  void AddJobs(const std::vector<CConvertJob>& jobs);

  // Raises the cancel flag; the running job stops at its next check.
  void CancelJobs();
  // Whether the flag is raised (AddJobs lowers it).
  bool IsCancelRaised() override;

  // Installs the writers (the program chooses them); a kind whose writer is missing fails
  // its jobs with a reason. Before Start, or while no job runs.
  void SetPresentationWriter(std::unique_ptr<IPresentationWriter> writer);
  void SetTextWriter(std::unique_ptr<ITextWriter> writer);

  // Bounds every page of every job (CMuInterface::SetPageLimits). Before Start.
  void SetPageLimits(int pageMilliseconds, size_t memoryBytes);

  // Runs `job` on the caller's thread, with notifications to the owner; the converter's
  // own worker must not run. Returns the job's result; its reason or warning is Message().
  int RunJob(const CConvertJob& job);

  // The reason of the last failed job, or the warning of the last job done.
  const std::wstring& Message() const { return m_strMessage; }
  // The conversion instance, for checks between jobs (it is closed after each job).
  const CMuInterface& Document() const { return m_document; }

 private:
  static void WorkerMain(CConverter* converter);

  // The rest of IJobControl, for ConvertFile.
  void DiscardQueuedJobs() override;
  void Notify(const CConvertNotify& notify) override;

  std::wstring m_strProgramDir;           // folder of the executable, no trailing separator
  CMuInterface m_document;                // the conversion instance
  CPageCapture m_capture{m_document};     // captures its pages
  std::unique_ptr<ITextWriter> m_pTextWriter;
  std::unique_ptr<IPresentationWriter> m_pPresentationWriter;
  std::wstring m_strMessage;              // reason of the last failure or warning of the last job

  std::mutex m_queueLock;                 // guards m_queJobs and m_bStopping
  std::mutex m_cancelLock;                // guards m_bCancel
  std::mutex m_wakeLock;                  // held while the wake condition is signalled
  std::condition_variable m_wakeCondition;  // the worker sleeps on it while the queue is empty
  std::deque<CConvertJob> m_queJobs;      // front is converted next
  bool m_bCancel = false;                 // raised by Cancel, lowered by AddJobs
  bool m_bStopping = false;               // set once, by the destructor
  std::atomic<bool> m_bSilenced{false};   // no notification reaches the owner once stopping
  IConvertSink* m_pOwner = nullptr;
  std::thread m_worker;
};
