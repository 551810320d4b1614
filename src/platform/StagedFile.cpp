/*
 * Stages an output as an empty temporary file in the final folder and registers it as a leftover,
 * so an abrupt exit removes it. Create picks an unused name with O_EXCL. Commit checks the final
 * name, then renames the file over it. Discard and a failed commit unlink the file and unregister
 * it, and the destructor discards any file not committed.
 */
#include "platform/StagedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "platform/Leftovers.h"
#include "platform/WorkFiles.h"

namespace platform {

namespace {

constexpr int kCreateAttempts = 100;  // names tried before a create is given up

// Six letters that differ between calls of this process; the process id in the prefix
// tells processes apart.
std::string UniqueSuffix() {
  static std::atomic<uint64_t> counter{0};
  // The counter makes each call differ within the process, and mixing in the clock varies the
  // names between runs.
  uint64_t value = counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL ^
                   static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  // Each step takes the lowest base-36 digit, so only the value's low bits shape the name.
  for (int i = 0; i < 6; ++i, value /= 36) suffix += kLetters[value % 36];
  return suffix;
}

bool IsFreeOrReservation(const std::filesystem::path& path) {
  struct stat st {};
  // A missing name is free; any other stat error counts as taken.
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) && st.st_size == 0;
}

}  // namespace

CStagedFile::~CStagedFile() { Discard(); }

int CStagedFile::Create(const std::filesystem::path& finalPath) {
  Discard();
  const std::filesystem::path folder = finalPath.parent_path().empty() ? "." : finalPath.parent_path();
  int error = EEXIST;
  // Only a name clash tries again; any other errno ends the loop and is returned.
  for (int attempt = 0; attempt < kCreateAttempts && error == EEXIST; ++attempt) {
    const std::filesystem::path candidate = folder / (StagedFilePrefix() + UniqueSuffix());
    // O_EXCL makes the create fail with EEXIST rather than open a file that already exists.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      error = errno;
      continue;
    }
    ::close(fd);
    m_tempPath = candidate;
    m_finalPath = finalPath;
    RegisterLeftover(m_tempPath, ELeftover::File);
    return 0;
  }
  return error;
}

int CStagedFile::Commit() {
  if (!IsCreated()) return ENOENT;
  int error = 0;
  // A symlink, a folder or a non-empty file at the final name gives EEXIST, and the existing entry
  // is kept.
  if (!IsFreeOrReservation(m_finalPath))
    error = EEXIST;
  else if (::rename(m_tempPath.c_str(), m_finalPath.c_str()) != 0)
    error = errno;
  if (error != 0) {
    Discard();
    return error;
  }
  // The file is unregistered only after the rename, so an abrupt exit before that point still
  // removes the temporary name.
  UnregisterLeftover(m_tempPath);
  m_tempPath.clear();
  return 0;
}

void CStagedFile::Discard() {
  if (!IsCreated()) return;
  ::unlink(m_tempPath.c_str());
  UnregisterLeftover(m_tempPath);
  m_tempPath.clear();
}

}  // namespace platform
