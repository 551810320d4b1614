/*
 * Keeps a process-wide registry of paths and their kinds under one lock, so that RemoveLeftovers
 * can delete each one as its kind says and then forget them all. Registering a path again
 * overwrites its kind, and unregistering an unknown path does nothing.
 */
#include "platform/Leftovers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <system_error>

namespace platform {

namespace {

std::mutex g_leftoverLock;
std::map<std::filesystem::path, ELeftover>& Registered() {
  // The map is on the heap and never deleted, so no static destructor runs on it and removal late
  // in the process still finds it.
  static auto* registered = new std::map<std::filesystem::path, ELeftover>;  // outlives every owner
  return *registered;
}

// The error_code overloads do not throw, and a failure only leaves the path in place.
void Remove(const std::filesystem::path& path, ELeftover kind) {
  std::error_code ec;
  switch (kind) {
    case ELeftover::Folder:
      std::filesystem::remove_all(path, ec);
      break;
    case ELeftover::EmptyFile:
      RemoveEmptyFile(path);
      break;
    case ELeftover::File:
      std::filesystem::remove(path, ec);
      break;
  }
}

}  // namespace

void RemoveEmptyFile(const std::filesystem::path& path) {
  struct stat st {};
  // lstat does not follow a symlink, so a link is left alone, and so is a file with any content.
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) ::unlink(path.c_str());
}

void RegisterLeftover(const std::filesystem::path& path, ELeftover kind) {
  std::lock_guard lock(g_leftoverLock);
  try {
    Registered()[path] = kind;
  } catch (...) {
    // Without memory the path is only removed the ordinary way.
  }
}

void UnregisterLeftover(const std::filesystem::path& path) {
  std::lock_guard lock(g_leftoverLock);
  Registered().erase(path);
}

void RemoveLeftovers() {
  std::lock_guard lock(g_leftoverLock);
  // The lock is held for the whole pass, so no owner can register or unregister while removal
  // runs.
  for (const auto& [path, kind] : Registered()) Remove(path, kind);
  Registered().clear();
}

}  // namespace platform
