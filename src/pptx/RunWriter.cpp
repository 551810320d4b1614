#include "pptx/RunWriter.h"

#include <algorithm>
#include <cmath>

#include "model/LayoutTree.h"
#include "model/TextPage.h"
#include "platform/MeasureText.h"
#include "pptx/Hyperlink.h"
#include "pptx/XmlText.h"

namespace {

// A gap is never wider than the page; this only guards against a font that reports a
// space width close to zero.
constexpr int kMaxSpaces = 4096;

int SpacesFor(double gap, double unit) {
  if (!(unit > 0)) return 0;
  return static_cast<int>(std::clamp<int64_t>(TruncateToInt64(gap / unit), 0, kMaxSpaces));
}

bool MeasureSpace(MeasureTextFn measure, const std::wstring& font, const nsPDFData::CTextWord& word, float& width) {
  float height = 0;
  return measure(L" ", font, static_cast<float>(word.m_dFontSize), word.m_bBold, word.m_bItalic, width, height);
}

// Han, kana, Hangul and the full-width forms: text a client draws with the run's East Asian
// font, which therefore names the family as well.
bool HoldsEastAsianText(const std::wstring& text) {
  return std::any_of(text.begin(), text.end(), [](wchar_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
  });
}

// The run attributes that follow the size: weight, slant and a raised or lowered baseline.
std::wstring StyleAttributes(const nsPDFData::CTextWord& style) {
  std::wstring out;
  if (style.m_bBold) out += L" b=\"1\"";
  if (style.m_bItalic) out += L" i=\"1\"";
  if (style.m_nBaseline != 0) out += L" baseline=\"" + RangedText(style.m_nBaseline, kBaselineRange) + L"\"";
  return out;
}

}  // namespace

double SpaceUnit(const nsPDFData::CTextWord& word) {
  const MeasureTextFn measure = GetMeasureHook().m_pfnMeasure.load();
  float width = 0;
  const bool measured = measure && (MeasureSpace(measure, word.m_strFontName, word, width) ||
                                    MeasureSpace(measure, word.m_strFontFace, word, width));
  if (!measured || !std::isfinite(width) || std::fabs(width) < 1e-13) return word.m_dFontSize * 0.2;
  return width * 0.4;
}

int ColumnSpaceCount(double gap, double unit) {
  const int n = SpacesFor(std::max(gap, 0.0), unit);
  if (n == 2 || n == 3) return 1;
  return n >= 4 ? n / 2 : n;
}

int FloatSpaceCount(const nsPDFData::CTextWord& previous, const nsPDFData::CTextWord& word, int angle, double unit) {
  switch (angle) {
    case 0: return SpacesFor(word.m_fX - (previous.m_fX + previous.m_fWidth), unit);
    case 90: return SpacesFor(previous.m_fY - (word.m_fY + word.m_fHeight), unit);
    case 180: return SpacesFor(previous.m_fX - (word.m_fX + word.m_fWidth), unit);
    case 270: return SpacesFor(word.m_fY - (previous.m_fY + previous.m_fHeight), unit);
    default: return 1;
  }
}

std::wstring CRunWriter::WriteLineRuns(const nsPDFData::CTextLine& line, bool floating, int angle) {
  std::wstring out;
  const nsPDFData::CTextWord* previous = nullptr;
  for (const nsPDFData::CTextWord& word : nsPDFData::Words(line)) {
    if (previous) {
      const int count = floating
                            ? FloatSpaceCount(*previous, word, angle, SpaceUnit(*previous))
                            : ColumnSpaceCount(word.m_fX - (previous->m_fX + previous->m_fWidth), SpaceUnit(*previous));
      out += SpaceRun(*previous, count);
    }
    out += WordRun(word);
    previous = &word;
  }
  return out;
}

// A linked word's relationship is appended as its run is written, so relationship ids
// follow the order of the runs on the slide; space runs never carry the link.
std::wstring CRunWriter::WordRun(const nsPDFData::CTextWord& word) {
  return Run(word, EscapeXmlText(word.m_strText), AddHyperlink(m_rels, word.m_nLinkType, word.m_strLinkTarget));
}

std::wstring CRunWriter::SpaceRun(const nsPDFData::CTextWord& previous, int count) {
  return Run(previous, std::wstring(static_cast<size_t>(count), L' '), std::wstring());
}

std::wstring CRunWriter::Run(const nsPDFData::CTextWord& style, const std::wstring& text, const std::wstring& linkXml) {
  const std::wstring font = EscapeXmlAttribute(style.m_strFontName);
  std::wstring out = L"\n\t\t\t\t\t\t<a:r>\n\t\t\t\t\t\t\t<a:rPr lang=\"en-US\" altLang=\"zh-CN\" sz=\"";
  out += m_scale.FontSizeText(style.m_dFontSize);
  out += L"\"" + StyleAttributes(style) + L" dirty=\"0\" smtClean=\"0\">\n\t\t\t\t\t\t\t\t<a:solidFill>\n\t\t\t\t\t\t\t\t\t<a:srgbClr val=\"";
  out += FormatColor(style.m_dRed * 255, style.m_dGreen * 255, style.m_dBlue * 255);
  out += L"\"/>\n\t\t\t\t\t\t\t\t</a:solidFill>\n\t\t\t\t\t\t\t\t<a:latin typeface=\"" + font;
  out += L"\" charset=\"0\"/>";
  if (HoldsEastAsianText(text)) out += L"\n\t\t\t\t\t\t\t\t<a:ea typeface=\"" + font + L"\"/>";
  out += L"\n\t\t\t\t\t\t\t\t<a:cs typeface=\"" + font + L"\" charset=\"0\"/>";
  if (!linkXml.empty()) out += L"\n\t\t\t\t\t\t\t\t" + linkXml;
  out += L"\n\t\t\t\t\t\t\t</a:rPr>\n\t\t\t\t\t\t\t<a:t>" + text + L"</a:t>\n\t\t\t\t\t\t</a:r>";
  return out;
}
