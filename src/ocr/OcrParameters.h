#pragma once
// The thresholds of text recognition, one per decision, with its unit.

#include <cstdint>

namespace ocr {

// ---- Which pages are recognised (PageScan) ----

// Characters: a text layer with fewer non-space characters than this holds "a few" (a page
// number or a stamp over a scan), not the page's text.
constexpr int kFewTextCharacters = 8;
// Fraction of the page's area: pictures covering at least this much make a page with a few
// characters of text a scanned page.
constexpr double kScanCoverage = 0.5;

// ---- The raster recognised (PageScan) ----

// Dots per inch the page is rendered at for recognition: the resolution the recogniser's
// models are trained for and scanners deliver.
constexpr float kRecognitionDpi = 300.0f;
// Pixels: the largest raster recognised. The recogniser's own memory (several bytes a
// pixel) is not counted by the page guard, so the raster is bounded instead: an A3 page at
// 300 dpi is 17.4 million pixels; a larger page is recognised at a lower resolution.
constexpr int64_t kMaxRecognitionPixels = int64_t{36} << 20;
// Pixels: the longest side the recogniser takes (it refuses sides of 32768 and more).
constexpr int kMaxRecognitionSide = 32000;

// ---- Recognition (TextRecognizer, PageRecognition) ----

// Milliseconds: recognition of one page stops after this long, below the page guard's
// default of 30 s so that a page that takes too long keeps its picture instead of being
// dropped.
constexpr int kRecognitionMilliseconds = 20000;
// Fraction of the time the page guard leaves the page: recognition gets at most this
// share, so that a page whose recognition runs out of time still has the time to be laid
// out and rasterised as a picture before the guard drops it.
constexpr double kRecognitionShareOfPageTime = 2.0 / 3.0;
// Milliseconds: with less time than this left, recognition is not tried at all.
constexpr int kMinRecognitionMilliseconds = 500;
// Bytes a raster pixel: the memory recognition reserves under the page guard's ceiling
// besides the raster itself (3 bytes RGB and 1 grey): the recogniser's binarised and
// scaled copies, its connected components and line images, measured at 300 dpi on text
// pages and on a page of photographs.
constexpr int64_t kRecognizerBytesPerPixel = 12;

// ---- Words kept (RecognizedText) ----

// Recogniser confidence (0..100): words below it stay in the page's picture and give no
// text. On scanned prose the recogniser gives words it read right 85 to 96 and misreadings
// of noise, rules and photographs mostly below 50; 60 keeps nearly every right word of a
// noisy scan while dropping most misreadings.
constexpr float kMinWordConfidence = 60.0f;
// Fraction of the smaller box: a recognised word overlapping a word of the page's own text
// layer this much is that word read again and goes.
constexpr float kTextLayerOverlap = 0.5f;
// Points: recognised text is never given a font size below this (the capture's floor).
constexpr double kMinRecognizedFontSize = 5.0;
// Points: font sizes are rounded to this step, so lines of one paragraph share one size.
constexpr double kFontSizeStep = 0.5;
// Em: the share of the font size from the top of ascenders to the bottom of descenders in
// the text faces the output uses (Times New Roman 0.90, Arial 0.92); a line's measured
// height divided by it is its font size.
constexpr float kInkHeightPerEm = 0.91f;
// Em: a gap between two words of a recognised line wider than this splits the line. The
// recogniser reads the lines of two columns with a narrow gutter, or the cells of a table
// row, as one line; split, they reach the layout analysis as the separate lines a text
// layer gives, and it finds the columns. Word spaces are 0.25 to 0.35 em, and rarely more
// than 1 em in justified text.
constexpr double kLineSplitGapEms = 1.5;
// Ratio: a line whose size differs from its paragraph's median by less than this takes
// the median, so one paragraph does not change size line by line.
constexpr double kParagraphSizeTolerance = 0.15;

// ---- Word style from the pixels (WordStyle) ----

// Em: ascender and descender of the output faces, for the word boxes: the capture's boxes
// run from the font's descender to its ascender, and recognised words get the same shape.
constexpr float kSerifAscender = 0.891f;   // Times New Roman
constexpr float kSerifDescender = 0.216f;
constexpr float kSansAscender = 0.905f;    // Arial
constexpr float kSansDescender = 0.212f;
// Ratio of stroke thicknesses: horizontal strokes thinner than this share of the vertical
// stems make a line serif (Times-like faces contrast thick and thin strokes; Helvetica-like
// faces do not).
constexpr double kSerifStrokeContrast = 0.62;
// Ratio: stems wider than this share of the x-height make a word bold.
constexpr double kBoldStemShare = 0.225;
// Levels (sum of three 0..255 channel differences): an ink colour closer than this to the
// background is no colour at all, and the word is given black.
constexpr int kMinInkContrast = 90;
// Levels (0..255): a sampled ink darker than this in every channel, and nearly grey, is
// scanner black and is given pure black.
constexpr int kScannerBlack = 72;
constexpr int kScannerBlackChroma = 28;

}  // namespace ocr
