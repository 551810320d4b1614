// CFileListPanel: adding, dropping, removing and clearing files, the list's events, the
// password of a locked file, and which item the window shows.
#include "app/FileListPanel.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <algorithm>

#include "app/AppDialogs.h"
#include "app/AppMessages.h"
#include "app/EncryptTipDlg.h"
#include "app/InputPasswordDlg.h"
#include "app/ListCtrlEx.h"
#include "app/Skin.h"
#include "driver/OutputKind.h"
#include "driver/PageRange.h"
#include "pdf/MuInterface.h"
#include "settings/ConfigFile.h"

namespace {

constexpr int kListTop = 51;  // the list's top, under the buttons' row

QString ToQt(const std::wstring& text) { return QString::fromStdWString(text); }

// The Pages cell: "Unknown" for a file still locked, the count for all pages, else "Part".
QString PagesCellText(const CFileItem& item) {
  if (item.IsLockedWithoutPassword()) return QStringLiteral("Unknown");
  if (MeansAllPages(item.m_strPageRange)) return QString::number(item.m_nPageCount);
  return QStringLiteral("Part");
}

}  // namespace

CFileListPanel::CFileListPanel(CConfigFile& config, QWidget* parent) : QWidget(parent), m_config(config) {
  setObjectName(QStringLiteral("CFileListPanel"));
  // The window follows the pointer over the panel's empty parts as over its own (the grip's
  // cursor): moves without a button reach it only through a tracking widget.
  setMouseTracking(true);

  const QColor accent = skin::kAccent;
  m_btnAdd = skin::MakeButton(this, QStringLiteral("Add"), "m_btnAdd", skin::EGlyph::Add, "main", accent, 16);
  m_btnRemove =
      skin::MakeButton(this, QStringLiteral("Remove"), "m_btnRemove", skin::EGlyph::Remove, "main", accent, 16);
  m_btnClear = skin::MakeButton(this, QStringLiteral("Clear"), "m_btnClear", skin::EGlyph::Clear, "main", accent, 16);
  m_listFiles = new CListCtrlEx(this);
  m_listFiles->setObjectName(QStringLiteral("m_listFiles"));

  connect(m_btnAdd, &QPushButton::clicked, this, &CFileListPanel::OnBtnAdd);
  connect(m_btnRemove, &QPushButton::clicked, this, &CFileListPanel::OnBtnRemove);
  connect(m_btnClear, &QPushButton::clicked, this, &CFileListPanel::OnBtnClear);
  connect(m_listFiles, &CListCtrlEx::listItemEvent, this, &CFileListPanel::OnListItemEvent);
  connect(m_listFiles, &CListCtrlEx::removeRequested, this, &CFileListPanel::OnBtnRemove);
  connect(m_listFiles, &CListCtrlEx::clearRequested, this, &CFileListPanel::OnBtnClear);
  connect(m_listFiles, &CListCtrlEx::filesDropped, this, &CFileListPanel::OnDropFiles);
  connect(m_listFiles, &CListCtrlEx::previewArrow, this, &CFileListPanel::previewArrow);
}

void CFileListPanel::SetArea(const QRect& rcArea) {
  setGeometry(rcArea);
  m_btnAdd->setGeometry(10, 0, 104, 40);
  m_btnRemove->setGeometry(120, 0, 104, 40);
  m_btnClear->setGeometry(230, 0, 104, 40);
  m_listFiles->setGeometry(8, kListTop, width() - 16, height() - kListTop);
}

void CFileListPanel::FitColumns() {
  m_listFiles->SetColumnWidths(m_listFiles->width() - 2 * m_listFiles->frameWidth());
}

