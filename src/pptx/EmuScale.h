#pragma once
// Lengths of the package. A length v in points becomes v x 12700 EMU, truncated toward
// zero. Slides must measure 1 to 56 inches per side; a first page outside that range makes
// the whole package scale every length by one factor, so it keeps its proportions.

#include <cstdint>

#include "pptx/XmlText.h"

class CEmuScale {
 public:
  CEmuScale() = default;
  explicit CEmuScale(double scale) : m_dScale(scale) {}

  // EMU of `points` after scaling; never NaN.
  int64_t Emu(double points) const;
  // A length given in hundredths of a point (font sizes, line spacing): points x 100.
  int64_t Hundredths(double points) const;
  double Scale() const { return m_dScale; }

  // A scaled length for each kind of attribute that takes one, kept within the range its
  // schema allows (XmlText.h), so a damaged page model cannot make a part that
  // presentation programs refuse. Never fail.
  int64_t Coordinate(double points) const;  // a position: a:off x/y, a:pt x/y, guide operands
  int64_t Extent(double points) const;      // a size: a:ext cx/cy
  int64_t PathSize(double points) const;    // a:path w/h, at least 1
  int64_t LineWidth(double points) const;   // a:ln w
  int64_t Margin(double points) const;      // a:pPr marL
  int64_t Spacing(double points) const;     // a:spcPts val, in hundredths
  int64_t FontSize(double points) const;    // a:rPr sz, in hundredths

 private:
  double m_dScale = 1.0;  // factor applied to every length in points; 1 inside the size range
};

// The slide size and the factor a package takes from its first page.
class CXmlOut;

// The a:xfrm element of a shape whose box is `x`, `y`, `width`, `height` in points, at the
// depth of a p:spPr's children, in the layout freeforms and pictures share.
void AppendShapeTransform(CXmlOut& out, const CEmuScale& scale, double x, double y, double width, double height);

struct CSlideGeometry {
  CEmuScale m_scale;           // applies to every length of the package
  int64_t m_nWidthEmu = 0;     // slide width, EMU
  int64_t m_nHeightEmu = 0;    // slide height, EMU
};

constexpr int64_t kMinSlideEmu = kSlideSizeRange.m_nMin;  // 1 inch
constexpr int64_t kMaxSlideEmu = kSlideSizeRange.m_nMax;  // 56 inches
constexpr float kDefaultSlideWidth = 720;   // points; 10 inches, for a package without pages
constexpr float kDefaultSlideHeight = 540;  // points; 7.5 inches

// A page inside the range keeps factor 1 and its exact EMU size. Outside it, the factor is
// the one closest to 1 that brings both sides into range; when the page is too narrow for
// any factor, the factor closest to 1 that fits the long side, with the short side clamped
// up to the minimum. A size that is not positive and finite gives the default size.
CSlideGeometry FitSlideSize(float width, float height);
