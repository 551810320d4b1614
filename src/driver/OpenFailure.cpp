/*
 * Maps a document open result code to a user-facing reason in one of three wordings, from a single
 * table with one row per code. For the checked wording, an unreadable file is looked at on disk so
 * a missing file or a folder is named as such.
 */
#include "driver/OpenFailure.h"

#include <filesystem>
#include <system_error>

#include "pdf/MuInterface.h"
#include "platform/Strings.h"

namespace {

struct COpenFailureText {
  int m_nCode;
  const wchar_t* m_pszJob;
  const wchar_t* m_pszChecked;
  const wchar_t* m_pszListing;
};

// The last row answers every code not listed before it.
constexpr COpenFailureText kTexts[] = {
    {OPEN_NO_CONTEXT, L"The PDF engine could not be started.", L"The PDF engine could not be started.",
     L"the PDF engine could not be started"},
    {OPEN_CANNOT_READ, L"The file cannot be opened for reading.", L"The file cannot be opened for reading.",
     L"cannot be opened for reading"},
    {OPEN_BAD_PATH, L"The file's path is too long or cannot be converted.",
     L"The file's path is too long or cannot be converted.", L"the path is too long or cannot be converted"},
    {OPEN_NEEDS_PASSWORD, L"The file needs a password, or the password is wrong.",
     L"The password does not open the file.", L"wrong password"},
    {OPEN_ENGINE_ERROR, L"The file is not a PDF or is damaged.", L"The file is not a PDF or is damaged.",
     L"not a PDF or damaged"},
};

// A file that cannot be read is often not there at all, or a folder.
const wchar_t* CheckedUnreadable(const std::wstring& path) {
  std::error_code ec;
  auto fsPath = platform::ToPath(path);
  // With an error code passed, exists reports false when the check itself fails, which is then
  // worded as a missing file; an unconvertible path gives no refinement.
  if (fsPath && !std::filesystem::exists(*fsPath, ec)) return L"The file does not exist.";
  if (fsPath && std::filesystem::is_directory(*fsPath, ec)) return L"It is a folder, not a PDF file.";
  return nullptr;
}

}  // namespace

std::wstring DescribeOpenFailure(int code, EOpenFailureWording wording, const std::wstring& path) {
  // Starting at the last row makes it the answer for any unlisted code; the loop keeps the last
  // matching row.
  const COpenFailureText* row = &kTexts[std::size(kTexts) - 1];
  for (const auto& text : kTexts)
    if (text.m_nCode == code) row = &text;
  switch (wording) {
    case EOpenFailureWording::Job:
      return row->m_pszJob;
    case EOpenFailureWording::Checked:
      if (code == OPEN_CANNOT_READ)
        if (const wchar_t* refined = CheckedUnreadable(path)) return refined;
      return row->m_pszChecked;
    case EOpenFailureWording::Listing:
      // The listing wording, and any wording value not handled above, falls through to the short
      // phrase.
      break;
  }
  return row->m_pszListing;
}
