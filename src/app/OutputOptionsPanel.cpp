// COutputOptionsPanel: the output kind (format box, Apply to All), the page range (radio
// buttons, range edit and its checks) and the output folder (its start value, Browse, Open).
#include "app/OutputOptionsPanel.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <vector>

#include "app/AppDialogs.h"
#include "app/FileListPanel.h"
#include "app/OutputFolder.h"
#include "app/Skin.h"
#include "driver/OutputKind.h"
#include "driver/PageRange.h"
#include "model/CaptureOptions.h"
#include "ocr/Languages.h"
#include "platform/Strings.h"
#include "settings/ConfigFile.h"

namespace {

const char* const kDefaultFolderName = "Tessaly Pagevane";
const char* const kInvalidRangeText =
    "Page range is invalid, please try again (e.g. 1,3-5,\n19 comma between numbers, no space),\n"
    "or click cancel to set for all pages";

// Tops of the groups in the panel, pixels.
constexpr int kSettingTop = 70;
constexpr int kFolderTop = 156;

QString ToQt(const std::wstring& text) { return QString::fromStdWString(text); }

// The recognition setting in the settings file: the mode as a word, the languages as typed.
const wchar_t* const kOcrModeKey = L"OcrMode";
const wchar_t* const kOcrLanguagesKey = L"OcrLanguages";
// The mode box's entries in EOcrMode order, as shown and as stored.
const char* const kOcrModeNames[] = {"Off", "Auto", "On"};
const wchar_t* const kOcrModeWords[] = {L"off", L"auto", L"on"};
// The mode box's entries top to bottom: auto first, as it costs nothing on pages with text.
const int kOcrBoxModes[] = {OCR_AUTO, OCR_ON, OCR_OFF};

int OcrBoxIndex(int nMode) {
  for (int i = 0; i < 3; ++i)
    if (kOcrBoxModes[i] == nMode) return i;
  return 0;
}

QString InstalledLanguageList() {
  QStringList list;
  for (const std::string& code : ocr::InstalledLanguages()) list << QString::fromStdString(code);
  return list.isEmpty() ? QStringLiteral("none") : list.join(QStringLiteral(", "));
}

}  // namespace

