/*
 * Converts engine colours to RGB fractions, opacities to bytes, and channels composited over
 * white, each giving zero for missing, failing or NaN input.
 */
#include "capture/CaptureColor.h"

#include <algorithm>

namespace capture {

void ToRgb(fz_context* ctx, fz_colorspace* cs, const float* color, fz_color_params params, float rgb[3]) {
  rgb[0] = rgb[1] = rgb[2] = 0;
  if (!cs || !color) return;
  fz_try(ctx) { fz_convert_color(ctx, cs, color, fz_device_rgb(ctx), rgb, nullptr, params); }
  fz_catch(ctx) { rgb[0] = rgb[1] = rgb[2] = 0; }
}

int ToByte(float fraction) {
  if (!(fraction > 0)) return 0;  // NaN too
  return fraction >= 1 ? 255 : static_cast<int>(fraction * 255);
}

// Example: channel 0.5 (byte 127) at alpha 128 gives 128 × 127 + 127 × 255 = 48641.
int CompositeOverWhite(float channel, int alpha) { return alpha * ToByte(channel) + (255 - alpha) * 255; }

}  // namespace capture
