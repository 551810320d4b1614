#include "ocr/WordStyle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ocr/OcrParameters.h"
#include "ocr/TextRecognizer.h"

namespace ocr {

namespace {

// Pixels: the band around a word whose median colour is its background.
constexpr int kRingWidth = 3;
// Pixels sampled at most from the ring and from the box: larger areas are read on a grid.
constexpr int kMaxSamples = 4096;
// Share of the farthest ink distance: pixels at least this far from the background are the
// ink's core, whose mean is the word's colour (edge pixels are blended with the paper).
constexpr double kInkCore = 0.7;
// Share of the box's pixels ignored at the far end when finding the farthest distance,
// so that a speck of dust does not set it.
constexpr double kDistanceOutliers = 0.01;

// A grid step that reads at most kMaxSamples of `count` pixels.
int StepFor(int64_t count) {
  int step = 1;
  while (count / (int64_t{step} * step) > kMaxSamples) ++step;
  return step;
}

const uint8_t* PixelAt(const CRgbView& image, int x, int y) {
  return image.m_pPixels + (static_cast<size_t>(y) * image.m_nWidth + x) * 3;
}

uint8_t Median(std::vector<uint8_t>& values) {
  auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The per-channel median of the ring around `box`; white when the ring lies off the image.
std::array<int, 3> BackgroundAround(const CRgbView& image, const CPixelBox& box) {
  std::vector<uint8_t> channels[3];
  const int left = box.m_nLeft - kRingWidth, right = box.m_nRight + kRingWidth;
  const int top = box.m_nTop - kRingWidth, bottom = box.m_nBottom + kRingWidth;
  const int step = StepFor(int64_t{right - left} * 2 * kRingWidth + int64_t{bottom - top} * 2 * kRingWidth);
  for (int y = top; y < bottom; y += step) {
    if (y < 0 || y >= image.m_nHeight) continue;
    const bool insideRows = y >= box.m_nTop && y < box.m_nBottom;
    for (int x = left; x < right; x += insideRows ? 1 : step) {
      if (x < 0 || x >= image.m_nWidth || (insideRows && x >= box.m_nLeft && x < box.m_nRight)) continue;
      const uint8_t* pixel = PixelAt(image, x, y);
      for (int c = 0; c < 3; ++c) channels[c].push_back(pixel[c]);
    }
  }
  if (channels[0].empty()) return {255, 255, 255};
  return {Median(channels[0]), Median(channels[1]), Median(channels[2])};
}

int Distance(const uint8_t* pixel, const std::array<int, 3>& background) {
  return std::abs(pixel[0] - background[0]) + std::abs(pixel[1] - background[1]) + std::abs(pixel[2] - background[2]);
}

double MedianOf(const uint32_t* counts, int size) {
  uint64_t total = 0;
  for (int i = 0; i < size; ++i) total += counts[i];
  if (total == 0) return 0;
  uint64_t seen = 0;
  for (int i = 0; i < size; ++i) {
    seen += counts[i];
    if (2 * seen >= total) return i;
  }
  return size - 1;
}

void CountRun(uint32_t* counts, int length) { ++counts[std::min(length, CStrokes::kLongestRun)]; }

}  // namespace

void SampleInkColour(const CRgbView& image, const CPixelBox& requested, double rgb[3]) {
  rgb[0] = rgb[1] = rgb[2] = 0;
  CPixelBox box{std::max(requested.m_nLeft, 0), std::max(requested.m_nTop, 0),
                std::min(requested.m_nRight, image.m_nWidth), std::min(requested.m_nBottom, image.m_nHeight)};
  if (!image.m_pPixels || box.m_nLeft >= box.m_nRight || box.m_nTop >= box.m_nBottom) return;
  const std::array<int, 3> background = BackgroundAround(image, box);

  const int step = StepFor(int64_t{box.m_nRight - box.m_nLeft} * (box.m_nBottom - box.m_nTop));
  std::vector<int> distances;
  for (int y = box.m_nTop; y < box.m_nBottom; y += step)
    for (int x = box.m_nLeft; x < box.m_nRight; x += step) distances.push_back(Distance(PixelAt(image, x, y), background));
  const auto far = distances.begin() +
                   static_cast<std::ptrdiff_t>(static_cast<double>(distances.size() - 1) * (1.0 - kDistanceOutliers));
  std::nth_element(distances.begin(), far, distances.end());
  const int farthest = *far;
  if (farthest < kMinInkContrast) return;

  const int core = static_cast<int>(std::ceil(farthest * kInkCore));
  int64_t sum[3] = {0, 0, 0};
  int64_t count = 0;
  for (int y = box.m_nTop; y < box.m_nBottom; y += step) {
    for (int x = box.m_nLeft; x < box.m_nRight; x += step) {
      const uint8_t* pixel = PixelAt(image, x, y);
      if (Distance(pixel, background) < core) continue;
      for (int c = 0; c < 3; ++c) sum[c] += pixel[c];
      ++count;
    }
  }
  if (count == 0) return;
  int mean[3];
  for (int c = 0; c < 3; ++c) mean[c] = static_cast<int>(sum[c] / count);
  const int darkest = std::min({mean[0], mean[1], mean[2]}), lightest = std::max({mean[0], mean[1], mean[2]});
  if (lightest < kScannerBlack && lightest - darkest < kScannerBlackChroma) return;
  for (int c = 0; c < 3; ++c) rgb[c] = mean[c] / 255.0;
}

double CStrokes::StemWidth() const { return MedianOf(m_anStemRuns, kLongestRun + 1); }

double CStrokes::BarThickness() const { return MedianOf(m_anBarRuns, kLongestRun + 1); }

uint32_t CStrokes::StemSamples() const {
  uint32_t total = 0;
  for (uint32_t count : m_anStemRuns) total += count;
  return total;
}

void MeasureStrokes(const CInkMask& ink, const CPixelBox& box, float baseline, float xHeight, CStrokes& strokes) {
  if (!(xHeight >= 4) || box.m_nLeft >= box.m_nRight) return;
  // Across the middle of the x-height: stems and the sides of bowls, clear of serifs.
  const int stemTop = static_cast<int>(std::lround(baseline - 0.8f * xHeight));
  const int stemBottom = static_cast<int>(std::lround(baseline - 0.2f * xHeight));
  for (int y = stemTop; y < stemBottom; ++y) {
    int run = 0;
    for (int x = box.m_nLeft; x <= box.m_nRight; ++x) {
      if (x < box.m_nRight && ink.IsInk(x, y)) {
        ++run;
      } else if (run > 0) {
        CountRun(strokes.m_anStemRuns, run);
        run = 0;
      }
    }
  }
  // Down each column through the x-height band: short runs cross horizontal strokes.
  const int barTop = static_cast<int>(std::lround(baseline - 1.1f * xHeight));
  const int barBottom = static_cast<int>(std::lround(baseline + 1.0f));
  const int longest = static_cast<int>(0.5f * xHeight);
  for (int x = box.m_nLeft; x < box.m_nRight; ++x) {
    int run = 0;
    for (int y = barTop; y <= barBottom; ++y) {
      if (y < barBottom && ink.IsInk(x, y)) {
        ++run;
      } else if (run > 0) {
        if (run < longest) CountRun(strokes.m_anBarRuns, run);
        run = 0;
      }
    }
  }
}

bool LooksSerif(const CStrokes& strokes) {
  const double stem = strokes.StemWidth();
  if (strokes.StemSamples() < 20 || stem <= 0) return false;
  return strokes.BarThickness() < kSerifStrokeContrast * stem;
}

bool LooksBold(const CStrokes& strokes, float xHeight) {
  if (strokes.StemSamples() < 10 || !(xHeight > 0)) return false;
  return strokes.StemWidth() > kBoldStemShare * xHeight;
}

}  // namespace ocr
