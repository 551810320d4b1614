/*
 * Wraps the engine's draw device in a derived fz_device whose callbacks count each call, forward
 * it to the inner draw device when there is one, and then update a CCaptureDraw recording state.
 * That state keeps three stacks: clip rectangles, recording switches for tiles and mask
 * definitions, and group opacities. It turns fills, strokes, images, shadings and finished tiles
 * into RecordedPath and RecordedPicture entries in the caller's CaptureRecords. Fills and strokes
 * share the drawing-number counter kept in the records, while pictures keep their own count.
 * Recording steps catch their own exceptions and only mark the state failed; errors from the inner
 * device mark it failed and are rethrown to the engine.
 */
#include "capture/graphics/CaptureDrawDevice.h"

#include "capture/graphics/PathGeometry.h"
#include "capture/CaptureColor.h"
#include "capture/CaptureParameters.h"
#include "pdf/PageGuard.h"

#include <mupdf/fitz.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace capture {

namespace {
// One entry of the recording-switch stack: tiles and mask definitions switch recording
// off for their contents.
struct SwitchEntry {
  bool m_bRecording;  // the switch before the tile or mask began
  bool m_bTile;       // a tile: its destination becomes a picture when it ends
  fz_rect m_area;     // the tile's destination, device pixels, clipped
};

// The recording state of one device. The device struct points to it; it is freed when
// the device is dropped.
class CCaptureDraw {
 public:
  // recording is the starting switch, and area is the outermost clip that Clip returns while no
  // clip is open. records is held by reference, so it must outlive this state.
  CCaptureDraw(bool recording, CaptureRecords& records, fz_rect area)
      : m_bRecording(recording), m_records(records), m_area(area) {}

  bool Recording() const { return m_bRecording; }
  void NextCall() { ++m_nCalls; }
  void Fail() { m_bFailed = true; }
  bool Failed() const { return m_bFailed; }

  // Each stored clip is already intersected with its parent, so the innermost entry alone is the
  // effective clip.
  fz_rect Clip() const { return m_vecClips.empty() ? m_area : m_vecClips.back(); }

  // Called for every kind of clip, including a begin_mask area, so every pop_clip has an entry to
  // remove. Example: with a raster of 0,0,800,600, a clip bound of 700,500,900,700 pushes
  // 700,500,800,600.
  void PushClip(fz_rect area) noexcept {
    try {
      m_vecClips.push_back(fz_intersect_rect(Clip(), area));
    } catch (...) {
      ++m_nLostClips;  // keeps pop_clip matched; the clip is simply not narrowed
      m_bFailed = true;
    }
  }

  // Lost clips are repaid before real entries are popped. A pop on an empty stack is ignored, so
  // the outermost area always remains.
  void PopClip() noexcept {
    if (m_nLostClips > 0)
      --m_nLostClips;
    else if (!m_vecClips.empty())
      m_vecClips.pop_back();
  }

  // The tile's area is mapped to device space and cut to the clip now, because the clip may change
  // inside the tile. Recording is off for the cell contents, so only the tile's whole area becomes
  // a picture.
  void BeginTile(fz_rect area, fz_matrix ctm) noexcept {
    PushSwitch(SwitchEntry{m_bRecording, true, fz_intersect_rect(fz_transform_rect(area, ctm), Clip())});
  }

  // Only a tile entry that was pushed while recording produces a picture. A mask entry or an
  // unmatched end yields m_bTile false and records nothing.
  void EndTile() noexcept {
    const SwitchEntry entry = PopSwitch();
    if (entry.m_bTile && entry.m_bRecording) RecordArea(entry.m_area);
  }

  // The empty area is never read, because m_bTile is false for a mask entry.
  void BeginMaskDefinition() noexcept { PushSwitch(SwitchEntry{m_bRecording, false, fz_empty_rect}); }

