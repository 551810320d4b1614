// The main window: first start, control states, keyboard rules, the resize grip and the
// worker's notifications.

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "AppTestSupport.h"
#include "app/AboutDlg.h"
#include "app/GuiConvertSink.h"
#include "app/ListCtrlEx.h"
#include "app/VelluminApp.h"
#include "app/VelluminDlg.h"
#include "driver/ConvertJob.h"
#include "driver/Converter.h"
#include "settings/ConfigFile.h"
#include "app/preview/PDFPreview.h"
#include "app/preview/PreviewPane.h"
#include "update/DownloadDlg.h"

using app_test::Button;
using app_test::Edit;
using app_test::Find;
using app_test::FormatBox;
using app_test::Label;
using app_test::ListCtrl;
using app_test::Pane;
using app_test::ProgressBar;
using app_test::Radio;
using app_test::ToQt;
using testing_support::TempDir;

// Each slot that opens a window builds its own CVelluminDlg on fresh temporary program and
// documents folders, so settings written by one test never reach another.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void firstStartMakesAndStoresTheDefaultOutputFolder();
  void laterStartUsesTheStoredOutputFolder();
  void installedProgramKeepsItsSettingsInTheUserFolder();
  void filesNamedOnTheCommandLineAreListed();
  void controlStatesFollowTheListAndTheSelection();
  void enterAndEscapeNeverCloseTheWindow();
  void tabFollowsTheRowsOfTheWindow();
  void pressesAndWheelTurnsFollowTheWindowRules();
  void gripResizesButNeverBelowTheStartupSize();
  void captionButtonsSwapMaxAndRestore();
  void updateCheckStaysSilentWithoutAnAddress();
  void progressFromTheWorkerThreadReachesTheBar();
  void closedSinkReleasesAWaitingWorker();
  void windowClosesWhileTheWorkerConverts();
};

// With no config in the program folder, the dialog creates a default output folder inside the
// documents folder, shows it in the output edit, and stores it in config.xml under OutputDir.
void MainWindowTest::firstStartMakesAndStoresTheDefaultOutputFolder() {
  TempDir program;
  TempDir documents;
  CVelluminDlg dialog(ToQt(program.Path()), ToQt(documents.Path()));

  const std::filesystem::path expected = documents / "Tessaly Pagevane";
  QCOMPARE(Edit(dialog, "m_editOutputDir")->text(), ToQt(expected));
  QVERIFY(std::filesystem::is_directory(expected));
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Pagevane"));

  // The path is in config.xml under OutputDir, as a fresh store reads it.
  QVERIFY(std::filesystem::exists(program / "config.xml"));
  // A separate CConfigFile reads the value back from the file on disk.
  CConfigFile config(program.Wide("config.xml"));
  QCOMPARE(QString::fromStdWString(config.GetValue(L"OutputDir")), ToQt(expected));
}

// A stored OutputDir takes precedence, and the default folder is then never created.
void MainWindowTest::laterStartUsesTheStoredOutputFolder() {
  TempDir program;
  TempDir documents;
  {
    CConfigFile config(program.Wide("config.xml"));
    config.SetValue(L"OutputDir", L"/srv/converted");
  }
  CVelluminDlg dialog(ToQt(program.Path()), ToQt(documents.Path()));
  QCOMPARE(Edit(dialog, "m_editOutputDir")->text(), QStringLiteral("/srv/converted"));
  QVERIFY(!std::filesystem::exists(documents / "Tessaly Pagevane"));
}

// An installed program's folder takes no settings: they live in $XDG_CONFIG_HOME/pagevane
// and a second start finds them there.
void MainWindowTest::installedProgramKeepsItsSettingsInTheUserFolder() {
  TempDir prefix;
  TempDir documents;
  TempDir userConfig;
  // Lays out prefix/bin with prefix/share/pagevane/Resource/PptxRes beside it, the layout the
  // dialog treats as an installed program.
  std::filesystem::create_directories(prefix / "bin");
  std::filesystem::create_directories(prefix / "share" / "pagevane" / "Resource" / "PptxRes");
  qputenv("XDG_CONFIG_HOME", ToQt(userConfig.Path()).toUtf8());
  const QString program = ToQt(prefix / "bin");
  { CVelluminDlg first(program, ToQt(documents.Path())); }
  QVERIFY(!std::filesystem::exists(prefix / "bin" / "config.xml"));
  CConfigFile stored(userConfig.Wide("pagevane/config.xml"));
  QCOMPARE(QString::fromStdWString(stored.GetValue(L"OutputDir")), ToQt(documents / "Tessaly Pagevane"));
  // Changing the stored value shows that the second start reads the user-folder file instead of
  // writing the default again.
  stored.SetValue(L"OutputDir", L"/srv/converted");
  CVelluminDlg again(program, ToQt(documents.Path()));
  QCOMPARE(Edit(again, "m_editOutputDir")->text(), QStringLiteral("/srv/converted"));
  qunsetenv("XDG_CONFIG_HOME");
}

