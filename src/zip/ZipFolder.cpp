#include "zip/ZipFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/Strings.h"
#include "zip/ZipWriter.h"

namespace {

struct CDirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, CDirCloser>;

// One walk of a tree into an archive.
struct CTreeWalk {
  CZipWriter& m_writer;           // the archive
  std::filesystem::path m_root;   // the packed folder
  EFolderEntries m_folders;       // whether sub-folders get entries

  int WalkFolder(const std::filesystem::path& relPath, const std::wstring& relName);
  // One listed child: walked when it is a real folder, added when it is a file or a link to
  // one (AddFile refuses a link to anything but a regular file). Symbolic links to folders
  // are not followed, since a link to an ancestor would make the walk endless.
  int AddChild(const std::filesystem::path& relPath, const std::wstring& relName);
};

int CTreeWalk::WalkFolder(const std::filesystem::path& relPath, const std::wstring& relName) {
  if (!relName.empty() && m_folders == EFolderEntries::Write)
    if (int status = m_writer.AddFolder(relName)) return status;
  DirHandle dir(::opendir((m_root / relPath).c_str()));
  if (!dir) return kZipErrorList;
  for (;;) {
    errno = 0;
    const dirent* item = ::readdir(dir.get());
    if (!item) return errno == 0 ? kZipOk : kZipErrorList;
    const std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    // Entry names join with '\' like the paths they were designed for; the writer turns it into '/'.
    const std::wstring wideName = platform::FromPath(std::filesystem::path(name));
    const std::wstring childName = relName.empty() ? wideName : relName + L'\\' + wideName;
    if (int status = AddChild(relPath / name, childName)) return status;
  }
}

int CTreeWalk::AddChild(const std::filesystem::path& relPath, const std::wstring& relName) {
  struct stat st {};
  const std::filesystem::path full = m_root / relPath;
  if (::lstat(full.c_str(), &st) != 0) return kZipErrorList;
  if (S_ISDIR(st.st_mode)) return WalkFolder(relPath, relName);
  if (S_ISREG(st.st_mode)) return m_writer.AddFileFromPath(relName, full);
  if (S_ISLNK(st.st_mode)) {
    struct stat target {};
    if (::stat(full.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) return kZipErrorList;
    return m_writer.AddFileFromPath(relName, full);
  }
  return kZipErrorList;
}

int PackFolder(const std::wstring& archivePath, const std::wstring& folderPath, EFolderEntries folders) {
  std::optional<std::filesystem::path> archive = platform::ToPath(archivePath);
  if (!archive) return kZipErrorCreate;
  if (::unlink(archive->c_str()) != 0 && errno != ENOENT) return errno;
  CZipWriter writer;
  if (int status = writer.Create(archivePath)) return status;
  std::optional<std::filesystem::path> folder = platform::ToPath(folderPath);
  const int status = folder ? AddFolderTree(writer, *folder, folders) : kZipErrorList;
  // An archive that lacks part of the tree is no package: it is removed, not closed.
  if (status != kZipOk) {
    writer.Discard();
    return status;
  }
  return writer.Close();
}

}  // namespace

int AddFolderTree(CZipWriter& writer, const std::filesystem::path& folder, EFolderEntries folders) {
  return CTreeWalk{writer, folder, folders}.WalkFolder(std::filesystem::path(), std::wstring());
}

int ZipFolder(const std::wstring& archivePath, const std::wstring& folderPath) {
  return PackFolder(archivePath, folderPath, EFolderEntries::Write);
}

int ZipFolderFiles(const std::wstring& archivePath, const std::wstring& folderPath) {
  return PackFolder(archivePath, folderPath, EFolderEntries::Skip);
}
