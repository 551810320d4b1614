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

// Bold or italic when either the engine (the font program's style, a simulated bold or
// slant) or the PostScript name `name` says so; monospace when the engine says so, and
// otherwise the kind the name tells (serif when it tells none). Never fails.
FontTraits ReadFontTraits(fz_context* ctx, fz_font* font, std::string_view name);

// What the name alone tells: weight and slant words ("Bold", "Black", "Demi", "Medi",
// "W6" ... "Italic", "Oblique", "Ital", "It"), TeX's faces (CMBX, CMTI, CMSL, ...) and
// kinds ("Mono", "Courier", "Sans", "Helvetica", "Gothic", TeX's CMTT and CMSS, ...).
FontTraits TraitsFromName(std::string_view name);

}  // namespace capture
