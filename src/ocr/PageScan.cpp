/*
 * Decides whether a recorded page needs recognition and renders it for the recogniser. ProbePage
 * plays the page's display list through a device that only notes whether anything is drawn and
 * sums the page area that pictures cover. NeedsRecognition weighs that against the mode and the
 * text layer's character count. RecognitionScale picks the resolution, capped by total pixels and
 * side length, and RenderPageRaster draws the page at that scale into an RGB buffer and derives a
 * grey copy from it.
 */
#include "ocr/PageScan.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "ocr/OcrParameters.h"

namespace ocr {

namespace {

// The measuring device: plain data, allocated zero-filled and freed without destructors.
struct ProbeDeviceData {
  // Must stay the first member: ProbeOf casts the engine's device pointer straight to this struct.
  fz_device super;
  fz_rect page;        // the page bound
  // Overlapping pictures are counted twice, so this can exceed the page area; ProbePage caps the
  // cover at 1.
  double pictureArea;  // square points of pictures on the page, summed
  int drawn;           // something was drawn
};

ProbeDeviceData* ProbeOf(fz_device* dev) { return reinterpret_cast<ProbeDeviceData*>(dev); }

void AddPicture(fz_device* dev, fz_matrix ctm) {
  ProbeDeviceData* probe = ProbeOf(dev);
  probe->drawn = 1;
  // The unit square through ctm is the picture's placement; clipping it to the page leaves out
  // parts drawn off the page. A picture filling a 612 by 792 page adds 484704.
  const fz_rect box = fz_intersect_rect(fz_transform_rect(fz_unit_rect, ctm), probe->page);
  if (!fz_is_empty_rect(box)) probe->pictureArea += double(box.x1 - box.x0) * double(box.y1 - box.y0);
}

// Paths, text and shadings only mark the page as drawn; their area is not counted toward the
// picture cover.
void ProbeDevice_fill_path(fz_context*, fz_device* dev, const fz_path*, int, fz_matrix, fz_colorspace*,
                           const float*, float, fz_color_params) {
  ProbeOf(dev)->drawn = 1;
}

void ProbeDevice_stroke_path(fz_context*, fz_device* dev, const fz_path*, const fz_stroke_state*, fz_matrix,
                             fz_colorspace*, const float*, float, fz_color_params) {
  ProbeOf(dev)->drawn = 1;
}

void ProbeDevice_fill_text(fz_context*, fz_device* dev, const fz_text*, fz_matrix, fz_colorspace*, const float*,
                           float, fz_color_params) {
  ProbeOf(dev)->drawn = 1;
}

void ProbeDevice_stroke_text(fz_context*, fz_device* dev, const fz_text*, const fz_stroke_state*, fz_matrix,
                             fz_colorspace*, const float*, float, fz_color_params) {
  ProbeOf(dev)->drawn = 1;
}

void ProbeDevice_fill_shade(fz_context*, fz_device* dev, fz_shade*, fz_matrix, float, fz_color_params) {
  ProbeOf(dev)->drawn = 1;
}

void ProbeDevice_fill_image(fz_context*, fz_device* dev, fz_image*, fz_matrix ctm, float, fz_color_params) {
  AddPicture(dev, ctm);
}

void ProbeDevice_fill_image_mask(fz_context*, fz_device* dev, fz_image*, fz_matrix ctm, fz_colorspace*,
                                 const float*, float, fz_color_params) {
  AddPicture(dev, ctm);
}

// Engine frame: a pixmap over `box` wrapping `samples` (RGB, no alpha), painted white and
// drawn into through `transform`. False on an engine error.
bool DrawInto(fz_context* ctx, fz_display_list* list, fz_irect box, fz_matrix transform, fz_cookie* cookie,
              unsigned char* samples) {
  fz_pixmap* pix = nullptr;
  fz_device* dev = nullptr;
  // fz_var keeps these values valid after the longjmp fz_try uses on an error.
  fz_var(pix);
  fz_var(dev);
  bool ok = false;
  fz_var(ok);
  fz_try(ctx) {
    // The pixmap wraps the caller's buffer, which must hold 3 bytes for each pixel of box.
    pix = fz_new_pixmap_with_bbox_and_data(ctx, fz_device_rgb(ctx), box, nullptr, 0, samples);
    // Areas the page never paints stay white paper instead of zero bytes, which would read as
    // black ink.
    fz_clear_pixmap_with_value(ctx, pix, 255);
    dev = fz_new_draw_device(ctx, fz_identity, pix);
    fz_run_display_list(ctx, list, dev, transform, fz_rect_from_irect(box), cookie);
    fz_close_device(ctx, dev);
    ok = true;
  }
  // Runs on success and on error; both drops accept the null left when an earlier step threw.
  fz_always(ctx) {
    fz_drop_device(ctx, dev);
    fz_drop_pixmap(ctx, pix);
  }
  fz_catch(ctx) { ok = false; }
  return ok;
}

bool Aborted(const fz_cookie* cookie) { return cookie && __atomic_load_n(&cookie->abort, __ATOMIC_RELAXED); }

}  // namespace

CPageContent ProbePage(fz_context* ctx, fz_display_list* list, fz_rect pageBound, fz_cookie* cookie) {
  CPageContent content;
  ProbeDeviceData* dev = nullptr;
  fz_var(dev);
  fz_try(ctx) {
    // The derived device is zero-filled, so drawn and pictureArea start at 0, and the operations
    // left unset are ignored.
    dev = fz_new_derived_device(ctx, ProbeDeviceData);
    dev->page = pageBound;
    dev->super.fill_path = ProbeDevice_fill_path;
    dev->super.stroke_path = ProbeDevice_stroke_path;
    dev->super.fill_text = ProbeDevice_fill_text;
    dev->super.stroke_text = ProbeDevice_stroke_text;
    dev->super.fill_shade = ProbeDevice_fill_shade;
    dev->super.fill_image = ProbeDevice_fill_image;
    dev->super.fill_image_mask = ProbeDevice_fill_image_mask;
    // An infinite scissor rectangle keeps anything from being culled, so pictures partly off the
    // page are still seen and clipped in AddPicture.
    fz_run_display_list(ctx, list, &dev->super, fz_identity, fz_infinite_rect, cookie);
    fz_close_device(ctx, &dev->super);
  }
  fz_always(ctx) {
    // Also runs after an error or an abort, so whatever was measured up to that point is returned.
    // When the device could not be made, content keeps its defaults.
    if (dev) {
      content.m_bDrawsAnything = dev->drawn != 0;
      const double pageArea = double(pageBound.x1 - pageBound.x0) * double(pageBound.y1 - pageBound.y0);
      // A zero-area page leaves the cover at its default instead of dividing by zero.
      if (pageArea > 0) content.m_dPictureCover = std::min(1.0, dev->pictureArea / pageArea);
    }
    fz_drop_device(ctx, reinterpret_cast<fz_device*>(dev));
  }
  fz_catch(ctx) {}
  return content;
}

bool NeedsRecognition(int mode, int textCharacters, const CPageContent& content) {
  switch (mode) {
    case OCR_ON:
      return true;
    case OCR_AUTO:
      // A page with no text layer is recognised whenever anything is drawn on it. With 3
      // characters, pictures covering 0.6 qualify and 0.4 do not; 8 or more characters never
      // qualify.
      if (textCharacters <= 0) return content.m_bDrawsAnything;
      return textCharacters < kFewTextCharacters && content.m_dPictureCover >= kScanCoverage;
    default:
      return false;
  }
}

float RecognitionScale(fz_rect pageBound) {
  const double width = std::max(0.0f, pageBound.x1 - pageBound.x0);
  const double height = std::max(0.0f, pageBound.y1 - pageBound.y0);
  // 300 / 72 gives about 4.17 pixels a point. An A4 page (595 by 842) becomes about 2479 by 3508,
  // some 8.7 million pixels, under both caps.
  double scale = kRecognitionDpi / 72.0;
  // A degenerate bound gets the full scale; RenderPageRaster then rejects its empty box.
  if (width <= 0 || height <= 0) return static_cast<float>(scale);
  // Keeps width times height times scale squared within the pixel cap: a 2000 by 2000 point page
  // gets about 3.07 instead of 4.17.
  scale = std::min(scale, std::sqrt(static_cast<double>(kMaxRecognitionPixels) / (width * height)));
  scale = std::min(scale, kMaxRecognitionSide / std::max(width, height));
  return static_cast<float>(scale);
}

bool RenderPageRaster(fz_context* ctx, fz_display_list* list, fz_rect pageBound, fz_cookie* cookie,
                      CPageRaster& raster) {
  raster = CPageRaster{};
  const float scale = RecognitionScale(pageBound);
  const fz_matrix transform = fz_scale(scale, scale);
  const fz_irect box = fz_round_rect(fz_transform_rect(pageBound, transform));
  const int width = box.x1 - box.x0, height = box.y1 - box.y0;
  // Rounding the box outward can add up to a pixel on each side, so the cap allows 2 times (width
  // plus height) of slack.
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxRecognitionPixels + (int64_t{width} + height) * 2)
    return false;
  try {
    // Both buffers are allocated before drawing. On failure the raster is reset, so the caller
    // never sees one buffer without the other.
    raster.m_vecRgb.resize(size_t(width) * size_t(height) * 3);
    raster.m_vecGrey.resize(size_t(width) * size_t(height));
  } catch (const std::bad_alloc&) {
    raster = CPageRaster{};
    return false;
  }
  // An abort can stop the run early without an engine error. Checking the cookie as well discards
  // a half-drawn raster.
  if (!DrawInto(ctx, list, box, transform, cookie, raster.m_vecRgb.data()) || Aborted(cookie)) {
    raster = CPageRaster{};
    return false;
  }
  const uint8_t* rgb = raster.m_vecRgb.data();
  // White (255, 255, 255) gives (1024 × 255) >> 10 = 255; pure red gives 78030 >> 10 = 76.
  for (uint8_t& grey : raster.m_vecGrey) {
    // BT.601 luma in integers: the weights add up to 1024.
    grey = static_cast<uint8_t>((306 * rgb[0] + 601 * rgb[1] + 117 * rgb[2]) >> 10);
    rgb += 3;
  }
  raster.m_nWidth = width;
  raster.m_nHeight = height;
  raster.m_fScale = scale;
  // The box origin in pixels: raster column i lies at (m_fOriginX + i) / m_fScale points, and rows
  // likewise.
  raster.m_fOriginX = static_cast<float>(box.x0);
  raster.m_fOriginY = static_cast<float>(box.y0);
  return true;
}

}  // namespace ocr
