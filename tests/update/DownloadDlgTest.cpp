// The update window and its progress view against a local HTTP server: the states and
// texts of a check, the installer download with its progress texts, and every way a
// download can fail without anything being started.

#include "LocalHttpServer.h"

#include "update/DownloadDlg.h"
#include "update/UpdateHooks.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

// Lets a CHttpRoute be a QTest data column, so rows can carry whole server answers to QFETCH.
Q_DECLARE_METATYPE(CHttpRoute)

namespace {

using EState = CDownloadDlg::EState;

// The two labels every failed check is expected to leave visible, in the window's child order.
const QStringList kFailedTexts = {QStringLiteral("Failed, online upgrade requires Internet access,"),
                                  QStringLiteral("please check your Internet setting and try again.")};

QByteArray Description(const QByteArray& version, int nNewCount, const QByteArray& url = "http://127.0.0.1:1/x",
                       const QByteArray& product = "Pagevane") {
  // The product is pasted in unescaped, so a caller can pass entity-escaped markup that the XML
  // reader decodes into literal angle brackets.
  QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<update>\n<Version>" + version +
                   "</Version>\n<Product>" + product + "</Product>\n<newCount>" + QByteArray::number(nNewCount) +
                   "</newCount>\n";
  for (int i = 1; i <= nNewCount; ++i)
    xml += "<new" + QByteArray::number(i) + ">line " + QByteArray::number(i) + "</new" + QByteArray::number(i) + ">\n";
  return xml + "<url>" + url + "</url>\n</update>\n";
}

// The texts and buttons of the update window itself (the progress view's are its own).
QStringList VisibleTexts(const CDownloadDlg& dlg) {
  QStringList lst;
  // children() keeps creation order, so the compared lists follow the order in which the window
  // made its labels and buttons. Button texts are bracketed to tell them apart from labels.
  for (QObject* pChild : dlg.children()) {
    if (auto* pLabel = qobject_cast<QLabel*>(pChild); pLabel && !pLabel->isHidden() && !pLabel->text().isEmpty())
      lst << pLabel->text();
    if (auto* pButton = qobject_cast<QPushButton*>(pChild); pButton && !pButton->isHidden())
      lst << QStringLiteral("[%1]").arg(pButton->text());
  }
  return lst;
}

// Matches the exact text among direct children only and returns null when there is no such button;
// some callers check that with QVERIFY before clicking.
QPushButton* Button(QWidget& parent, const QString& strText) {
  for (QPushButton* pButton : parent.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
    if (pButton->text() == strText) return pButton;
  return nullptr;
}

// Centred up to rounding and the window frame, whose size the platform decides.
bool IsCentredOver(const QWidget& window, const QWidget& mainWindow) {
  // The Manhattan distance between the centres may be at most 6 pixels: an offset of (3, 3)
  // passes, (4, 3) does not.
  const QPoint ptOff = window.frameGeometry().center() - mainWindow.frameGeometry().center();
  return ptOff.manhattanLength() <= 6;
}

// A port on which nothing listens: the connection is refused at once.
QString RefusedUrl() {
  // Listening on loopback with no port given lets the system pick a free one, and closing right
  // after leaves that port with no listener.
  QTcpServer server;
  server.listen(QHostAddress::LocalHost);
  const quint16 nPort = server.serverPort();
  server.close();
  return QStringLiteral("http://127.0.0.1:%1/update.xml").arg(nPort);
}

QByteArray Payload(int nBytes) {
  // Byte i is i*7+3 cut to a char: 3, 10, 17, and so on. Since 7 is odd the pattern repeats only
  // every 256 bytes, so a copy shifted by fewer bytes compares unequal.
  QByteArray data(nBytes, '\0');
  for (int i = 0; i < nBytes; ++i) data[i] = static_cast<char>(i * 7 + 3);
  return data;
}

}  // namespace

// Each test function, and each of its data rows, gets a fresh server and main window from init().
// The message-box hook and the environment set in initTestCase stay for the whole run.
class DownloadDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void checkShowsStateOfRelease_data();
  void checkShowsStateOfRelease();
  void checkFailsWithoutAnswer_data();
  void checkFailsWithoutAnswer();
  void menuCheckShowsWindowInEveryState();
  void completeInstallerIsRenamedAndStarted_data();
  void completeInstallerIsRenamedAndStarted();
  void unknownLengthShowsNoPercentage();
  void failedInstallerDownloadStartsNothing_data();
  void failedInstallerDownloadStartsNothing();
  void cancelStopsDownloadUnfinished();

