// The file list: admitting, rejecting, dropping, removing and clearing files, the item
// store, size texts, and the list's own drawing rules.

#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QSignalSpy>
#include <QPushButton>
#include <QtTest>

#include "AppTestSupport.h"
#include "app/FileItem.h"
#include "app/ListCtrlEx.h"
#include "app/VelluminApp.h"
#include "app/VelluminDlg.h"
#include "app/preview/PreviewPane.h"

using app_test::AppWindow;
using app_test::ToQt;
using testing_support::TempDir;

namespace {

const char* const kRejectHeader = "Cannot import following files because they are not normal PDF files:";

}  // namespace

// Each private slot runs as a separate test under QTest::qExec from main, and every slot that
// needs the window builds its own AppWindow, so no list, store or selection carries over from one
// test to the next.
class FileListTest : public QObject {
  Q_OBJECT

 private slots:
  void sizeTexts();
  void storeOperations();
  void addAdmitsPlainAndLockedFilesAndRejectsOthers();
  void dropTakesOnlyLowerCasePdfNamesAndAdmitsEmptyFiles();
  void removeRenumbersRowsAndItems();
  void clearEmptiesListAndStore();
  void clickOnEmptyPartKeepsTheSelection();
  void keysSelectRowsOrScrollThePreview();
  void contextMenuOffersPasswordOnlyForOneLockedRow();
  void statusColumnMarksOutputNames();
};

// Checks FormatSizeText at its unit borders: below 1024 the count is printed in bytes, from 1024
// up to 1048575 as whole kilobytes rounded down (1536 gives "1 KB", 1048575 gives "1023 KB"), and
// from 1048576 up as megabytes with one decimal (1572864 / 1048576 = 1.5). No larger unit follows,
// so 5 × 1024³ bytes shows as 5120.0 MB.
void FileListTest::sizeTexts() {
  const struct {
    uint64_t m_nBytes;
    const wchar_t* m_pszText;
  } cases[] = {
      {0, L"0 BYTE"},           {500, L"500 BYTE"},       {1023, L"1023 BYTE"},
      {1024, L"1 KB"},          {1536, L"1 KB"},          {1048575, L"1023 KB"},
      {1048576, L"1.0 MB"},     {1572864, L"1.5 MB"},     {5ull * 1024 * 1024 * 1024, L"5120.0 MB"},
  };
  // Both sides are turned into QString so QCOMPARE can compare and print the wide texts.
  for (const auto& c : cases) QCOMPARE(QString::fromStdWString(FormatSizeText(c.m_nBytes)), QString::fromWCharArray(c.m_pszText));
}

// Exercises CFileItemList on its own, without a window: items are looked up by number, numbers are
// reassigned after removals, and password and page data are set through the store.
void FileListTest::storeOperations() {
  CFileItemList store;
  // Find on an empty store returns null rather than failing.
  QVERIFY(store.Find(1) == nullptr);
  for (int i = 1; i <= 4; ++i) {
    auto item = std::make_unique<CFileItem>();
    item->m_nIndex = i;
    item->m_strFileName = std::to_wstring(i);
    store.Append(std::move(item));
  }
  store.RemoveAt(9);  // past the end: nothing
  QCOMPARE(store.Count(), 4);
  // RemoveAt counts from 1 here: removing 2 and then 1 drops the items named "2" and "1", leaving
  // "3" and "4". A 0-based count would have left "1" and "4" instead.
  store.RemoveAt(2);
  store.RemoveAt(1);
  // Renumber gives the survivors consecutive numbers from 1 in store order, so "3" becomes 1 and
  // "4" becomes 2, as the next lines check.
  store.Renumber();
  QCOMPARE(store.Count(), 2);
  QCOMPARE(store.Find(1)->m_strFileName, std::wstring(L"3"));
  QCOMPARE(store.Find(2)->m_strFileName, std::wstring(L"4"));
  QVERIFY(store.Find(3) == nullptr);

  // SetPasswordAndPages reports whether an item with that number exists. Number 2 is present; 5
  // lies past the two items left, so the call returns false. The one password fills both the user
  // and the owner password fields.
  QVERIFY(store.SetPasswordAndPages(2, L"pw", 7));
  QVERIFY(!store.SetPasswordAndPages(5, L"pw", 7));
  const CFileItem* item = store.Find(2);
  QCOMPARE(item->m_strUserPassword, std::wstring(L"pw"));
  QCOMPARE(item->m_strOwnerPassword, std::wstring(L"pw"));
  QCOMPARE(item->m_nPageCount, 7);
  store.Clear();
  QCOMPARE(store.Count(), 0);
}