void CFileListPanel::InsertInTabOrder(std::initializer_list<QWidget*> widgets) {
  QWidget* previous = m_btnClear;
  for (QWidget* widget : widgets) {
    QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

void CFileListPanel::UpdateControlStates() {
  m_listFiles->SetBusy(m_bBusy);
  if (m_bBusy) {
    for (QWidget* widget : {m_btnAdd, m_btnRemove, m_btnClear}) widget->setEnabled(false);
    return;
  }
  m_btnAdd->setEnabled(true);
  if (m_bListEmpty) {
    m_btnRemove->setEnabled(false);
    m_btnClear->setEnabled(false);
  } else {
    m_btnClear->setEnabled(true);
    m_btnRemove->setEnabled(m_bHasSelection);
  }
}

void CFileListPanel::FocusAddButton() { m_btnAdd->setFocus(); }

void CFileListPanel::FocusList() { m_listFiles->setFocus(); }

bool CFileListPanel::HasListFocus() const { return m_listFiles->hasFocus(); }

bool CFileListPanel::IsListOrInside(const QWidget* widget) const {
  return widget == m_listFiles || m_listFiles->isAncestorOf(widget);
}

bool CFileListPanel::KeepSelectionOnPress(const QObject* watched, const QPoint& pos) {
  if (watched != m_listFiles->viewport() || m_listFiles->itemAt(pos)) return false;
  if (m_nPreviewIndex > 0) m_listFiles->SelectRowAlone(m_nPreviewIndex - 1);
  return true;
}

std::vector<int> CFileListPanel::SelectedRows() const { return m_listFiles->SelectedRows(); }

CFileListPanel::CAddResult CFileListPanel::AddFiles(const QStringList& paths, bool bDropped) {
  CAddResult result;
  QString rejected;
  int firstNewRow = -1;
  for (const QString& path : paths) {
    const int row = AdmitFile(path, bDropped, rejected, result);
    if (row >= 0 && firstNewRow < 0) firstNewRow = row;
  }
  if (result.m_nRejected > 0)
    appdlg::ShowMessageBox(
        window(), QStringLiteral("Cannot import following files because they are not normal PDF files:") + rejected,
        QStringLiteral("Error"), QMessageBox::Ok, QMessageBox::Warning);
  if (result.m_nLocked > 0) ShowEncryptTip();
  if (m_listFiles->topLevelItemCount() > 0 && firstNewRow >= 0) SelectRow(firstNewRow);
  m_listFiles->setFocus();
  return result;
}

// Returns the new row, or -1 when the file was skipped or rejected.
int CFileListPanel::AdmitFile(const QString& path, bool bDropped, QString& rejected, CAddResult& result) {
  // A file that cannot be read (or is a folder) is skipped without a message.
  if (QFileInfo(path).isDir()) return -1;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const qint64 size = file.size();
  file.close();

  auto item = std::make_unique<CFileItem>();
  item->m_strPath = path.toStdWString();
  item->m_strFileName = QFileInfo(path).fileName().toStdWString();
  item->m_strSizeText = FormatSizeText(static_cast<uint64_t>(std::max<qint64>(size, 0)));
  item->m_strPageRange = L"All Pages";

  const int check = CMuInterface::CheckDocument(item->m_strPath, "", "");
  if (check >= 1 || (check == 0 && bDropped)) {
    item->m_nPageCount = check;
    if (check >= 1) item->m_pPreview = std::make_unique<CPreviewDoc>(item->m_strPath, std::string());
  } else if (check == OPEN_NEEDS_PASSWORD) {
    item->m_bLocked = true;
  } else {
    rejected += QStringLiteral("\n    \"") + path + QLatin1Char('"');
    ++result.m_nRejected;
    return -1;
  }

  item->m_nIndex = m_fileItems.Count() + 1;
  item->m_nKind = KIND_POWERPOINT;
  item->m_nStatus = ITEM_ADDED;
  item->m_strStatusText = GetKindName(item->m_nKind);
  const bool locked = item->m_bLocked;
  const int row =
      m_listFiles->AddRow(locked, ToQt(item->m_strFileName), ToQt(item->m_strSizeText),
                          check < 0 ? QStringLiteral("Unknown") : QString::number(check), ToQt(item->m_strStatusText));
  m_fileItems.Append(std::move(item));
  ++result.m_nAdded;
  if (locked) ++result.m_nLocked;

  m_bListEmpty = false;
  if (!locked) m_bNoConvertibleFile = false;
  emit statesChanged();
  return row;
}

void CFileListPanel::OnBtnAdd() {
  const QStringList paths = appdlg::ChooseOpenFiles(window());
  if (paths.isEmpty()) return;
  AddFiles(paths, false);
}

void CFileListPanel::OnDropFiles(const QStringList& paths) {
  if (m_bBusy) return;
  QStringList pdfs;
  for (const QString& path : paths)
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseSensitive)) pdfs << path;
  AddFiles(pdfs, true);
}

bool CFileListPanel::AllItemsLockedWithoutPassword() {
  const int count = m_fileItems.Count();
  for (int i = 1; i <= count; ++i) {
    const CFileItem* item = m_fileItems.Find(i);
    if (item && !item->IsLockedWithoutPassword()) return false;
  }
  return true;
}

