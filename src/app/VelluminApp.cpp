#include "app/VelluminApp.h"

#include <QFont>
#include <QStyleFactory>
#include <QTimer>

#include "app/QuitOnSignal.h"
#include "app/Skin.h"
#include "app/VelluminDlg.h"

CVelluminApp::CVelluminApp(int& argc, char** argv) : m_app(argc, argv) {
  QApplication::setApplicationName(QStringLiteral("Pagevane"));
  QApplication::setOrganizationName(QStringLiteral("Tessaly"));
  QApplication::setApplicationVersion(QStringLiteral(PAGEVANE_VERSION));
  SetUpLook(m_app);
}

void CVelluminApp::SetUpLook(QApplication& app) {
  // Fusion draws the same on every desktop; the style sheet then gives it our skin.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  app.setFont(font);
  app.setWindowIcon(QIcon(skin::AppPixmap(64)));
}

int CVelluminApp::Run() {
  CVelluminDlg dialog;
  // A signal closes the window as the user would, so the batch ends in order.
  CQuitOnSignal quitOnSignal([&dialog] { dialog.done(0); });
  // Files named on the command line ("Open with" in a file manager) are listed once the
  // window shows, so that a notice about locked files has a window to stand over.
  const QStringList files = QApplication::arguments().mid(1);
  if (!files.isEmpty()) QTimer::singleShot(0, &dialog, [&dialog, files] { dialog.AddFilesFromArguments(files); });
  dialog.exec();
  return 0;
}