// The Add button goes through the open-files hook, so one pick of five paths needs no real file
// dialog. Only the two readable PDFs, plain and locked, become rows, numbered 1 and 2 in pick
// order, with no gaps left by the three rejected paths.
void FileListTest::addAdmitsPlainAndLockedFilesAndRejectsOthers() {
  AppWindow w;
  // Records the message boxes the window would show, so the test can check their count, title and
  // text.
  app_test::MessageBoxRecorder boxes;
  const QString plain = app_test::WritePdf(w.m_files, "plain.pdf", 3);
  const QString locked = app_test::WritePdf(w.m_files, "locked.pdf", 2, "secret");
  const QString text = app_test::WriteBytes(w.m_files, "notes.pdf", fixtures::NotAPdfBytes());
  // A zero-page PDF: Add rejects it, while a drop lists it (see the drop test).
  const QString empty = app_test::WriteBytes(w.m_files, "empty.pdf", fixtures::ZeroPagePdfBytes());
  // Never written, so the path does not exist; it is skipped without any message.
  const QString missing = ToQt(w.m_files / "missing.pdf");
  appdlg::SetOpenFilesHook([&] { return QStringList{plain, text, missing, locked, empty}; });
  QTest::mouseClick(w.Button("m_btnAdd"), Qt::LeftButton);
  // Clears the hook so later Add clicks in this process do not reuse these five paths.
  appdlg::SetOpenFilesHook({});

  QCOMPARE(w.Column(CListCtrlEx::COL_NUMBER), (QStringList{"1", "2"}));
  QCOMPARE(w.Column(CListCtrlEx::COL_NAME), (QStringList{"plain.pdf", "locked.pdf"}));
  QCOMPARE(w.Column(CListCtrlEx::COL_PAGES), (QStringList{"3", "Unknown"}));
  QCOMPARE(w.Column(CListCtrlEx::COL_STATUS), (QStringList{"PowerPoint", "PowerPoint"}));
  // The exact size depends on the fixture writer, so only the unit is checked: a small file shows
  // in KB or BYTE.
  QVERIFY(w.Cell(0, CListCtrlEx::COL_SIZE).endsWith(QStringLiteral(" KB")) ||
          w.Cell(0, CListCtrlEx::COL_SIZE).endsWith(QStringLiteral(" BYTE")));
  QVERIFY(!w.List().IsRowLocked(0));
  QVERIFY(w.List().IsRowLocked(1));

  CFileItem* first = w.Files().FileItems().Find(1);
  CFileItem* second = w.Files().FileItems().Find(2);
  QVERIFY(first && second);
  QCOMPARE(first->m_nPageCount, 3);
  QCOMPARE(first->m_nStatus, int(ITEM_ADDED));
  QCOMPARE(first->m_nKind, 2);
  QCOMPARE(first->m_strPageRange, std::wstring(L"All Pages"));
  QVERIFY(!first->m_bLocked);
  QVERIFY(second->m_bLocked);
  QCOMPARE(second->m_nPageCount, 0);

  // One message names the damaged and the empty file; the unreadable one is skipped silently.
  QCOMPARE(boxes.m_vecShown.size(), size_t(1));
  QCOMPARE(boxes.m_vecShown[0].m_strTitle, QStringLiteral("Error"));
  // The rejected paths appear in pick order, notes.pdf before empty.pdf, each on its own line
  // after four spaces and in double quotes.
  QCOMPARE(boxes.m_vecShown[0].m_strText, QLatin1String(kRejectHeader) + "\n    \"" + text + "\"" + "\n    \"" + empty + "\"");

  // The first new row is selected alone and shown.
  QCOMPARE(w.List().SelectedRows(), std::vector<int>{0});
  QCOMPARE(w.Files().PreviewIndex(), 1);
  // Only the shown item holds a preview document, and the pane points at it; the locked second
  // item has none.
  QVERIFY(w.Pane()->Doc() == first->m_pPreview.get());
  QVERIFY(second->m_pPreview == nullptr);

  // A later Add selects its own first row.
  const QString more = app_test::WritePdf(w.m_files, "more.pdf", 1);
  // AddFiles is called directly, bypassing the hook. The new row is 0-based row 2, and the
  // selection moves to it alone.
  w.Files().AddFiles({more}, false);
  QCOMPARE(w.List().SelectedRows(), std::vector<int>{2});
  QCOMPARE(w.Files().FileItems().Find(3)->m_strFileName, std::wstring(L"more.pdf"));
}

