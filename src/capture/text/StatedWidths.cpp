#include "capture/text/StatedWidths.h"

#include <unordered_set>
#include <vector>

#include "capture/CaptureParameters.h"

namespace capture {

namespace {

// Engine frame: the font descriptor of font resource `font`, kept; null on failure.
pdf_font_desc* LoadFontDesc(fz_context* ctx, pdf_document* doc, pdf_obj* resources, pdf_obj* font) {
  pdf_font_desc* desc = nullptr;
  fz_var(desc);
  fz_try(ctx) { desc = pdf_load_font(ctx, doc, resources, font); }
  fz_catch(ctx) { desc = nullptr; }
  return desc;
}

// Engine frame: entry `index` of a dictionary as it stands (the engine's caches know an
// indirect font by its reference); null on failure.
pdf_obj* DictValue(fz_context* ctx, pdf_obj* dict, int index) {
  pdf_obj* value = nullptr;
  fz_var(value);
  fz_try(ctx) { value = pdf_dict_get_val(ctx, dict, index); }
  fz_catch(ctx) { value = nullptr; }
  return value;
}

// Engine frame: entry `index` of a dictionary, resolved; null on failure.
pdf_obj* ResolvedValue(fz_context* ctx, pdf_obj* dict, int index) {
  pdf_obj* value = nullptr;
  fz_var(value);
  fz_try(ctx) { value = pdf_resolve_indirect_chain(ctx, pdf_dict_get_val(ctx, dict, index)); }
  fz_catch(ctx) { value = nullptr; }
  return value;
}

// Engine frame: sub-dictionary `key` of `dict` and its length; null and 0 on failure.
pdf_obj* SubDict(fz_context* ctx, pdf_obj* dict, pdf_obj* key, int& length) {
  pdf_obj* sub = nullptr;
  length = 0;
  fz_var(sub);
  fz_try(ctx) {
    sub = pdf_resolve_indirect_chain(ctx, pdf_dict_get(ctx, dict, key));
    length = pdf_dict_len(ctx, sub);
  }
  fz_catch(ctx) { sub = nullptr; }
  return sub;
}

// Engine frame: the resources of a form XObject; null when `xobject` is none or on failure.
pdf_obj* FormResources(fz_context* ctx, pdf_obj* xobject) {
  pdf_obj* resources = nullptr;
  fz_var(resources);
  fz_try(ctx) {
    if (pdf_name_eq(ctx, pdf_dict_get(ctx, xobject, PDF_NAME(Subtype)), PDF_NAME(Form)))
      resources = pdf_resolve_indirect_chain(ctx, pdf_dict_get(ctx, xobject, PDF_NAME(Resources)));
  }
  fz_catch(ctx) { resources = nullptr; }
  return resources;
}

// Engine frame: the page's resource dictionary; null on failure.
pdf_obj* PageResources(fz_context* ctx, fz_page* page) {
  pdf_obj* resources = nullptr;
  fz_var(resources);
  fz_try(ctx) {
    if (pdf_page* pdfPage = pdf_page_from_fz_page(ctx, page))
      resources = pdf_resolve_indirect_chain(ctx, pdf_page_resources(ctx, pdfPage));
  }
  fz_catch(ctx) { resources = nullptr; }
  return resources;
}

}  // namespace

void CStatedWidths::AddFont(fz_context* ctx, pdf_font_desc* desc) {
  if (!desc->font || desc->is_embedded || m_mapWidths.contains(desc->font)) return;
  std::unordered_map<int, float>& widths = m_mapWidths[desc->font];
  for (int range = 0; range < desc->hmtx_len; ++range) {
    const pdf_hmtx& hmtx = desc->hmtx[range];
    for (int cid = hmtx.lo; cid <= hmtx.hi && cid - hmtx.lo < kMaxStatedWidthRange; ++cid) {
      const int gid = pdf_font_cid_to_gid(ctx, desc, cid);
      if (gid > 0) widths.emplace(gid, static_cast<float>(hmtx.w) / 1000.0f);
    }
  }
}

void CStatedWidths::Load(fz_context* ctx, fz_page* page) {
  m_mapWidths.clear();
  pdf_obj* pageResources = PageResources(ctx, page);
  pdf_page* pdfPage = pageResources ? pdf_page_from_fz_page(ctx, page) : nullptr;
  if (!pdfPage) return;
  pdf_document* doc = pdfPage->doc;
  std::vector<pdf_obj*> pending = {pageResources};
  std::unordered_set<pdf_obj*> seen;
  while (!pending.empty() && seen.size() < kMaxStatedWidthResources) {
    pdf_obj* resources = pending.back();
    pending.pop_back();
    if (!resources || !seen.insert(resources).second) continue;
    int fonts = 0;
    pdf_obj* fontDict = SubDict(ctx, resources, PDF_NAME(Font), fonts);
    for (int i = 0; i < fonts; ++i) {
      if (pdf_font_desc* desc = LoadFontDesc(ctx, doc, resources, DictValue(ctx, fontDict, i))) {
        AddFont(ctx, desc);
        pdf_drop_font(ctx, desc);
      }
    }
    int xobjects = 0;
    pdf_obj* xobjectDict = SubDict(ctx, resources, PDF_NAME(XObject), xobjects);
    for (int i = 0; i < xobjects; ++i) pending.push_back(FormResources(ctx, ResolvedValue(ctx, xobjectDict, i)));
  }
}

bool CStatedWidths::Lookup(fz_font* font, int gid, float& advance) const {
  auto byFont = m_mapWidths.find(font);
  if (byFont == m_mapWidths.end()) return false;
  auto byGlyph = byFont->second.find(gid);
  if (byGlyph == byFont->second.end()) return false;
  advance = byGlyph->second;
  return true;
}

}  // namespace capture
