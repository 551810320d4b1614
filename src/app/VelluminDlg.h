#pragma once
// CVelluminDlg: the main window. A frameless dialog that draws its own caption and frame;
// the left pane holds the file list, the output options and the batch's controls, the right
// pane the page preview. The window lays out its parts, wires them together and applies the
// rules that hold across it; it owns the converter and the settings store.

#include <QDialog>
#include <QFont>
#include <QRect>
#include <memory>

#include "app/GuiConvertSink.h"

class CAboutDlg;
class CBatchController;
class CConfigFile;
class CConverter;
class CDownloadDlg;
class CFileListPanel;
class COutputOptionsPanel;
class CPreviewPane;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;

class CVelluminDlg : public QDialog {
  Q_OBJECT

 public:
  // The program folder holds config.xml; the documents folder receives the default output
  // folder at first start. The default constructor takes the real ones.
  CVelluminDlg(const QString& strProgramDir, const QString& strDocumentsDir, QWidget* parent = nullptr);
  CVelluminDlg();
  ~CVelluminDlg() override;

  // The parts of the window.
  CFileListPanel& FileList() { return *m_pFileList; }
  COutputOptionsPanel& Options() { return *m_pOptions; }
  CBatchController& Batch() { return *m_pBatch; }
  // Null once the window has stopped it.
  CConverter* Converter() { return m_pConverter.get(); }

  // The enabled and shown state of every control, for the list, its selection and the batch.
  void UpdateControlStates();

  // Lists the files named on the command line as Add lists them (the same checks and
  // notice); a relative name is taken from the current folder.
  void AddFilesFromArguments(const QStringList& arguments);

  // The preview area in window coordinates: from (468, 95) to 6 pixels inside the right
  // edge and 22 pixels above the bottom.
  QRect PreviewAreaRect() const;
  QSize StartupSize() const { return m_sizeStartup; }

 signals:
  // WM_PREVIEW_WHEEL (2025): a wheel turn outside the list while the list has the focus.
  void previewWheel(int nDelta);
  // WM_PREVIEW_ARROW (1130): an up or down arrow while the pointer is outside the list.
  void previewArrow(bool bDown);

 public slots:
  // The online update has started an installer: the worker is stopped and the window closes.
  void OnQuitRequested();

  void OnBtnHelp();
  void OnBtnMin();
  void OnBtnMax();
  void OnBtnRestore();
  void OnTechnicalSupport();
  void OnVisitProductPage();
  void OnCheckForUpdate();
  void OnAbout();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void CreateControls();
  void ConnectParts();
  void LayoutControls();
  void ShapeWindow();
  // The right pane shows item nIndex (1-based) of the file list; 0 shows nothing.
  void ShowItemInPreview(int nIndex);
  void ResetPreview();
  void OnPageEditKillFocus();
  void SetProgress(int nPercent);
  void StopConverter();
  QRect GripRect() const;
  bool IsInThisWindow(QObject* object) const;

  // Caption buttons.
  QPushButton* m_btnHelp = nullptr;
  QPushButton* m_btnMin = nullptr;
  QPushButton* m_btnMax = nullptr;
  QPushButton* m_btnRestore = nullptr;
  QPushButton* m_btnClose = nullptr;
  // The batch's controls.
  QPushButton* m_btnConvert = nullptr;
  QPushButton* m_btnCancel = nullptr;
  QLabel* m_lblProcess = nullptr;
  QProgressBar* m_progress = nullptr;
  // The preview toolbar and the right pane.
  QPushButton* m_btnPrev = nullptr;
  QPushButton* m_btnNext = nullptr;
  QLineEdit* m_editPage = nullptr;
  QLabel* m_lblPageCount = nullptr;
  QPushButton* m_btnZoomIn = nullptr;
  QPushButton* m_btnZoomOut = nullptr;
  CPreviewPane* m_wndPreview = nullptr;    // pages of the previewed file
  QMenu* m_menuHelp = nullptr;
  CAboutDlg* m_dlgAbout = nullptr;
  CDownloadDlg* m_dlgUpdate = nullptr;     // the online update, hidden until needed

  // The parts, children of the window.
  CFileListPanel* m_pFileList = nullptr;
  COutputOptionsPanel* m_pOptions = nullptr;
  CBatchController* m_pBatch = nullptr;

  QString m_strProgramDir;
  QFont m_fontBig;                 // bold Arial, 16 pixels
  QFont m_fontSmall;               // bold Arial, 14 pixels
  QSize m_sizeStartup;             // also the smallest size the grip allows
  QRect m_rcNormal;                // geometry to go back to from the maximised state

  enum class EDrag { None, Move, Resize };
  EDrag m_eDrag = EDrag::None;
  QPoint m_ptDragStart;            // global position of the press
  QRect m_rcDragStart;             // geometry at the press

  std::unique_ptr<CConfigFile> m_pConfig;
  CGuiConvertSink m_sink;
  std::unique_ptr<CConverter> m_pConverter;
};