// A drop keeps only names ending in lower-case ".pdf", so X.PDF and readme.txt are skipped without
// a message. Unlike Add, a zero-page file is listed here, with 0 in its pages column.
void FileListTest::dropTakesOnlyLowerCasePdfNamesAndAdmitsEmptyFiles() {
  AppWindow w;
  app_test::MessageBoxRecorder boxes;
  const QString upper = app_test::WritePdf(w.m_files, "X.PDF", 1);
  const QString lower = app_test::WritePdf(w.m_files, "y.pdf", 2);
  const QString empty = app_test::WriteBytes(w.m_files, "empty.pdf", fixtures::ZeroPagePdfBytes());
  const QString other = app_test::WriteBytes(w.m_files, "readme.txt", "hello");

  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(upper), QUrl::fromLocalFile(lower), QUrl::fromLocalFile(empty),
                QUrl::fromLocalFile(other)});
  const QPoint inside(20, 20);
  // The enter event is sent and checked first, as in a real drag, where the drop only follows an
  // accepted enter.
  QDragEnterEvent enter(inside, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  // Drag events go to the viewport, the part of the list that receives mouse and drop input.
  QApplication::sendEvent(w.List().viewport(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(inside, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.List().viewport(), &drop);

  QCOMPARE(w.Column(CListCtrlEx::COL_NAME), (QStringList{"y.pdf", "empty.pdf"}));
  QCOMPARE(w.Column(CListCtrlEx::COL_PAGES), (QStringList{"2", "0"}));
  QVERIFY(boxes.m_vecShown.empty());

  // The same upper-case file through the Add button is admitted.
  w.Files().AddFiles({upper}, false);
  // The upper-case name lands on row 2, after the two dropped rows.
  QCOMPARE(w.Cell(2, CListCtrlEx::COL_NAME), QStringLiteral("X.PDF"));
}

// Five files, f1 to f5, where file i has i pages. Removing the second and third rows shifts the
// rest up, and both the number column and the stored items are renumbered 1 to 3.
void FileListTest::removeRenumbersRowsAndItems() {
  AppWindow w;
  QStringList paths;
  for (int i = 1; i <= 5; ++i) paths << app_test::WritePdf(w.m_files, "f" + std::to_string(i) + ".pdf", i);
  w.Files().AddFiles(paths, false);

  // Rows 2 and 3 (0-based 1 and 2), selected as a user would with Ctrl.
  w.List().SelectRowAlone(1);
  // setSelected adds row 2 without clearing row 1, as a Ctrl-click would.
  w.List().topLevelItem(2)->setSelected(true);
  // Notifies the file panel of the new selection before Remove is clicked.
  w.Files().OnListItemEvent(1, 1);
  QTest::mouseClick(w.Button("m_btnRemove"), Qt::LeftButton);

  QCOMPARE(w.Column(CListCtrlEx::COL_NUMBER), (QStringList{"1", "2", "3"}));
  QCOMPARE(w.Column(CListCtrlEx::COL_NAME), (QStringList{"f1.pdf", "f4.pdf", "f5.pdf"}));
  CFileItemList& store = w.Files().FileItems();
  QCOMPARE(store.Count(), 3);
  const wchar_t* names[] = {L"f1.pdf", L"f4.pdf", L"f5.pdf"};
  for (int i = 1; i <= 3; ++i) {
    QCOMPARE(store.Find(i)->m_strFileName, std::wstring(names[i - 1]));
    QCOMPARE(store.Find(i)->m_nIndex, i);
  }
  // Number 4 no longer exists after renumbering.
  QVERIFY(store.Find(4) == nullptr);

  // The first row is selected and shown afresh, so the preview never names a removed file.
  QCOMPARE(w.List().SelectedRows(), std::vector<int>{0});
  QCOMPARE(w.Files().PreviewIndex(), 1);
  QVERIFY(w.Pane()->Doc() == store.Find(1)->m_pPreview.get());

  // Removing what is left empties the list.
  w.List().selectAll();
  // The panel is notified again after selectAll, so Remove acts on all three rows.
  w.Files().OnListItemEvent(0, 3);
  QTest::mouseClick(w.Button("m_btnRemove"), Qt::LeftButton);
  QCOMPARE(w.List().topLevelItemCount(), 0);
  QCOMPARE(store.Count(), 0);
  QVERIFY(w.Files().IsListEmpty());
  QVERIFY(!w.Files().HasSelection());
  // With the list empty, nothing is selected and the pane shows no document.
  QVERIFY(w.Pane()->Doc() == nullptr);
}

void FileListTest::clearEmptiesListAndStore() {
  AppWindow w;
  const QString locked = app_test::WritePdf(w.m_files, "locked.pdf", 1, "pw");
  const QString plain = app_test::WritePdf(w.m_files, "plain.pdf", 1);
  w.Files().AddFiles({locked, plain}, false);
  // The locked file is the selected row, so the preview's Next tool stays disabled.
  QVERIFY(!w.Button("m_btnNext")->isEnabled());

  QTest::mouseClick(w.Button("m_btnClear"), Qt::LeftButton);
  QCOMPARE(w.List().topLevelItemCount(), 0);
  QCOMPARE(w.Files().FileItems().Count(), 0);
  QVERIFY(w.Files().IsListEmpty());
  QVERIFY(!w.Files().HasSelection());
  // An empty list does not count as a list with no convertible file.
  QVERIFY(!w.Files().IsNoConvertibleFile());
  QCOMPARE(w.Files().PreviewIndex(), 0);
  QVERIFY(!w.Button("m_btnClear")->isEnabled());

  // Numbering starts again at 1.
  w.Files().AddFiles({plain}, false);
  QCOMPARE(w.Column(CListCtrlEx::COL_NUMBER), QStringList{"1"});
  QCOMPARE(w.Files().FileItems().Find(1)->m_strFileName, std::wstring(L"plain.pdf"));
}

// A click on the second row's centre makes it the shown item (preview index 2). A later click on
// blank space below the rows must leave that selection in place.
void FileListTest::clickOnEmptyPartKeepsTheSelection() {
  AppWindow w;
  const QString a = app_test::WritePdf(w.m_files, "a.pdf", 1);
  const QString b = app_test::WritePdf(w.m_files, "b.pdf", 1);
  w.Files().AddFiles({a, b}, false);
  QTest::mouseClick(w.List().viewport(), Qt::LeftButton, Qt::NoModifier,
                    w.List().visualItemRect(w.List().topLevelItem(1)).center());
  QCOMPARE(w.Files().PreviewIndex(), 2);

  const QPoint below(20, w.List().viewport()->height() - 5);
  QVERIFY(w.List().itemAt(below) == nullptr);
  QTest::mouseClick(w.List().viewport(), Qt::LeftButton, Qt::NoModifier, below);
  QCOMPARE(w.List().SelectedRows(), std::vector<int>{1});
  QVERIFY(w.Files().HasSelection());
}

// The arrow keys act by where the pointer is. Over the list they move the selection and the
// preview follows. Elsewhere the selection stays and the dialog emits previewArrow instead.
void FileListTest::keysSelectRowsOrScrollThePreview() {
  AppWindow w;
  QStringList paths;
  for (int i = 1; i <= 3; ++i) paths << app_test::WritePdf(w.m_files, "k" + std::to_string(i) + ".pdf", 1);
  w.Files().AddFiles(paths, false);
  // Records every previewArrow emission with its arguments.
  QSignalSpy arrows(&w.m_dialog, &CVelluminDlg::previewArrow);

  // Pointer over the list: the arrows move the selection and the preview follows.
  QCursor::setPos(w.List().mapToGlobal(w.List().rect().center()));
  QTest::keyClick(&w.List(), Qt::Key_Down);
  QCOMPARE(w.List().SelectedRows(), std::vector<int>{1});
  QCOMPARE(w.Files().PreviewIndex(), 2);
  QTest::keyClick(&w.List(), Qt::Key_Up);
  QCOMPARE(w.Files().PreviewIndex(), 1);
  QVERIFY(arrows.isEmpty());

  // Pointer elsewhere: the same keys scroll the preview instead.
  QCursor::setPos(w.m_dialog.mapToGlobal(w.m_dialog.PreviewAreaRect().center()));
  QTest::keyClick(&w.List(), Qt::Key_Down);
  // The selection stays on row 0, where Up left it.
  QCOMPARE(w.List().SelectedRows(), std::vector<int>{0});
  QCOMPARE(arrows.size(), 1);
  // For this Down press, the signal's first argument is true.
  QCOMPARE(arrows.at(0).at(0).toBool(), true);

  // Ctrl+A on the list selects all three rows.
  QTest::keyClick(&w.List(), Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(w.List().SelectedRows(), (std::vector<int>{0, 1, 2}));
  QVERIFY(w.Files().HasSelection());
  QVERIFY(!w.Radio("m_radAllPages")->isEnabled());  // several rows: no page range
}

void FileListTest::contextMenuOffersPasswordOnlyForOneLockedRow() {
  AppWindow w;
  const QString locked = app_test::WritePdf(w.m_files, "locked.pdf", 1, "pw");
  const QString plain = app_test::WritePdf(w.m_files, "plain.pdf", 1);
  w.Files().AddFiles({locked, plain}, false);

  // Each call builds a fresh menu from the current selection, checks its three entries in order,
  // and returns whether the third, Input Password, is enabled.
  auto passwordEnabled = [&w] {
    QMenu menu;
    w.List().FillContextMenu(menu);
    const QList<QAction*> actions = menu.actions();
    QStringList texts;
    for (QAction* action : actions) texts << action->text();
    // QCOMPARE leaves its function with a bare return on failure. It is wrapped in an immediately
    // called void lambda because the outer lambda returns bool.
    [&] { QCOMPARE(texts, (QStringList{"Remove This Item", "Clear All Items", "Input Password"})); }();
    return actions.at(2)->isEnabled();
  };
  w.List().SelectRowAlone(0);
  // The locked row alone enables Input Password; the plain row alone and both rows together do
  // not.
  QVERIFY(passwordEnabled());
  w.List().SelectRowAlone(1);
  QVERIFY(!passwordEnabled());
  w.List().selectAll();
  QVERIFY(!passwordEnabled());

  // "Clear All Items" reaches the main window.
  QMenu menu;
  w.List().FillContextMenu(menu);
  // Triggers the action directly, as a click on the menu entry would.
  menu.actions().at(1)->trigger();
  QVERIFY(w.Files().IsListEmpty());
}

// IsOutputName tells an output file name, including one shortened with "..." in the middle, from
// the fixed status words. SetStatusText underlines only output names, and the colour stays blue
// (0, 0, 255) either way.
void FileListTest::statusColumnMarksOutputNames() {
  const struct {
    const char* m_pszText;
    bool m_bName;
  } cases[] = {{"PowerPoint", false}, {"Text", false},   {"Waiting...", false}, {"Skipped", false},
               {"Failed", false},     {"a.pptx", true},  {"Annual R...final.pptx", true}};
  for (const auto& c : cases) QCOMPARE(CListCtrlEx::IsOutputName(QLatin1String(c.m_pszText)), c.m_bName);

  AppWindow w;
  const QString plain = app_test::WritePdf(w.m_files, "plain.pdf", 1);
  w.Files().AddFiles({plain}, false);
  w.List().SetStatusText(0, QStringLiteral("a.pptx"));
  QTreeWidgetItem* row = w.List().topLevelItem(0);
  QVERIFY(row->font(CListCtrlEx::COL_STATUS).underline());
  QCOMPARE(row->foreground(CListCtrlEx::COL_STATUS).color(), QColor(0, 0, 255));
  w.List().SetStatusText(0, QStringLiteral("Text"));
  QVERIFY(!row->font(CListCtrlEx::COL_STATUS).underline());
  QCOMPARE(row->foreground(CListCtrlEx::COL_STATUS).color(), QColor(0, 0, 255));

  // 70 'n' characters, the 10 characters of "-tail.pptx" and 5 'z' characters make 85, as the next
  // line checks.
  const QString longName = QString(70, QLatin1Char('n')) + QStringLiteral("-tail.pptx") + QString(5, QLatin1Char('z'));
  QCOMPARE(longName.size(), 85);
  // Above 80 characters, the tip keeps the first 66, then "...", then the last 10, which is 66 + 3
  // + 10 = 79 characters. At exactly 80 the name comes back whole.
  QCOMPARE(CListCtrlEx::OutputNameTip(longName), longName.left(66) + "..." + longName.right(10));
  const QString eighty(80, QLatin1Char('e'));
  QCOMPARE(CListCtrlEx::OutputNameTip(eighty), eighty);
}

int main(int argc, char** argv) {
  // Keeps the update check offline and applies the application's look before the test object and
  // its windows are made.
  app_test::KeepUpdateOffline();
  QApplication app(argc, argv);
  CVelluminApp::SetUpLook(app);
  FileListTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "FileListTest.moc"