 private:
  // Runs a check against the release description route and waits for it to settle.
  void RunCheck(CDownloadDlg& dlg, const QString& strUrl, EState eExpected);
  // Reaches the new-release state with an installer route, then presses "Update".
  void StartUpdate(CDownloadDlg& dlg, const CHttpRoute& installer);

  QTemporaryDir m_tempDir;  // the system temporary folder of every window here
  // Remade by init() for every row, so routes and the request count never carry over.
  std::unique_ptr<CLocalHttpServer> m_pServer;
  std::unique_ptr<QWidget> m_pMainWindow;
  QList<QStringList> m_lstBoxes;  // (title, text) of every message box
  QStringList m_lstStarted;       // installers handed to the starter
  // What the installer starter stub returns; init() resets it to true, and one data row sets it to
  // false.
  bool m_bStarterResult = true;
};

void DownloadDlgTest::initTestCase() {
  QVERIFY(m_tempDir.isValid());
  // Windows make their files here, and the installer is renamed here.
  qputenv("TMPDIR", QFile::encodeName(m_tempDir.path()));
  // Cleared so no proxy from the environment can be picked up for the loopback requests.
  for (const char* strName : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    qunsetenv(strName);
  // Installed once. The hook appends to m_lstBoxes, which init() empties, so each test sees only
  // the boxes it caused.
  update::SetMessageBoxHook([this](const QString& strTitle, const QString& strText) {
    m_lstBoxes << QStringList{strTitle, strText};
  });
}

void DownloadDlgTest::init() {
  m_pServer = std::make_unique<CLocalHttpServer>();
  QVERIFY(m_pServer->IsListening());
  // A shown window with fixed geometry; every dialog is parented to it, and IsCentredOver measures
  // against it.
  m_pMainWindow = std::make_unique<QWidget>();
  m_pMainWindow->setGeometry(100, 100, 900, 700);
  m_pMainWindow->show();
  m_lstBoxes.clear();
  m_lstStarted.clear();
  m_bStarterResult = true;
  // The running version that every Description version is compared with: 2.0.1 is newer, while
  // 2.0.0 and 1.9.9 are not.
  qputenv("PAGEVANE_VERSION", "2.0.0");
  // A test that started an installer leaves it renamed here.
  QFile::remove(m_tempDir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
}

void DownloadDlgTest::cleanup() {
  // Each dialog is a local of its test and is destroyed before this runs, so dropping the main
  // window does not delete it a second time.
  m_pMainWindow.reset();
  m_pServer.reset();
}

void DownloadDlgTest::RunCheck(CDownloadDlg& dlg, const QString& strUrl, EState eExpected) {
  // The address is handed over through this variable, which is set before StartCheck is called.
  // The wait then polls with events running for up to 10 s and returns at once if the state
  // already matches.
  qputenv("PAGEVANE_UPDATE_URL", strUrl.toUtf8());
  dlg.StartCheck();
  QTRY_COMPARE_WITH_TIMEOUT(dlg.State(), eExpected, 10000);
}

void DownloadDlgTest::checkShowsStateOfRelease_data() {
  QTest::addColumn<CHttpRoute>("route");
  QTest::addColumn<int>("state");
  QTest::addColumn<QStringList>("texts");
  QTest::addColumn<QString>("whatsNew");

  // Shared by every newer-release row: the product from Description's default, release 2.0.1, and
  // the Update and Cancel buttons.
  const QStringList newTexts = {QStringLiteral("New release found!"), QStringLiteral("Pagevane V2.0.1"),
                                QStringLiteral("What's new:"), QStringLiteral("[Update]"), QStringLiteral("[Cancel]")};
  QTest::newRow("404 fails") << CHttpRoute{404, "gone"} << int(EState::Failed) << kFailedTexts << QString();
  QTest::newRow("403 fails") << CHttpRoute{403, "no"} << int(EState::Failed) << kFailedTexts << QString();
  QTest::newRow("500 fails") << CHttpRoute{500, "oops"} << int(EState::Failed) << kFailedTexts << QString();
  // Content-Length announces the whole description, but the server closes after 20 bytes.
  QTest::newRow("cut short fails") << CHttpRoute{200, Description("2.0.1", 0), true, 20} << int(EState::Failed)
                                   << kFailedTexts << QString();
  QTest::newRow("equal version is latest") << CHttpRoute{200, Description("2.0.0", 1)} << int(EState::Latest)
                                           << QStringList{QStringLiteral("This is the latest version.")} << QString();
  QTest::newRow("older version is latest") << CHttpRoute{200, Description("1.9.9", 1)} << int(EState::Latest)
                                           << QStringList{QStringLiteral("This is the latest version.")} << QString();
  QTest::newRow("newer with no lines") << CHttpRoute{200, Description("2.0.1", 0)} << int(EState::NewRelease)
                                       << newTexts << QString();
  // WhatsNewText joins the lines with CR LF.
  QTest::newRow("newer with three lines") << CHttpRoute{200, Description("2.0.1", 3)} << int(EState::NewRelease)
                                          << newTexts << QStringLiteral("line 1\r\nline 2\r\nline 3");
  // Without Content-Length, the body ends only when the server closes the connection.
  QTest::newRow("no content length, newer") << CHttpRoute{200, Description("2.0.1", 1), false}
                                            << int(EState::NewRelease) << newTexts << QStringLiteral("line 1");
  // The escaped product decodes to "<b>Pagevane</b>", which must be shown as exactly those
  // characters.
  QTest::newRow("product markup shown as text")
      << CHttpRoute{200, Description("2.0.1", 0, "http://127.0.0.1:1/x", "&lt;b&gt;Pagevane&lt;/b&gt;")}
      << int(EState::NewRelease)
      << QStringList{QStringLiteral("New release found!"), QStringLiteral("<b>Pagevane</b> V2.0.1"),
                     QStringLiteral("What's new:"), QStringLiteral("[Update]"), QStringLiteral("[Cancel]")}
      << QString();
  // A release description is small; a server streaming on past 1 MiB is cut off there.
  const QByteArray oversized = Description("2.0.1", 0) + QByteArray(2 * 1024 * 1024, ' ');
  QTest::newRow("over the size limit, no length, fails")
      << CHttpRoute{200, oversized, false} << int(EState::Failed) << kFailedTexts << QString();
  QTest::newRow("announced size over the limit fails")
      << CHttpRoute{200, oversized, true} << int(EState::Failed) << kFailedTexts << QString();
  // An answer that is not XML leaves the check in Checking, with its window hidden and no box.
  QTest::newRow("not XML keeps checking")
      << CHttpRoute{200, "<html><body>portal"} << int(EState::Checking)
      << QStringList{QStringLiteral("Checking for the latest version."), QStringLiteral("[Cancel]")} << QString();
}

void DownloadDlgTest::checkShowsStateOfRelease() {
  QFETCH(CHttpRoute, route);
  QFETCH(int, state);
  QFETCH(QStringList, texts);
  QFETCH(QString, whatsNew);

  m_pServer->SetRoute(QStringLiteral("/update.xml"), route);
  CDownloadDlg dlg(m_pMainWindow.get());
  // A new dialog starts hidden. RunCheck here only waits for Checking; the request count and the
  // final state are then awaited separately.
  QVERIFY(dlg.isHidden());
  RunCheck(dlg, m_pServer->Url(QStringLiteral("/update.xml")), EState::Checking);
  // Exactly one request reaches the server per check.
  QTRY_COMPARE_WITH_TIMEOUT(m_pServer->Requests(), 1, 10000);
  QTRY_COMPARE_WITH_TIMEOUT(int(dlg.State()), state, 10000);
  if (EState(state) == EState::Checking)
    QTest::qWait(600);  // the finished download has been judged and left the state alone

  QCOMPARE(VisibleTexts(dlg), texts);
  // Texts are drawn as written: markup from the server would draw narrower than its text.
  for (QLabel* pLabel : dlg.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (!pLabel->isHidden() && !pLabel->text().isEmpty())
      QVERIFY2(pLabel->sizeHint().width() >= pLabel->fontMetrics().horizontalAdvance(pLabel->text()),
               qPrintable(pLabel->text()));
  // No outcome of a background check, failure included, opens a message box.
  QVERIFY(m_lstBoxes.isEmpty());
  const bool bNewRelease = EState(state) == EState::NewRelease;
  // The window shows itself only for a newer release; failed, latest and still-checking results
  // stay hidden.
  QCOMPARE(dlg.isVisible(), bNewRelease);
  if (bNewRelease) {
    QCOMPARE(dlg.WhatsNewText(), whatsNew);
    // The text edit holds the same lines, with plain newline breaks.
    QCOMPARE(dlg.findChild<QPlainTextEdit*>()->toPlainText(), QString(whatsNew).replace("\r\n", "\n"));
    QCOMPARE(dlg.InstallerUrl(), QStringLiteral("http://127.0.0.1:1/x"));
    QVERIFY(IsCentredOver(dlg, *m_pMainWindow));
  }
}

void DownloadDlgTest::checkFailsWithoutAnswer_data() {
  QTest::addColumn<QString>("url");
  QTest::addColumn<bool>("useSilentRoute");
  // The first three rows are rejected addresses, the fourth is refused by the system, and the last
  // reaches the server but gets no answer.
  QTest::newRow("empty address") << QString() << false;
  QTest::newRow("not an address") << QStringLiteral("update server") << false;
  QTest::newRow("not http") << QStringLiteral("ftp://127.0.0.1/update.xml") << false;
  QTest::newRow("connection refused") << RefusedUrl() << false;
  QTest::newRow("server never answers") << QString() << true;
}

void DownloadDlgTest::checkFailsWithoutAnswer() {
  QFETCH(QString, url);
  QFETCH(bool, useSilentRoute);
  if (useSilentRoute) {
    CHttpRoute silent;
    silent.m_bNoAnswer = true;
    m_pServer->SetRoute(QStringLiteral("/silent.xml"), silent);
    url = m_pServer->Url(QStringLiteral("/silent.xml"));
  }
  CDownloadDlg dlg(m_pMainWindow.get());
  // A one-second timeout makes the silent route fail well inside RunCheck's 10 s wait.
  dlg.SetTimeout(1000);
  RunCheck(dlg, url, EState::Failed);
  QCOMPARE(VisibleTexts(dlg), kFailedTexts);
  QVERIFY(dlg.isHidden());
  QVERIFY(m_lstBoxes.isEmpty());
}

void DownloadDlgTest::menuCheckShowsWindowInEveryState() {
  // Version 2.0.0 equals PAGEVANE_VERSION, so this check ends in Latest.
  m_pServer->SetRoute(QStringLiteral("/update.xml"), CHttpRoute{200, Description("2.0.0", 0)});
  qputenv("PAGEVANE_UPDATE_URL", m_pServer->Url(QStringLiteral("/update.xml")).toUtf8());
  CDownloadDlg dlg(m_pMainWindow.get());
  // Unlike StartCheck, ShowAndCheck shows the window before any answer, centred and in Checking,
  // and it stays shown after the check settles.
  dlg.ShowAndCheck();
  QVERIFY(dlg.isVisible());
  QVERIFY(IsCentredOver(dlg, *m_pMainWindow));
  QCOMPARE(VisibleTexts(dlg),
           (QStringList{QStringLiteral("Checking for the latest version."), QStringLiteral("[Cancel]")}));
  QTRY_COMPARE_WITH_TIMEOUT(dlg.State(), EState::Latest, 10000);
  QVERIFY(dlg.isVisible());
}

void DownloadDlgTest::StartUpdate(CDownloadDlg& dlg, const CHttpRoute& installer) {
  // The installer route is set first because the description written next names its address;
  // version 2.0.1 makes the check end in NewRelease.
  m_pServer->SetRoute(QStringLiteral("/setup.bin"), installer);
  m_pServer->SetRoute(QStringLiteral("/update.xml"),
                      CHttpRoute{200, Description("2.0.1", 1, m_pServer->Url(QStringLiteral("/setup.bin")).toUtf8())});
  // The stub records the path it is asked to start and answers with m_bStarterResult instead of
  // running anything.
  dlg.SetInstallerStarter([this](const QString& strPath) {
    m_lstStarted << strPath;
    return m_bStarterResult;
  });
  RunCheck(dlg, m_pServer->Url(QStringLiteral("/update.xml")), EState::NewRelease);
  QPushButton* pUpdate = Button(dlg, QStringLiteral("Update"));
  QVERIFY(pUpdate);
  QTest::mouseClick(pUpdate, Qt::LeftButton);
  // Pressing Update switches to Downloading at once and hides every label and button of the window
  // itself.
  QCOMPARE(dlg.State(), EState::Downloading);
  QCOMPARE(VisibleTexts(dlg), QStringList());
  CUpdateDownloadDlg* pView = dlg.ProgressView();
  QVERIFY(pView->isVisible());
  // The progress view covers the window from x 150 to its right edge, and from the top down 280
  // pixels. It shows 0 before any byte arrives.
  QCOMPARE(pView->geometry(), QRect(150, 0, dlg.width() - 150, 280));
  QCOMPARE(pView->TotalProgressText(), QStringLiteral("0"));
}

void DownloadDlgTest::completeInstallerIsRenamedAndStarted_data() {
  QTest::addColumn<bool>("starts");
  QTest::newRow("installer starts") << true;
  QTest::newRow("installer cannot start") << false;
}

void DownloadDlgTest::completeInstallerIsRenamedAndStarted() {
  QFETCH(bool, starts);
  m_bStarterResult = starts;
  const QByteArray installer = Payload(64 * 1024);
  const QString strExpected = m_tempDir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  QFile stale(strExpected);  // an older file of that name is replaced
  QVERIFY(stale.open(QIODevice::WriteOnly));
  stale.write("stale");
  stale.close();

  CDownloadDlg dlg(m_pMainWindow.get());
  // Counts QuitRequested, which is expected exactly once after a successful start and never after
  // a failed one.
  QSignalSpy quitSpy(&dlg, &CDownloadDlg::QuitRequested);
  QStringList lstRemain;
  QStringList lstTotal;
  // Samples the remaining-time and percentage texts on each refresh, so values shown midway can be
  // checked after the download.
  connect(dlg.ProgressView(), &CUpdateDownloadDlg::Refreshed, this, [&] {
    lstRemain << dlg.ProgressView()->RemainTimeText();
    lstTotal << dlg.ProgressView()->TotalProgressText();
  });
  // Eight pieces 400 ms apart, so the speed is measured and the texts refresh midway.
  StartUpdate(dlg, CHttpRoute{200, installer, true, -1, 8, 400});
  // The download's temporary file lies in the TMPDIR folder set in initTestCase and has a name
  // starting with 't'.
  const QString strTemp = dlg.ProgressView()->TempFilePath();
  QVERIFY(QFileInfo(strTemp).fileName().startsWith(QLatin1Char('t')));
  QCOMPARE(QFileInfo(strTemp).absolutePath(), QFileInfo(m_tempDir.path()).absoluteFilePath());

  // 64 KiB in 8 pieces of 8 KiB, 400 ms apart, takes about 3.2 s, well inside 15 s.
  QTRY_COMPARE_WITH_TIMEOUT(m_lstStarted.size(), 1, 15000);
  QCOMPARE(m_lstStarted.front(), strExpected);
  QFile started(strExpected);
  QVERIFY(started.open(QIODevice::ReadOnly));
  // The started file holds the payload byte for byte, so the five stale bytes were replaced, and
  // the temporary file no longer exists.
  QCOMPARE(started.readAll(), installer);
  QVERIFY(!QFileInfo::exists(strTemp));
  QVERIFY(m_lstBoxes.isEmpty());

  // A midway text looks like "0 minitus 2 seconds (24 Kb / 64 Kb)", where 64 is the 65536-byte
  // total in Kb.
  const QRegularExpression remainForm(QStringLiteral("^\\d+ minitus \\d+ seconds \\(\\d+ Kb / 64 Kb\\)$"));
  QVERIFY2(
      std::any_of(lstRemain.begin(), lstRemain.end(), [&](const QString& s) { return remainForm.match(s).hasMatch(); }),
      qPrintable(lstRemain.join(" | ")));
  // At least one percentage strictly between 0 and 100 must have been shown.
  QVERIFY2(
      std::any_of(lstTotal.begin(), lstTotal.end(), [](const QString& s) { return s.toInt() > 0 && s.toInt() < 100; }),
      qPrintable(lstTotal.join(" | ")));

  // A successful start asks to quit and leaves the dialog in Downloading. A failed start asks
  // nothing, hides the view and returns to NewRelease, with no box either way.
  if (starts) {
    QCOMPARE(quitSpy.count(), 1);
    QCOMPARE(dlg.State(), EState::Downloading);
  } else {
    QCOMPARE(quitSpy.count(), 0);
    QVERIFY(dlg.ProgressView()->isHidden());
    QCOMPARE(dlg.State(), EState::NewRelease);
  }
}

void DownloadDlgTest::unknownLengthShowsNoPercentage() {
  CDownloadDlg dlg(m_pMainWindow.get());
  QStringList lstRemain;
  QStringList lstTotal;
  QList<int> lstBar;
  connect(dlg.ProgressView(), &CUpdateDownloadDlg::Refreshed, this, [&] {
    lstRemain << dlg.ProgressView()->RemainTimeText();
    lstTotal << dlg.ProgressView()->TotalProgressText();
    lstBar << dlg.ProgressView()->ProgressValue();
  });
  // 40 KiB without Content-Length, sent in 6 pieces of 6827 bytes (the last one 6825), 400 ms
  // apart.
  StartUpdate(dlg, CHttpRoute{200, Payload(40 * 1024), false, -1, 6, 400});
  QTRY_COMPARE_WITH_TIMEOUT(m_lstStarted.size(), 1, 15000);

  // Every remaining-time text reads Unknown with a 0 Kb total. At least two were shown, and the
  // last one counts received bytes.
  QVERIFY(lstRemain.size() >= 2);
  const QRegularExpression unknownForm(QStringLiteral("^Unknown, \\(\\d+ Kb / 0 Kb\\)$"));
  for (const QString& strRemain : lstRemain) QVERIFY2(unknownForm.match(strRemain).hasMatch(), qPrintable(strRemain));
  QVERIFY(lstRemain.back() != QStringLiteral("Unknown, (0 Kb / 0 Kb)"));
  // With no known total, the percentage text stays "0" and the bar stays 0 in every sample.
  QCOMPARE(lstTotal, QStringList(lstTotal.size(), QStringLiteral("0")));
  QCOMPARE(lstBar, QList<int>(lstBar.size(), 0));
  QVERIFY(m_lstBoxes.isEmpty());
}

void DownloadDlgTest::failedInstallerDownloadStartsNothing_data() {
  QTest::addColumn<CHttpRoute>("route");
  QTest::addColumn<QString>("installerUrl");
  QTest::addColumn<QStringList>("box");

  const QByteArray body = Payload(32 * 1024);
  // Announces 32 KiB but closes after 10000 bytes.
  QTest::newRow("cut short") << CHttpRoute{200, body, true, 10000} << QString()
                             << QStringList{"Download Status", "Read Error"};
  // The head arrives at once, then each 16 KiB piece waits 3 s, longer than the 1000 ms timeout
  // the test sets.
  QTest::newRow("cut short, no length, stalls")
      << CHttpRoute{200, body, false, -1, 2, 3000} << QString() << QStringList{"Download Status", "Read Error"};
  // Statuses 403, 404 and 407 are reported with their reason phrase; any other is reported with
  // its number.
  QTest::newRow("not found") << CHttpRoute{404, "gone"} << QString()
                             << QStringList{"Download Status", "404 error : Not Found"};
  QTest::newRow("forbidden") << CHttpRoute{403, "no"} << QString()
                             << QStringList{"Download Status", "403 error : Forbidden"};
  QTest::newRow("proxy") << CHttpRoute{407, "who"} << QString()
                         << QStringList{"Download Status", "407 error : Proxy Authentication Required"};
  QTest::newRow("other status") << CHttpRoute{503, "busy"} << QString()
                                << QStringList{"Download Status", "Download Error, status code : 503"};
  // Rows with an installer address skip the installer route, because the description names that
  // address directly.
  QTest::newRow("bad address") << CHttpRoute{} << QStringLiteral("setup.bin") << QStringList{"Error", "URL error"};
  QTest::newRow("http installer elsewhere")
      << CHttpRoute{} << QStringLiteral("http://192.0.2.1/setup.bin") << QStringList{"Error", "URL error"};
  // The limit is lowered to 48 KiB for these downloads.
  QTest::newRow("over the size limit, no length")
      << CHttpRoute{200, Payload(64 * 1024), false} << QString() << QStringList{"Download Status", "Read Error"};
  QTest::newRow("announced size over the limit")
      << CHttpRoute{200, Payload(64 * 1024), true} << QString() << QStringList{"Download Status", "Read Error"};
  QTest::newRow("refused") << CHttpRoute{} << RefusedUrl() << QStringList{"Error", "cannot connect to server"};
  CHttpRoute silent;
  silent.m_bNoAnswer = true;
  // The silent server and the refused port both lead to the same connection error.
  QTest::newRow("never answers") << silent << QString() << QStringList{"Error", "cannot connect to server"};
}

void DownloadDlgTest::failedInstallerDownloadStartsNothing() {
  QFETCH(CHttpRoute, route);
  QFETCH(QString, installerUrl);
  QFETCH(QStringList, box);

  CDownloadDlg dlg(m_pMainWindow.get());
  // A short timeout makes the stalled and silent rows fail quickly; the 48 KiB limit applies to
  // this dialog's progress view.
  dlg.SetTimeout(1000);
  dlg.ProgressView()->SetMaxBytes(48 * 1024);
  QSignalSpy quitSpy(&dlg, &CDownloadDlg::QuitRequested);
  if (installerUrl.isEmpty()) {
    StartUpdate(dlg, route);
  } else {
    m_pServer->SetRoute(QStringLiteral("/update.xml"), CHttpRoute{200, Description("2.0.1", 0, installerUrl.toUtf8())});
    // The comma expression records the path and then returns true.
    dlg.SetInstallerStarter([this](const QString& strPath) { return m_lstStarted << strPath, true; });
    RunCheck(dlg, m_pServer->Url(QStringLiteral("/update.xml")), EState::NewRelease);
    QTest::mouseClick(Button(dlg, QStringLiteral("Update")), Qt::LeftButton);
  }
  // Waits for the first box, then 600 ms more to show that no second one follows.
  QTRY_COMPARE_WITH_TIMEOUT(m_lstBoxes.size(), 1, 15000);
  QCOMPARE(m_lstBoxes.front(), box);
  QTest::qWait(600);
  QCOMPARE(m_lstBoxes.size(), 1);
  // A failure must start nothing, request no quit, hide the view, return to NewRelease and leave
  // no renamed installer behind.
  QVERIFY(m_lstStarted.isEmpty());
  QCOMPARE(quitSpy.count(), 0);
  QVERIFY(dlg.ProgressView()->isHidden());
  QCOMPARE(dlg.State(), EState::NewRelease);
  QVERIFY(!QFileInfo::exists(m_tempDir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName())));
}

void DownloadDlgTest::cancelStopsDownloadUnfinished() {
  CDownloadDlg dlg(m_pMainWindow.get());
  // 16 KiB in 4 pieces 300 ms apart, so the download is still running when Cancel is clicked.
  StartUpdate(dlg, CHttpRoute{200, Payload(16 * 1024), true, -1, 4, 300});
  QPushButton* pCancel = Button(*dlg.ProgressView(), QStringLiteral("Cancel"));
  QVERIFY(pCancel);
  // The progress view's Cancel hides the view and returns to NewRelease at once.
  QTest::mouseClick(pCancel, Qt::LeftButton);
  QVERIFY(dlg.ProgressView()->isHidden());
  QCOMPARE(dlg.State(), EState::NewRelease);

  // The window's own Cancel closes it; the server finishing later starts nothing.
  QTest::mouseClick(Button(dlg, QStringLiteral("Cancel")), Qt::LeftButton);
  QVERIFY(dlg.isHidden());
  // 1.8 s outlasts the 1.2 s the server needs to send all four pieces.
  QTest::qWait(1800);
  QVERIFY(m_lstStarted.isEmpty());
  QVERIFY(m_lstBoxes.isEmpty());
}

QTEST_MAIN(DownloadDlgTest)
#include "DownloadDlgTest.moc"
