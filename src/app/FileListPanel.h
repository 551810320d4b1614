#pragma once
// CFileListPanel: the file list of the main window's left pane: the Add, Remove and Clear
// buttons over the list control, and the item store behind it. It admits added and dropped
// files, removes and clears them, takes a locked file's password through its lock icon (or
// the list's menu), and keeps which item the window shows (the previewed item). The other
// parts and the window follow it through its signals.

#include <QStringList>
#include <QWidget>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/FileItem.h"

class CConfigFile;
class CListCtrlEx;
class QPushButton;

class CFileListPanel : public QWidget {
  Q_OBJECT

 public:
  // `config` (the settings store, which outlives the panel's use) remembers whether the
  // notice about locked files is still wanted.
  CFileListPanel(CConfigFile& config, QWidget* parent);

  // What one Add or drop did.
  struct CAddResult {
    int m_nAdded = 0;     // files listed
    int m_nLocked = 0;    // of them, files that need a password
    int m_nRejected = 0;  // files refused as not normal PDF files
  };
  // Admits `paths` (Add button: every path; a drop: only names ending in ".pdf", and files
  // of 0 pages too), reports rejected files, and selects the first new row.
  CAddResult AddFiles(const QStringList& paths, bool bDropped);

  // The item store; item i shows on row i - 1.
  CFileItemList& FileItems() { return m_fileItems; }

  // State flags.
  bool IsListEmpty() const { return m_bListEmpty; }
  bool HasSelection() const { return m_bHasSelection; }
  bool IsNoConvertibleFile() const { return m_bNoConvertibleFile; }
  // 1-based item shown in the preview and by the output options; 0 for none.
  int PreviewIndex() const { return m_nPreviewIndex; }
  // Selected rows, ascending.
  std::vector<int> SelectedRows() const;

  // Selects row nRow alone and reports it as WM_LIST_ITEM_EVENT with cause 3.
  void SelectRow(int nRow);
  // The Pages cell of `item` shows its range afresh.
  void ShowPagesOf(const CFileItem& item);
  // The item's status, its fifth-column text and, for a finished file, the output name the
  // cell offers (any reason shown under it is dropped).
  void SetItemStatus(CFileItem& item, int nStatus, const std::wstring& strText, const std::wstring& strOutputName = {});
  // Why the item's job failed, or what its finished file warns about, under its status.
  void SetStatusTip(const CFileItem& item, const QString& strTip);

  // The panel takes `rcArea` of its parent: the buttons along its top, the list below them.
  void SetArea(const QRect& rcArea);
  // The list's columns take their shares of its width; once laid out at start-up.
  void FitColumns();
  // Tab goes from Clear through `widgets` in turn and on to the list: the batch's buttons
  // that share the buttons' row.
  void InsertInTabOrder(std::initializer_list<QWidget*> widgets);
  // The enabled state of the buttons and whether the list's menu offers its commands.
  void UpdateControlStates();

  // Input rules of the window that concern the list.
  void FocusAddButton();
  void FocusList();
  bool HasListFocus() const;
  bool IsListOrInside(const QWidget* widget) const;
  // A press on the list's empty part never takes its selection away: the previewed row is
  // selected again and true is returned (the press is swallowed).
  bool KeepSelectionOnPress(const QObject* watched, const QPoint& pos);

 signals:
  // The shown item is about to change: a page range typed for it is handed over first.
  void previewLeaving();
  // The window shows item nIndex (1-based) in the preview; 0 or a missing item shows nothing.
  void previewChanged(int nIndex);
  // Items with preview state are about to go or be replaced: the pane lets go of them.
  void previewDocsLeaving();
  // A row event selected item nIndex: the output options show it.
  void itemSelected(int nIndex);
  // The list, its selection or its items changed: every control's state is updated.
  void statesChanged();
  // The status cell of item nIndex was clicked.
  void statusClicked(int nIndex);
  // WM_PREVIEW_ARROW (1130): an up or down arrow while the pointer is outside the list.
  void previewArrow(bool bDown);

 public slots:
  void OnBtnAdd();
  void OnBtnRemove();
  void OnBtnClear();
  void OnDropFiles(const QStringList& paths);
  // WM_LIST_ITEM_EVENT: nRow is the 0-based row or negative for none; nCause its lParam.
  void OnListItemEvent(int nRow, int nCause);
  // Asks for the password of item nIndex and checks it against the document. True when it
  // opened the document; a wrong password changes nothing and shows nothing.
  bool InputPassword(int nIndex);
  // A batch runs: the list keeps its rows and the files their state until it ends.
  void SetBusy(bool bBusy) { m_bBusy = bBusy; }

 private:
  int AdmitFile(const QString& path, bool bDropped, QString& rejected, CAddResult& result);
  // After an Add or a drop that listed files needing a password, unless turned off.
  void ShowEncryptTip();
  // The preview and the options show item nIndex (1-based); 0 shows nothing.
  void ShowItemInPreview(int nIndex);
  bool AllItemsLockedWithoutPassword();

  QPushButton* m_btnAdd = nullptr;
  QPushButton* m_btnRemove = nullptr;
  QPushButton* m_btnClear = nullptr;
  CListCtrlEx* m_listFiles = nullptr;

  bool m_bListEmpty = true;
  bool m_bHasSelection = false;
  bool m_bNoConvertibleFile = false;
  bool m_bBusy = false;     // a batch runs
  int m_nPreviewIndex = 0;  // 1-based item shown in the preview; 0 for none

  CConfigFile& m_config;
  CFileItemList m_fileItems;
};
