/*
 * Names work folders and staged outputs after the current process id, and sweeps a folder for such
 * names left behind by processes of this host that have gone. A name counts as stale only when the
 * number after its prefix is a positive pid other than ours, followed by '-', and a signal-0 probe
 * reports ESRCH.
 */
#include "platform/WorkFiles.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>

namespace platform {

namespace {

constexpr const char kWorkFolderPrefix[] = "TempCreateDir-";

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  // A failed or empty host name falls back to "localhost"; the last byte stays zero, so a
  // truncated name still ends.
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

// True when `name` is `prefix` followed by the id of a process that no longer runs and '-'.
bool IsLeftOverByDeadProcess(const std::string& name, const std::string& prefix) {
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  const char* digits = name.c_str() + prefix.size();
  char* end = nullptr;
  errno = 0;
  const long pid = std::strtol(digits, &end, 10);
  if (end == digits || *end != '-' || errno != 0 || pid <= 0 || pid > INT_MAX || pid == ::getpid()) return false;
  // Signal 0 only probes the process. EPERM means it runs under another user, so only ESRCH marks
  // it dead.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string WorkFolderName(int writerNumber) {
  return kWorkFolderPrefix + std::to_string(::getpid()) + "-" + std::to_string(writerNumber);
}

std::string StagedFilePrefix() { return ".pagevane-" + HostName() + "-" + std::to_string(::getpid()) + "-"; }

void RemoveStaleWorkFiles(const std::filesystem::path& folder) {
  // This prefix carries no pid, because IsLeftOverByDeadProcess reads the pid from each name.
  const std::string stagedPrefix = ".pagevane-" + HostName() + "-";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (IsLeftOverByDeadProcess(name, kWorkFolderPrefix) || IsLeftOverByDeadProcess(name, stagedPrefix)) {
      std::error_code removeError;
      std::filesystem::remove_all(it->path(), removeError);
    }
  }
}

}  // namespace platform