COutputOptionsPanel::COutputOptionsPanel(CFileListPanel& fileList, CConfigFile& config, QWidget* parent)
    : QWidget(parent), m_fileList(fileList), m_config(config) {
  setObjectName(QStringLiteral("COutputOptionsPanel"));
  // The window follows the pointer over the panel's empty parts as over its own (the grip's
  // cursor): moves without a button reach it only through a tracking widget.
  setMouseTracking(true);

  m_grpFormat = new QGroupBox(QStringLiteral("Output Format"), this);
  m_grpSetting = new QGroupBox(QStringLiteral("Output Setting"), this);
  m_grpFolder = new QGroupBox(QStringLiteral("Output Folder"), this);

  m_cboFormat = new QComboBox(m_grpFormat);
  m_cboFormat->setObjectName(QStringLiteral("m_cboFormat"));
  m_cboFormat->addItem(QStringLiteral("PowerPoint(.pptx)"));
  m_cboFormat->addItem(QStringLiteral("Text(.txt)"));
  m_cboFormat->setCurrentIndex(-1);
  m_btnApplyAll = new QPushButton(QStringLiteral("Apply to All"), m_grpFormat);
  m_btnApplyAll->setObjectName(QStringLiteral("m_btnApplyAll"));
  m_btnOption = new QPushButton(QStringLiteral("Option"), m_grpFormat);
  m_btnOption->setObjectName(QStringLiteral("m_btnOption"));
  m_btnOption->hide();

  m_radAllPages = new QRadioButton(QStringLiteral("All Pages"), m_grpSetting);
  m_radAllPages->setObjectName(QStringLiteral("m_radAllPages"));
  m_radAllPages->setChecked(true);
  m_radPageRange = new QRadioButton(QStringLiteral("Page Range"), m_grpSetting);
  m_radPageRange->setObjectName(QStringLiteral("m_radPageRange"));
  m_editRange = new QLineEdit(m_grpSetting);
  m_editRange->setObjectName(QStringLiteral("m_editRange"));
  m_editRange->setPlaceholderText(QStringLiteral("e.g. 1,3-5,19"));
  m_lblInvalid = new QLabel(QStringLiteral("Invalid"), m_grpSetting);
  m_lblInvalid->setObjectName(QStringLiteral("m_lblInvalid"));
  m_lblInvalid->hide();

  m_lblOcr = new QLabel(QStringLiteral("OCR"), m_grpSetting);
  m_lblOcr->setObjectName(QStringLiteral("m_lblOcr"));
  m_cboOcr = new QComboBox(m_grpSetting);
  m_cboOcr->setObjectName(QStringLiteral("m_cboOcr"));
  for (int mode : kOcrBoxModes) m_cboOcr->addItem(QLatin1String(kOcrModeNames[mode]));
  m_cboOcr->setToolTip(
      QStringLiteral("Text recognition of scanned pages: Auto reads pages without text of their own, On reads "
                     "every page, Off keeps scanned pages as pictures"));
  m_editOcrLang = new QLineEdit(m_grpSetting);
  m_editOcrLang->setObjectName(QStringLiteral("m_editOcrLang"));
  m_editOcrLang->setPlaceholderText(QLatin1String(ocr::kDefaultLanguages));
  m_editOcrLang->setToolTip(QStringLiteral("Recognition languages joined by '+', e.g. eng+deu"));
  LoadOcrSetting();
  // Tab follows the rows of the group: the page buttons' row holds the recognition setting.
  QWidget::setTabOrder(m_radAllPages, m_cboOcr);
  QWidget::setTabOrder(m_cboOcr, m_editOcrLang);
  QWidget::setTabOrder(m_editOcrLang, m_radPageRange);
  QWidget::setTabOrder(m_radPageRange, m_editRange);

  const QColor ink(47, 59, 72);
  m_editOutputDir = new QLineEdit(m_grpFolder);
  m_editOutputDir->setObjectName(QStringLiteral("m_editOutputDir"));
  m_btnOpen = skin::MakeButton(m_grpFolder, QStringLiteral("Open"), "m_btnOpen", skin::EGlyph::Open, "text", ink, 14);
  m_btnBrowse =
      skin::MakeButton(m_grpFolder, QStringLiteral("Browse"), "m_btnBrowse", skin::EGlyph::Browse, "text", ink, 14);

  connect(m_cboFormat, &QComboBox::activated, this, &COutputOptionsPanel::OnFormatChanged);
  connect(m_btnApplyAll, &QPushButton::clicked, this, &COutputOptionsPanel::OnBtnApplyAll);
  connect(m_radAllPages, &QRadioButton::clicked, this, &COutputOptionsPanel::OnRadAllPages);
  connect(m_radPageRange, &QRadioButton::clicked, this, &COutputOptionsPanel::OnRadPageRange);
  connect(m_editRange, &QLineEdit::textChanged, this, &COutputOptionsPanel::OnRangeTextChanged);
  connect(m_btnBrowse, &QPushButton::clicked, this, &COutputOptionsPanel::OnBtnBrowse);
  connect(m_btnOpen, &QPushButton::clicked, this, &COutputOptionsPanel::OnBtnOpen);
  connect(m_cboOcr, &QComboBox::activated, this, &COutputOptionsPanel::OnOcrModeChanged);
  connect(m_editOcrLang, &QLineEdit::editingFinished, this, &COutputOptionsPanel::OnOcrLanguagesEdited);
}

void COutputOptionsPanel::LoadOcrSetting() {
  int mode = OCR_AUTO;
  const std::wstring word = m_config.GetValue(kOcrModeKey);
  for (int i = 0; i < 3; ++i)
    if (word == kOcrModeWords[i]) mode = i;
  m_cboOcr->setCurrentIndex(OcrBoxIndex(mode));
  const std::string languages = QString::fromStdWString(m_config.GetValue(kOcrLanguagesKey)).toStdString();
  // A hand-edited file may name a language that is not (or no longer) installed; the jobs
  // then tell it page by page, and the edit shows what they use.
  m_strOcrLanguages = ocr::SplitLanguages(languages).empty() ? ocr::kDefaultLanguages : languages;
  m_editOcrLang->setText(QString::fromStdString(m_strOcrLanguages));
}

int COutputOptionsPanel::OcrMode() const {
  const int index = m_cboOcr->currentIndex();
  return index >= 0 && index < 3 ? kOcrBoxModes[index] : OCR_AUTO;
}

std::string COutputOptionsPanel::OcrLanguages() const { return m_strOcrLanguages; }

