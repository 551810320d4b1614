// The pieces of the update check that need no window: version order, reading the release
// description, the address checks, the speed record and starting a downloaded installer.

#include "update/CalculateSpeed.h"
#include "update/ReleaseDescription.h"
#include "update/UpdateConfig.h"
#include "update/VersionCompare.h"

#include "update/UpdateDownloadDlg.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Data-driven tests of the window-free update helpers. m_dir holds every file the tests write and
// is removed along with the object.
class VersionTextTest : public QObject {
  Q_OBJECT

 private slots:
  void releaseIsNewerByCharacterOrder_data();
  void releaseIsNewerByCharacterOrder();
  void readsReleaseDescription_data();
  void readsReleaseDescription();
  void refusesWhatIsNotReleaseDescription_data();
  void refusesWhatIsNotReleaseDescription();
  void acceptsOnlyHttpAddresses_data();
  void acceptsOnlyHttpAddresses();
  void speedRecordMeasuresTicksAndAverage();
  void installerStarterMakesFileRunnable();

 private:
  QString WriteFile(const QByteArray& data);
  QTemporaryDir m_dir;
  // Numbers the files WriteFile makes (d1.xml, d2.xml and so on), so no row reads another row's
  // file.
  int m_nFiles = 0;
};

QString VersionTextTest::WriteFile(const QByteArray& data) {
  const QString strPath = m_dir.filePath(QStringLiteral("d%1.xml").arg(++m_nFiles));
  QFile file(strPath);
  // If the file cannot be opened, the path is still returned, and loading it then fails the row.
  if (file.open(QIODevice::WriteOnly)) file.write(data);
  return strPath;
}

// IsReleaseNewer is expected to compare texts character by character, not as numbers. At the first
// difference "2.0.10" has '1' where "2.0.9" has '9', so 2.0.9 counts as the newer release.
void VersionTextTest::releaseIsNewerByCharacterOrder_data() {
  QTest::addColumn<QString>("own");
  QTest::addColumn<QString>("release");
  QTest::addColumn<bool>("newer");
  QTest::newRow("patch above") << "2.0.0"
                               << "2.0.1" << true;
  QTest::newRow("equal") << "2.0.0"
                         << "2.0.0" << false;
  QTest::newRow("patch below") << "2.0.1"
                               << "2.0.0" << false;
  QTest::newRow("2.0.10 sorts below 2.0.9") << "2.0.10"
                                            << "2.0.9" << true;
  QTest::newRow("2.0.9 is not below 2.0.10") << "2.0.9"
                                             << "2.0.10" << false;
  QTest::newRow("10.0 sorts below 9.0") << "10.0"
                                        << "9.0" << true;
  // A release that extends the own version with more characters is newer; an empty release never
  // is.
  QTest::newRow("prefix is below") << "2.0"
                                   << "2.0.1" << true;
  QTest::newRow("empty release") << "1.0.0"
                                 << "" << false;
  QTest::newRow("letters count too") << "2.0.0"
                                     << "2.0.0b" << true;
  // Character codes decide: 'B' sorts before 'a', so "2.0.0a" is newer than "2.0.0B".
  QTest::newRow("case matters") << "2.0.0B"
                                << "2.0.0a" << true;
}

void VersionTextTest::releaseIsNewerByCharacterOrder() {
  QFETCH(QString, own);
  QFETCH(QString, release);
  QFETCH(bool, newer);
  QCOMPARE(update::IsReleaseNewer(own, release), newer);
}

