#pragma once
// COutputOptionsPanel: the output options of the left pane, in three groups: the output
// kind of the selected files (format box, Apply to All), the page range of the previewed
// file (radio buttons, range edit and its checks, the invalid-range box) beside the text
// recognition of scanned pages for every file (mode box and languages, kept in the
// settings), and the output folder (its start value, Browse, Open). It works on the items
// of the file list.

#include <QWidget>
#include <string>

class CConfigFile;
struct CFileItem;
class CFileListPanel;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class COutputOptionsPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 218;  // the three groups and the gaps between them, pixels

  // `fileList` holds the items the options apply to; `config` (the settings store, which
  // outlives the panel's use) remembers the output folder and the recognition setting,
  // which the panel reads from it now.
  COutputOptionsPanel(CFileListPanel& fileList, CConfigFile& config, QWidget* parent);

  // The folder stored in the settings, else "Tessaly Pagevane" in `strDocumentsDir` (made
  // and stored), else that name alone when no documents folder is known.
  void InitOutputFolder(const QString& strDocumentsDir);
  // The output folder as typed.
  QString OutputFolder() const;
  // Text recognition for every job: an EOcrMode, and the languages joined by '+'.
  int OcrMode() const;
  std::string OcrLanguages() const;

  // A range typed but not handed over yet (the focus never left the edit) goes to the
  // previewed item. False (and the invalid-range box queued) when it is not a valid range.
  bool CommitTypedRange();

  // The panel takes `rcArea` of its parent, kHeight pixels high.
  void SetArea(const QRect& rcArea);
  // The enabled state of the options, for the list's state and its selection.
  void UpdateControlStates();

  // Input rules of the window that concern the range edit.
  // While "Invalid" shows, a press anywhere but in the range edit is refused.
  bool RefusesPressOn(const QWidget* widget) const;
  // The focus left `watched`: the range edit hands its text to the previewed item.
  void OnFocusLeft(const QObject* watched);

 signals:
  // The selected items took another kind from the format box.
  void kindsChanged();

 public slots:
  // The controls show the options of item nIndex.
  void ShowItemOptions(int nIndex);
  // Before the controls show another item: a range typed for this one is its own.
  void CommitModifiedRange();
  void OnFormatChanged(int nIndex);  // the user picked an entry of the output-format box
  void OnBtnApplyAll();
  void OnRadAllPages();
  void OnRadPageRange();
  void OnRangeTextChanged(const QString& text);
  void OnBtnBrowse();
  void OnBtnOpen();
  void OnOcrModeChanged(int nIndex);  // the user picked an entry of the recognition box
  void OnOcrLanguagesEdited();        // the languages edit lost the focus or took Return
  // A batch runs: the output folder holds still and the kinds stay as the jobs read them.
  void SetBusy(bool bBusy) { m_bBusy = bBusy; }

 private:
  // The output kind of entry nIndex of the output-format box.
  static int KindOfBoxIndex(int nIndex);
  void SetItemKind(CFileItem& item, int nKind);
  // The previewed item takes the edit's text; false (and the invalid-range box queued) when
  // the text is not a valid range.
  bool CommitRangeEdit(bool bFocusLost);
  // The recognition setting stored in the settings, or auto in English.
  void LoadOcrSetting();
  void OnInvalidRangeLeft(int nIndex, const QString& strText);
  void SetItemAllPages(CFileItem& item, bool bFocusRadio);

  QGroupBox* m_grpFormat = nullptr;
  QGroupBox* m_grpSetting = nullptr;
  QGroupBox* m_grpFolder = nullptr;
  QComboBox* m_cboFormat = nullptr;
  QPushButton* m_btnApplyAll = nullptr;
  QPushButton* m_btnOption = nullptr;  // present, never shown
  QRadioButton* m_radAllPages = nullptr;
  QRadioButton* m_radPageRange = nullptr;
  QLineEdit* m_editRange = nullptr;
  QLabel* m_lblInvalid = nullptr;
  QLabel* m_lblOcr = nullptr;
  QComboBox* m_cboOcr = nullptr;      // Auto, On, Off: entries in EOcrMode order
  QLineEdit* m_editOcrLang = nullptr;  // recognition languages, e.g. eng+deu
  QLineEdit* m_editOutputDir = nullptr;
  QPushButton* m_btnOpen = nullptr;
  QPushButton* m_btnBrowse = nullptr;

  bool m_bBusy = false;             // a batch runs
  bool m_bRangeBoxPending = false;  // the invalid-range box is queued or showing
  std::string m_strOcrLanguages;    // the languages in use: the edit's text once checked

  CFileListPanel& m_fileList;
  CConfigFile& m_config;
};
