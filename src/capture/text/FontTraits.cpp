#include "capture/text/FontTraits.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace capture {

namespace {

// The name in capitals without a subset prefix ("ABCDEF+").
std::string UpperName(std::string_view name) {
  if (name.size() > 7 && name[6] == '+') name.remove_prefix(7);
  std::string upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return upper;
}

bool Contains(const std::string& name, std::string_view part) { return name.find(part) != std::string::npos; }
bool StartsWith(const std::string& name, std::string_view part) { return name.rfind(part, 0) == 0; }

// The part after the family: "Arial-BoldItalicMT" gives "BOLDITALICMT"; a name without a
// hyphen or comma gives the whole name.
std::string StylePart(const std::string& name) {
  const size_t cut = name.find_first_of("-,");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

template <size_t N>
bool ContainsAny(const std::string& name, const std::string_view (&parts)[N]) {
  return std::any_of(std::begin(parts), std::end(parts), [&](std::string_view part) { return Contains(name, part); });
}

// TeX's Computer Modern faces: CMBX10 is bold, CMTI10 italic, CMTT10 monospace, ...
bool IsTeXFace(const std::string& name, std::string_view face) {
  if (!StartsWith(name, face)) return false;
  return name.size() > face.size() && std::isdigit(static_cast<unsigned char>(name[face.size()]));
}

bool NameSaysBold(const std::string& name) {
  static constexpr std::string_view kWords[] = {"BOLD", "BLACK", "HEAVY", "DEMI", "SEMIB", "EXTRAB", "ULTRAB", "BD"};
  const std::string style = StylePart(name);
  // Hiragino's and similar weight numbers: W6 and heavier are bold.
  const bool heavyNumber = style.size() == 2 && style[0] == 'W' && style[1] >= '6' && style[1] <= '9';
  return ContainsAny(name, kWords) || StartsWith(style, "MEDI") || heavyNumber || IsTeXFace(name, "CMBX") ||
         IsTeXFace(name, "CMB") || IsTeXFace(name, "CMSSBX") || IsTeXFace(name, "CMBXTI") ||
         IsTeXFace(name, "CMBXSL");
}

bool NameSaysItalic(const std::string& name) {
  static constexpr std::string_view kWords[] = {"ITALIC", "OBLIQUE", "ITAL", "SLANT", "KURSIV"};
  const std::string style = StylePart(name);
  const bool shortForm = style != name && (style == "IT" || style == "I" || style.ends_with("IT") ||
                                            style.ends_with("ITMT"));
  return ContainsAny(name, kWords) || shortForm || IsTeXFace(name, "CMTI") || IsTeXFace(name, "CMSL") ||
         IsTeXFace(name, "CMMI") || IsTeXFace(name, "CMBXTI") || IsTeXFace(name, "CMBXSL") ||
         IsTeXFace(name, "CMSSI") || IsTeXFace(name, "CMITT") || IsTeXFace(name, "CMSLTT");
}

// Monospace or sans-serif by the name; serif otherwise.
EFontKind KindFromName(const std::string& name) {
  static constexpr std::string_view kMono[] = {"MONO", "COURIER", "CONSOLA", "TYPEWRITER", "FIXED", "MENLO"};
  static constexpr std::string_view kSans[] = {"SANS",   "HELVETICA", "ARIAL", "VERDANA", "TAHOMA", "GOTHIC",
                                               "CALIBRI", "SEGOE",    "ROBOTO", "LATO",   "FRUTIGER", "MYRIAD",
                                               "FUTURA",  "UNIVERS",  "KAKU",   "HEITI",  "YAHEI",  "MEIRYO"};
  if (ContainsAny(name, kMono) || IsTeXFace(name, "CMTT") || IsTeXFace(name, "CMSLTT") || IsTeXFace(name, "CMITT"))
    return EFontKind::Mono;
  // "Sans" decides ("MS Sans Serif"); the other sans-serif names only where no "Serif"
  // says otherwise ("DejaVuSerif" against "DejaVuSans").
  const bool sansName = ContainsAny(name, kSans) || IsTeXFace(name, "CMSS") || IsTeXFace(name, "CMSSBX");
  if (Contains(name, "SANS") || (sansName && !Contains(name, "SERIF"))) return EFontKind::Sans;
  return EFontKind::Serif;  // serif names, and names that tell nothing
}

}  // namespace

FontTraits TraitsFromName(std::string_view name) {
  const std::string upper = UpperName(name);
  FontTraits traits;
  traits.m_bBold = NameSaysBold(upper);
  traits.m_bItalic = NameSaysItalic(upper);
  traits.m_eKind = KindFromName(upper);
  return traits;
}

FontTraits ReadFontTraits(fz_context* ctx, fz_font* font, std::string_view name) {
  FontTraits traits = TraitsFromName(name);
  if (!font) return traits;
  const fz_font_flags_t* flags = fz_font_flags(font);
  traits.m_bBold = traits.m_bBold || fz_font_is_bold(ctx, font) || (flags && flags->fake_bold);
  traits.m_bItalic = traits.m_bItalic || fz_font_is_italic(ctx, font) || (flags && flags->fake_italic);
  if (fz_font_is_monospaced(ctx, font)) traits.m_eKind = EFontKind::Mono;
  return traits;
}

}  // namespace capture
