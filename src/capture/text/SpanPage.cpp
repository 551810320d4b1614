/*
 * Keeps the boxes and styles of a page capture. UnionRect grows a box and takes the first rect it
 * is given as the start. StyleSheet hands out one style per font, size, writing mode and colour.
 * It takes a font reference for each new style and drops all of them in Release.
 */
#include "capture/text/SpanPage.h"

#include <mupdf/fitz.h>

#include <cmath>
#include <cstring>

#include "capture/CaptureParameters.h"

namespace capture {

void UnionRect(Rect& box, const Rect& other, bool& boxSet) {
  if (!boxSet) {
    box = other;
    boxSet = true;
    return;
  }
  box.x0 = std::min(box.x0, other.x0);
  box.y0 = std::min(box.y0, other.y0);
  box.x1 = std::max(box.x1, other.x1);
  box.y1 = std::max(box.y1, other.y1);
}

StyleSheet::~StyleSheet() = default;

TextStyle* StyleSheet::Lookup(fz_context* ctx, fz_font* font, float size, int writingMode,
                              double red, double green, double blue) {
  for (auto& style : m_vecStyles) {
    if (style->m_pFont != font || style->m_fSize != size || style->m_nWritingMode != writingMode ||
        style->m_nScript != 0)
      continue;
    // A red below -1 (text that is not filled) reuses the first style with matching font, size and
    // mode, whatever its colour. Otherwise each channel must lie within kStyleColourTolerance.
    if (red < -1 || (std::fabs(style->m_dRed - red) < kStyleColourTolerance &&
                     std::fabs(style->m_dGreen - green) < kStyleColourTolerance &&
                     std::fabs(style->m_dBlue - blue) < kStyleColourTolerance))
      return style.get();
  }
  auto style = std::make_unique<TextStyle>();
  style->m_nId = m_nNextId++;
  // The defaulted destructor drops no reference, so Release has to run before the sheet goes away.
  style->m_pFont = fz_keep_font(ctx, font);
  style->m_fSize = size;
  style->m_nWritingMode = writingMode;
  style->m_dRed = red;
  style->m_dGreen = green;
  style->m_dBlue = blue;
  const char* name = fz_font_name(ctx, font);
  style->m_strFontName.assign(name ? name : "", 0, name ? std::min<size_t>(std::strlen(name), 31) : 0);
  if (fz_font_flags_t* flags = fz_font_flags(font)) {
    style->m_bFakeBold = flags->fake_bold;
    style->m_bFakeItalic = flags->fake_italic;
  }
  style->m_traits = ReadFontTraits(ctx, font, name ? name : "");
  // Inserted at the head, so the newest style is the first one the next scan tries.
  m_vecStyles.insert(m_vecStyles.begin(), std::move(style));
  return m_vecStyles.front().get();
}

void StyleSheet::Release(fz_context* ctx) {
  for (auto& style : m_vecStyles) fz_drop_font(ctx, style->m_pFont);
  m_vecStyles.clear();
}

}  // namespace capture