  // Transparency groups multiply the opacity of everything drawn inside them.
  void BeginGroup(float alpha) noexcept {
    // Each entry holds the product of all open groups' alphas. Example: a group of 0.5 inside a
    // group of 0.5 stores 0.25, and a fill of alpha 0.8 drawn inside them records opacity 0.2.
    try {
      m_vecGroupOpacities.push_back(GroupOpacity() * alpha);
    } catch (...) {
      // An unstored group is counted so that its EndGroup pops nothing real. Until then, contents
      // use the outer product.
      ++m_nLostGroups;
    }
  }
  void EndGroup() noexcept {
    if (m_nLostGroups > 0)
      --m_nLostGroups;
    else if (!m_vecGroupOpacities.empty())
      m_vecGroupOpacities.pop_back();
  }
  // 1 outside any group.
  float GroupOpacity() const { return m_vecGroupOpacities.empty() ? 1.0f : m_vecGroupOpacities.back(); }
  // Restores the switch saved by BeginMaskDefinition. The mask's clip from begin_mask stays on the
  // clip stack until its pop_clip.
  void EndMaskDefinition() noexcept { PopSwitch(); }

  void RecordFill(fz_context* ctx, const fz_path* path, fz_matrix ctm, fz_colorspace* cs, const float* color,
                  float alpha, fz_color_params params) noexcept;
  void RecordStroke(fz_context* ctx, const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm,
                    fz_colorspace* cs, const float* color, float alpha, fz_color_params params) noexcept;
  void RecordImage(fz_matrix ctm) noexcept;
  void RecordArea(fz_rect area) noexcept;

 private:
  // Recording is turned off even when saving fails. A lost entry is counted so that its pop keeps
  // recording off instead of restoring a wrong switch.
  void PushSwitch(const SwitchEntry& entry) noexcept {
    try {
      m_vecSwitches.push_back(entry);
    } catch (...) {
      ++m_nLostSwitches;
      m_bFailed = true;
    }
    m_bRecording = false;
  }

  // Returns the saved entry and restores the switch it held.
  SwitchEntry PopSwitch() noexcept {
    if (m_nLostSwitches > 0) {
      --m_nLostSwitches;
      return SwitchEntry{false, false, fz_empty_rect};  // recording stays off: the state is lost
    }
    // An end with no matching begin leaves recording unchanged and yields a non-tile entry, so
    // EndTile records nothing.
    if (m_vecSwitches.empty()) return SwitchEntry{m_bRecording, false, fz_empty_rect};
    const SwitchEntry entry = m_vecSwitches.back();
    m_vecSwitches.pop_back();
    m_bRecording = entry.m_bRecording;
    return entry;
  }

  // The drawing number of a fill or stroke. The fill and the stroke of one painting
  // operator reach the device back to back with the same path and transform and share
  // one number.
  int32_t TakeNumber(fz_context* ctx, const fz_path* path, const fz_matrix& ctm, bool fill) {
    // A stroke reuses the fill's number only when it is the very next device call, its transform
    // matches byte for byte and its path hash matches. Example: a fill at call 40 takes 7, a
    // stroke at call 41 on the same path also gets 7, and the counter stays at 8. A stroke at call
    // 42 takes 8 instead.
    if (!fill && m_bLastFillPending && m_nCalls == m_nLastFillCall + 1 &&
        std::memcmp(&ctm, &m_lastFillCtm, sizeof ctm) == 0 && HashPath(ctx, path) == m_nLastFillHash)
      return m_nLastFillNumber;
    // The number is taken before the clip test, so operations that are clipped away still use one
    // up and the numbering follows painting order.
    const int32_t number = m_records.m_nPathOperations++;
    // A fill arms the match for the next call; a stroke that takes a fresh number disarms it.
    m_bLastFillPending = fill;
    if (fill) {
      m_nLastFillHash = HashPath(ctx, path);
      m_lastFillCtm = ctm;
      m_nLastFillCall = m_nCalls;
      m_nLastFillNumber = number;
    }
    return number;
  }

  void AppendRecords(std::vector<RecordedPath>& made);
  bool MergeStrokeIntoFill(int32_t order, const RecordedSegment& stroke);