void COutputOptionsPanel::OnOcrModeChanged(int nIndex) {
  if (m_bBusy || nIndex < 0 || nIndex >= 3) return;
  if (m_config.IsEnabled()) m_config.SetValue(kOcrModeKey, kOcrModeWords[kOcrBoxModes[nIndex]]);
}

// An empty edit means English; a choice with a language that is not installed is refused
// with the installed ones named, and the edit shows the languages in use again.
void COutputOptionsPanel::OnOcrLanguagesEdited() {
  std::string typed = m_editOcrLang->text().trimmed().toStdString();
  if (typed.empty()) typed = ocr::kDefaultLanguages;
  if (typed == m_strOcrLanguages) {
    m_editOcrLang->setText(QString::fromStdString(typed));
    return;
  }
  const std::vector<std::string> missing = ocr::MissingLanguages(typed);
  if (m_bBusy || !missing.empty()) {
    m_editOcrLang->setText(QString::fromStdString(m_strOcrLanguages));
    if (m_bBusy) return;
    QStringList names;
    for (const std::string& code : missing) names << QString::fromStdString(code);
    const QString text =
        ocr::SplitLanguages(typed).empty()
            ? QStringLiteral("\"%1\" is no list of recognition languages: give language codes joined by '+', "
                             "e.g. eng+deu.")
                  .arg(QString::fromStdString(typed))
            : QStringLiteral("The recognition language %1 is not installed.\nInstalled: %2.\nEach comes from the "
                             "package tesseract-ocr-LANG.")
                  .arg(names.join(QStringLiteral(", ")), InstalledLanguageList());
    // Shown after the focus change under way, as the invalid-range box is.
    QTimer::singleShot(0, this, [this, text] {
      appdlg::ShowMessageBox(window(), text, QStringLiteral("Error"), QMessageBox::Ok, QMessageBox::Warning);
    });
    return;
  }
  m_strOcrLanguages = typed;
  m_editOcrLang->setText(QString::fromStdString(typed));
  if (m_config.IsEnabled()) m_config.SetValue(kOcrLanguagesKey, QString::fromStdString(typed).toStdWString());
}

void COutputOptionsPanel::SetArea(const QRect& rcArea) {
  setGeometry(rcArea);
  const int groupWidth = width() - 16;
  m_grpFormat->setGeometry(8, 0, groupWidth, 62);
  m_cboFormat->setGeometry(10, 24, 230, 28);
  m_btnApplyAll->setGeometry(248, 24, 110, 28);
  m_btnOption->setGeometry(364, 24, 72, 28);

  m_grpSetting->setGeometry(8, kSettingTop, groupWidth, 78);
  m_radAllPages->setGeometry(12, 22, 150, 22);
  m_radPageRange->setGeometry(12, 48, 116, 22);
  m_editRange->setGeometry(130, 46, 220, 26);
  m_lblInvalid->setGeometry(358, 48, 70, 22);
  m_lblOcr->setGeometry(172, 20, 34, 24);
  m_cboOcr->setGeometry(208, 18, 110, 26);
  m_editOcrLang->setGeometry(324, 18, 108, 26);

  m_grpFolder->setGeometry(8, kFolderTop, groupWidth, 62);
  m_editOutputDir->setGeometry(10, 24, 250, 28);
  m_btnOpen->setGeometry(266, 24, 80, 28);
  m_btnBrowse->setGeometry(352, 24, 84, 28);
}

void COutputOptionsPanel::UpdateControlStates() {
  auto enable = [](std::initializer_list<QWidget*> widgets, bool enabled) {
    for (QWidget* widget : widgets) widget->setEnabled(enabled);
  };
  // Each job reads the output folder afresh: it cannot be edited while a batch runs.
  m_editOutputDir->setReadOnly(m_bBusy);
  // Every job reads the recognition setting too: it holds still while a batch runs.
  enable({m_cboOcr, m_editOcrLang}, !m_bBusy);
  if (m_bBusy) {
    enable({m_btnApplyAll, m_btnBrowse, m_cboFormat}, false);
    return;
  }
  if (m_fileList.IsListEmpty()) {
    enable({m_btnApplyAll, m_cboFormat, m_radAllPages, m_radPageRange, m_editRange}, false);
    m_btnBrowse->setEnabled(true);
    m_cboFormat->setCurrentIndex(-1);
    m_lblInvalid->hide();
    return;
  }
  m_btnBrowse->setEnabled(true);
  if (!m_fileList.HasSelection()) {
    enable({m_btnApplyAll, m_cboFormat, m_radAllPages, m_radPageRange, m_editRange}, false);
    m_cboFormat->setCurrentIndex(-1);
  } else {
    enable({m_btnApplyAll, m_cboFormat}, true);
    const bool single = m_fileList.SelectedRows().size() == 1;
    enable({m_radAllPages, m_radPageRange, m_editRange}, single);
  }
}

