/*
 * Records a page's vector paths and pictures by playing its display list through a capture device,
 * then tidies them, attaches links and, when pictures are exported, plays the list a second time
 * into a white raster. The pictures are cut from that raster. RunGraphicsPass sets the order:
 * capture, dropping glyph paths under recognised words, page finishing, links, raster, packed
 * bitmap, painting over recognised words, then export. The abort flag is checked once, right after
 * capture; an aborted page gets no further work.
 */
#include "capture/graphics/GraphicsPass.h"

#include <mupdf/fitz.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "capture/graphics/CaptureDrawDevice.h"
#include "capture/graphics/CaptureRecords.h"
#include "capture/graphics/LinkCapture.h"
#include "capture/graphics/PageFinishing.h"
#include "capture/graphics/PictureExport.h"
#include "model/LayoutTree.h"
#include "model/TextPage.h"
#include "pdf/PageGuard.h"

namespace capture {

namespace {

// Engine frame: plays the list through `dev` at 96 dpi over `box` and closes the device.
// Errors inside the play are absorbed by the engine; an error here ends the play.
void PlayAtRasterScale(fz_context* ctx, fz_display_list* list, fz_device* dev, fz_irect box, fz_cookie* cookie) {
  fz_try(ctx) {
    fz_run_display_list(ctx, list, dev, fz_scale(kRasterScale, kRasterScale), fz_rect_from_irect(box), cookie);
    fz_close_device(ctx, dev);
  }
  // An error skips fz_close_device, but the caller still drops the device; CaptureGraphics also
  // reads CaptureDrawFailed afterwards.
  fz_catch(ctx) {}
}

// Engine frame: a white RGB pixmap with alpha over `box`, or null.
fz_pixmap* NewWhitePixmap(fz_context* ctx, fz_irect box) {
  fz_pixmap* pix = nullptr;
  // fz_var keeps pix readable in fz_catch after the longjmp, so a pixmap that was created but
  // failed to clear is dropped.
  fz_var(pix);
  fz_try(ctx) {
    pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), box, nullptr, 1);
    fz_clear_pixmap_with_value(ctx, pix, 255);
  }
  fz_catch(ctx) {
    fz_drop_pixmap(ctx, pix);
    pix = nullptr;
  }
  return pix;
}

// Points: how far a glyph path may stick out of its recognised word's box and still go.
constexpr float kGlyphPathMargin = 1.0f;

// A recognised word's box widened by kGlyphPathMargin on every side, kept as corner coordinates in
// points.
struct WordBox {
  float x0, y0, x1, y1;
};

// Recurses into child lines so that nested words count too. For example, a word at x=10 with width
// 20 gives x0=9 and x1=31.
void CollectRecognizedBoxes(const nsPDFData::CTextLine& line, std::vector<WordBox>& boxes) {
  for (const nsPDFData::CTextWord& word : nsPDFData::Words(line))
    if (word.m_bRecognized)
      boxes.push_back({word.m_fX - kGlyphPathMargin, word.m_fY - kGlyphPathMargin,
                       word.m_fX + word.m_fWidth + kGlyphPathMargin, word.m_fY + word.m_fHeight + kGlyphPathMargin});
  for (const nsPDFData::CTextLine& child : nsPDFData::ChildLines(line)) CollectRecognizedBoxes(child, boxes);
}

// True only when the whole path box fits inside a single widened box; a path spanning two
// neighbouring words stays.
bool InsideAny(const nsPDFData::CPathObj& path, const std::vector<WordBox>& boxes) {
  for (const WordBox& box : boxes)
    if (path.m_fX >= box.x0 && path.m_fY >= box.y0 && path.m_fX + path.m_fWidth <= box.x1 &&
        path.m_fY + path.m_fHeight <= box.y1)
      return true;
  return false;
}

// The page guard's watchdog raises the flag from its own thread.
bool Aborted(const fz_cookie* cookie) { return cookie && __atomic_load_n(&cookie->abort, __ATOMIC_RELAXED); }

}  // namespace

fz_irect GraphicsRasterBox(fz_rect pageBound) {
  return fz_round_rect(fz_transform_rect(pageBound, fz_scale(kRasterScale, kRasterScale)));
}

bool CaptureGraphics(fz_context* ctx, fz_display_list* list, fz_rect pageBound, nsPDFData::CTextPage& page,
                     fz_cookie* cookie) {
  CaptureRecords records;
  // The null target pixmap means recording only; the same box is computed again for the play.
  fz_device* dev = NewCaptureDrawDevice(ctx, GraphicsRasterBox(pageBound), nullptr, true, records);
  if (!dev) return false;
  PlayAtRasterScale(ctx, list, dev, GraphicsRasterBox(pageBound), cookie);
  // The failure flag must be read before fz_drop_device frees the device.
  const bool failed = CaptureDrawFailed(dev);
  fz_drop_device(ctx, dev);
  // Paths are converted before pictures; a C++ exception from either turns the result false.
  try {
    ConvertRecordedPaths(records, page);
    ConvertRecordedPictures(records, page);
  } catch (...) {
    return false;
  }
  return !failed;
}

