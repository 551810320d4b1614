#pragma once
// The per-file driver: one job from opening the PDF to the finished output.

#include <string>

#include "driver/ConvertJob.h"
#include "driver/ConvertNotify.h"

class CMuInterface;
class CPageCapture;
class IPresentationWriter;
class ITextWriter;

// What the driver asks of whoever runs the job: the cancel check, the queue it empties on
// a cancel, and the sink of its progress notifications.
class IJobControl {
 public:
  virtual ~IJobControl() = default;
  virtual bool IsCancelRaised() = 0;
  virtual void DiscardQueuedJobs() = 0;
  virtual void Notify(const CConvertNotify& notify) = 0;
};

// What one job works with; every member must outlive the job.
struct CJobContext {
  CMuInterface& m_document;                    // the conversion instance, closed between jobs
  CPageCapture& m_capture;                     // captures the document's pages
  IPresentationWriter* m_pPresentationWriter;  // null: PowerPoint jobs fail with a reason
  ITextWriter* m_pTextWriter;                  // null: Text jobs fail with a reason
  std::wstring m_strProgramDir;                // folder of the executable, for the writers
  IJobControl& m_control;
};

// Converts `job` with the context's document and writers, sending two progress
// notifications per page. Returns CONVERT_DONE (any warning in `message`), CONVERT_FAILED
// (reason in `message`) or CONVERT_CANCELLED. One job at a time per context.
int ConvertFile(const CConvertJob& job, CJobContext& context, std::wstring& message);
