#pragma once
// File operations on the package work folder: writing one part, copying the template
// tree into the folder, deleting a folder tree.

#include <filesystem>
#include <string_view>

// Writes the bytes of a part (UTF-8, as built) to `path` in one piece, replacing an
// existing file. Returns false, writing nothing, when there are no bytes, and false when
// the file cannot be opened or fully written (a partly written file is then removed).
bool WritePartFile(const std::filesystem::path& path, std::string_view bytes);

// Copies every file and folder below `source` into `target` (which must exist), overwriting
// files; a file named exactly "temp.rels" is stored as ".rels", because a file of that name
// cannot travel in the source tree. Returns false when the source cannot be listed or any
// entry cannot be copied; the target then holds a partial copy.
bool CopyTemplateTree(const std::filesystem::path& source, const std::filesystem::path& target);

// Deletes the folder and everything below it; symbolic links are removed, never followed.
// A missing folder is no error; other errors are ignored. Never fails.
void DeleteFolderTree(const std::filesystem::path& path);