  bool m_bRecording;                   // record paths and pictures now
  CaptureRecords& m_records;           // where the records go
  fz_rect m_area;                      // the raster's pixel box: the outermost clip
  std::vector<fz_rect> m_vecClips;     // device-space clip areas, innermost last
  int m_nLostClips = 0;                // clips pushed while out of memory
  // Saved switches of the open tiles and mask definitions, innermost last.
  std::vector<SwitchEntry> m_vecSwitches;
  std::vector<float> m_vecGroupOpacities;  // opacity of the groups open, product so far
  int m_nLostGroups = 0;               // groups whose opacity could not be stored
  // Switch entries that could not be saved; their pops keep recording off.
  int m_nLostSwitches = 0;
  int32_t m_nPictures = 0;             // pictures recorded so far
  uint64_t m_nCalls = 0;               // device calls so far
  bool m_bLastFillPending = false;     // the last numbered operation was a fill
  uint64_t m_nLastFillHash = 0;        // its path's fingerprint, to spot its stroke
  // Transform of the pending fill, compared bytewise.
  fz_matrix m_lastFillCtm{};
  // The m_nCalls value at that fill.
  uint64_t m_nLastFillCall = 0;
  int32_t m_nLastFillNumber = 0;
  // Sticky once set; read by CaptureDrawFailed.
  bool m_bFailed = false;
};

// Moves one operation's subpath records into the shared records. The reserve happens before any
// move, so a bad_alloc at that point adds none of the operation's records.
void CCaptureDraw::AppendRecords(std::vector<RecordedPath>& made) {
  if (made.empty()) return;
  ComputeBox(made.back());
  ApplyThinShapeRules(made.front());
  m_records.m_vecPaths.reserve(m_records.m_vecPaths.size() + made.size());
  for (RecordedPath& record : made) m_records.m_vecPaths.push_back(std::move(record));
}

// Builds one RecordedPath per subpath into the local vector made via WalkPath and the builder, and
// appends them only after a successful walk, so a failed walk adds nothing. A fill whose bound
// misses the current clip still consumes its number.
void CCaptureDraw::RecordFill(fz_context* ctx, const fz_path* path, fz_matrix ctm, fz_colorspace* cs,
                              const float* color, float alpha, fz_color_params params) noexcept {
  if (!m_bRecording) return;
  try {
    const int32_t order = TakeNumber(ctx, path, ctm, true);
    if (fz_is_empty_rect(fz_intersect_rect(BoundPath(ctx, path, nullptr, ctm), Clip()))) return;
    RecordedPath templ;
    // The colour as painted opaque; the opacity goes with it, for the fill's own alpha.
    PaintOverWhite(ctx, cs, color, 1.0f, params, templ.m_afFill);
    templ.m_fFillOpacity = alpha * GroupOpacity();
    templ.m_nFilled = 1;
    templ.m_nOrder = order;
    RecordedSegment segment;
    std::vector<RecordedPath> made;
    PathBuilder builder{&made, ctm, &templ, &segment, {}, {}, false};
    // A failed walk marks the device failed and discards the partial records.
    if (!WalkPath(ctx, path, &builder) || builder.m_bFailed) {
      m_bFailed = true;
      return;
    }
    // A fill paints its last subpath closed even when the path leaves it open.
    if (!made.empty() && !(builder.m_current == builder.m_start))
      AddSegment(builder, builder.m_current, builder.m_current, builder.m_start, false);
    AppendRecords(made);
  } catch (...) {
    m_bFailed = true;
  }
}

// Copies the stroke's colour, opacity, dash and width onto every segment of every record that has
// the fill's number, so a fill and its own stroke end up as one set of records. Returns false when
// no record has that number, for instance when the fill was clipped away; the stroke is then
// recorded on its own.
bool CCaptureDraw::MergeStrokeIntoFill(int32_t order, const RecordedSegment& stroke) {
  bool merged = false;
  // Every subpath of the filled operation carries the outline, not only the first.
  for (RecordedPath& record : m_records.m_vecPaths) {
    if (record.m_nOrder != order) continue;
    for (RecordedSegment& s : record.m_vecSegments) {
      std::copy(stroke.m_afStroke, stroke.m_afStroke + 3, s.m_afStroke);
      s.m_fStrokeOpacity = stroke.m_fStrokeOpacity;
      s.m_nStroked = 1;
      s.m_nDash = stroke.m_nDash;
      s.m_fLineWidth = stroke.m_fLineWidth;
    }
    merged = true;
  }
  return merged;
}

void CCaptureDraw::RecordStroke(fz_context* ctx, const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm,
                                fz_colorspace* cs, const float* color, float alpha, fz_color_params params) noexcept {
  // A null stroke state records nothing.
  if (!m_bRecording || !stroke) return;
  try {
    const int32_t order = TakeNumber(ctx, path, ctm, false);
    // The bound includes the stroke width, so a stroke can pass the clip test even when its fill
    // did not.
    if (fz_is_empty_rect(fz_intersect_rect(BoundPath(ctx, path, stroke, ctm), Clip()))) return;
    RecordedSegment segment;
    PaintOverWhite(ctx, cs, color, 1.0f, params, segment.m_afStroke);
    segment.m_fStrokeOpacity = alpha * GroupOpacity();
    segment.m_nStroked = 1;
    // The ctm's scale factor. Example: with expansion 1.3333 and width 0, the recorded width is
    // 0.75 user units, which is one device pixel.
    const float expansion = fz_matrix_expansion(ctm);
    segment.m_fLineWidth = stroke->linewidth;
    // Hairlines (width 0) paint one device pixel wide.
    if (expansion > 0 && stroke->linewidth * expansion < kHairlineWidth) segment.m_fLineWidth = 1 / expansion;
    // Only the linear part of the ctm is passed, so translation never changes the dash code.
    segment.m_nDash = DashCode(stroke->dash_list, stroke->dash_len, ctm.a, ctm.b, ctm.c, ctm.d);
    // A stroke that belongs to the preceding fill is folded into that fill's records, and nothing
    // new is added.
    if (MergeStrokeIntoFill(order, segment)) return;

    // A stroke-only record keeps m_nFilled at 0 and no fill colour.
    RecordedPath templ;
    templ.m_nOrder = order;
    std::vector<RecordedPath> made;
    PathBuilder builder{&made, ctm, &templ, &segment, {}, {}, false};
    if (!WalkPath(ctx, path, &builder) || builder.m_bFailed) {
      m_bFailed = true;
      return;
    }
    AppendRecords(made);
  } catch (...) {
    m_bFailed = true;
  }
}

// An image fills the unit square, so the ctm maps that square onto its device box. The left and
// top edges are raised to 0. The box is dropped only when both of its sides are under
// kMinPicturePixels.
void CCaptureDraw::RecordImage(fz_matrix ctm) noexcept {
  if (!m_bRecording) return;
  fz_rect box = fz_transform_rect(fz_unit_rect, ctm);
  box.x0 = std::max(box.x0, 0.0f);
  box.y0 = std::max(box.y0, 0.0f);
  if (box.x1 - box.x0 < kMinPicturePixels && box.y1 - box.y0 < kMinPicturePixels) return;
  RecordArea(box);
}

// The integer box comes from truncated coordinates, while the width and height are kept unrounded.
// Pictures are counted separately from path numbers, and ConvertRecordedPictures later places them
// after the paths. A throw from charging the page guard or from the push only marks the device
// failed.
void CCaptureDraw::RecordArea(fz_rect area) noexcept {
  if (!m_bRecording || fz_is_empty_rect(area)) return;
  try {
    RecordedPicture picture;
    picture.m_box = DeviceBox{Truncate(area.x0), Truncate(area.y0), Truncate(area.x1), Truncate(area.y1)};
    picture.m_fWidth = area.x1 - area.x0;
    picture.m_fHeight = area.y1 - area.y0;
    picture.m_nOrder = m_nPictures++;
    CPageGuard::ChargePageModel(sizeof picture);
    m_records.m_vecPictures.push_back(picture);
  } catch (...) {
    m_bFailed = true;
  }
}

// The engine device: plain data, allocated zero-filled and freed without destructors.
struct CaptureDrawDeviceData {
  // Must stay the first member, because DataOf casts the fz_device pointer back to this struct.
  fz_device super;
  fz_device* inner;     // the engine's draw device; null when only recording
  CCaptureDraw* state;  // owned; deleted in drop
};

CaptureDrawDeviceData* DataOf(fz_device* dev) { return reinterpret_cast<CaptureDrawDeviceData*>(dev); }

// Engine frame: runs one call on the draw device. Its errors mark this device failed and
// go on to the engine, which disables the device for the rest of the page.
template <typename Call>
void Forward(fz_context* ctx, CaptureDrawDeviceData* d, const Call& call) {
  // A recording-only device never calls into the engine's draw device.
  if (!d->inner) return;
  fz_try(ctx) { call(d->inner); }
  fz_catch(ctx) {
    d->state->Fail();
    fz_rethrow(ctx);
  }
}

// Every callback calls this first, so m_nCalls counts every device call, including ones that
// record nothing. TakeNumber relies on this count to recognise back-to-back calls.
CCaptureDraw& Begin(fz_device* dev) {
  CCaptureDraw& state = *DataOf(dev)->state;
  state.NextCall();
  return state;
}

void CaptureDrawDevice_close_device(fz_context* ctx, fz_device* dev) {
  Forward(ctx, DataOf(dev), [&](fz_device* inner) { fz_close_device(ctx, inner); });
}

// The state is deleted here because the engine frees the struct without destructors. Clearing the
// pointer makes CaptureDrawFailed report failure afterwards.
void CaptureDrawDevice_drop_device(fz_context* ctx, fz_device* dev) {
  CaptureDrawDeviceData* d = DataOf(dev);
  fz_drop_device(ctx, d->inner);
  d->inner = nullptr;
  delete d->state;
  d->state = nullptr;
}

// Painting runs first. If it throws, Forward rethrows and the fill is not recorded.
void CaptureDrawDevice_fill_path(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm,
                                 fz_colorspace* cs, const float* color, float alpha, fz_color_params params) {
  CCaptureDraw& state = Begin(dev);
  Forward(ctx, DataOf(dev),
          [&](fz_device* inner) { fz_fill_path(ctx, inner, path, evenOdd, ctm, cs, color, alpha, params); });
  state.RecordFill(ctx, path, ctm, cs, color, alpha, params);
}

void CaptureDrawDevice_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                                   fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha,
                                   fz_color_params params) {
  CCaptureDraw& state = Begin(dev);
  Forward(ctx, DataOf(dev),
          [&](fz_device* inner) { fz_stroke_path(ctx, inner, path, stroke, ctm, cs, color, alpha, params); });
  state.RecordStroke(ctx, path, stroke, ctm, cs, color, alpha, params);
}

