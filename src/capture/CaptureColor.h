#pragma once
// Colours as the capture stores them: converted to RGB and painted over a white page.

#include <mupdf/fitz.h>

namespace capture {

// Engine frame: the colour as RGB fractions; black when it cannot be converted.
void ToRgb(fz_context* ctx, fz_colorspace* cs, const float* color, fz_color_params params, float rgb[3]);

// A channel (fraction 0..1) painted at opacity `alpha` (0..255) over white, in whole
// bytes, times 255: 0 to 65025. An opaque channel keeps its byte (255 stays 255).
int CompositeOverWhite(float channel, int alpha);

// An opacity fraction as a whole byte 0..255.
int ToByte(float fraction);

}  // namespace capture
