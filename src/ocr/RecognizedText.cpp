/*
 * Turns recognised lines into words and lines of the page model. SetLines first fixes each line's
 * point size, x-height and face, evening them out across the lines of one paragraph.
 * AppendRecognizedText then walks each line's words: it starts a new line at a wide gap, leaves
 * out weak, empty or already-present words, and builds each kept word with MakeWord. AppendLine
 * wraps each finished line in a column and a block, and every object made with new passes to the
 * page, which DropTextLayer empties again.
 */
#include "ocr/RecognizedText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "model/LayoutTree.h"
#include "model/TextPage.h"
#include "ocr/OcrParameters.h"
#include "ocr/WordStyle.h"
#include "pdf/PageGuard.h"
#include "platform/Strings.h"

namespace ocr {

namespace {

using nsPDFData::CTextLine;
using nsPDFData::CTextWord;

// The two families written as a word's font name, picked by its line's serif decision.
const wchar_t* const kSerifFamily = L"Times New Roman";
const wchar_t* const kSansFamily = L"Arial";

// Area clamps negative extents to zero, so the intersection of two disjoint boxes has area 0.
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float Area() const { return std::max(0.0f, x1 - x0) * std::max(0.0f, y1 - y0); }
};

Box BoxOf(const nsPDFData::CTextBase& node) {
  return Box{node.m_fX, node.m_fY, node.m_fX + node.m_fWidth, node.m_fY + node.m_fHeight};
}

// How a line is set: its size and face, decided once for all its words.
struct LineSetting {
  double m_dSize = 0;      // points
  bool m_bSerif = false;
  float m_fXHeight = 0;    // pixels
};

// The height of the line's ink from ascender top to descender bottom, pixels: the
// recogniser's row height, or from its words' boxes when it gave none.
float InkHeight(const CRecognizedLine& line) {
  // front() needs the line to hold at least one word; the fallback spans the highest word top to
  // the lowest word bottom.
  if (line.m_fRowHeight > 0) return line.m_fRowHeight;
  int top = line.m_vecWords.front().m_nTop, bottom = line.m_vecWords.front().m_nBottom;
  for (const auto& word : line.m_vecWords) {
    top = std::min(top, word.m_nTop);
    bottom = std::max(bottom, word.m_nBottom);
  }
  return static_cast<float>(bottom - top);
}

CPixelBox PixelBoxOf(const CRecognizedWord& word) {
  return CPixelBox{word.m_nLeft, word.m_nTop, word.m_nRight, word.m_nBottom};
}

// Whether the line's face is serif: the recogniser's word (when it told), else its strokes.
bool LineIsSerif(const CRecognizedLine& line, const CInkMask* ink, float xHeight) {
  // Majority vote among the words whose font the recogniser told; a tie, such as 2 serif of 4,
  // gives sans.
  int told = 0, serif = 0;
  for (const auto& word : line.m_vecWords) {
    if (!word.m_bFontKnown) continue;
    ++told;
    serif += word.m_bSerif ? 1 : 0;
  }
  if (told > 0) return 2 * serif > told;
  // With no told font and no ink mask the face falls back to sans.
  if (!ink) return false;
  CStrokes strokes;
  for (const auto& word : line.m_vecWords) MeasureStrokes(*ink, PixelBoxOf(word), word.m_fBaseline, xHeight, strokes);
  return LooksSerif(strokes);
}

bool WordIsBold(const CRecognizedWord& word, const CInkMask* ink, float xHeight) {
  if (word.m_bFontKnown) return word.m_bBold;
  if (!ink) return false;
  CStrokes strokes;
  MeasureStrokes(*ink, PixelBoxOf(word), word.m_fBaseline, xHeight, strokes);
  return LooksBold(strokes, xHeight);
}

// Rounds to the nearest multiple of kFontSizeStep and never goes below kMinRecognizedFontSize.
double RoundSize(double size) {
  return std::max(kMinRecognizedFontSize, std::round(size / kFontSizeStep) * kFontSizeStep);
}

// Sizes and faces of every line. A paragraph's lines of about one size share its median
// size, and its lines share the face most of them have.
std::vector<LineSetting> SetLines(const std::vector<CRecognizedLine>& lines, const CPageRaster& raster,
                                  const CInkMask* ink) {
  std::vector<LineSetting> settings(lines.size());
  std::map<int, std::vector<size_t>> paragraphs;
  for (size_t i = 0; i < lines.size(); ++i) {
    const CRecognizedLine& line = lines[i];
    LineSetting& setting = settings[i];
    // Ink height in pixels over kInkHeightPerEm gives the em in pixels, and dividing by pixels per
    // point gives points: 40 pixels with a ratio of 1.25 at 4 pixels a point give 8 points.
    setting.m_dSize = InkHeight(line) / kInkHeightPerEm / raster.m_fScale;
    // The row height spans descenders, x-height and ascenders; descenders are negative.
    setting.m_fXHeight = line.m_fRowHeight - line.m_fAscenders + line.m_fDescenders;
    // The negated test also catches NaN, so a missing or odd row height falls back to half the ink
    // height.
    if (!(setting.m_fXHeight > 0)) setting.m_fXHeight = 0.5f * InkHeight(line);
    setting.m_bSerif = LineIsSerif(line, ink, setting.m_fXHeight);
    // std::map keeps the paragraphs in ascending number, each holding its lines' indices in page
    // order.
    paragraphs[line.m_nParagraph].push_back(i);
  }
  for (const auto& [paragraph, members] : paragraphs) {
    std::vector<double> sizes;
    int serif = 0;
    for (size_t i : members) {
      sizes.push_back(settings[i].m_dSize);
      serif += settings[i].m_bSerif ? 1 : 0;
    }
    // Every paragraph has at least one member, so the index is valid; with an even count this
    // picks the upper of the two middle sizes.
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2), sizes.end());
    const double median = sizes[sizes.size() / 2];
    for (size_t i : members) {
      LineSetting& setting = settings[i];
      // Only lines within the tolerance take the median; an outlier, such as a heading in the
      // paragraph, keeps its own size, but every line is rounded.
      if (std::fabs(setting.m_dSize - median) < kParagraphSizeTolerance * median) setting.m_dSize = median;
      setting.m_dSize = RoundSize(setting.m_dSize);
      // The paragraph's vote replaces each line's own, with a tie giving sans.
      setting.m_bSerif = 2 * serif > static_cast<int>(members.size());
    }
  }
  return settings;
}

