/*
 * Turns the engine's paths into recorded subpaths in device pixels, and supplies the geometry
 * helpers around them. WalkPath drives kRecordWalker, whose callbacks share one PathBuilder. A
 * moveto closes the current record and opens a copy of the template, while lineto, curveto and
 * closepath append segments through AddSegment; the builder's current and start points carry over
 * from call to call. ApplyThinShapeRules reads the box that ComputeBox writes, so it belongs after
 * it. HashPath walks the same path with its own walker to fingerprint it, and the remaining
 * functions wrap engine calls in fz_try so that an engine error becomes a plain return value.
 */
#include "capture/graphics/PathGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "capture/CaptureColor.h"
#include "capture/CaptureParameters.h"
#include "pdf/PageGuard.h"

namespace capture {

namespace {

DevicePoint Transform(float x, float y, const fz_matrix& m) {
  const fz_point p = fz_transform_point_xy(x, y, m);
  return DevicePoint{p.x, p.y};
}

// Extent of a record's start and end points (control points left out).
struct Extent {
  float m_fMinX = 0, m_fMinY = 0, m_fMaxX = 0, m_fMaxY = 0;
};

// Empty input leaves all four bounds at 0. The first point seeds every bound, so the zero defaults
// never enter the min or max. Control points are not counted, so a curve that bulges past its end
// points can reach outside this extent.
Extent SegmentExtent(const std::vector<RecordedSegment>& segments) {
  Extent e;
  bool first = true;
  auto grow = [&](const DevicePoint& p) {
    e.m_fMinX = first ? p.m_fX : std::min(e.m_fMinX, p.m_fX);
    e.m_fMinY = first ? p.m_fY : std::min(e.m_fMinY, p.m_fY);
    e.m_fMaxX = first ? p.m_fX : std::max(e.m_fMaxX, p.m_fX);
    e.m_fMaxY = first ? p.m_fY : std::max(e.m_fMaxY, p.m_fY);
    first = false;
  };
  for (const RecordedSegment& s : segments) {
    grow(s.m_start);
    grow(s.m_end);
  }
  return e;
}

// Creates the first record lazily from the template, so the output holds a record as soon as any
// callback runs, even for a path that is a single moveto.
RecordedPath& CurrentRecord(PathBuilder& b) {
  if (b.m_pOut->empty()) b.m_pOut->push_back(*b.m_pTemplate);
  return b.m_pOut->back();
}


// A moveto on a record without segments reuses it, so M M L gives one record. Only a record that
// has segments is boxed here and followed by a fresh copy of the template; the record still open
// when the walk ends gets no box from this callback.
void Walk_moveto(fz_context*, void* arg, float x, float y) {
  auto& b = *static_cast<PathBuilder*>(arg);
  // Exceptions must not unwind through the engine's C frames, so each callback catches everything
  // and records the failure in the builder instead.
  try {
    RecordedPath& record = CurrentRecord(b);
    if (!record.m_vecSegments.empty()) {
      ComputeBox(record);
      b.m_pOut->push_back(*b.m_pTemplate);
    }
    // Both points move, because closepath later draws back to m_start.
    b.m_start = b.m_current = Transform(x, y, b.m_ctm);
  } catch (...) {
    b.m_bFailed = true;
  }
}

void Walk_lineto(fz_context*, void* arg, float x, float y) {
  auto& b = *static_cast<PathBuilder*>(arg);
  try {
    // A straight segment stores its start point as both control points.
    AddSegment(b, b.m_current, b.m_current, Transform(x, y, b.m_ctm), false);
  } catch (...) {
    b.m_bFailed = true;
  }
}

void Walk_curveto(fz_context*, void* arg, float x1, float y1, float x2, float y2, float x3, float y3) {
  auto& b = *static_cast<PathBuilder*>(arg);
  try {
    // The start point comes from m_current inside AddSegment; only the two control points and the
    // end are transformed here.
    AddSegment(b, Transform(x1, y1, b.m_ctm), Transform(x2, y2, b.m_ctm), Transform(x3, y3, b.m_ctm), true);
  } catch (...) {
    b.m_bFailed = true;
  }
}

void Walk_closepath(fz_context*, void* arg) {
  auto& b = *static_cast<PathBuilder*>(arg);
  try {
    // Closing always adds a segment back to the start, even when the path already ends there. That
    // segment counts toward the four or five that ApplyThinShapeRules tests.
    AddSegment(b, b.m_current, b.m_current, b.m_start, false);
    CurrentRecord(b).m_nClosed = 1;
  } catch (...) {
    b.m_bFailed = true;
  }
}

// Quadratic curves, short curves and rectangles reach the four callbacks above.
const fz_path_walker kRecordWalker = {Walk_moveto, Walk_lineto, Walk_curveto, Walk_closepath,
                                      nullptr, nullptr, nullptr, nullptr};

// A fingerprint of a path's geometry. The fill and the stroke of one operator reach the
// device as two copies of one path (a display list packs each call's path on its own).
struct PathHash {
  // Fed raw user-space coordinates; the matrix is not hashed, so identical paths drawn at
  // different places hash alike.
  uint64_t m_nValue;
};

void HashMix(PathHash& h, uint64_t value) {
  // Mixes one 64-bit word per step rather than one byte. The command letter goes in first, so M
  // and L with equal coordinates differ.
  h.m_nValue ^= value;
  h.m_nValue *= 0x100000001B3ull;  // FNV-1a prime
}

void HashFloat(PathHash& h, float value) {
  uint32_t bits = 0;
  // memcpy reads the bit pattern without breaking aliasing rules; as a result 0.0 and -0.0 hash
  // differently.
  std::memcpy(&bits, &value, sizeof bits);
  HashMix(h, bits);
}

void Hash_moveto(fz_context*, void* arg, float x, float y) {
  auto& h = *static_cast<PathHash*>(arg);
  HashMix(h, 'M');
  HashFloat(h, x);
  HashFloat(h, y);
}

void Hash_lineto(fz_context*, void* arg, float x, float y) {
  auto& h = *static_cast<PathHash*>(arg);
  HashMix(h, 'L');
  HashFloat(h, x);
  HashFloat(h, y);
}

void Hash_curveto(fz_context*, void* arg, float x1, float y1, float x2, float y2, float x3, float y3) {
  auto& h = *static_cast<PathHash*>(arg);
  HashMix(h, 'C');
  for (float v : {x1, y1, x2, y2, x3, y3}) HashFloat(h, v);
}

void Hash_closepath(fz_context*, void* arg) { HashMix(*static_cast<PathHash*>(arg), 'Z'); }

const fz_path_walker kHashWalker = {Hash_moveto, Hash_lineto, Hash_curveto, Hash_closepath,
                                    nullptr, nullptr, nullptr, nullptr};

}  // namespace

// Copies the stroke attributes from the builder's segment template, then overwrites the geometry,
// so every segment of one operation shares those attributes. The page guard is charged before the
// segment is stored; inside a walker callback, a throw from either ends in m_bFailed.
void AddSegment(PathBuilder& b, DevicePoint c1, DevicePoint c2, DevicePoint end, bool curve) {
  RecordedSegment s = *b.m_pSegment;
  s.m_start = b.m_current;
  s.m_control1 = c1;
  s.m_control2 = c2;
  s.m_end = end;
  s.m_nCurve = curve ? 1 : 0;
  CPageGuard::ChargePageModel(sizeof s);
  CurrentRecord(b).m_vecSegments.push_back(s);
  b.m_current = end;
}

// NaN is handled first because clamp would pass it on to an undefined cast. The cast truncates
// toward zero: 3.7 gives 3 and -3.7 gives -3.
int32_t Truncate(float value) {
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

// The extent is truncated before the half width is applied. Example: x extent 10.8..20.3 and a
// first-segment width of 3 give a half of 1.5, so X0 = Truncate(10 - 1.5) = 8 and X1 = Truncate(20
// + 1.5) = 21. A record without segments keeps its old box.
void ComputeBox(RecordedPath& record) {
  if (record.m_vecSegments.empty()) return;
  const Extent e = SegmentExtent(record.m_vecSegments);
  const float half = record.m_vecSegments.front().m_fLineWidth / 2;
  record.m_box.m_nX0 = Truncate(static_cast<float>(Truncate(e.m_fMinX)) - half);
  record.m_box.m_nY0 = Truncate(static_cast<float>(Truncate(e.m_fMinY)) - half);
  record.m_box.m_nX1 = Truncate(static_cast<float>(Truncate(e.m_fMaxX)) + half);
  record.m_box.m_nY1 = Truncate(static_cast<float>(Truncate(e.m_fMaxY)) + half);
}

void ApplyThinShapeRules(RecordedPath& record) {
  auto& segments = record.m_vecSegments;
  const size_t n = segments.size();
  const bool hasCurve =
      std::any_of(segments.begin(), segments.end(), [](const RecordedSegment& s) { return s.m_nCurve != 0; });
  // Only straight segments are counted: four from three linetos and a closepath, or five when the
  // last lineto already returns to the start. Any such closed record is judged by its extent
  // alone. Width is tested first, so a shape thin both ways becomes a vertical line.
  if ((n == 4 || n == 5) && !hasCurve && record.m_nClosed) {
    const Extent e = SegmentExtent(segments);
    const float width = e.m_fMaxX - e.m_fMinX;
    const float height = e.m_fMaxY - e.m_fMinY;
    RecordedSegment line;
    // Example: x 100..100.5 and y 20..80, with kRasterScale above 0.5, give a line from (100.5,
    // 20) to (100.5, 80) stroked 0.5 wide.
    if (width < kRasterScale) {
      line.m_start = {e.m_fMaxX, e.m_fMinY};
      line.m_end = {e.m_fMaxX, e.m_fMaxY};
      line.m_fLineWidth = width;
    } else if (height < kRasterScale) {
      line.m_start = {e.m_fMinX, e.m_fMaxY};
      line.m_end = {e.m_fMaxX, e.m_fMaxY};
      line.m_fLineWidth = height;
    } else {
      return;
    }
    line.m_control1 = line.m_control2 = line.m_start;
    line.m_nStroked = 1;
    line.m_nDash = segments.front().m_nDash;
    // A filled shape lends its fill colour; otherwise the first segment's stroke colour is used.
    // Three channels are copied.
    const float* colour = record.m_nFilled ? record.m_afFill : segments.front().m_afStroke;
    std::copy(colour, colour + 3, line.m_afStroke);
    // The line takes the record's box as it stands, then the record becomes one stroked, unfilled,
    // open segment.
    line.m_box = record.m_box;
    segments.assign(1, line);
    record.m_nFilled = 0;
    record.m_nClosed = 0;
    return;
  }
  // For a single straight line the box is reordered so that X0 <= X1 and Y0 <= Y1. An edge under
  // one pixel is then widened to the truncated stroke width: Y 40..40 with width 2.6 becomes
  // 40..42. A stroke under one pixel truncates to 0 and leaves the edge as it is.
  if (n == 1 && !segments.front().m_nCurve) {
    DeviceBox& box = record.m_box;
    if (box.m_nX0 > box.m_nX1) std::swap(box.m_nX0, box.m_nX1);
    if (box.m_nY0 > box.m_nY1) std::swap(box.m_nY0, box.m_nY1);
    const int32_t w = Truncate(segments.front().m_fLineWidth);
    if (box.m_nX1 - box.m_nX0 < 1) box.m_nX1 = box.m_nX0 + w;
    if (box.m_nY1 - box.m_nY0 < 1) box.m_nY1 = box.m_nY0 + w;
  }
}

bool WalkPath(fz_context* ctx, const fz_path* path, PathBuilder* builder) {
  bool ok = true;
  // fz_var keeps ok reliable after the longjmp that lands in fz_catch. Failures inside the
  // callbacks are not reported by this return value; they stay in builder->m_bFailed.
  fz_var(ok);
  fz_try(ctx) { fz_walk_path(ctx, path, &kRecordWalker, builder); }
  fz_catch(ctx) { ok = false; }
  return ok;
}

uint64_t HashPath(fz_context* ctx, const fz_path* path) {
  // On failure the partial hash is discarded and 0 returned.
  PathHash h{0xCBF29CE484222325ull};  // FNV-1a offset basis
  fz_try(ctx) { fz_walk_path(ctx, path, &kHashWalker, &h); }
  fz_catch(ctx) { h.m_nValue = 0; }
  return h.m_nValue;
}

// Engine frame: the device-space bound of a path (stroked when `stroke` is set); empty
// when the engine cannot bound it.
fz_rect BoundPath(fz_context* ctx, const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm) {
  fz_rect r = fz_empty_rect;
  fz_var(r);
  fz_try(ctx) { r = fz_bound_path(ctx, path, stroke, ctm); }
  fz_catch(ctx) { r = fz_empty_rect; }
  return r;
}

fz_rect BoundText(fz_context* ctx, const fz_text* text, const fz_stroke_state* stroke, fz_matrix ctm) {
  // Unlike the path and shade bounds, a text the engine cannot bound comes back infinite, not
  // empty.
  fz_rect r = fz_infinite_rect;
  fz_var(r);
  fz_try(ctx) { r = fz_bound_text(ctx, text, stroke, ctm); }
  fz_catch(ctx) { r = fz_infinite_rect; }
  return r;
}

fz_rect BoundShade(fz_context* ctx, fz_shade* shade, fz_matrix ctm) {
  fz_rect r = fz_empty_rect;
  fz_var(r);
  fz_try(ctx) { r = fz_bound_shade(ctx, shade, ctm); }
  fz_catch(ctx) { r = fz_empty_rect; }
  return r;
}

void PaintOverWhite(fz_context* ctx, fz_colorspace* cs, const float* color, float alpha, fz_color_params params,
                        float out[3]) {
  float rgb[3];
  ToRgb(ctx, cs, color, params, rgb);
  const int a = ToByte(alpha);
  // Each channel is the blended value from CompositeOverWhite scaled by 1/255; the alpha is first
  // turned into a byte by ToByte.
  for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(CompositeOverWhite(rgb[i], a)) / 255.0f;
}

fz_text* NewColourGlyphText(fz_context* ctx, const fz_text* text) {
  fz_text* out = nullptr;
  fz_var(out);
  fz_try(ctx) {
    for (const fz_text_span* span = text->head; span; span = span->next) {
      const fz_font* font = span->font;
      // Only spans whose font has Type 3 procedures and per-glyph flags can hold such glyphs.
      if (!font || !font->t3procs || !font->t3flags) continue;
      for (int i = 0; i < span->len; ++i) {
        const fz_text_item& item = span->items[i];
        // The flags are read only for glyph ids 0..255; other ids are skipped.
        if (item.gid < 0 || item.gid > 255) continue;
        const unsigned flags = font->t3flags[item.gid];
        // Glyphs flagged as masks are left out even when they are also flagged as colour.
        if (!(flags & FZ_DEVFLAG_COLOR) || (flags & FZ_DEVFLAG_MASK)) continue;
        // The text is created at the first qualifying glyph, so a text with none returns null.
        if (!out) out = fz_new_text(ctx);
        // The span matrix, with its translation replaced by the glyph's position, places each
        // glyph on its own.
        fz_matrix trm = span->trm;
        trm.e = item.x;
        trm.f = item.y;
        fz_show_glyph(ctx, out, span->font, trm, item.gid, item.ucs, span->wmode, span->bidi_level,
                      static_cast<fz_bidi_direction>(span->markup_dir), static_cast<fz_text_language>(span->language));
      }
    }
  }
  fz_catch(ctx) {
    // The partial text is dropped and null returned; out is marked with fz_var so its value
    // survives the jump.
    fz_drop_text(ctx, out);
    out = nullptr;
  }
  return out;
}

}  // namespace capture
