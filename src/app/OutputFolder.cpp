/*
 * Accepts typed output-folder text only when it is an absolute path to an existing directory.
 */
#include "app/OutputFolder.h"

#include <QDir>
#include <QFileInfo>

bool IsExistingFolder(const QString& strFolder) {
  // Empty or relative text fails before the filesystem is checked.
  return !strFolder.isEmpty() && QDir::isAbsolutePath(strFolder) && QFileInfo(strFolder).isDir();
}