// "Open with": the names on the command line are listed as Add lists them, a relative one
// from the current folder.
void MainWindowTest::filesNamedOnTheCommandLineAreListed() {
  TempDir program;
  TempDir documents;
  TempDir files;
  app_test::CopyResources(program);
  CVelluminDlg dialog(ToQt(program.Path()), ToQt(documents.Path()));
  const QString plain = app_test::WritePdf(files, "plain.pdf", 2);
  app_test::WritePdf(files, "second.pdf", 1);
  // The current folder is switched so the relative "second.pdf" resolves inside the files folder.
  // It is then restored for the rest of the tests.
  const QString before = QDir::currentPath();
  QDir::setCurrent(ToQt(files.Path()));
  dialog.AddFilesFromArguments({plain, QStringLiteral("second.pdf")});
  QDir::setCurrent(before);
  QCOMPARE(dialog.FileList().FileItems().Count(), 2);
  // The stored path is absolute, built from the current folder at the time of the call.
  QCOMPARE(QString::fromStdWString(dialog.FileList().FileItems().Find(2)->m_strPath), ToQt(files / "second.pdf"));
}

// The check lambda asserts that Add and Browse are always enabled, compares the other controls
// with the expected row, and asserts that the batch-only controls stay hidden. Each situation's
// text labels a failure.
void MainWindowTest::controlStatesFollowTheListAndTheSelection() {
  TempDir program;
  TempDir documents;
  TempDir files;
  CVelluminDlg dialog(ToQt(program.Path()), ToQt(documents.Path()));
  dialog.show();

  struct Expect {
    const char* m_pszSituation;
    // m_bRadios covers both the all-pages radio and the range edit; m_bToolbar covers the five
    // preview tools.
    bool m_bRemove, m_bClear, m_bConvert, m_bApplyAll, m_bFormat, m_bRadios, m_bToolbar;
  };
  auto check = [&dialog](const Expect& e) {
    const QString situation = QString::fromLatin1(e.m_pszSituation);
    QVERIFY2(Button(dialog, "m_btnAdd")->isEnabled(), qPrintable(situation));
    QVERIFY2(Button(dialog, "m_btnBrowse")->isEnabled(), qPrintable(situation));
    QCOMPARE(Button(dialog, "m_btnRemove")->isEnabled(), e.m_bRemove);
    QCOMPARE(Button(dialog, "m_btnClear")->isEnabled(), e.m_bClear);
    QCOMPARE(Button(dialog, "m_btnConvert")->isEnabled(), e.m_bConvert);
    QCOMPARE(Button(dialog, "m_btnApplyAll")->isEnabled(), e.m_bApplyAll);
    QCOMPARE(FormatBox(dialog)->isEnabled(), e.m_bFormat);
    QCOMPARE(Radio(dialog, "m_radAllPages")->isEnabled(), e.m_bRadios);
    QCOMPARE(Edit(dialog, "m_editRange")->isEnabled(), e.m_bRadios);
    for (const char* tool : {"m_btnPrev", "m_btnNext", "m_editPage", "m_btnZoomIn", "m_btnZoomOut"})
      QCOMPARE(Find<QWidget>(dialog, tool)->isEnabled(), e.m_bToolbar);
    // Outside a batch: Convert shown, Cancel hidden, no progress, "Option" never shown.
    QVERIFY(Button(dialog, "m_btnConvert")->isVisible());
    QVERIFY(!Button(dialog, "m_btnCancel")->isVisible());
    QVERIFY(!Button(dialog, "m_btnCancel")->isEnabled());
    QVERIFY(!Label(dialog, "m_lblProcess")->isVisible());
    QVERIFY(!ProgressBar(dialog)->isVisible());
    QVERIFY(!Button(dialog, "m_btnOption")->isVisible());
    QVERIFY(!Label(dialog, "m_lblInvalid")->isVisible());
  };

  QVERIFY(dialog.FileList().IsListEmpty());
  check({"empty", false, false, false, false, false, false, false});
  // The bar runs from 0 to 100, so a progress fraction of 0.42 shows as 42 (see the worker test).
  QCOMPARE(ProgressBar(dialog)->minimum(), 0);
  QCOMPARE(ProgressBar(dialog)->maximum(), 100);

  app_test::MessageBoxRecorder boxes;
  // Answers modal windows that the adds raise, such as the notice for a locked file.
  app_test::ModalDriver modals;
  const QString plain = app_test::WritePdf(files, "plain.pdf", 2);
  const QString second = app_test::WritePdf(files, "second.pdf", 1);
  dialog.FileList().AddFiles({plain, second}, false);
  QVERIFY(dialog.FileList().HasSelection());
  check({"one row selected", true, true, true, true, true, true, true});
  QCOMPARE(FormatBox(dialog)->count(), 2);
  QCOMPARE(FormatBox(dialog)->itemText(0), QStringLiteral("PowerPoint(.pptx)"));
  QCOMPARE(FormatBox(dialog)->itemText(1), QStringLiteral("Text(.txt)"));

  ListCtrl(dialog)->selectAll();
  dialog.FileList().OnListItemEvent(0, 3);
  // With two rows selected, only the page-range controls turn off.
  check({"two rows selected", true, true, true, true, true, false, true});

  ListCtrl(dialog)->clearSelection();
  dialog.FileList().OnListItemEvent(-1, 1);
  QVERIFY(!dialog.FileList().HasSelection());
  // With nothing selected, Remove, Apply All, the format box, the range controls and the tools are
  // off, while Clear and Convert stay on.
  check({"idle, nothing selected", false, true, true, false, false, false, false});
  // The format box shows no entry, so its index is -1.
  QCOMPARE(FormatBox(dialog)->currentIndex(), -1);

  // A locked file alone: nothing convertible after the others go, no preview tools on it.
  const QString locked = app_test::WritePdf(files, "locked.pdf", 1, "secret");
  dialog.FileList().AddFiles({locked}, false);
  // The locked file is selected alone, as Add selects its first new row: the range controls are on
  // but the preview tools are off.
  check({"locked row selected", true, true, true, true, true, true, false});
  ListCtrl(dialog)->SelectRowAlone(0);
  // The rows are plain, second, locked. Removing row 0 twice deletes plain and then second,
  // leaving only the locked file.
  QTest::mouseClick(Button(dialog, "m_btnRemove"), Qt::LeftButton);
  ListCtrl(dialog)->SelectRowAlone(0);
  QTest::mouseClick(Button(dialog, "m_btnRemove"), Qt::LeftButton);
  QVERIFY(dialog.FileList().IsNoConvertibleFile());
  // The only file left is locked, so Convert turns off and IsNoConvertibleFile is true.
  check({"only a locked file left", true, true, false, true, true, true, false});
}

