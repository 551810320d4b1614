#pragma once
// What a recorded page shows before anything is recognised: whether it draws anything and
// how much of it its pictures cover (a scanned page is one picture over the whole page),
// and its raster for the recogniser.

#include <mupdf/fitz.h>

#include <cstdint>
#include <vector>

#include "model/CaptureOptions.h"

namespace ocr {

struct CPageContent {
  bool m_bDrawsAnything = false;  // a picture, path, shading or text is drawn
  double m_dPictureCover = 0;     // the pictures' areas on the page over its area, 0..1
};

// Engine frame: plays `list` through a device that only measures. A failed play gives
// what was seen before the failure. Passes `cookie` (may be null) to the play.
CPageContent ProbePage(fz_context* ctx, fz_display_list* list, fz_rect pageBound, fz_cookie* cookie);

// Whether a page is recognised: never with OCR_OFF, always with OCR_ON, and with OCR_AUTO
// when its text layer (`textCharacters` non-space characters) is empty and it draws
// something, or holds only a few characters and pictures cover most of it.
bool NeedsRecognition(int mode, int textCharacters, const CPageContent& content);

// The page's raster for recognition: RGB rows top-down and the grey copy the recogniser
// reads, with the scale and origin that map its pixels back to page points.
struct CPageRaster {
  int m_nWidth = 0;
  int m_nHeight = 0;
  float m_fScale = 0;             // pixels per point
  float m_fOriginX = 0;           // page point of pixel column 0, times m_fScale
  float m_fOriginY = 0;           // page point of pixel row 0, times m_fScale
  std::vector<uint8_t> m_vecRgb;   // 3 bytes a pixel
  std::vector<uint8_t> m_vecGrey;  // 1 byte a pixel

  float ToPointX(float x) const { return (x + m_fOriginX) / m_fScale; }
  float ToPointY(float y) const { return (y + m_fOriginY) / m_fScale; }
};

// The scale (pixels per point) the page is recognised at: kRecognitionDpi, lowered for a
// page so large that its raster would exceed kMaxRecognitionPixels or kMaxRecognitionSide.
float RecognitionScale(fz_rect pageBound);

// Renders `list` over `pageBound` at RecognitionScale, as printed, into `raster`. False
// when the page is empty, memory runs out or the play is aborted (cookie).
bool RenderPageRaster(fz_context* ctx, fz_display_list* list, fz_rect pageBound, fz_cookie* cookie,
                      CPageRaster& raster);

}  // namespace ocr