void CFileListPanel::OnBtnRemove() {
  // Removing items renumbers them: never while a job carries an item's index.
  if (m_bBusy || m_listFiles->FirstSelectedRow() < 0) return;
  // The pane may show an item about to go.
  emit previewDocsLeaving();
  for (int row = m_listFiles->FirstSelectedRow(); row >= 0; row = m_listFiles->FirstSelectedRow()) {
    m_listFiles->RemoveRow(row);
    m_fileItems.RemoveAt(row + 1);
  }
  m_listFiles->RenumberRows();
  m_fileItems.Renumber();
  m_bHasSelection = false;
  const int left = m_fileItems.Count();
  m_bListEmpty = left == 0;
  m_bNoConvertibleFile = AllItemsLockedWithoutPassword();
  // The old preview index may now name another item (or none): show afresh.
  m_nPreviewIndex = 0;
  if (left > 0) {
    SelectRow(0);
  } else {
    emit previewChanged(0);
    emit statesChanged();
  }
}

void CFileListPanel::OnBtnClear() {
  if (m_bBusy) return;
  emit previewDocsLeaving();
  m_listFiles->clear();
  m_fileItems.Clear();
  m_bListEmpty = true;
  m_bHasSelection = false;
  m_bNoConvertibleFile = false;
  m_nPreviewIndex = 0;
  emit previewChanged(0);
  emit statesChanged();
}

void CFileListPanel::SelectRow(int nRow) {
  m_listFiles->SelectRowAlone(nRow);
  OnListItemEvent(nRow, LIST_EVENT_SELECTED);
}

void CFileListPanel::OnListItemEvent(int nRow, int nCause) {
  if (nRow < 0) {
    m_bHasSelection = false;
    emit statesChanged();
    return;
  }
  m_bHasSelection = true;
  ShowItemInPreview(nRow + 1);
  if (m_fileItems.Find(nRow + 1)) emit itemSelected(nRow + 1);
  emit statesChanged();

  if (nCause == LIST_EVENT_FIRST_COLUMN) {
    // The lock icon of the current row asks for its password; not while a batch runs, whose
    // jobs would otherwise meet files changing under them.
    if (!m_bBusy && m_listFiles->currentItem() && m_listFiles->IsRowLocked(nRow) && InputPassword(nRow + 1)) {
      m_bNoConvertibleFile = false;
      emit statesChanged();
    }
  } else if (nCause == LIST_EVENT_STATUS_COLUMN) {
    emit statusClicked(nRow + 1);
  }
}

void CFileListPanel::ShowPagesOf(const CFileItem& item) {
  m_listFiles->SetPagesText(item.m_nIndex - 1, PagesCellText(item));
}

void CFileListPanel::SetItemStatus(CFileItem& item, int nStatus, const std::wstring& strText,
                                   const std::wstring& strOutputName) {
  item.m_nStatus = nStatus;
  item.m_strStatusText = strText;
  m_listFiles->SetStatusText(item.m_nIndex - 1, ToQt(strText), ToQt(strOutputName));
}

void CFileListPanel::SetStatusTip(const CFileItem& item, const QString& strTip) {
  m_listFiles->SetStatusTip(item.m_nIndex - 1, strTip);
}

void CFileListPanel::ShowItemInPreview(int nIndex) {
  if (nIndex == m_nPreviewIndex) return;
  // A range typed for the item shown so far is its own, even when the focus never left the
  // edit (a drop, a batch moving on): hand it over before the controls show another item.
  emit previewLeaving();
  m_nPreviewIndex = nIndex;
  emit previewChanged(nIndex);
}

void CFileListPanel::ShowEncryptTip() {
  const std::wstring show = m_config.GetValue(L"ShowEncryptedTip");
  if (!show.empty() && show != L"YES") return;
  CEncryptTipDlg tip(window());
  if (tip.exec() == QDialog::Accepted && tip.IsDontShowChecked() && m_config.IsEnabled())
    m_config.SetValue(L"ShowEncryptedTip", L"NO");
}

bool CFileListPanel::InputPassword(int nIndex) {
  CFileItem* item = m_fileItems.Find(nIndex);
  if (!item) return false;
  CInputPasswordDlg dialog(window());
  if (dialog.exec() != QDialog::Accepted) return false;
  const QString password = dialog.Password();
  const std::string utf8 = password.toStdString();
  const int pages = CMuInterface::CheckDocument(item->m_strPath, utf8, utf8);
  if (pages < 1) return false;

  // The pane never shows a locked item, but let go of any state before replacing it.
  if (m_nPreviewIndex == nIndex) emit previewDocsLeaving();
  m_fileItems.SetPasswordAndPages(nIndex, password.toStdWString(), pages);
  item->m_pPreview = std::make_unique<CPreviewDoc>(item->m_strPath, utf8);
  const int row = nIndex - 1;
  m_listFiles->SetRowLocked(row, false);
  m_listFiles->RenumberRows();
  ShowPagesOf(*item);
  // Show the item afresh, now with its pages.
  m_nPreviewIndex = 0;
  ShowItemInPreview(nIndex);
  m_listFiles->setFocus();
  return true;
}
