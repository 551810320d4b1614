#pragma once
// CBatchController: the conversion batch of the main window, without widgets of its own.
// Convert builds the job of each listed file in turn (passing over files still locked, and
// failing a file whose output folder is gone), the converter's notifications move the batch
// on, and the files' statuses show in the file list. The window owns the converter and
// shows the batch's progress and warnings.

#include <QObject>
#include <QString>
#include <functional>

#include "driver/ConvertNotify.h"

class CConverter;
class CFileListPanel;
class COutputOptionsPanel;

class CBatchController : public QObject {
  Q_OBJECT

 public:
  // The batch works on the items of `fileList` with the folder and range of `options`.
  CBatchController(CFileListPanel& fileList, COutputOptionsPanel& options, QObject* parent);

  // The converter the jobs go to (borrowed); null once the window has stopped it.
  void SetConverter(CConverter* pConverter) { m_pConverter = pConverter; }

  bool IsConverting() const { return m_bConverting; }
  // 1-based item of the job that runs (or ran last).
  int CurJobIndex() const { return m_nCurJobIndex; }

  // Milliseconds on a steady clock, read for the pause after an output file was opened. The
  // default is the system's steady clock; tests set their own.
  using ClockFn = std::function<qint64()>;
  void SetClock(ClockFn fnNowMs) { m_fnNowMs = std::move(fnNowMs); }

  // The window stopped the converter for good: the batch is over without reaching its end.
  void Abandon();

 signals:
  // The batch started or ended.
  void convertingChanged(bool bConverting);
  // Every control's state follows the batch.
  void statesChanged();
  // The progress bar takes nPercent when it lies in the bar's range.
  void progressChanged(int nPercent);
  // The bar's value for this notification is final: it is painted now, while the worker waits.
  void progressSettled();
  // A warning box for the user, titled `strTitle`.
  void warning(const QString& strText, const QString& strTitle);

 public slots:
  void OnBtnConvert();
  void OnBtnCancel();
  // Builds and queues the job of item nIndex, passing over items still locked; ends the
  // batch past the last item.
  void BuildNextJob(int nIndex);
  // WM_CONVERT_NOTIFY, on the user-interface thread while the worker waits.
  void OnConvertNotify(const CConvertNotify& notify);
  // The status cell of item nIndex was clicked: a finished file opens.
  void OnStatusClicked(int nIndex);

 private:
  void SetConverting(bool bConverting);
  void EndBatch();
  // Reported as the worker would, later, so that the batch never recurses: item nIndex
  // fails with `strReason` and the batch goes on.
  void FailLater(int nIndex, const QString& strReason);

  bool m_bConverting = false;
  bool m_bCancelRequested = false;  // Cancel pressed in this batch: no further job is built
  int m_nCurJobIndex = 1;           // 1-based item of the running job
  ClockFn m_fnNowMs;                // see SetClock
  qint64 m_nOpenedAtMs = -1;        // when an output file was last opened; -1 for never

  CFileListPanel& m_fileList;
  COutputOptionsPanel& m_options;
  CConverter* m_pConverter = nullptr;
};
