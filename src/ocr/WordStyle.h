#pragma once
// What a recognised word's pixels tell of its style: the colour of its ink, and from the
// thickness of its strokes whether its face is serif and whether it is bold.

#include <cstdint>

namespace ocr {

class CInkMask;

// A box of raster pixels: columns m_nLeft..m_nRight-1, rows m_nTop..m_nBottom-1.
struct CPixelBox {
  int m_nLeft = 0, m_nTop = 0, m_nRight = 0, m_nBottom = 0;
};

// An RGB raster, 3 bytes a pixel, rows top-down without padding.
struct CRgbView {
  const uint8_t* m_pPixels = nullptr;
  int m_nWidth = 0;
  int m_nHeight = 0;
};

// The colour of the ink inside `box` as fractions 0..1: the mean of the pixels farthest
// from the background around the box. Black when the box shows no ink against its
// background, or when the ink is the near-black grey of a scanner.
void SampleInkColour(const CRgbView& image, const CPixelBox& box, double rgb[3]);

// Stroke thicknesses in pixels, counted on the x-height band of a word or line: how many
// ink runs of each length cross a row (vertical stems, sides of bowls) and run down a
// column without reaching half the x-height (bars, serifs, tops and bottoms of bowls).
struct CStrokes {
  static constexpr int kLongestRun = 128;  // longer runs are counted as this long
  uint32_t m_anStemRuns[kLongestRun + 1] = {};
  uint32_t m_anBarRuns[kLongestRun + 1] = {};

  double StemWidth() const;      // median of the runs across rows; 0 when none
  double BarThickness() const;   // median of the short runs down columns; 0 when none
  uint32_t StemSamples() const;  // runs counted across rows
};

// Measures the strokes in `box`, whose baseline lies at `baseline` and whose lower-case
// letters are `xHeight` pixels high. `strokes` accumulates, so that a line can be measured
// word by word.
void MeasureStrokes(const CInkMask& ink, const CPixelBox& box, float baseline, float xHeight, CStrokes& strokes);

// Serif faces draw horizontal strokes much thinner than their stems. False when too little
// was measured to tell.
bool LooksSerif(const CStrokes& strokes);
// Bold faces have stems wide for their x-height.
bool LooksBold(const CStrokes& strokes, float xHeight);

}  // namespace ocr
