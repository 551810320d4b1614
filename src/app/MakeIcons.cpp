// pagevane-icons FOLDER: writes the program's icon, as the window draws it, at the usual
// sizes of a freedesktop icon theme: FOLDER/hicolor/NxN/apps/pagevane.png. Run at build time
// on the offscreen platform.

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>

#include "app/Skin.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: pagevane-icons FOLDER\n");
    return 2;
  }
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
    if (!QDir().mkpath(folder) || !skin::AppPixmap(size).save(folder + QStringLiteral("/pagevane.png"), "PNG")) {
      std::fprintf(stderr, "pagevane-icons: cannot write the %dx%d icon into %s\n", size, size, argv[1]);
      return 1;
    }
  }
  return 0;
}