// The clip's device bound, not its exact shape, narrows the recording clip; the evenOdd rule and
// the scissor play no part.
void CaptureDrawDevice_clip_path(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm,
                                 fz_rect scissor) {
  CCaptureDraw& state = Begin(dev);
  Forward(ctx, DataOf(dev), [&](fz_device* inner) { fz_clip_path(ctx, inner, path, evenOdd, ctm, scissor); });
  state.PushClip(BoundPath(ctx, path, nullptr, ctm));
}

void CaptureDrawDevice_clip_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path,
                                        const fz_stroke_state* stroke, fz_matrix ctm, fz_rect scissor) {
  CCaptureDraw& state = Begin(dev);
  Forward(ctx, DataOf(dev), [&](fz_device* inner) { fz_clip_stroke_path(ctx, inner, path, stroke, ctm, scissor); });
  state.PushClip(BoundPath(ctx, path, stroke, ctm));
}

// Text is written as text: while recording, only the glyphs that are pictures in their
// own right (colour Type 3 glyphs) reach the raster.
void CaptureDrawDevice_fill_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
                                 fz_colorspace* cs, const float* color, float alpha, fz_color_params params) {
  CCaptureDraw& state = Begin(dev);
  CaptureDrawDeviceData* d = DataOf(dev);
  // Without a draw device, text is neither painted nor recorded.
  if (!d->inner) return;
  if (!state.Recording()) {
    Forward(ctx, d, [&](fz_device* inner) { fz_fill_text(ctx, inner, text, ctm, cs, color, alpha, params); });
    return;
  }
  // A new text holding only the colour glyphs. When it is null, nothing is painted.
  fz_text* colour = NewColourGlyphText(ctx, text);
  if (!colour) return;
  fz_try(ctx) { fz_fill_text(ctx, d->inner, colour, ctm, cs, color, alpha, params); }
  // The filtered text is freed whether or not painting throws.
  fz_always(ctx) { fz_drop_text(ctx, colour); }
  fz_catch(ctx) {
    state.Fail();
    fz_rethrow(ctx);
  }
}

