#pragma once
// Names of the files a conversion makes for itself: work folders and outputs written under
// a temporary name. Each name carries the process id (and the host, for files in output
// folders that other machines may share), so a later conversion can tell the leftovers of
// a process that no longer runs and remove them.

#include <filesystem>
#include <string>

namespace platform {

// "TempCreateDir-<pid>-<n>": the work folder of writer `writerNumber` of this process.
std::string WorkFolderName(int writerNumber);

// ".pagevane-<host>-<pid>-": the start of the temporary name of an output being written.
std::string StagedFilePrefix();

// Removes from `folder` the work folders and staged outputs that processes of this host
// which no longer run left behind. Never fails; a folder that cannot be listed is skipped.
void RemoveStaleWorkFiles(const std::filesystem::path& folder);

}  // namespace platform
