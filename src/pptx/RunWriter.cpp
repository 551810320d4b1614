#include "pptx/RunWriter.h"

#include <algorithm>
#include <cmath>

#include "model/LayoutTree.h"
#include "model/TextPage.h"
#include "platform/MeasureText.h"
#include "pptx/Hyperlink.h"
#include "pptx/XmlOut.h"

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
bool HoldsEastAsianText(std::wstring_view text) {
  return std::any_of(text.begin(), text.end(), [](wchar_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
  });
}

// The run attributes that follow the size: weight, slant and a raised or lowered baseline.
void AppendStyleAttributes(CXmlOut& out, const nsPDFData::CTextWord& style) {
  if (style.m_bBold) out.Append(" b=\"1\"");
  if (style.m_bItalic) out.Append(" i=\"1\"");
  if (style.m_nBaseline != 0) {
    out.Append(" baseline=\"");
    out.AppendRanged(style.m_nBaseline, kBaselineRange);
    out.Append("\"");
  }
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

void CRunWriter::WriteLineRuns(const nsPDFData::CTextLine& line, bool floating, int angle) {
  const nsPDFData::CTextWord* previous = nullptr;
  for (const nsPDFData::CTextWord& word : nsPDFData::Words(line)) {
    if (previous) {
      const int count = floating
                            ? FloatSpaceCount(*previous, word, angle, SpaceUnit(*previous))
                            : ColumnSpaceCount(word.m_fX - (previous->m_fX + previous->m_fWidth), SpaceUnit(*previous));
      SpaceRun(*previous, count);
    }
    WordRun(word);
    previous = &word;
  }
}

// A linked word's relationship is appended as its run is written, so relationship ids
// follow the order of the runs on the slide; space runs never carry the link.
void CRunWriter::WordRun(const nsPDFData::CTextWord& word) {
  OpenRun(word, HoldsEastAsianText(word.m_strText));
  AddHyperlink(m_out, 8, m_rels, word.m_nLinkType, word.m_strLinkTarget);
  StartRunText();
  m_out.AppendEscapedText(word.m_strText);
  CloseRun();
}

void CRunWriter::SpaceRun(const nsPDFData::CTextWord& previous, int count) {
  OpenRun(previous, false);
  StartRunText();
  m_out.AppendSpaces(count);
  CloseRun();
}

void CRunWriter::OpenRun(const nsPDFData::CTextWord& style, bool eastAsianText) {
  m_out.Append("\n\t\t\t\t\t\t<a:r>\n\t\t\t\t\t\t\t<a:rPr lang=\"en-US\" altLang=\"zh-CN\" sz=\"");
  m_out.AppendInt(m_scale.FontSize(style.m_dFontSize));
  m_out.Append("\"");
  AppendStyleAttributes(m_out, style);
  m_out.Append(" dirty=\"0\" smtClean=\"0\">\n\t\t\t\t\t\t\t\t<a:solidFill>\n\t\t\t\t\t\t\t\t\t<a:srgbClr val=\"");
  m_out.AppendColor(style.m_dRed * 255, style.m_dGreen * 255, style.m_dBlue * 255);
  m_out.Append("\"/>\n\t\t\t\t\t\t\t\t</a:solidFill>\n\t\t\t\t\t\t\t\t<a:latin typeface=\"");
  m_out.AppendEscapedAttribute(style.m_strFontName);
  m_out.Append("\" charset=\"0\"/>");
  if (eastAsianText) {
    m_out.Append("\n\t\t\t\t\t\t\t\t<a:ea typeface=\"");
    m_out.AppendEscapedAttribute(style.m_strFontName);
    m_out.Append("\"/>");
  }
  m_out.Append("\n\t\t\t\t\t\t\t\t<a:cs typeface=\"");
  m_out.AppendEscapedAttribute(style.m_strFontName);
  m_out.Append("\" charset=\"0\"/>");
}

void CRunWriter::StartRunText() { m_out.Append("\n\t\t\t\t\t\t\t</a:rPr>\n\t\t\t\t\t\t\t<a:t>"); }

void CRunWriter::CloseRun() { m_out.Append("</a:t>\n\t\t\t\t\t\t</a:r>"); }
