#include "capture/graphics/PictureExport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "capture/graphics/JpegEncoder.h"
#include "model/LayoutTree.h"
#include "model/TextPage.h"

namespace capture {

namespace {

using nsPDFData::CImageObj;

constexpr float kPixelsPerPoint = 1.3333334f;  // 96 / 72, as the raster was scaled
// Raster pixels: a recognised word is painted over this far beyond its box, which covers
// the edge pixels its glyphs blend into the paper ...
constexpr int32_t kPaintMargin = 1;
// ... with the median colour of a band this wide around the painted box.
constexpr int32_t kBackgroundBand = 2;

// A rectangle of raster pixels: columns left..right-1, rows top..bottom-1.
struct PixelRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// The bitmap's size in pixels when its data covers it; 0 x 0 otherwise, so that every
// crop from a bitmap we cannot read comes out empty.
void RasterSize(const CImageObj& bitmap, int32_t& width, int32_t& height) {
  width = height = 0;
  const float maxSide = float(std::numeric_limits<int32_t>::max() / 4);
  if (!(bitmap.m_fPixWidth >= 1 && bitmap.m_fPixWidth < maxSide)) return;
  if (!(bitmap.m_fPixHeight >= 1 && bitmap.m_fPixHeight < maxSide)) return;
  const auto w = int32_t(bitmap.m_fPixWidth);
  const auto h = int32_t(bitmap.m_fPixHeight);
  if (!bitmap.m_pData || bitmap.m_nDataSize < 0 || int64_t(w) * h * 3 > bitmap.m_nDataSize) return;
  width = w;
  height = h;
}

// A pixel coordinate clamped into 0..limit before it becomes an integer, so that boxes far
// off the page (or NaN) never overflow the conversion.
int32_t ClampPixel(float value, int32_t limit) {
  if (!(value > 0)) return 0;
  if (value >= float(limit)) return limit;
  return int32_t(value);
}

// The picture's box in raster pixels, rounded outward and clipped to the raster.
PixelRect CropRect(const CImageObj& picture, int32_t rasterWidth, int32_t rasterHeight) {
  PixelRect rect;
  rect.left = ClampPixel(std::trunc(picture.m_fX * kPixelsPerPoint), rasterWidth);
  rect.top = ClampPixel(std::trunc(picture.m_fY * kPixelsPerPoint), rasterHeight);
  rect.right = ClampPixel(std::ceil((picture.m_fX + picture.m_fWidth) * kPixelsPerPoint), rasterWidth);
  rect.bottom = ClampPixel(std::ceil((picture.m_fY + picture.m_fHeight) * kPixelsPerPoint), rasterHeight);
  return rect;
}

void DropData(CImageObj& picture) {
  delete[] picture.m_pData;
  picture.m_pData = nullptr;
  picture.m_nDataSize = 0;
}

// Copies the rectangle's pixels into the picture as packed RGB and moves its box into
// raster pixels.
void CopyCrop(CImageObj& picture, const CImageObj& bitmap, int32_t rasterWidth, const PixelRect& rect) {
  const size_t width = size_t(rect.right - rect.left);
  const size_t height = size_t(rect.bottom - rect.top);
  const size_t stride = width * 3;
  auto* pixels = new uint8_t[stride * height];
  for (size_t row = 0; row < height; ++row) {
    const size_t source = (size_t(rect.top) + row) * size_t(rasterWidth) + size_t(rect.left);
    std::memcpy(pixels + row * stride, bitmap.m_pData + source * 3, stride);
  }
  DropData(picture);
  picture.m_pData = pixels;
  picture.m_nDataSize = int32_t(stride * height);
  picture.m_fPixWidth = float(width);
  picture.m_fPixHeight = float(height);
  picture.m_fX = float(rect.left);
  picture.m_fY = float(rect.top);
  picture.m_fWidth = float(width);
  picture.m_fHeight = float(height);
}

// The median colour of the band around `rect`: the background a recognised word lies on.
// White when the band lies off the raster.
void BackgroundAround(const CImageObj& bitmap, int32_t width, int32_t height, const PixelRect& rect,
                      uint8_t colour[3]) {
  std::vector<uint8_t> channels[3];
  for (int32_t y = rect.top - kBackgroundBand; y < rect.bottom + kBackgroundBand; ++y) {
    if (y < 0 || y >= height) continue;
    const bool bandRow = y < rect.top || y >= rect.bottom;
    for (int32_t x = rect.left - kBackgroundBand; x < rect.right + kBackgroundBand; ++x) {
      if (x < 0 || x >= width || (!bandRow && x >= rect.left && x < rect.right)) continue;
      const uint8_t* pixel = bitmap.m_pData + (size_t(y) * size_t(width) + size_t(x)) * 3;
      for (int c = 0; c < 3; ++c) channels[c].push_back(pixel[c]);
    }
  }
  for (int c = 0; c < 3; ++c) {
    if (channels[c].empty()) {
      colour[c] = 255;
      continue;
    }
    auto middle = channels[c].begin() + std::ptrdiff_t(channels[c].size() / 2);
    std::nth_element(channels[c].begin(), middle, channels[c].end());
    colour[c] = *middle;
  }
}

void PaintOver(CImageObj& bitmap, int32_t width, int32_t height, const nsPDFData::CTextWord& word) {
  PixelRect rect;
  rect.left = ClampPixel(std::trunc(word.m_fX * kPixelsPerPoint) - kPaintMargin, width);
  rect.top = ClampPixel(std::trunc(word.m_fY * kPixelsPerPoint) - kPaintMargin, height);
  rect.right = ClampPixel(std::ceil((word.m_fX + word.m_fWidth) * kPixelsPerPoint) + kPaintMargin, width);
  rect.bottom = ClampPixel(std::ceil((word.m_fY + word.m_fHeight) * kPixelsPerPoint) + kPaintMargin, height);
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  uint8_t colour[3];
  BackgroundAround(bitmap, width, height, rect, colour);
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    uint8_t* pixel = bitmap.m_pData + (size_t(y) * size_t(width) + size_t(rect.left)) * 3;
    for (int32_t x = rect.left; x < rect.right; ++x, pixel += 3) std::memcpy(pixel, colour, 3);
  }
}

// Paints the recognised words of `line` and of the lines it holds, at any depth.
void PaintOverLine(CImageObj& bitmap, int32_t width, int32_t height, const nsPDFData::CTextLine& line) {
  for (const nsPDFData::CTextWord& word : nsPDFData::Words(line))
    if (word.m_bRecognized) PaintOver(bitmap, width, height, word);
  for (const nsPDFData::CTextLine& child : nsPDFData::ChildLines(line)) PaintOverLine(bitmap, width, height, child);
}

}  // namespace