fz_pixmap* NewGraphicsRaster(fz_context* ctx, fz_display_list* list, fz_rect pageBound, fz_cookie* cookie) {
  const fz_irect box = GraphicsRasterBox(pageBound);
  fz_pixmap* raster = NewWhitePixmap(ctx, box);
  if (!raster) return nullptr;
  // Recording on, so text stays out of the raster; the records themselves are not needed.
  CaptureRecords unused;
  fz_device* dev = NewCaptureDrawDevice(ctx, box, raster, true, unused);
  if (!dev) {
    fz_drop_pixmap(ctx, raster);
    return nullptr;
  }
  PlayAtRasterScale(ctx, list, dev, box, cookie);
  fz_drop_device(ctx, dev);
  return raster;
}

bool MakePageBitmap(fz_context* ctx, fz_pixmap* raster, nsPDFData::CImageObj& bitmap) {
  const int width = fz_pixmap_width(ctx, raster);
  const int height = fz_pixmap_height(ctx, raster);
  const int components = fz_pixmap_components(ctx, raster);
  // Worked in 64 bits and checked against int32 because m_nDataSize is int32_t. An 816x1056 raster
  // needs 2,585,088 bytes.
  const int64_t size = static_cast<int64_t>(width) * height * 3;
  if (width <= 0 || height <= 0 || components < 3 || size > std::numeric_limits<int32_t>::max()) return false;
  // The bytes are charged to the page-model budget before allocation; a refusal is reported as
  // false.
  if (!CPageGuard::ChargePageModel(static_cast<size_t>(size))) return false;
  auto* data = new (std::nothrow) uint8_t[static_cast<size_t>(size)];
  if (!data) return false;
  const unsigned char* samples = fz_pixmap_samples(ctx, raster);
  const ptrdiff_t stride = fz_pixmap_stride(ctx, raster);
  uint8_t* out = data;
  for (int y = 0; y < height; ++y) {
    // Rows are read through the stride, and only the first three components of each pixel are
    // copied, so the alpha byte is dropped.
    const unsigned char* row = samples + y * stride;
    for (int x = 0; x < width; ++x, row += components, out += 3) {
      out[0] = row[0];
      out[1] = row[1];
      out[2] = row[2];
    }
  }
  // The old data is freed only after the copy is complete, so every earlier false return leaves
  // the bitmap as it was.
  delete[] bitmap.m_pData;
  bitmap.m_pData = data;
  bitmap.m_nDataSize = static_cast<int32_t>(size);
  bitmap.m_fPixWidth = static_cast<float>(width);
  bitmap.m_fPixHeight = static_cast<float>(height);
  return true;
}

void DropPathsUnderRecognizedWords(nsPDFData::CTextPage& page) {
  std::vector<WordBox> boxes;
  for (const nsPDFData::CTextLine& block : nsPDFData::Blocks(page)) CollectRecognizedBoxes(block, boxes);
  for (const auto* floating : page.m_vecFloatTexts)
    if (floating->m_pLine) CollectRecognizedBoxes(*floating->m_pLine, boxes);
  // With no recognised words, the paths are not scanned at all.
  if (boxes.empty()) return;
  // The vector owns its raw pointers, so each removed path is deleted inside the predicate.
  std::erase_if(page.m_vecPaths, [&](nsPDFData::CPathObj* path) {
    if (!InsideAny(*path, boxes)) return false;
    delete path;
    return true;
  });
}

bool RunGraphicsPass(fz_context* ctx, fz_display_list* list, fz_rect pageBound, fz_page* enginePage,
                     nsPDFData::CTextPage& page, bool exportPictures, fz_cookie* cookie) {
  const bool complete = CaptureGraphics(ctx, list, pageBound, page, cookie);
  // An aborted cookie returns the capture result without finishing the page.
  if (Aborted(cookie)) return complete;
  DropPathsUnderRecognizedWords(page);
  FinishPage(page);
  CaptureLinks(ctx, enginePage, page);
  // This check follows FinishPage, which can itself add pictures made from complex drawings.
  if (!exportPictures || page.m_lstImages.empty()) return complete;
  fz_pixmap* raster = NewGraphicsRaster(ctx, list, pageBound, cookie);
  if (!raster) return complete;
  nsPDFData::CImageObj bitmap;
  const bool made = MakePageBitmap(ctx, raster, bitmap);
  // The bitmap is a copy: the raster's memory goes back before the pictures are encoded.
  fz_drop_pixmap(ctx, raster);
  // Without a bitmap, the pictures keep their boxes but get no pixel data.
  if (!made) return complete;
  PaintOverRecognizedWords(page, bitmap);
  ExportPictures(page, bitmap);
  return complete;
}

}  // namespace capture