bool COutputOptionsPanel::RefusesPressOn(const QWidget* widget) const {
  return m_lblInvalid->isVisible() && widget != m_editRange && !m_editRange->isAncestorOf(widget);
}

void COutputOptionsPanel::OnFocusLeft(const QObject* watched) {
  if (watched == m_editRange) CommitRangeEdit(true);
}

void COutputOptionsPanel::InitOutputFolder(const QString& strDocumentsDir) {
  const std::wstring stored = m_config.GetValue(L"OutputDir");
  if (!stored.empty()) {
    m_editOutputDir->setText(ToQt(stored));
    return;
  }
  if (strDocumentsDir.isEmpty()) {
    // No Documents folder is known: the edit holds the folder's name only, nothing is made.
    m_editOutputDir->setText(QLatin1String(kDefaultFolderName));
    return;
  }
  const QString folder = QDir(strDocumentsDir).filePath(QLatin1String(kDefaultFolderName));
  if (auto path = platform::ToPath(folder.toStdWString())) {
    std::error_code ec;
    std::filesystem::create_directories(*path, ec);
  }
  m_editOutputDir->setText(folder);
  if (m_config.IsEnabled()) m_config.SetValue(L"OutputDir", folder.toStdWString());
}

QString COutputOptionsPanel::OutputFolder() const { return m_editOutputDir->text(); }

void COutputOptionsPanel::ShowItemOptions(int nIndex) {
  const CFileItem* item = m_fileList.FileItems().Find(nIndex);
  if (!item) return;
  m_cboFormat->setCurrentIndex(item->m_nKind == KIND_TEXT ? 1 : 0);
  if (item->m_strPageRange == L"All Pages") {
    m_editRange->clear();
    m_radAllPages->setChecked(true);
    m_radPageRange->setChecked(false);
  } else {
    m_radPageRange->setChecked(true);
    m_radAllPages->setChecked(false);
    m_editRange->setText(ToQt(item->m_strPageRange));
  }
}

int COutputOptionsPanel::KindOfBoxIndex(int nIndex) { return nIndex == 1 ? KIND_TEXT : KIND_POWERPOINT; }

void COutputOptionsPanel::SetItemKind(CFileItem& item, int nKind) {
  // Any new kind also drops the finished output's name: the row offers the kind again.
  item.m_nKind = nKind;
  m_fileList.SetItemStatus(item, ITEM_ADDED, GetKindName(nKind));
}

void COutputOptionsPanel::OnFormatChanged(int nIndex) {
  if (m_bBusy || nIndex < 0) return;
  const int kind = KindOfBoxIndex(nIndex);
  CFileItemList& items = m_fileList.FileItems();
  for (int row : m_fileList.SelectedRows())
    if (CFileItem* item = items.Find(row + 1)) SetItemKind(*item, kind);
  emit kindsChanged();
}

void COutputOptionsPanel::OnBtnApplyAll() {
  const int index = m_cboFormat->currentIndex();
  if (m_bBusy || index < 0) return;
  const int kind = KindOfBoxIndex(index);
  CFileItemList& items = m_fileList.FileItems();
  const int count = items.Count();
  for (int i = 1; i <= count; ++i)
    if (CFileItem* item = items.Find(i)) SetItemKind(*item, kind);
}

void COutputOptionsPanel::OnRadAllPages() {
  m_editRange->clear();
  CFileItemList& items = m_fileList.FileItems();
  for (int row : m_fileList.SelectedRows()) {
    if (CFileItem* item = items.Find(row + 1)) {
      item->m_strPageRange = L"All Pages";
      m_fileList.ShowPagesOf(*item);
    }
  }
}

void COutputOptionsPanel::OnRadPageRange() { m_editRange->setFocus(); }

void COutputOptionsPanel::OnRangeTextChanged(const QString& text) {
  if (!text.isEmpty()) {
    m_radPageRange->setChecked(true);
    m_radAllPages->setChecked(false);
  }
  const CFileItem* item = m_fileList.FileItems().Find(m_fileList.PreviewIndex());
  const int pages = item ? item->m_nPageCount : 0;
  m_lblInvalid->setVisible(!CheckPageRange(text.toStdWString(), pages));
}

