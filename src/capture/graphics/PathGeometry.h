#pragma once
// The geometry the recording draw device needs of the engine's paths, texts and shadings:
// subpaths turned into records in device pixels, the fingerprint that pairs a fill with
// the stroke of the same operator, bounds, and the paint of a colour on a white page.

#include <mupdf/fitz.h>

#include <cstdint>
#include <vector>

#include "capture/graphics/CaptureRecords.h"

namespace capture {

// Builds the records of one fill or stroke operation while the engine walks its path.
// Plain data: the walker callbacks reach it through a void pointer.
struct PathBuilder {
  std::vector<RecordedPath>* m_pOut;  // the operation's records, one per subpath
  fz_matrix m_ctm;                    // user space to device pixels
  RecordedPath* m_pTemplate;          // colour, filled flag and order of every record
  RecordedSegment* m_pSegment;        // stroke attributes of every segment
  DevicePoint m_current;
  DevicePoint m_start;
  bool m_bFailed;                     // a record could not be stored
};


// A float as a whole number, saturated at the 32-bit range; NaN gives 0.
int32_t Truncate(float value);

// The record's box: its extent in whole pixels, grown by half the first segment's width.
void ComputeBox(RecordedPath& record);

// Thin filled or stroked rectangles become one stroked line along their long side, and a
// single straight line gets a box at least as thick as its stroke.
void ApplyThinShapeRules(RecordedPath& record);

// Appends a segment from the builder's current point to `end` to the current record.
void AddSegment(PathBuilder& b, DevicePoint c1, DevicePoint c2, DevicePoint end, bool curve);

// Engine frame: walks the path into the builder; false when the engine failed.
bool WalkPath(fz_context* ctx, const fz_path* path, PathBuilder* builder);

// Engine frame: the path's fingerprint; 0 when the engine cannot walk it.
uint64_t HashPath(fz_context* ctx, const fz_path* path);

// Engine frames: device-space bounds (stroked when `stroke` is set); empty when the
// engine cannot bound them.
fz_rect BoundPath(fz_context* ctx, const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm);
fz_rect BoundText(fz_context* ctx, const fz_text* text, const fz_stroke_state* stroke, fz_matrix ctm);
fz_rect BoundShade(fz_context* ctx, fz_shade* shade, fz_matrix ctm);

// The paint's colour on a white page: channels 0..255 blended by the paint's opacity.
void PaintOverWhite(fz_context* ctx, fz_colorspace* cs, const float* color, float alpha, fz_color_params params,
                    float out[3]);

// Engine frame: a text holding only the glyphs the draw device paints as colour images
// (Type 3 glyphs that set their own colours); null when there are none or on failure.
fz_text* NewColourGlyphText(fz_context* ctx, const fz_text* text);

}  // namespace capture
