/*
 * Finds the executable's folder, and chooses where the template tree lives: beside the executable,
 * or under the installed share folder.
 */
#include "platform/ProgramDir.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/Strings.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

bool HoldsTemplates(const fs::path& folder) {
  std::error_code ec;
  return fs::is_directory(folder / "Resource" / "PptxRes", ec);
}

// ../share/pagevane of `programDir`, or nullopt when it cannot be named.
std::optional<fs::path> InstalledDataDir(const std::wstring& programDir) {
  auto dir = ToPath(programDir);
  if (!dir) return std::nullopt;
  return dir->parent_path() / "share" / "pagevane";
}

}  // namespace

std::wstring GetProgramDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read, the current folder is used; if that also fails, dir is empty and
  // the result is an empty string.
  auto dir = ec ? std::filesystem::current_path(ec) : exe.parent_path();
  return FromPath(dir);
}

bool IsInstalled(const std::wstring& programDir) {
  auto dir = ToPath(programDir);
  // A folder that holds the templates itself is not installed, so a build tree wins over the share
  // folder; a name that cannot be encoded also gives false.
  if (!dir || HoldsTemplates(*dir)) return false;
  auto installed = InstalledDataDir(programDir);
  return installed && HoldsTemplates(*installed);
}

std::wstring GetDataDir(const std::wstring& programDir) {
  // The dereference holds because IsInstalled is true only when InstalledDataDir gave a value.
  return IsInstalled(programDir) ? FromPath(*InstalledDataDir(programDir)) : programDir;
}

}  // namespace platform
