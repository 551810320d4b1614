/*
 * Chooses config.xml's location. The program's folder is used when its path converts, the program
 * is not installed and the folder is writable. Otherwise the user's configuration folder is used,
 * created on demand. Failing both, the file goes back beside the program.
 */
#include "settings/ConfigLocation.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/ProgramDir.h"
#include "platform/Strings.h"

namespace {

namespace fs = std::filesystem;

constexpr const char kFileName[] = "config.xml";

// $XDG_CONFIG_HOME/pagevane, or ~/.config/pagevane; nullopt when neither can be named.
std::optional<fs::path> UserConfigDir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative value is to be ignored, as the base directory rules say.
  if (xdg && xdg[0] == '/') return fs::path(xdg) / "pagevane";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return fs::path(home) / ".config" / "pagevane";
  return std::nullopt;
}

// The folder needs write permission to create files in it and search permission to open them;
// access checks both.
bool IsWritableFolder(const fs::path& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

}  // namespace

std::wstring GetConfigFilePath(const std::wstring& programDir) {
  auto beside = platform::ToPath(programDir);
  // All three conditions must hold. If the path does not convert, the program is never treated as
  // portable.
  const bool portable = beside && !platform::IsInstalled(programDir) && IsWritableFolder(*beside);
  if (portable) return platform::FromPath(*beside / kFileName);
  if (auto user = UserConfigDir()) {
    std::error_code ec;
    // The error_code overload reports failure without throwing, and a folder that already exists
    // is not an error.
    fs::create_directories(*user, ec);
    if (!ec) return platform::FromPath(*user / kFileName);
  }
  // When programDir does not convert to a path, the file name is appended to the text as it
  // stands.
  return beside ? platform::FromPath(*beside / kFileName) : programDir + L"/config.xml";
}