// Return, Enter and Escape, sent to the dialog and four of its children, leave the window visible
// with its result still 0.
void MainWindowTest::enterAndEscapeNeverCloseTheWindow() {
  TempDir program;
  TempDir documents;
  CVelluminDlg dialog(ToQt(program.Path()), ToQt(documents.Path()));
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));

  QWidget* targets[] = {&dialog, Button(dialog, "m_btnAdd"), Edit(dialog, "m_editOutputDir"), ListCtrl(dialog),
                        FormatBox(dialog)};
  for (QWidget* target : targets) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      // Focus is set first so the key arrives where a user's would.
      target->setFocus();
      QTest::keyClick(target, key);
      QVERIFY2(dialog.isVisible(), qPrintable(target->objectName()));
      QCOMPARE(dialog.result(), 0);
    }
  }
  // Every one of them sent the focus to the file list.
  QTRY_VERIFY(ListCtrl(dialog)->hasFocus());
}

// Nineteen Tab presses from Add must visit each of the 18 other controls once and come back to
// Add.
void MainWindowTest::tabFollowsTheRowsOfTheWindow() {
  TempDir program;
  TempDir documents;
  TempDir files;
  CVelluminDlg dialog(ToQt(program.Path()), ToQt(documents.Path()));
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  // A file must be listed, because the tools are disabled on an empty list and a disabled widget
  // takes no focus.
  dialog.FileList().AddFiles({app_test::WritePdf(files, "plain.pdf", 2)}, false);

  // With a file shown every control takes the focus in turn: the row of buttons (the batch's
  // Convert after the list's three), the list, the options from the top, the preview
  // toolbar, and round again.
  Button(dialog, "m_btnAdd")->setFocus();
  QStringList visited;
  for (int i = 0; i < 19; ++i) {
    // Each press goes to whichever widget holds the focus at that moment.
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
    visited << dialog.focusWidget()->objectName();
  }
  QCOMPARE(visited, (QStringList{"m_btnRemove", "m_btnClear", "m_btnConvert", "m_listFiles", "m_cboFormat",
                                 "m_btnApplyAll", "m_radAllPages", "m_cboOcr", "m_editOcrLang", "m_editRange",
                                 "m_editOutputDir", "m_btnOpen",
                                 "m_btnBrowse", "m_btnPrev", "m_btnNext", "m_editPage", "m_btnZoomOut", "m_btnZoomIn",
                                 "m_btnAdd"}));
}