void CaptureDrawDevice_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                                   fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha,
                                   fz_color_params params) {
  CCaptureDraw& state = Begin(dev);
  CaptureDrawDeviceData* d = DataOf(dev);
  if (!d->inner) return;
  if (!state.Recording()) {
    Forward(ctx, d,
            [&](fz_device* inner) { fz_stroke_text(ctx, inner, text, stroke, ctm, cs, color, alpha, params); });
    return;
  }
  fz_text* colour = NewColourGlyphText(ctx, text);
  if (!colour) return;
  fz_try(ctx) { fz_stroke_text(ctx, d->inner, colour, stroke, ctm, cs, color, alpha, params); }
  fz_always(ctx) { fz_drop_text(ctx, colour); }
  fz_catch(ctx) {
    state.Fail();
    fz_rethrow(ctx);
  }
}

// Text clips are always forwarded: they shape what images and shadings paint, and the
// draw device needs every clip matched by its pop.
void CaptureDrawDevice_clip_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
                                 fz_rect scissor) {
  CCaptureDraw& state = Begin(dev);
  Forward(ctx, DataOf(dev), [&](fz_device* inner) { fz_clip_text(ctx, inner, text, ctm, scissor); });
  state.PushClip(BoundText(ctx, text, nullptr, ctm));
}

