#pragma once
// COutputNamer: hands out unique output paths in one folder to jobs that may run at once,
// in this process or in others. Each name is reserved on disk (an empty file created
// exclusively) from the moment its job is built until its output replaces it.

#include <string>

class COutputNamer {
 public:
  explicit COutputNamer(std::wstring folder) : m_strFolder(std::move(folder)) {}
  COutputNamer(const COutputNamer&) = delete;
  COutputNamer& operator=(const COutputNamer&) = delete;

  // Reserves and returns the output path for the PDF at `inputPath` in output kind `kind`;
  // empty, with the reason in `error`, when the folder takes no new file or no name is
  // free. A name that does not end in ".pdf" (any case) keeps all its characters in the
  // base, so "notes" gives "notes.txt".
  std::wstring Reserve(const std::wstring& inputPath, int kind, std::wstring& error);

  // Gives a reserved name back once its job has ended; the reservation goes if nothing
  // was written to it.
  void Release(const std::wstring& outputPath);

 private:
  std::wstring m_strFolder;  // the output folder as given
};