void VersionTextTest::readsReleaseDescription_data() {
  QTest::addColumn<QByteArray>("xml");
  QTest::addColumn<QString>("version");
  QTest::addColumn<QString>("product");
  QTest::addColumn<int>("newCount");
  QTest::addColumn<QString>("whatsNew");
  QTest::addColumn<QString>("url");

  // The lines are joined with CR LF in number order.
  QTest::newRow("plain") << QByteArray(
                                "<r><Version>2.1</Version><Product>P</Product><newCount>2</newCount>"
                                "<new1>one</new1><new2>two</new2><url>http://h/s</url></r>")
                         << "2.1"
                         << "P" << 2 << "one\r\ntwo"
                         << "http://h/s";
  // Namespace prefixes are ignored when matching names and values are trimmed. The first Version
  // wins over a later one, and the missing Product and url read empty.
  QTest::newRow("prefixed names, spaces trimmed, first of two")
      << QByteArray(
             "<u:r xmlns:u='urn:x'><u:Version> 3.0 </u:Version><Version>9</Version>"
             "<u:newCount>1</u:newCount><u:new1>\n  fixed  \n</u:new1></u:r>")
      << "3.0"
      << "" << 1 << "fixed"
      << "";
  // The missing new2 still takes its place as an empty line between a and c.
  QTest::newRow("count above lines leaves missing lines empty")
      << QByteArray("<r><newCount>3</newCount><new1>a</new1><new3>c</new3></r>") << ""
      << "" << 3 << "a\r\n\r\nc"
      << "";
  // The count is kept as written, yet the text stops after the last line actually present instead
  // of running on to two billion.
  QTest::newRow("hostile count ends with the last line present")
      << QByteArray("<r><newCount>2000000000</newCount><new1>a</new1></r>") << ""
      << "" << 2000000000 << "a"
      << "";

  // Large documents: looking every name up among 50 000 children again would take minutes.
  QByteArray manyEmpty = "<r><newCount>50000</newCount>";
  for (int i = 0; i < 50000; ++i) manyEmpty += "<p/>";
  // Only new1 exists after 50 000 empty children, so the text is just "a", and the row must finish
  // in reasonable time.
  QTest::newRow("50 000 children, one line") << manyEmpty + "<new1>a</new1></r>"
                                             << ""
                                             << "" << 50000 << "a"
                                             << "";
  QByteArray manyLines = "<r><newCount>50000</newCount>";
  QStringList lstFirstThousand;
  for (int i = 1; i <= 50000; ++i) {
    const QByteArray number = QByteArray::number(i);
    manyLines += "<new" + number + ">" + number + "</new" + number + ">";
    if (i <= 1000) lstFirstThousand << QString::number(i);
  }
  // All 50 000 lines exist, but only new1 to new1000 are read, joined with CR LF.
  QTest::newRow("50 000 lines, the first 1000 read") << manyLines + "</r>"
                                                     << ""
                                                     << "" << 50000 << lstFirstThousand.join("\r\n") << "";
  // A negative count reads as 0, and then not even the present new1 is read.
  QTest::newRow("negative and unreadable counts read zero")
      << QByteArray("<r><newCount>-4</newCount><new1>a</new1></r>") << ""
      << "" << 0 << ""
      << "";
  // "x" is no number, so the count reads 0 and the text is empty, with new1 also sitting one level
  // below the root.
  QTest::newRow("elements in nested levels are not lines")
      << QByteArray("<r><newCount>x</newCount><g><new1>a</new1></g></r>") << ""
      << "" << 0 << ""
      << "";
}

void VersionTextTest::readsReleaseDescription() {
  QFETCH(QByteArray, xml);
  CReleaseDescription desc;
  // A readable description loads, and QTEST compares each field with the data column of that name.
  QVERIFY(LoadReleaseDescription(WriteFile(xml), desc));
  QTEST(desc.m_strVersion, "version");
  QTEST(desc.m_strProduct, "product");
  QTEST(desc.m_nNewCount, "newCount");
  QTEST(desc.m_strWhatsNew, "whatsNew");
  QTEST(desc.m_strUrl, "url");
}

void VersionTextTest::refusesWhatIsNotReleaseDescription_data() {
  QTest::addColumn<QByteArray>("data");
  QTest::newRow("empty file") << QByteArray();
  QTest::newRow("html page") << QByteArray("<html><body><p>Login</body>");
  QTest::newRow("text") << QByteArray("Version=2.0");
}

void VersionTextTest::refusesWhatIsNotReleaseDescription() {
  QFETCH(QByteArray, data);
  CReleaseDescription desc;
  // A failed load must leave the description as it was, which the preset version shows.
  desc.m_strVersion = QStringLiteral("kept");
  QVERIFY(!LoadReleaseDescription(WriteFile(data), desc));
  QCOMPARE(desc.m_strVersion, QStringLiteral("kept"));
  // A file that does not exist fails the same way.
  QVERIFY(!LoadReleaseDescription(m_dir.filePath(QStringLiteral("missing.xml")), desc));
}

