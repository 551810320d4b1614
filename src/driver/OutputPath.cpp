/*
 * Chooses output names by trying the plain name and then numbered variants. Either it only tests
 * the disk and a set of names already handed out, or it reserves the name by creating the file or
 * folder exclusively. Reserved files are registered as leftovers, and ReleaseOutputPath removes
 * and unregisters them.
 */
#include "driver/OutputPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>

#include "driver/OutputKind.h"
#include "platform/Leftovers.h"
#include "platform/Strings.h"

namespace {

// Past this many numbered candidates the folder is not worth searching further.
constexpr int kMaxNumber = 100000;

enum class ETake { Taken, Chosen, Failed };

bool IsTaken(const std::wstring& candidate, bool folderKind, const std::set<std::wstring>& reserved) {
  // A name already handed out counts as taken before the disk is consulted; a name that cannot be
  // converted to a path counts as free.
  if (reserved.count(candidate)) return true;
  auto path = platform::ToPath(candidate);
  if (!path) return false;
  std::error_code ec;
  if (folderKind) return std::filesystem::is_directory(*path, ec);
  // symlink_status: a dangling link still holds its name and blocks an exclusive create.
  return std::filesystem::exists(std::filesystem::symlink_status(*path, ec));
}

// Walks the candidates of the naming rule until `take` chooses one or fails.
std::wstring ChooseName(const std::wstring& folder, const std::wstring& fileName, int kind,
                        const std::function<ETake(const std::wstring&)>& take) {
  std::wstring base = folder;
  if (base.empty() || base.back() != L'/') base += L'/';
  // For example, folder "/out", "report.pdf" and kind PowerPoint give "/out/report.pptx", then
  // "/out/report(1).pptx"; a name under four characters contributes nothing.
  base += fileName.substr(0, fileName.size() >= 4 ? fileName.size() - 4 : 0);
  const std::wstring extension = GetKindExtension(kind);
  std::wstring candidate = base + extension;
  // The plain name plus "(1)" to "(100000)" are tried, 100001 candidates, before giving up.
  for (int n = 1; n <= kMaxNumber + 1; ++n) {
    switch (take(candidate)) {
      case ETake::Chosen: return candidate;
      case ETake::Failed: return L"";
      case ETake::Taken: break;
    }
    candidate = base + L"(" + std::to_wstring(n) + L")" + extension;
  }
  return L"";
}

// One exclusive create of `candidate`: an empty file, or a folder for the folder kinds.
ETake CreateExclusively(const std::wstring& candidate, bool folderKind, std::wstring& error) {
  auto path = platform::ToPath(candidate);
  if (!path) {
    error = L"The output name cannot be used: " + candidate;
    return ETake::Failed;
  }
  // O_EXCL makes the create fail if anything holds the name, and O_NOFOLLOW keeps it from
  // following a link there.
  const int result = folderKind ? ::mkdir(path->c_str(), 0777)
                                : ::open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (result < 0) {
    // Only an existing name moves on to the next candidate; any other error stops the whole search
    // with its reason.
    if (errno == EEXIST) return ETake::Taken;
    error = L"Cannot create the output file in the output folder: " + platform::Utf8ToWide(std::strerror(errno));
    return ETake::Failed;
  }
  if (!folderKind) {
    ::close(result);
    // Only the empty file is registered; a reserved folder is not.
    platform::RegisterLeftover(*path, platform::ELeftover::EmptyFile);
  }
  return ETake::Chosen;
}

}  // namespace

std::wstring MakeUniqueOutputPath(const std::wstring& folder, const std::wstring& fileName, int kind,
                                  const std::set<std::wstring>& reserved) {
  const bool folderKind = IsFolderKind(kind);
  std::wstring chosen = ChooseName(folder, fileName, kind, [&](const std::wstring& candidate) {
    return IsTaken(candidate, folderKind, reserved) ? ETake::Taken : ETake::Chosen;
  });
  // A plain file holding the chosen folder name makes create_directory fail, and the result is
  // then empty.
  if (folderKind && !chosen.empty()) {
    auto path = platform::ToPath(chosen);
    std::error_code ec;
    if (!path || !std::filesystem::create_directory(*path, ec)) return L"";
  }
  return chosen;
}

std::wstring ReserveOutputPath(const std::wstring& folder, const std::wstring& fileName, int kind,
                               std::wstring& error) {
  // Clearing first lets an empty result with no error mean every candidate was taken.
  error.clear();
  const bool folderKind = IsFolderKind(kind);
  std::wstring chosen = ChooseName(folder, fileName, kind, [&](const std::wstring& candidate) {
    return CreateExclusively(candidate, folderKind, error);
  });
  if (chosen.empty() && error.empty()) error = L"No free output name is left in the output folder.";
  return chosen;
}

void ReleaseOutputPath(const std::wstring& outputPath) {
  auto path = platform::ToPath(outputPath);
  if (!path) return;
  platform::RemoveEmptyFile(*path);
  platform::UnregisterLeftover(*path);
}
