#pragma once
// CStagedFile: an output written under a temporary name in its own folder and moved over
// its final name only once complete, so the final name never shows a partial file. The
// temporary file is made when the output is begun, which also proves early that the
// folder takes new files. One instance stages one output at a time.

#include <filesystem>

namespace platform {

class CStagedFile {
 public:
  CStagedFile() = default;
  // Discards a temporary file that was never committed.
  ~CStagedFile();
  CStagedFile(const CStagedFile&) = delete;
  CStagedFile& operator=(const CStagedFile&) = delete;

  // Discards any earlier temporary file and creates an empty one beside `finalPath`.
  // Returns 0, or the errno of the failed create (the folder is missing or read-only, ...).
  int Create(const std::filesystem::path& finalPath);

  // Moves the temporary file over the final name. The final name must be free or hold an
  // empty regular file (the name reserved for the job); anything else is kept and the
  // commit fails with EEXIST. Returns 0 or an errno; a failed commit discards.
  int Commit();

  // Removes the temporary file, if any.
  void Discard();

  bool IsCreated() const { return !m_tempPath.empty(); }
  const std::filesystem::path& TempPath() const { return m_tempPath; }
  const std::filesystem::path& FinalPath() const { return m_finalPath; }

 private:
  std::filesystem::path m_tempPath;   // the temporary file; empty when none is staged
  std::filesystem::path m_finalPath;  // the name the output takes when complete
};

}  // namespace platform