void VersionTextTest::acceptsOnlyHttpAddresses_data() {
  QTest::addColumn<QString>("url");
  QTest::addColumn<bool>("valid");      // for the release description
  QTest::addColumn<bool>("installer");  // for the installer, which is started afterwards
  QTest::newRow("http") << "http://www.example.com/update.xml" << true << false;
  QTest::newRow("https") << "https://www.example.com/setup.bin" << true << true;
  QTest::newRow("https with port") << "https://127.0.0.1:8443/u.xml" << true << true;
  QTest::newRow("http on 127.0.0.1") << "http://127.0.0.1:8080/setup.bin" << true << true;
  QTest::newRow("http on ::1") << "http://[::1]:8080/setup.bin" << true << true;
  QTest::newRow("http on localhost") << "http://LocalHost/setup.bin" << true << true;
  // Host names that merely begin with a loopback address or with localhost are other hosts and get
  // no http exception.
  QTest::newRow("http, loopback-like name") << "http://127.0.0.1.example.com/setup.bin" << true << false;
  QTest::newRow("http, localhost subdomain") << "http://localhost.example.com/setup.bin" << true << false;
  QTest::newRow("empty") << "" << false << false;
  QTest::newRow("blank") << "   " << false << false;
  QTest::newRow("relative") << "update.xml" << false << false;
  QTest::newRow("file") << "file:///tmp/update.xml" << false << false;
  // A scheme without a host and a host with a space are both invalid.
  QTest::newRow("no host") << "https:///update.xml" << false << false;
  QTest::newRow("bad characters") << "https://exa mple.com/" << false << false;
}

void VersionTextTest::acceptsOnlyHttpAddresses() {
  QFETCH(QString, url);
  QTEST(update::IsValidDownloadUrl(url), "valid");
  QTEST(update::IsValidInstallerUrl(url), "installer");
}

void VersionTextTest::speedRecordMeasuresTicksAndAverage() {
  qint64 nNow = 1000;
  {
    // The clock is a lambda over nNow, so the test moves time by hand; this block starts at 1000
    // ms.
    CCalculateSpeed speed([&] { return nNow; });
    speed.AddBytes(3000);
    nNow += 500;
    speed.Tick();
    // 3000 bytes in the 500 ms since the start give 3000 * 1000 / 500 = 6000 per second.
    QCOMPARE(speed.CurrentSpeed(), qint64(6000));
    speed.Tick();  // no time has passed
    QCOMPARE(speed.CurrentSpeed(), qint64(100));
    speed.AddBytes(1000);
    nNow += 1500;
    // At Finish, 3000 ms on the clock: 4000 bytes over the 2000 ms since the start average 2000
    // per second.
    speed.Finish();
    QCOMPARE(speed.CurrentSpeed(), qint64(100));  // measured, so kept
    QCOMPARE(speed.AverageSpeed(), qint64(2000));
    nNow += 5000;
    // After Finish neither the speeds nor the byte total move, even though 5 s pass.
    speed.Tick();  // ended: nothing changes any more
    QCOMPARE(speed.AverageSpeed(), qint64(2000));
    QCOMPARE(speed.TotalBytes(), qint64(4000));
  }
  {
    // Never measured: the end sets the current speed to the average; a download that
    // ends in the millisecond it began divides by one, not zero.
    CCalculateSpeed speed([&] { return nNow; });
    // The clock still reads 8000, so Finish comes in the same millisecond: 2048 bytes over one
    // millisecond make 2048000 per second.
    speed.AddBytes(2048);
    speed.Finish();
    QCOMPARE(speed.CurrentSpeed(), qint64(2048000));
  }
}

// The downloaded file is written private and not executable; starting it must make it so.
void VersionTextTest::installerStarterMakesFileRunnable() {
  const QString strMarker = m_dir.filePath(QStringLiteral("installer-ran"));
  const QString strScript = m_dir.filePath(QStringLiteral("setup.sh"));
  QFile script(strScript);
  QVERIFY(script.open(QIODevice::WriteOnly));
  script.write("#!/bin/sh\ntouch '" + QFile::encodeName(strMarker) + "'\n");
  script.close();
  // Owner read and write only, with no execute bit, as the downloaded installer is written.
  QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

  // The script runs on its own, so its marker file is polled for up to 10 s.
  QVERIFY(CUpdateDownloadDlg::StartInstallerProcess(strScript));
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(strMarker), 10000);
  // A missing file cannot be started, and the call reports false.
  QVERIFY(!CUpdateDownloadDlg::StartInstallerProcess(m_dir.filePath(QStringLiteral("missing.sh"))));
}

// No GUI application is created; of the dialog class, only its static StartInstallerProcess is
// used.
QTEST_GUILESS_MAIN(VersionTextTest)
#include "VersionTextTest.moc"