void CaptureDrawDevice_clip_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text,
                                        const fz_stroke_state* stroke, fz_matrix ctm, fz_rect scissor) {
  CCaptureDraw& state = Begin(dev);
  Forward(ctx, DataOf(dev), [&](fz_device* inner) { fz_clip_stroke_text(ctx, inner, text, stroke, ctm, scissor); });
  state.PushClip(BoundText(ctx, text, stroke, ctm));
}

// Forwarded only; nothing is recorded.
void CaptureDrawDevice_ignore_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm) {
  Begin(dev);
  Forward(ctx, DataOf(dev), [&](fz_device* inner) { fz_ignore_text(ctx, inner, text, ctm); });
}

void CaptureDrawDevice_fill_shade(fz_context* ctx, fz_device* dev, fz_shade* shade, fz_matrix ctm, float alpha,
                                  fz_color_params params) {
  CCaptureDraw& state = Begin(dev);
  Forward(ctx, DataOf(dev), [&](fz_device* inner) { fz_fill_shade(ctx, inner, shade, ctm, alpha, params); });
  // A shading is recorded as its bound cut to the current clip.
  if (state.Recording()) state.RecordArea(fz_intersect_rect(BoundShade(ctx, shade, ctm), state.Clip()));
}

void CaptureDrawDevice_fill_image(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha,
                                  fz_color_params params) {
  CCaptureDraw& state = Begin(dev);
  Forward(ctx, DataOf(dev), [&](fz_device* inner) { fz_fill_image(ctx, inner, image, ctm, alpha, params); });
  state.RecordImage(ctm);
}

void CaptureDrawDevice_fill_image_mask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm,
                                       fz_colorspace* cs, const float* color, float alpha, fz_color_params params) {
  CCaptureDraw& state = Begin(dev);
  Forward(ctx, DataOf(dev),
          [&](fz_device* inner) { fz_fill_image_mask(ctx, inner, image, ctm, cs, color, alpha, params); });
  state.RecordImage(ctm);
}

void CaptureDrawDevice_clip_image_mask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm,
                                       fz_rect scissor) {
  CCaptureDraw& state = Begin(dev);
  Forward(ctx, DataOf(dev), [&](fz_device* inner) { fz_clip_image_mask(ctx, inner, image, ctm, scissor); });
  // The image mask's device box, the mapped unit square, serves as the clip bound.
  state.PushClip(fz_transform_rect(fz_unit_rect, ctm));
}

void CaptureDrawDevice_pop_clip(fz_context* ctx, fz_device* dev) {
  CCaptureDraw& state = Begin(dev);
  // Matches every clip callback and begin_mask, each of which pushed one clip entry or counted a
  // lost one.
  Forward(ctx, DataOf(dev), [&](fz_device* inner) { fz_pop_clip(ctx, inner); });
  state.PopClip();
}

// A soft mask acts as a clip until its pop_clip; what draws the mask itself is not page
// content, so it is not recorded.
void CaptureDrawDevice_begin_mask(fz_context* ctx, fz_device* dev, fz_rect area, int luminosity, fz_colorspace* cs,
                                  const float* backdrop, fz_color_params params) {
  CCaptureDraw& state = Begin(dev);
  Forward(ctx, DataOf(dev),
          [&](fz_device* inner) { fz_begin_mask(ctx, inner, area, luminosity, cs, backdrop, params); });
  // The area is pushed as a clip before the switch turns recording off, so it outlives end_mask
  // until its pop_clip.
  state.PushClip(area);
  state.BeginMaskDefinition();
}