// The boxes of the words the page's text layer holds.
std::vector<Box> TextLayerBoxes(const nsPDFData::CTextPage& page) {
  // Collects words from every block, column and line, then from floating texts that hold a line.
  std::vector<Box> boxes;
  for (const CTextLine& block : nsPDFData::Blocks(page))
    for (const CTextLine& column : nsPDFData::Columns(block))
      for (const CTextLine& line : nsPDFData::Lines(column))
        for (const CTextWord& word : nsPDFData::Words(line)) boxes.push_back(BoxOf(word));
  for (const auto* floating : page.m_vecFloatTexts)
    if (floating->m_pLine)
      for (const CTextWord& word : nsPDFData::Words(*floating->m_pLine)) boxes.push_back(BoxOf(word));
  return boxes;
}

// Overlap is measured against the smaller of the two boxes, and a zero-area box never counts as
// overlapping.
bool OverlapsAny(const Box& box, const std::vector<Box>& others) {
  for (const Box& other : others) {
    const Box common{std::max(box.x0, other.x0), std::max(box.y0, other.y0), std::min(box.x1, other.x1),
                     std::min(box.y1, other.y1)};
    const float smaller = std::min(box.Area(), other.Area());
    if (smaller > 0 && common.Area() >= kTextLayerOverlap * smaller) return true;
  }
  return false;
}

CTextWord* MakeWord(const CRecognizedWord& recognized, const LineSetting& setting, const CPageRaster& raster,
                    const CInkMask* ink) {
  // The caller owns the word: it either deletes it or hands it to a line.
  auto* word = new CTextWord;
  word->m_strText = platform::Utf8ToWide(recognized.m_strText);
  const float ascender = setting.m_bSerif ? kSerifAscender : kSansAscender;
  const float descender = setting.m_bSerif ? kSerifDescender : kSansDescender;
  const float baseline = raster.ToPointY(recognized.m_fBaseline);
  const auto size = static_cast<float>(setting.m_dSize);
  word->m_fX = raster.ToPointX(static_cast<float>(recognized.m_nLeft));
  word->m_fWidth = raster.ToPointX(static_cast<float>(recognized.m_nRight)) - word->m_fX;
  // The box runs from the face's ascender above the baseline to its descender below, not around
  // the ink: at 10 points with an ascender of 0.9 and a descender of 0.2 it starts 9 points above
  // the baseline and is 11 points tall.
  word->m_fY = baseline - ascender * size;
  word->m_fHeight = (ascender + descender) * size;
  word->m_strFontName = setting.m_bSerif ? kSerifFamily : kSansFamily;
  word->m_dFontSize = setting.m_dSize;
  word->m_bBold = WordIsBold(recognized, ink, setting.m_fXHeight);
  // Italic is taken only from the recogniser; no stroke test exists for it.
  word->m_bItalic = recognized.m_bFontKnown && recognized.m_bItalic;
  double rgb[3];
  // SampleInkColour leaves black when the word shows too little contrast or reads as scanner
  // black.
  SampleInkColour(CRgbView{raster.m_vecRgb.data(), raster.m_nWidth, raster.m_nHeight}, PixelBoxOf(recognized), rgb);
  word->m_dRed = rgb[0];
  word->m_dGreen = rgb[1];
  word->m_dBlue = rgb[2];
  word->m_dAlpha = 255.0;
  word->m_bRecognized = true;
  word->m_fConfidence = recognized.m_fConfidence;
  return word;
}

