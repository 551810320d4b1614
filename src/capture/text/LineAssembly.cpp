/*
 * Converts the captured spans of a page into the page model's words, lines and floating records.
 * AssembleLines hands each captured line to AssembleLine, which makes one word per on-page span
 * through MakeWord. Words at a vertical angle go into one floating record for that line, and a
 * much taller first word goes into a drop-capital record. The remaining words are wrapped in a
 * block, column and line with one shared box, and MarkScripts then tags the raised and lowered
 * ones. Styles are shared across spans, so SetStyleNames writes the font names into a style once
 * and later words reuse them.
 */
#include "capture/text/LineAssembly.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "capture/CaptureParameters.h"
#include "capture/text/FontMap.h"
#include "model/LayoutTree.h"
#include "model/TextPage.h"
#include "pdf/PageGuard.h"
#include "platform/Strings.h"

namespace capture {

namespace {

using nsPDFData::CFloatText;
using nsPDFData::CTextLine;
using nsPDFData::CTextWord;

// A Unicode value as a character of the word; values no text can hold become U+FFFD.
wchar_t ToWideChar(int32_t unicode) {
  if (unicode < 0 || unicode > 0x10FFFF || (unicode >= 0xD800 && unicode <= 0xDFFF)) return 0xFFFD;
  return static_cast<wchar_t>(unicode);
}

// Sets the names the words of `style` take, once per style.
void SetStyleNames(TextStyle& style, const CFontMap* fontMap) {
  // Later words of the same style return here. The mapped name and face stay stored as pointers
  // into the map and are copied into each word.
  if (style.m_bNamesSet) return;
  style.m_strWideFontName = platform::Utf8ToWide(style.m_strFontName);
  if (fontMap) {
    style.m_pMappedName = &fontMap->MapFontName(style.m_strWideFontName, style.m_traits.m_eKind);
    style.m_pMappedFace = &fontMap->MapFontFace(*style.m_pMappedName);
  }
  style.m_bNamesSet = true;
}

CTextWord* MakeWord(const TextSpan& span, const CFontMap* fontMap) {
  TextStyle& style = *span.m_pStyle;
  SetStyleNames(style, fontMap);
  auto* word = new CTextWord;
  word->m_strText.reserve(span.m_vecChars.size());
  for (const auto& c : span.m_vecChars) word->m_strText += ToWideChar(c.m_nUnicode);
  word->m_fX = span.m_box.x0;
  word->m_fY = span.m_box.y0;
  word->m_fWidth = span.m_box.x1 - span.m_box.x0;
  word->m_fHeight = span.m_box.y1 - span.m_box.y0;
  if (style.m_pMappedName) {
    word->m_strFontName = *style.m_pMappedName;
    word->m_strFontFace = *style.m_pMappedFace;
  } else {
    word->m_strFontName = style.m_strWideFontName;
  }
  word->m_dFontSize = std::max(kMinWordFontSize, static_cast<double>(style.m_fSize));
  word->m_dRed = std::clamp(style.m_dRed, 0.0, 255.0);
  word->m_dGreen = std::clamp(style.m_dGreen, 0.0, 255.0);
  word->m_dBlue = std::clamp(style.m_dBlue, 0.0, 255.0);
  word->m_dAlpha = 255.0;
  word->m_nOrder = span.m_nOrder;
  word->m_bBold = style.m_traits.m_bBold;
  word->m_bItalic = style.m_traits.m_bItalic;
  return word;
}

// The rotation of a style's transform in whole degrees, 0 to 359, measured clockwise.
int AngleOf(const TextStyle& style) {
  const float a = style.m_afTransform[0];
  const float b = -style.m_afTransform[1];
  const float c = -style.m_afTransform[2];
  const float d = style.m_afTransform[3];
  const float ac = std::sqrt(a * a + c * c);
  const float bd = std::sqrt(b * b + d * d);
  const float cosine = ac > 0 ? std::clamp(a / ac, -1.0f, 1.0f) : 1.0f;
  const float sine = bd > 0 ? b / bd : 0.0f;
  const float theta = sine >= 0 ? std::acos(cosine) : 6.2831855f - std::acos(cosine);
  // Identity transform: cosine 1, sine 0, theta 0, angle 360, wrapped to 0. For a style transform
  // {0,1,-1,0}, b becomes -1 and c becomes 1, so cosine is 0 and sine is -1. Theta is then three
  // quarters of a turn and the angle comes to 360 - 270 = 90.
  int angle = static_cast<int>(360.0f - theta / 6.2831855f * 360.0f);
  if (angle >= 360) angle -= 360;
  return angle;
}

bool IsVertical(int angle) {
  return std::abs(angle - 90) < kVerticalAngleTolerance || std::abs(angle - 270) < kVerticalAngleTolerance;
}

bool SpanIsOnPage(const TextSpan& span, const nsPDFData::CTextPage& page) {
  // Blank spans carry order -1 and are dropped here, so every word gets a non-negative order. A
  // span must also reach into the rectangle from 0 to the page's width and height.
  return span.m_nOrder >= 0 && span.m_box.x1 >= 0 && span.m_box.y1 >= 0 && span.m_box.x0 <= page.m_fWidth &&
         span.m_box.y0 <= page.m_fHeight;
}

void SetBoxToWords(nsPDFData::CTextBase& target, const CTextLine& line) {
  Rect box;
  bool set = false;
  for (const auto* word : line.m_lstTextWords)
    UnionRect(box, Rect{word->m_fX, word->m_fY, word->m_fX + word->m_fWidth, word->m_fY + word->m_fHeight}, set);
  target.m_fX = box.x0;
  target.m_fY = box.y0;
  target.m_fWidth = box.x1 - box.x0;
  target.m_fHeight = box.y1 - box.y0;
}

void CopyBox(const nsPDFData::CTextBase& from, nsPDFData::CTextBase& to) {
  to.m_fX = from.m_fX;
  to.m_fY = from.m_fY;
  to.m_fWidth = from.m_fWidth;
  to.m_fHeight = from.m_fHeight;
}

// A floating record's box is its line's box.
void SetRecordBox(CFloatText& record) {
  record.m_fX = record.m_pLine->m_fX;
  record.m_fY = record.m_pLine->m_fY;
  record.m_fWidth = record.m_pLine->m_fWidth;
  record.m_fHeight = record.m_pLine->m_fHeight;
}

CFloatText* NewFloatText(CTextLine* line, const float transform[6]) {
  auto* record = new CFloatText;
  record->m_pLine = line;
  std::copy(transform, transform + 6, record->m_afTransform);
  return record;
}

// Marks the words of `line` that are raised or lowered against its largest words and
// smaller than them: footnote markers, exponents, chemical formulas.
void MarkScripts(CTextLine& line) {
  double mainSize = 0;
  for (const CTextWord& word : nsPDFData::Words(line)) mainSize = std::max(mainSize, word.m_dFontSize);
  float mainTop = 0, mainBottom = 0;
  bool mainSet = false;
  for (const CTextWord& word : nsPDFData::Words(line)) {
    // Main words are those larger than kScriptSizeRatio times the largest size. Their joint top
    // and bottom form the reference band.
    if (word.m_dFontSize <= kScriptSizeRatio * mainSize) continue;
    mainTop = mainSet ? std::min(mainTop, word.m_fY) : word.m_fY;
    mainBottom = mainSet ? std::max(mainBottom, word.m_fY + word.m_fHeight) : word.m_fY + word.m_fHeight;
    mainSet = true;
  }
  const float shift = kScriptShift * (mainBottom - mainTop);
  for (CTextWord& word : nsPDFData::Words(line)) {
    if (!mainSet || word.m_dFontSize > kScriptSizeRatio * mainSize) continue;
    // Y grows downward in these boxes. A smaller word whose bottom sits above mainBottom - shift
    // is raised. One whose top lies below mainTop + shift and whose bottom passes mainBottom is
    // lowered. With a main band from 100 to 112, shift is kScriptShift * 12.
    if (word.m_fY + word.m_fHeight < mainBottom - shift)
      word.m_nBaseline = kSuperscriptBaseline;
    else if (word.m_fY > mainTop + shift && word.m_fY + word.m_fHeight > mainBottom)
      word.m_nBaseline = kSubscriptBaseline;
  }
}

void AssembleLine(nsPDFData::CTextPage& page, const SpanLine& spanLine, const CFontMap* fontMap) {
  auto* line = new CTextLine;
  line->m_bColumn = 0;
  line->m_nOrder = -1;
  bool firstWordCheck = true;
  CFloatText* vertical = nullptr;
  for (const auto& span : spanLine.m_vecSpans) {
    if (!SpanIsOnPage(span, page)) continue;
    CTextWord* word = MakeWord(span, fontMap);
    // Charged before the word is placed, whichever list takes it.
    CPageGuard::ChargePageModel(sizeof(CTextWord) + word->m_strText.size() * sizeof(wchar_t));
    // The line takes the order of its first on-page word, even a word that goes to the vertical
    // record.
    if (line->m_nOrder < 0) line->m_nOrder = word->m_nOrder;
    const TextStyle& style = *span.m_pStyle;
    if (IsVertical(AngleOf(style))) {
      // One vertical record per captured line, created by its first vertical word with b and c
      // negated as in AngleOf. Its box is set after the loop, once all its words are in.
      if (!vertical) {
        const float* t = style.m_afTransform;
        const float transform[6] = {t[0], -t[1], -t[2], t[3], t[4], t[5]};
        vertical = NewFloatText(new CTextLine, transform);
        page.m_vecFloatTexts.push_back(vertical);
      }
      vertical->m_pLine->m_lstTextWords.push_back(word);
      continue;
    }
    // Runs once, when the second horizontal word arrives. If the first word is taller than
    // kDropCapitalHeightRatio times this one, splice moves it into a floating line of its own and
    // this word starts the line anew.
    if (firstWordCheck && line->m_lstTextWords.size() == 1) {
      auto* first = static_cast<CTextWord*>(line->m_lstTextWords.front());
      if (word->m_fHeight * kDropCapitalHeightRatio < first->m_fHeight) {
        auto* capital = new CTextLine;
        CopyBox(*first, *capital);
        capital->m_lstTextWords.splice(capital->m_lstTextWords.end(), line->m_lstTextWords);
        const float identity[6] = {1, 0, 0, 1, 1, 1};
        CFloatText* record = NewFloatText(capital, identity);
        SetRecordBox(*record);
        page.m_vecFloatTexts.push_back(record);
      }
      firstWordCheck = false;
    }
    line->m_lstTextWords.push_back(word);
  }
  if (vertical) {
    SetBoxToWords(*vertical->m_pLine, *vertical->m_pLine);
    SetRecordBox(*vertical);
  }
  // All words went to floating records, which are already on the page, so only the empty line is
  // freed.
  if (line->m_lstTextWords.empty()) {
    delete line;
    return;
  }
  SetBoxToWords(*line, *line);
  MarkScripts(*line);
  // Each captured line becomes its own block, holding one column that holds the one line; all
  // three share the line's box.
  auto* column = new CTextLine;
  CopyBox(*line, *column);
  column->m_lstTextLines.push_back(line);
  auto* block = new CTextLine;
  block->m_bColumn = 0;
  CopyBox(*line, *block);
  block->m_lstTextLines.push_back(column);
  page.m_lstTextLines.push_back(block);
}

}  // namespace

void AssembleLines(nsPDFData::CTextPage& page, const SpanPage& spans, const CFontMap* fontMap) {
  for (const auto& block : spans.m_vecBlocks)
    for (const auto& line : block.m_vecLines) AssembleLine(page, line, fontMap);
}

}  // namespace capture
