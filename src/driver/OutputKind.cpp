/*
 * Holds one table row per output kind, giving its display name, extension and whether its output
 * is a folder. It also derives the page capture options for a kind; unknown codes get empty
 * strings and are not folder kinds.
 */
#include "driver/OutputKind.h"

#include <array>

#include "layout/LayoutAnalysis.h"

namespace {

struct KindRow {
  int m_nKind;
  const wchar_t* m_pszName;
  const wchar_t* m_pszExtension;
  bool m_bFolder;
};

constexpr std::array<KindRow, 8> kKinds = {{
    {KIND_WORD, L"Word", L".docx", false},
    {KIND_POWERPOINT, L"PowerPoint", L".pptx", false},
    {KIND_EXCEL, L"Excel", L".xlsx", false},
    {KIND_CSV, L"CSV", L"", true},
    {KIND_TEXT, L"Text", L".txt", false},
    {KIND_EPUB, L"EPub", L".epub", false},
    {KIND_HTML, L"Html", L"", true},
    {KIND_IMAGE, L"Image", L"", true},
}};

const KindRow* FindKind(int kind) {
  for (const auto& row : kKinds)
    if (row.m_nKind == kind) return &row;
  return nullptr;
}

}  // namespace

std::wstring GetKindName(int kind) {
  const KindRow* row = FindKind(kind);
  return row ? row->m_pszName : L"";
}

std::wstring GetKindExtension(int kind) {
  const KindRow* row = FindKind(kind);
  return row ? row->m_pszExtension : L"";
}

bool IsFolderKind(int kind) {
  const KindRow* row = FindKind(kind);
  return row && row->m_bFolder;
}

CCaptureOptions CaptureOptionsForKind(int kind, int wordMode) {
  CCaptureOptions options;
  switch (kind) {
    case KIND_POWERPOINT:
    case KIND_EXCEL:
      options.m_fnAnalyzeLayout = AnalyzeSlideLayout;
      break;
    case KIND_TEXT:
      options.m_fnAnalyzeLayout = AnalyzeTextLayout;
      break;
    case KIND_WORD:
      // Other Word modes leave the layout analysis unset.
      if (wordMode == 1 || wordMode == 2) options.m_fnAnalyzeLayout = AnalyzeTextLayout;
      break;
    default:
      break;
  }
  // For example, Excel gets the slide analysis and graphics but no exported pictures, Text gets
  // the text analysis and pictures but no graphics, and Image gets neither analysis nor graphics.
  options.m_bRecordGraphics = kind != KIND_TEXT && kind != KIND_IMAGE;
  options.m_bExportPictures = kind != KIND_EXCEL && kind != KIND_CSV;
  return options;
}