// Unions the word boxes; a line with no words leaves the target with a zero box at the origin.
void SetBoxToWords(nsPDFData::CTextBase& target, const CTextLine& line) {
  Box box;
  bool set = false;
  for (const CTextWord& word : nsPDFData::Words(line)) {
    const Box wordBox = BoxOf(word);
    box = set ? Box{std::min(box.x0, wordBox.x0), std::min(box.y0, wordBox.y0), std::max(box.x1, wordBox.x1),
                    std::max(box.y1, wordBox.y1)}
              : wordBox;
    set = true;
  }
  target.m_fX = box.x0;
  target.m_fY = box.y0;
  target.m_fWidth = box.x1 - box.x0;
  target.m_fHeight = box.y1 - box.y0;
}

// The line as the text capture would give it: a block holding a column holding the line.
void AppendLine(nsPDFData::CTextPage& page, CTextLine* line) {
  line->m_bColumn = 0;
  // The line takes its first word's order, so it must hold a word; both callers append only
  // non-empty lines.
  line->m_nOrder = static_cast<const CTextWord*>(line->m_lstTextWords.front())->m_nOrder;
  SetBoxToWords(*line, *line);
  // The column and the block get the same box as the line, and the page then owns all three.
  auto* column = new CTextLine;
  SetBoxToWords(*column, *line);
  column->m_lstTextLines.push_back(line);
  auto* block = new CTextLine;
  block->m_bColumn = 0;
  SetBoxToWords(*block, *line);
  block->m_lstTextLines.push_back(column);
  page.m_lstTextLines.push_back(block);
}

}  // namespace

CRecognizedSummary AppendRecognizedText(nsPDFData::CTextPage& page, const std::vector<CRecognizedLine>& lines,
                                        const CPageRaster& raster, const CInkMask* ink, int32_t firstOrder,
                                        bool keepTextLayer) {
  CRecognizedSummary summary;
  // A non-positive or NaN scale would break the pixel-to-point division, so nothing is added.
  if (lines.empty() || !(raster.m_fScale > 0)) return summary;
  // Without the kept text layer the list is empty and OverlapsAny never rejects a word.
  const std::vector<Box> textLayer = keepTextLayer ? TextLayerBoxes(page) : std::vector<Box>{};
  const std::vector<LineSetting> settings = SetLines(lines, raster, ink);
  int32_t order = firstOrder;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The gap limit in pixels is ems times points times pixels per point: 2 ems of a 10-point line
    // at 4 pixels a point give 80 pixels.
    const float splitGap = static_cast<float>(kLineSplitGapEms * settings[i].m_dSize * raster.m_fScale);
    auto* line = new CTextLine;
    // It is set before the confidence test, so the gap is measured from the last word seen, kept
    // or not.
    int previousRight = 0;  // pixels: the right edge of the word before, kept or not
    for (const CRecognizedWord& recognized : lines[i].m_vecWords) {
      // A wide gap ends the line here; a dropped word is ink all the same and bridges it.
      if (!line->m_lstTextWords.empty() && static_cast<float>(recognized.m_nLeft - previousRight) > splitGap) {
        AppendLine(page, line);
        line = new CTextLine;
      }
      previousRight = recognized.m_nRight;
      if (recognized.m_fConfidence < kMinWordConfidence) {
        ++summary.m_nDropped;
        continue;
      }
      CTextWord* word = MakeWord(recognized, settings[i], raster, ink);
      // Empty and duplicated words are deleted without counting as dropped; m_nDropped counts only
      // low confidence.
      if (word->m_strText.empty() || OverlapsAny(BoxOf(*word), textLayer)) {
        delete word;
        continue;
      }
      // Orders advance only for kept words, so they stay contiguous from firstOrder.
      word->m_nOrder = order++;
      CPageGuard::ChargePageModel(sizeof(CTextWord) + word->m_strText.size() * sizeof(wchar_t));
      line->m_lstTextWords.push_back(word);
      ++summary.m_nWords;
    }
    // After a split the new line may end up with no kept word; it is deleted rather than appended.
    if (line->m_lstTextWords.empty()) {
      delete line;
      continue;
    }
    AppendLine(page, line);
  }
  return summary;
}

void DropTextLayer(nsPDFData::CTextPage& page) {
  // Deleting a block is expected to free what it holds; clearing the lists leaves no pointers to
  // freed objects.
  for (auto* block : page.m_lstTextLines) delete block;
  page.m_lstTextLines.clear();
  for (auto* floating : page.m_vecFloatTexts) delete floating;
  page.m_vecFloatTexts.clear();
}

}  // namespace ocr
