#include "cli/OutputNamer.h"

#include <cwctype>

#include "driver/OutputPath.h"

namespace {

bool EndsInPdf(const std::wstring& name) {
  if (name.size() < 4) return false;
  std::wstring tail = name.substr(name.size() - 4);
  for (auto& c : tail) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return tail == L".pdf";
}

}  // namespace

std::wstring COutputNamer::Reserve(const std::wstring& inputPath, int kind, std::wstring& error) {
  const size_t slash = inputPath.find_last_of(L'/');
  std::wstring fileName = slash == std::wstring::npos ? inputPath : inputPath.substr(slash + 1);
  // The naming rule drops the last four characters, which are ".pdf" for every file the
  // desktop program admits; any other name is kept whole.
  if (!EndsInPdf(fileName)) fileName += L".pdf";
  return ReserveOutputPath(m_strFolder, fileName, kind, error);
}

void COutputNamer::Release(const std::wstring& outputPath) { ReleaseOutputPath(outputPath); }
