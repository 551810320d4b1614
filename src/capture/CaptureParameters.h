#pragma once
// The thresholds of the page capture, one per decision, with its unit. Each keeps the type
// its comparison has always used (a double threshold widens a float measure to double
// before comparing), so that the capture decides exactly as it did.

#include <cstddef>

namespace capture {

// ---- Text capture (text/TextCaptureDevice): characters into spans, lines and blocks ----

// Fraction of the font size: the pen jumping farther than this from where the previous
// glyph ended starts a new line.
constexpr float kNewLineDistance = 0.9f;
// Cosine of the angle between the pen's jump and the writing direction: above it the jump
// runs along the line and may be a space.
constexpr float kSpaceAlongLine = 0.95f;
// Fraction of the font size: a jump along the line wider than this inserts a space.
constexpr float kSpaceMinGap = 0.2f;
// Em: width of the box of an inserted space, which ends where the next glyph starts.
constexpr float kInsertedSpaceWidth = 0.2f;
// Fraction of the font size: a line continues a block when its top lies less than this
// far above the block's bottom ...
constexpr float kBlockMaxRise = 1.5f;
// ... and less than this far below it ...
constexpr float kBlockMaxDrop = 0.5f;
// ... and its left edge is off the block's by less than this fraction of the block's width.
constexpr float kBlockMaxIndent = 0.5f;
// Points: the font size a line is measured with when its first span has no style or no characters.
constexpr float kBlockFallbackFontSize = 1.0f;
// Glyphs: how many of a font's first glyph names decide whether its names are hexadecimal codes.
constexpr long kHexNameProbeGlyphs = 256;
// Font units per em of a font whose glyph names gave the Unicode values: its ascender and
// descender are read per 1000 units.
constexpr float kGlyphNameFontUnitsPerEm = 1000.0f;
// Colour fraction (0..1): a text style is reused for a colour that differs by less in each channel.
constexpr double kStyleColourTolerance = 0.001;

// ---- Line assembly (text/LineAssembly): spans into words and lines ----

// Points: the smallest font size a word is stored with.
constexpr double kMinWordFontSize = 5.0;
// Degrees: a span turned less than this away from 90 or 270 degrees is vertical text and
// goes to a floating line.
constexpr int kVerticalAngleTolerance = 10;
// Ratio of heights: a first word more than this many times taller than the second is a
// drop capital and floats.
constexpr float kDropCapitalHeightRatio = 2.0f;

// ---- Draw device (graphics/CaptureDrawDevice): paths and pictures ----

// Device pixels: coordinates are clamped to plus or minus this, far outside any raster,
// so that truncating them to integers stays defined.
constexpr float kCoordinateLimit = 1.0e9f;
// Device pixels: an image smaller than this in both directions becomes no picture.
constexpr float kMinPicturePixels = 1.1f;
// Device pixels: a stroke thinner than this is a hairline and is drawn one pixel wide.
constexpr float kHairlineWidth = 0.1f;
// User-space units: a dash array whose lengths add up to less is solid.
constexpr float kMinDashPatternLength = 0.01f;
// Device pixels: a dash array shorter than this once transformed is solid.
constexpr float kMinDashPatternPixels = 0.5f;
// User-space units: a single dash length below this is solid.
constexpr float kMinDashLength = 0.001f;
// User-space units: a single dash shorter than this is dotted.
constexpr float kDotMaxLength = 2.0f;
// User-space units: a single dash this long or longer is a long dash.
constexpr float kLongDashMinLength = 8.0f;
// User-space units: dash and gap (or the first two dashes) both at most this long are dotted.
constexpr float kDotPairMaxLength = 3.0f;

// ---- Page finishing (graphics/PageFinishing, graphics/PictureTidying) ----

// Above these a page's graphics would cost quadratic work and an oversized slide; one
// raster picture of the whole page carries them instead.
constexpr std::size_t kWholePageSegments = 1000;  // segments in all paths, at or above
constexpr std::size_t kWholePagePictures = 100;   // pictures
// Points: a path below this in both sides is dust and goes.
constexpr float kTinyPathSide = 1.0f;
// Points: a path whose left and top lie below this ...
constexpr float kCoveringPathOrigin = -100.0f;
// ... and whose sides both exceed this only paints the page's background and goes.
constexpr float kCoveringPathSide = 10000.0f;
// Segments: a drawing with fewer is never turned into a picture.
constexpr std::size_t kComplexMinSegments = 5;
// Points: a drawing narrower or lower than this is never turned into a picture.
constexpr float kComplexMinSide = 2.0f;
// Points: how far a filled path may stick out of a picture and still be absorbed by it.
constexpr float kFilledAbsorbMargin = 2.0f;
// Points: a picture thinner than this after the page clip carries nothing visible and goes.
constexpr float kMinPictureSide = 0.1f;

// ---- Links (graphics/LinkCapture) ----

// Fraction of a word's height: a link covering at least this much of it vertically (and
// spanning it horizontally) links the word.
constexpr double kLinkMinWordCover = 0.9;

// Ratio of font sizes: a word at most this size of its line's largest words, raised or
// lowered against them, is a superscript or a subscript.
constexpr double kScriptSizeRatio = 0.8;
// Fraction of the line's main height: how far a superscript's bottom stands above the
// line's bottom, or a subscript's top below the line's top.
constexpr float kScriptShift = 0.2f;
// Baseline shifts of superscripts and subscripts, thousandths of a percent of the size.
constexpr int32_t kSuperscriptBaseline = 30000;
constexpr int32_t kSubscriptBaseline = -25000;

// Glyphs of one width range of a font that the stated widths read at most (a range in a
// hostile file may span every code).
constexpr int kMaxStatedWidthRange = 65536;
// Resource dictionaries (the page's, its forms') whose fonts the stated widths read.
constexpr size_t kMaxStatedWidthResources = 1000;

}  // namespace capture
