#pragma once
// Files and folders that an abrupt end of the process must not leave behind. Their owners
// register them while they exist and remove them in the ordinary way; when the user
// insists on quitting at once (a second Ctrl-C), RemoveLeftovers removes whatever is
// registered at that moment. Thread-safe; nothing here fails.

#include <filesystem>

namespace platform {

enum class ELeftover {
  Folder,     // a work folder: removed with everything in it
  File,       // a partial output: removed
  EmptyFile,  // a reserved output name: removed only while it is still empty
};

void RegisterLeftover(const std::filesystem::path& path, ELeftover kind);
void UnregisterLeftover(const std::filesystem::path& path);

// Removes `path` when it is an empty regular file (a reservation nothing was written to).
void RemoveEmptyFile(const std::filesystem::path& path);

// Removes every registered path (as its kind says) and forgets it.
void RemoveLeftovers();

}  // namespace platform
