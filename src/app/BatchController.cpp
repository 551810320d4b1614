// CBatchController: Convert and Cancel, building each file's job, the worker's
// notifications, the files' statuses, and opening a finished file from its status cell.
#include "app/BatchController.h"

#include <QDesktopServices>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <iterator>

#include "app/FileListPanel.h"
#include "app/OutputFolder.h"
#include "app/OutputOptionsPanel.h"
#include "driver/Converter.h"
#include "driver/JobBuilder.h"
#include "driver/OutputKind.h"
#include "driver/OutputPath.h"

namespace {

constexpr qint64 kOpenPauseMs = 500;  // a second click this soon after opening an output is ignored

qint64 SteadyNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The request of item `item` as the job builder takes it: passwords in UTF-8 for a file that
// needed one, the sheet options of the spreadsheet kind it asks for.
CJobRequest RequestOf(const CFileItem& item) {
  CJobRequest request;
  request.m_strInputPath = item.m_strPath;
  request.m_strFileName = item.m_strFileName;
  request.m_nKind = item.m_nKind;
  request.m_strPageRange = item.m_strPageRange;
  request.m_nPageCount = item.m_nPageCount;
  if (item.m_bLocked) {
    request.m_strUserPassword = QString::fromStdWString(item.m_strUserPassword).toStdString();
    request.m_strOwnerPassword = QString::fromStdWString(item.m_strOwnerPassword).toStdString();
  }
  request.m_nWriterMode = item.m_nWriterMode;
  request.m_nImageDpi = item.m_nImageDpi;
  request.m_nItemIndex = item.m_nIndex;
  if (item.m_nKind == KIND_EXCEL || item.m_nKind == KIND_CSV) {
    const int set = item.m_nKind == KIND_EXCEL ? 0 : 1;
    std::copy(std::begin(item.m_arrSheetOptions[set]), std::end(item.m_arrSheetOptions[set]),
              request.m_arrSheetOptions.begin());
  }
  return request;
}

}  // namespace

CBatchController::CBatchController(CFileListPanel& fileList, COutputOptionsPanel& options, QObject* parent)
    : QObject(parent), m_fnNowMs(SteadyNowMs), m_fileList(fileList), m_options(options) {
  setObjectName(QStringLiteral("CBatchController"));
}

void CBatchController::SetConverting(bool bConverting) {
  m_bConverting = bConverting;
  emit convertingChanged(bConverting);
}

void CBatchController::Abandon() { SetConverting(false); }

void CBatchController::OnBtnConvert() {
  if (m_bConverting || !m_pConverter) return;
  // A range typed but not handed over yet (the focus never left the edit) belongs to this
  // batch; an invalid one stops it here, with its box.
  if (!m_options.CommitTypedRange()) return;
  if (!IsExistingFolder(m_options.OutputFolder())) {
    emit warning(QString::fromLatin1(kNoFolderText), QStringLiteral("ERROR"));
    return;
  }
  SetConverting(true);
  m_bCancelRequested = false;
  CFileItemList& items = m_fileList.FileItems();
  const int count = items.Count();
  for (int i = 1; i <= count; ++i)
    if (CFileItem* item = items.Find(i)) m_fileList.SetItemStatus(*item, ITEM_WAITING, L"Waiting...");
  BuildNextJob(1);
  emit statesChanged();
}

void CBatchController::OnBtnCancel() {
  // The batch ends when the worker reports the cancelled job.
  if (!m_bConverting || !m_pConverter) return;
  m_bCancelRequested = true;
  m_pConverter->CancelJobs();
}

void CBatchController::EndBatch() {
  SetConverting(false);
  m_bCancelRequested = false;
  emit statesChanged();
}

void CBatchController::FailLater(int nIndex, const QString& strReason) {
  QTimer::singleShot(0, this, [this, nIndex, reason = strReason.toStdWString()] {
    CConvertNotify notify;
    notify.m_nItemIndex = nIndex;
    notify.m_nNotifyType = NOTIFY_FAILED;
    notify.m_pszMessage = reason.c_str();
    OnConvertNotify(notify);
  });
}

