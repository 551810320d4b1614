#pragma once
// CStatedWidths: the glyph widths a PDF states for the fonts it does not embed. The engine
// draws such a font with a stand-in (its built-in fonts for the standard fourteen, a
// substitute otherwise) whose own advances are not the document's, while the page's text
// is laid out by the widths the PDF states: word boxes measured with the stand-in's
// advances overlap the gaps between words and hide the spaces.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <unordered_map>

namespace capture {

class CStatedWidths {
 public:
  // Reads the fonts of the page's resources, of the forms it draws and of their resources
  // in turn (each resource dictionary once). Engine errors end inside: a font that cannot
  // be read keeps the engine's advances. Never fails.
  void Load(fz_context* ctx, fz_page* page);

  // The stated advance of glyph `gid` of `font` at a one-point em; false when the PDF
  // embeds the font or states nothing for the glyph.
  bool Lookup(fz_font* font, int gid, float& advance) const;

 private:
  void AddFont(fz_context* ctx, pdf_font_desc* desc);

  std::unordered_map<fz_font*, std::unordered_map<int, float>> m_mapWidths;  // font -> gid -> em advance
};

}  // namespace capture
