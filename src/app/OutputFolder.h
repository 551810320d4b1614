#pragma once
// The output folder as the user typed it: Open, Convert and every job of a batch accept it
// only when it names an existing folder by an absolute path, so that an emptied or relative
// text never sends the outputs somewhere the user did not choose.

#include <QString>

// Shown (or given as a file's failure reason) when the output folder is not such a folder.
inline constexpr char kNoFolderText[] = "Output folder does not exist, please select a valid output folder.";

// True when `strFolder`, as typed, is an absolute path to an existing directory. Never fails.
bool IsExistingFolder(const QString& strFolder);
