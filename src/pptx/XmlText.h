#pragma once
// Number conventions shared by every part the presentation writer builds: integers that
// are never undefined, and the range the schema allows for each kind of number. CXmlOut
// (XmlOut.h) writes them, with the escaping of texts and the colour notation.

#include <cstdint>

// `value` truncated toward zero; NaN gives 0 and values beyond the 64-bit range saturate,
// so no number written into a part is ever undefined. Never fails.
int64_t TruncateToInt64(double value);

// The values the schema of an attribute allows, both ends included.
struct CXmlRange {
  int64_t m_nMin;
  int64_t m_nMax;
};

// One range per kind of number the writers put into the parts. Lengths are EMU, sizes of
// text and spacing hundredths of a point, angles 60000ths of a degree.
inline constexpr CXmlRange kCoordinateRange{-27273042316900, 27273042316900};  // a:off, a:pt, guide operands
inline constexpr CXmlRange kExtentRange{0, 27273042316900};                    // a:ext cx/cy
inline constexpr CXmlRange kPathSizeRange{1, 27273042316900};  // a:path w/h: the guides divide by them
inline constexpr CXmlRange kLineWidthRange{0, 20116800};       // a:ln w
inline constexpr CXmlRange kTextMarginRange{0, 51206400};      // a:pPr marL
inline constexpr CXmlRange kSpacingPointsRange{0, 158400};     // a:spcPts val
inline constexpr CXmlRange kFontSizeRange{100, 400000};        // a:rPr sz
inline constexpr CXmlRange kAngleRange{-2147483648LL, 2147483647};  // a:xfrm rot
inline constexpr CXmlRange kBaselineRange{-100000, 100000};    // a:rPr baseline: a raised or lowered run
inline constexpr CXmlRange kPercentageRange{0, 100000};        // a:alpha val, thousandths of a percent
inline constexpr CXmlRange kSlideSizeRange{914400, 51206400};  // p:sldSz cx/cy: 1 to 56 inches

// `value` moved into `range`. Never fails.
int64_t ClampToRange(int64_t value, CXmlRange range);