// While the m_lblInvalid label shows, a click on Add opens no file dialog (the hook counter stays
// 0) and the focus goes to the list. A click in the range edit still works.
void MainWindowTest::pressesAndWheelTurnsFollowTheWindowRules() {
  TempDir program;
  TempDir documents;
  CVelluminDlg dialog(ToQt(program.Path()), ToQt(documents.Path()));
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));

  // While "Invalid" shows, a press anywhere but in the range edit is swallowed.
  int dialogsOpened = 0;
  // The hook counts its calls and returns no paths, so a click that gets through lists nothing.
  appdlg::SetOpenFilesHook([&dialogsOpened] {
    ++dialogsOpened;
    return QStringList{};
  });
  Edit(dialog, "m_editRange")->setEnabled(true);
  // Shown by hand to create the state under test.
  Label(dialog, "m_lblInvalid")->show();
  QTest::mouseClick(Button(dialog, "m_btnAdd"), Qt::LeftButton);
  QCOMPARE(dialogsOpened, 0);
  QTRY_VERIFY(ListCtrl(dialog)->hasFocus());
  QTest::mouseClick(Edit(dialog, "m_editRange"), Qt::LeftButton);
  QTRY_VERIFY(Edit(dialog, "m_editRange")->hasFocus());
  Label(dialog, "m_lblInvalid")->hide();
  QTest::mouseClick(Button(dialog, "m_btnAdd"), Qt::LeftButton);
  QCOMPARE(dialogsOpened, 1);
  appdlg::SetOpenFilesHook({});

  // A wheel turn outside the list while the list has the focus scrolls the preview.
  QSignalSpy wheel(&dialog, &CVelluminDlg::previewWheel);
  // Sends one standard notch of vertical wheel turn (angle delta -120) at a point near the
  // target's top-left corner.
  auto turn = [](QWidget* target) {
    const QPointF pos(5, 5);
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  };
  ListCtrl(dialog)->setFocus();
  QTRY_VERIFY(ListCtrl(dialog)->hasFocus());
  turn(Pane(dialog)->Preview());
  QCOMPARE(wheel.size(), 1);
  QCOMPARE(wheel.at(0).at(0).toInt(), -120);
  // The list handles a turn over itself, so no signal follows.
  turn(ListCtrl(dialog)->viewport());
  QCOMPARE(wheel.size(), 1);
  Edit(dialog, "m_editOutputDir")->setFocus();
  QTRY_VERIFY(Edit(dialog, "m_editOutputDir")->hasFocus());
  // With the focus on the output edit, a turn over the preview emits nothing either.
  turn(Pane(dialog)->Preview());
  QCOMPARE(wheel.size(), 1);
}

