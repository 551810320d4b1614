#pragma once
// Where config.xml lives: beside the executable for a program run from its build tree or a
// portable folder, and in the user's configuration folder ($XDG_CONFIG_HOME/pagevane, by
// default ~/.config/pagevane) for an installed program or one whose folder takes no files,
// where a file beside the executable could never be written.

#include <string>

// The settings file's path for the program in `programDir`; the user's configuration
// folder is created when it is chosen. Never fails: without HOME and XDG_CONFIG_HOME the
// file stays beside the executable (and the store may then be disabled).
std::wstring GetConfigFilePath(const std::wstring& programDir);