void CaptureDrawDevice_end_mask(fz_context* ctx, fz_device* dev) {
  CCaptureDraw& state = Begin(dev);
  Forward(ctx, DataOf(dev), [&](fz_device* inner) { fz_end_mask(ctx, inner); });
  state.EndMaskDefinition();
}

void CaptureDrawDevice_begin_group(fz_context* ctx, fz_device* dev, fz_rect area, fz_colorspace* cs, int isolated,
                                   int knockout, int blendmode, float alpha) {
  // Unlike the painting calls, the opacity stack is updated before forwarding. The alpha applies
  // to everything recorded until end_group.
  Begin(dev).BeginGroup(alpha);
  Forward(ctx, DataOf(dev),
          [&](fz_device* inner) { fz_begin_group(ctx, inner, area, cs, isolated, knockout, blendmode, alpha); });
}

void CaptureDrawDevice_end_group(fz_context* ctx, fz_device* dev) {
  Begin(dev).EndGroup();
  Forward(ctx, DataOf(dev), [&](fz_device* inner) { fz_end_group(ctx, inner); });
}

// Tiles are forwarded with id 0 so that the draw device never skips a cell from its cache
// (the recording switch must see every cell begin and end).
int CaptureDrawDevice_begin_tile(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep,
                                 float ystep, fz_matrix ctm, int) {
  CCaptureDraw& state = Begin(dev);
  // Stays 0 without a draw device, so the engine plays every cell.
  int cached = 0;
  Forward(ctx, DataOf(dev), [&](fz_device* inner) {
    cached = fz_begin_tile_id(ctx, inner, area, view, xstep, ystep, ctm, 0);
  });
  // Called after forwarding so that the tile's contents, not the begin itself, run with recording
  // off.
  state.BeginTile(area, ctm);
  return cached;
}

void CaptureDrawDevice_end_tile(fz_context* ctx, fz_device* dev) {
  CCaptureDraw& state = Begin(dev);
  Forward(ctx, DataOf(dev), [&](fz_device* inner) { fz_end_tile(ctx, inner); });
  // For a tile begun while recording, its clipped device area becomes one picture here.
  state.EndTile();
}

void CaptureDrawDevice_render_flags(fz_context* ctx, fz_device* dev, int set, int clear) {
  Begin(dev);
  Forward(ctx, DataOf(dev), [&](fz_device* inner) { fz_render_flags(ctx, inner, set, clear); });
}

void CaptureDrawDevice_set_default_colorspaces(fz_context* ctx, fz_device* dev, fz_default_colorspaces* spaces) {
  Begin(dev);
  Forward(ctx, DataOf(dev), [&](fz_device* inner) { fz_set_default_colorspaces(ctx, inner, spaces); });
}

void CaptureDrawDevice_begin_layer(fz_context* ctx, fz_device* dev, const char* name) {
  Begin(dev);
  Forward(ctx, DataOf(dev), [&](fz_device* inner) { fz_begin_layer(ctx, inner, name); });
}

void CaptureDrawDevice_end_layer(fz_context* ctx, fz_device* dev) {
  Begin(dev);
  Forward(ctx, DataOf(dev), [&](fz_device* inner) { fz_end_layer(ctx, inner); });
}

// Engine frame: the engine's draw device over `dest`, or null.
fz_device* NewInnerDrawDevice(fz_context* ctx, fz_pixmap* dest) {
  fz_device* inner = nullptr;
  // fz_var keeps inner's value valid after a jump out of fz_try.
  fz_var(inner);
  // The identity transform is used because the page is played with its device transform as the
  // ctm.
  fz_try(ctx) { inner = fz_new_draw_device(ctx, fz_identity, dest); }
  fz_catch(ctx) { inner = nullptr; }
  return inner;
}

// Engine frame: a zero-filled device struct, or null.
CaptureDrawDeviceData* NewDeviceData(fz_context* ctx) {
  CaptureDrawDeviceData* dev = nullptr;
  fz_var(dev);
  // The struct is zero-filled, so inner and state start null.
  fz_try(ctx) { dev = fz_new_derived_device(ctx, CaptureDrawDeviceData); }
  fz_catch(ctx) { dev = nullptr; }
  return dev;
}