// Drags from 5 pixels inside the bottom-right corner. A shrinking drag stops at StartupSize, and a
// growing drag adds exactly its offset.
void MainWindowTest::gripResizesButNeverBelowTheStartupSize() {
  TempDir program;
  TempDir documents;
  CVelluminDlg dialog(ToQt(program.Path()), ToQt(documents.Path()));
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  const QSize startup = dialog.size();
  QCOMPARE(startup, dialog.StartupSize());

  auto drag = [&dialog](QPoint delta) {
    const QPoint grip(dialog.width() - 5, dialog.height() - 5);
    // The events go straight to the dialog, so the dialog itself handles the grip drag.
    auto send = [&dialog](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
      QMouseEvent event(type, local, dialog.mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(&dialog, &event);
    };
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    send(QEvent::MouseMove, grip + delta, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, grip + delta, Qt::NoButton);
  };

  drag(QPoint(-200, -150));
  QCOMPARE(dialog.size(), startup);
  drag(QPoint(120, 80));
  QCOMPARE(dialog.size(), startup + QSize(120, 80));
  // The preview area follows: 6 pixels inside the right edge, 22 above the bottom.
  QCOMPARE(dialog.PreviewAreaRect().right(), dialog.width() - 7);
  QCOMPARE(dialog.PreviewAreaRect().bottom(), dialog.height() - 23);
  // A drag far past the minimum stops at the startup size again.
  drag(QPoint(-500, -500));
  QCOMPARE(dialog.size(), startup);
}

// Only one of Max and Restore is visible at a time, and Restore brings back the exact earlier
// geometry. The help menu holds four items and two separators, About opens a visible child dialog,
// and Close hides the window.
void MainWindowTest::captionButtonsSwapMaxAndRestore() {
  TempDir program;
  TempDir documents;
  CVelluminDlg dialog(ToQt(program.Path()), ToQt(documents.Path()));
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  const QRect normal = dialog.geometry();
  QVERIFY(Button(dialog, "m_btnMax")->isVisible());
  QVERIFY(!Button(dialog, "m_btnRestore")->isVisible());

  QTest::mouseClick(Button(dialog, "m_btnMax"), Qt::LeftButton);
  QVERIFY(!Button(dialog, "m_btnMax")->isVisible());
  QVERIFY(Button(dialog, "m_btnRestore")->isVisible());
  QTest::mouseClick(Button(dialog, "m_btnRestore"), Qt::LeftButton);
  QVERIFY(Button(dialog, "m_btnMax")->isVisible());
  QCOMPARE(dialog.geometry(), normal);

  QStringList items;
  int separators = 0;
  for (QAction* action : Find<QMenu>(dialog, "m_menuHelp")->actions()) {
    if (action->isSeparator())
      ++separators;
    else
      items << action->text();
  }
  QCOMPARE(items, (QStringList{"Technical Support", "Visit Product Page", "Check for Update...", "About"}));
  QCOMPARE(separators, 2);

  dialog.OnAbout();
  const CAboutDlg* about = Find<CAboutDlg>(dialog, "m_dlgAbout");
  QVERIFY(about->isVisible());
  QCOMPARE(about->windowTitle(), QStringLiteral("About Tessaly Pagevane"));

  QTest::mouseClick(Button(dialog, "m_btnClose"), Qt::LeftButton);
  QVERIFY(!dialog.isVisible());
}

void MainWindowTest::updateCheckStaysSilentWithoutAnAddress() {
  // Makes sure the update address variable is empty, which is the premise of this test.
  QCOMPARE(qgetenv("PAGEVANE_UPDATE_URL"), QByteArray());
  TempDir program;
  TempDir documents;
  CVelluminDlg dialog(ToQt(program.Path()), ToQt(documents.Path()));
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  // The start-up check has run and failed without showing anything.
  CDownloadDlg* update = Find<CDownloadDlg>(dialog, "m_dlgUpdate");
  // QTRY waits for the start-up check, which ends after the window is shown.
  QTRY_COMPARE(update->State(), CDownloadDlg::EState::Failed);
  QVERIFY(!update->isVisible());

  // "Check for Update..." shows the window with the failed state.
  for (QAction* action : Find<QMenu>(dialog, "m_menuHelp")->actions())
    if (action->text() == QStringLiteral("Check for Update...")) action->trigger();
  QVERIFY(update->isVisible());
  QTRY_COMPARE(update->State(), CDownloadDlg::EState::Failed);

  // An installer that has started closes the main window with its worker stopped.
  emit update->QuitRequested();
  QVERIFY(!dialog.isVisible());
  QVERIFY(dialog.Converter() == nullptr);
}

// A real std::thread reports progress through CGuiConvertSink. The handler runs on the
// user-interface thread while QTRY spins the event loop, so 0.42 on the 0 to 100 bar shows as 42.
void MainWindowTest::progressFromTheWorkerThreadReachesTheBar() {
  TempDir program;
  TempDir documents;
  CVelluminDlg dialog(ToQt(program.Path()), ToQt(documents.Path()));
  CGuiConvertSink sink(&dialog, [&dialog](const CConvertNotify& notify) { dialog.Batch().OnConvertNotify(notify); });

  std::atomic<bool> returned{false};
  std::thread worker([&] {
    CConvertNotify notify;
    notify.m_nItemIndex = 1;  // the current job's item
    notify.m_nNotifyType = NOTIFY_PROGRESS;
    notify.m_fProgress = 0.42f;
    sink.OnConvertNotify(notify);
    returned = true;
  });
  // The worker waits until the user-interface thread has handled the notification.
  QTRY_COMPARE(ProgressBar(dialog)->value(), 42);
  // The flag is set only after OnConvertNotify returns, which this test expects only after the bar
  // has changed.
  QTRY_VERIFY(returned.load());
  worker.join();

  // A progress report for another item leaves the bar alone.
  CConvertNotify other;
  other.m_nItemIndex = 2;
  other.m_nNotifyType = NOTIFY_PROGRESS;
  other.m_fProgress = 0.9f;
  sink.OnConvertNotify(other);
  QCOMPARE(ProgressBar(dialog)->value(), 42);
}

void MainWindowTest::closedSinkReleasesAWaitingWorker() {
  QObject context;
  int handled = 0;
  // A plain QObject serves as the context; no window is involved.
  CGuiConvertSink sink(&context, [&handled](const CConvertNotify&) { ++handled; });
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    CConvertNotify notify;
    notify.m_nNotifyType = NOTIFY_DONE;
    sink.OnConvertNotify(notify);
    returned = true;
  });
  // No event loop runs, as while the window is being destroyed, so the wait for the worker's
  // post polls without one (a QTRY would handle the notification): closing must free it.
  const QDeadlineTimer deadline(60000);
  while (sink.PostedCount() == 0 && !deadline.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The worker's notification has been posted exactly once.
  QCOMPARE(sink.PostedCount(), uint64_t(1));
  // The worker is still blocked inside OnConvertNotify.
  QVERIFY(!returned.load());
  sink.Close();
  worker.join();
  // Running the event loop after the join shows the posted notification was dropped, not merely
  // delayed, because the handler never runs.
  QCoreApplication::processEvents();
  QCOMPARE(handled, 0);
}