void PaintOverRecognizedWords(const nsPDFData::CTextPage& page, CImageObj& pageBitmap) {
  int32_t width = 0;
  int32_t height = 0;
  RasterSize(pageBitmap, width, height);
  if (width <= 0 || height <= 0) return;
  for (const nsPDFData::CTextLine& block : nsPDFData::Blocks(page)) PaintOverLine(pageBitmap, width, height, block);
  for (const auto* floating : page.m_vecFloatTexts)
    if (floating->m_pLine) PaintOverLine(pageBitmap, width, height, *floating->m_pLine);
}

bool ExportPicture(CImageObj& picture, const CImageObj& pageBitmap) {
  int32_t rasterWidth = 0;
  int32_t rasterHeight = 0;
  RasterSize(pageBitmap, rasterWidth, rasterHeight);
  const PixelRect rect = CropRect(picture, rasterWidth, rasterHeight);
  if (rect.right - rect.left <= 0 || rect.bottom - rect.top <= 0) {
    DropData(picture);
    return false;
  }
  CopyCrop(picture, pageBitmap, rasterWidth, rect);
  // Raw pixels under a JPEG name would be a broken picture: a failed encoding keeps nothing.
  if (EncodeJpeg(picture)) return true;
  DropData(picture);
  return false;
}

void ExportPictures(nsPDFData::CTextPage& page, const CImageObj& pageBitmap) {
  for (CImageObj* picture : page.m_lstImages) ExportPicture(*picture, pageBitmap);
}

}  // namespace capture
