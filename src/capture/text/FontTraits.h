#pragma once
// What a PDF font's name and the engine's flags tell of its weight, slant and kind: bold
// and italic runs, and the family an unknown font is replaced by (monospace by a
// monospace family, sans-serif by a sans-serif one).

#include <mupdf/fitz.h>

#include <string_view>

namespace capture {

enum class EFontKind { Serif, Sans, Mono };

struct FontTraits {
  bool m_bBold = false;
  bool m_bItalic = false;
  EFontKind m_eKind = EFontKind::Serif;  // serif too when nothing tells
};

// Asks the engine first (the font program's style, the descriptor's flags and weight, a
// simulated bold or slant) and the PostScript name `name` second. Never fails.
FontTraits ReadFontTraits(fz_context* ctx, fz_font* font, std::string_view name);

// What the name alone tells: weight and slant words ("Bold", "Black", "Demi", "Medi",
// "W6" ... "Italic", "Oblique", "Ital", "It"), TeX's faces (CMBX, CMTI, CMSL, ...) and
// kinds ("Mono", "Courier", "Sans", "Helvetica", "Gothic", TeX's CMTT and CMSS, ...).
FontTraits TraitsFromName(std::string_view name);

}  // namespace capture