// A 200-page file is converted to text through the converter. Once progress has started, the
// dialog is destroyed, and the destruction must return without the job's output file having been
// written.
void MainWindowTest::windowClosesWhileTheWorkerConverts() {
  TempDir program;
  TempDir documents;
  TempDir files;
  const QString input = app_test::WritePdf(files, "long.pdf", 200);
  auto dialog = std::make_unique<CVelluminDlg>(ToQt(program.Path()), ToQt(documents.Path()));

  CConvertJob job;
  job.m_strInputPath = input.toStdWString();
  job.m_strOutputPath = files.Wide("long.txt");
  // Every page, 1 to 200, is listed for the job, so the work lasts long enough to be interrupted.
  for (int page = 1; page <= 200; ++page) job.m_vecPages.push_back(page);
  job.m_nKind = 5;
  job.m_nItemIndex = 1;
  // The job goes straight to the converter, with no row in the list.
  dialog->Converter()->AddJobs({job});
  // Progress is flowing, so the worker is mid-job and about to wait on the window again.
  QTRY_VERIFY_WITH_TIMEOUT(ProgressBar(*dialog)->value() > 0, 60000);
  dialog.reset();  // must stop the worker without waiting for the rest of the job
  QVERIFY(!std::filesystem::exists(files / "long.txt"));
}

int main(int argc, char** argv) {
  // Same start-up order as the file-list test: the update check is kept offline, then the look is
  // applied before any window exists.
  app_test::KeepUpdateOffline();
  QApplication app(argc, argv);
  CVelluminApp::SetUpLook(app);
  MainWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "MainWindowTest.moc"