void SetCallbacks(fz_device& d) {
  d.close_device = CaptureDrawDevice_close_device;
  d.drop_device = CaptureDrawDevice_drop_device;
  d.fill_path = CaptureDrawDevice_fill_path;
  d.stroke_path = CaptureDrawDevice_stroke_path;
  d.clip_path = CaptureDrawDevice_clip_path;
  d.clip_stroke_path = CaptureDrawDevice_clip_stroke_path;
  d.fill_text = CaptureDrawDevice_fill_text;
  d.stroke_text = CaptureDrawDevice_stroke_text;
  d.clip_text = CaptureDrawDevice_clip_text;
  d.clip_stroke_text = CaptureDrawDevice_clip_stroke_text;
  d.ignore_text = CaptureDrawDevice_ignore_text;
  d.fill_shade = CaptureDrawDevice_fill_shade;
  d.fill_image = CaptureDrawDevice_fill_image;
  d.fill_image_mask = CaptureDrawDevice_fill_image_mask;
  d.clip_image_mask = CaptureDrawDevice_clip_image_mask;
  d.pop_clip = CaptureDrawDevice_pop_clip;
  d.begin_mask = CaptureDrawDevice_begin_mask;
  d.end_mask = CaptureDrawDevice_end_mask;
  d.begin_group = CaptureDrawDevice_begin_group;
  d.end_group = CaptureDrawDevice_end_group;
  d.begin_tile = CaptureDrawDevice_begin_tile;
  d.end_tile = CaptureDrawDevice_end_tile;
  d.render_flags = CaptureDrawDevice_render_flags;
  d.set_default_colorspaces = CaptureDrawDevice_set_default_colorspaces;
  d.begin_layer = CaptureDrawDevice_begin_layer;
  d.end_layer = CaptureDrawDevice_end_layer;
}

}  // namespace

// Returns 0 (solid) when there is no array or the pattern is too short, either in user space or
// after scaling by the largest absolute linear coefficient. Otherwise the entry count picks the
// rule. One entry gives 0 if it is too short, 2 if dot-short, 4 if long and 3 otherwise. Two
// entries give 2 when both are within kDotPairMaxLength and 1 otherwise. Three or four entries
// compare entries 0 and 2 the same way and give 2 or 3. Five or six give 3, and longer arrays give
// 0.
int DashCode(const float* dashes, int count, float a, float b, float c, float d) {
  if (!dashes || count <= 0) return 0;
  float sum = 0;
  for (int i = 0; i < count; ++i) sum += dashes[i];
  // Example: a 90-degree rotation at 4/3 scale has a = d = 0 and |b| = |c| = 1.3333, so the scale
  // is 1.3333.
  const float scale = std::max({std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d)});
  if (sum < kMinDashPatternLength || sum * scale < kMinDashPatternPixels) return 0;
  switch (count) {
    case 1:
      if (std::fabs(dashes[0]) < kMinDashLength) return 0;
      if (dashes[0] < kDotMaxLength) return 2;
      return dashes[0] >= kLongDashMinLength ? 4 : 3;
    case 2:
      return dashes[0] <= kDotPairMaxLength && dashes[1] <= kDotPairMaxLength ? 2 : 1;
    case 3:
    case 4:
      return dashes[0] <= kDotPairMaxLength && dashes[2] <= kDotPairMaxLength ? 2 : 3;
    case 5:
    case 6:
      return 3;
    default:
      return 0;
  }
}

fz_device* NewCaptureDrawDevice(fz_context* ctx, fz_irect area, fz_pixmap* dest, bool recording,
                                CaptureRecords& records) {
  // Allocation order is state, then inner device, then struct. Each failure frees what was already
  // made and returns null.
  auto* state = new (std::nothrow) CCaptureDraw(recording, records, fz_rect_from_irect(area));
  if (!state) return nullptr;
  fz_device* inner = nullptr;
  // A null dest leaves inner null, which gives a recording-only device.
  if (dest && !(inner = NewInnerDrawDevice(ctx, dest))) {
    delete state;
    return nullptr;
  }
  CaptureDrawDeviceData* dev = NewDeviceData(ctx);
  if (!dev) {
    fz_drop_device(ctx, inner);
    delete state;
    return nullptr;
  }
  dev->inner = inner;
  dev->state = state;
  SetCallbacks(dev->super);
  return &dev->super;
}

// Also true once the device has been dropped.
bool CaptureDrawFailed(fz_device* device) {
  CaptureDrawDeviceData* d = DataOf(device);
  return !d->state || d->state->Failed();
}

}  // namespace capture
