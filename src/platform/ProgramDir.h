#pragma once
// The program folder: the directory of the running executable, and the folder that holds
// the program's data (the template tree): beside the executable in a build tree or a
// portable folder, ../share/pagevane when installed.

#include <string>

namespace platform {

// The folder that holds the running executable, without a trailing separator.
// Falls back to the current folder when /proc/self/exe cannot be read; never fails.
std::wstring GetProgramDir();

// The folder that holds "Resource/PptxRes" for the program in `programDir`: `programDir`
// itself when the tree is there, else `programDir`/../share/pagevane when that holds it,
// else `programDir` (whose missing templates are then reported by the writer). Never fails.
std::wstring GetDataDir(const std::wstring& programDir);

// True when the program in `programDir` runs from an installed prefix (its data under
// ../share/pagevane rather than beside it).
bool IsInstalled(const std::wstring& programDir);

}  // namespace platform