void COutputOptionsPanel::SetItemAllPages(CFileItem& item, bool bFocusRadio) {
  item.m_strPageRange = L"All Pages";
  m_editRange->clear();
  m_radAllPages->setChecked(true);
  m_radPageRange->setChecked(false);
  m_lblInvalid->hide();
  m_fileList.ShowPagesOf(item);
  // Moved once the focus change under way has finished.
  if (bFocusRadio) QTimer::singleShot(0, m_radAllPages, [radio = m_radAllPages] { radio->setFocus(); });
}

void COutputOptionsPanel::CommitModifiedRange() {
  if (m_editRange->isModified()) CommitRangeEdit(false);
}

bool COutputOptionsPanel::CommitTypedRange() { return !m_editRange->isModified() || CommitRangeEdit(false); }

// The previewed item takes the text: empty means all pages, a valid range is kept as typed,
// an invalid one asks the user (after the focus change or the command under way has finished).
bool COutputOptionsPanel::CommitRangeEdit(bool bFocusLost) {
  CFileItem* item = m_fileList.FileItems().Find(m_fileList.PreviewIndex());
  if (!item) return true;
  const QString text = m_editRange->text();
  if (text.isEmpty()) {
    SetItemAllPages(*item, bFocusLost);
  } else if (CheckPageRange(text.toStdWString(), item->m_nPageCount)) {
    item->m_strPageRange = text.toStdWString();
    m_fileList.ShowPagesOf(*item);
  } else {
    if (!m_bRangeBoxPending) {
      m_bRangeBoxPending = true;
      const int index = item->m_nIndex;
      QTimer::singleShot(0, this, [this, index, text] { OnInvalidRangeLeft(index, text); });
    }
    return false;
  }
  m_editRange->setModified(false);
  return true;
}

// `strText` is the invalid text item nIndex was left with. The item keeps its earlier range
// until the user puts the text right or gives it all pages.
void COutputOptionsPanel::OnInvalidRangeLeft(int nIndex, const QString& strText) {
  CFileItemList& items = m_fileList.FileItems();
  const CFileItem* left = items.Find(nIndex);
  // The text may have been put right, or the item gone, since it was left.
  if (!left ||
      (nIndex == m_fileList.PreviewIndex() && CheckPageRange(m_editRange->text().toStdWString(), left->m_nPageCount))) {
    m_bRangeBoxPending = false;
    return;
  }
  const int answer = appdlg::ShowMessageBox(window(), QString::fromLatin1(kInvalidRangeText), QStringLiteral("Error"),
                                            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning);
  m_bRangeBoxPending = false;
  // The box ran an event loop: find the item again, and whether the controls still show it.
  CFileItem* item = items.Find(nIndex);
  if (!item) return;
  if (nIndex == m_fileList.PreviewIndex()) {
    if (answer == QMessageBox::Ok)
      m_editRange->setFocus();
    else
      SetItemAllPages(*item, false);
    return;
  }
  // The controls moved on to another item: Cancel gives the item all pages without touching
  // them; OK shows the item again with its text to put right, unless a batch holds the list.
  if (answer != QMessageBox::Ok) {
    item->m_strPageRange = L"All Pages";
    m_fileList.ShowPagesOf(*item);
  } else if (!m_bBusy) {
    m_fileList.SelectRow(nIndex - 1);
    m_editRange->setText(strText);
    m_editRange->setModified(true);
    m_editRange->setFocus();
  }
}

void COutputOptionsPanel::OnBtnBrowse() {
  const QString folder =
      appdlg::ChooseFolder(window(), QStringLiteral("Select Output Directory"), m_editOutputDir->text());
  if (folder.isEmpty()) return;
  const QString native = QDir::toNativeSeparators(folder);
  m_editOutputDir->setText(native);
  if (m_config.IsEnabled()) m_config.SetValue(L"OutputDir", native.toStdWString());
}

void COutputOptionsPanel::OnBtnOpen() {
  const QString folder = m_editOutputDir->text();
  if (!IsExistingFolder(folder)) {
    appdlg::ShowMessageBox(window(), QString::fromLatin1(kNoFolderText), QStringLiteral("Error"), QMessageBox::Ok,
                           QMessageBox::Warning);
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