void CBatchController::BuildNextJob(int nIndex) {
  emit progressChanged(0);
  CFileItemList& items = m_fileList.FileItems();
  CFileItem* item = items.Find(nIndex);
  if (!item || !m_pConverter) {
    EndBatch();
    return;
  }
  m_fileList.SelectRow(nIndex - 1);

  // Files still locked are passed over.
  while (item->IsLockedWithoutPassword()) {
    m_fileList.SetItemStatus(*item, ITEM_SKIPPED, L"Skipped");
    item = items.Find(++nIndex);
    if (!item) {
      EndBatch();
      return;
    }
    m_fileList.SelectRow(nIndex - 1);
  }
  m_nCurJobIndex = nIndex;

  // The folder is read afresh for every job and must still exist, as typed, now: otherwise
  // an emptied or relative text would send the output somewhere the user never chose.
  const QString folder = m_options.OutputFolder();
  if (!IsExistingFolder(folder)) {
    FailLater(nIndex, QString::fromLatin1(kNoFolderText));
    return;
  }

  CConvertJob job;
  std::wstring reserveError;
  CJobRequest request = RequestOf(*item);
  request.m_nOcrMode = m_options.OcrMode();
  request.m_strOcrLanguages = m_options.OcrLanguages();
  const bool built = BuildJob(request, folder.toStdWString(), job, reserveError);
  // The reserved name goes back when the job's result arrives.
  item->m_strOutputPath = job.m_strOutputPath;
  item->m_strOutputName = QString::fromStdWString(job.m_strOutputPath).section(QLatin1Char('/'), -1).toStdWString();
  if (!built) {
    // No free name, or the folder takes no new file.
    FailLater(nIndex, QString::fromStdWString(reserveError));
    return;
  }
  m_pConverter->AddJobs({job});
}

void CBatchController::OnConvertNotify(const CConvertNotify& notify) {
  const QString message = notify.m_pszMessage ? QString::fromWCharArray(notify.m_pszMessage) : QString();
  switch (notify.m_nNotifyType) {
    case NOTIFY_PROGRESS:
      if (notify.m_nItemIndex == m_nCurJobIndex) emit progressChanged(static_cast<int>(notify.m_fProgress * 100.0f));
      break;
    case NOTIFY_CANCELLED:
      EndBatch();
      break;
    case NOTIFY_DONE:
    case NOTIFY_FAILED: {
      emit progressChanged(100);
      if (!m_bConverting || notify.m_nItemIndex != m_nCurJobIndex) return;
      CFileItem* item = m_fileList.FileItems().Find(notify.m_nItemIndex);
      if (item) {
        ReleaseOutputPath(item->m_strOutputPath);
        if (notify.m_nNotifyType == NOTIFY_DONE)
          m_fileList.SetItemStatus(*item, ITEM_DONE, FormatDoneText(item->m_strOutputName), item->m_strOutputName);
        else
          m_fileList.SetItemStatus(*item, ITEM_FAILED, L"Failed");
        // Why it failed, or what a finished file warns about (pages left blank).
        m_fileList.SetStatusTip(*item, message);
      }
      emit progressSettled();
      // A Cancel pressed while this job was finishing still ends the batch.
      if (m_bCancelRequested)
        EndBatch();
      else
        BuildNextJob(notify.m_nItemIndex + 1);
      return;
    }
    default:
      return;
  }
  emit progressSettled();
}

void CBatchController::OnStatusClicked(int nIndex) {
  const CFileItem* item = m_fileList.FileItems().Find(nIndex);
  if (!item || item->m_nStatus != ITEM_DONE || item->m_strOutputPath.empty()) return;
  // A double click must not open the file twice.
  const qint64 now = m_fnNowMs();
  if (m_nOpenedAtMs >= 0 && now - m_nOpenedAtMs < kOpenPauseMs) return;
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdWString(item->m_strOutputPath))))
    m_nOpenedAtMs = now;
}
