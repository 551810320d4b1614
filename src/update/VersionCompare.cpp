/*
 * Judges a release newer when its version text sorts after the running one's, comparing the
 * strings character by character and case-sensitively.
 */
#include "update/VersionCompare.h"

namespace update {

int CompareVersionText(const QString& strOwn, const QString& strRelease) {
  return QString::compare(strOwn, strRelease, Qt::CaseSensitive);
}

// Own "2.3" against release "2.4" compares negative, so this returns true; equal texts return
// false.
bool IsReleaseNewer(const QString& strOwn, const QString& strRelease) {
  return CompareVersionText(strOwn, strRelease) < 0;
}

}  // namespace update
