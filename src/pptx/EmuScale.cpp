/*
 * Converts lengths in points to EMU or hundredths through one package factor and clamps each to
 * its attribute's range. It also picks that factor and the slide size from the first page.
 * FitSlideSize tries factor 1 first and only then solves for a factor; every later length of the
 * package goes through the m_scale it returns.
 */
#include "pptx/EmuScale.h"

#include <algorithm>
#include <cmath>

#include "pptx/XmlOut.h"

namespace {

constexpr double kEmuPerPoint = 12700;

bool InRange(int64_t emu) { return emu >= kMinSlideEmu && emu <= kMaxSlideEmu; }

bool IsUsableSide(float side) { return std::isfinite(side) && side > 0; }

}  // namespace

// For example, 720 points at factor 1 give 720 x 12700 = 9144000 EMU.
int64_t CEmuScale::Emu(double points) const { return TruncateToInt64(points * m_dScale * kEmuPerPoint); }

int64_t CEmuScale::Hundredths(double points) const { return TruncateToInt64(points * m_dScale * 100); }

int64_t CEmuScale::Coordinate(double points) const { return ClampToRange(Emu(points), kCoordinateRange); }

int64_t CEmuScale::Extent(double points) const { return ClampToRange(Emu(points), kExtentRange); }

int64_t CEmuScale::PathSize(double points) const { return ClampToRange(Emu(points), kPathSizeRange); }

int64_t CEmuScale::LineWidth(double points) const { return ClampToRange(Emu(points), kLineWidthRange); }

int64_t CEmuScale::Margin(double points) const { return ClampToRange(Emu(points), kTextMarginRange); }

int64_t CEmuScale::Spacing(double points) const { return ClampToRange(Hundredths(points), kSpacingPointsRange); }

int64_t CEmuScale::FontSize(double points) const { return ClampToRange(Hundredths(points), kFontSizeRange); }

CSlideGeometry FitSlideSize(float width, float height) {
  if (!IsUsableSide(width) || !IsUsableSide(height)) {
    width = kDefaultSlideWidth;
    height = kDefaultSlideHeight;
  }
  CSlideGeometry geometry;
  geometry.m_nWidthEmu = geometry.m_scale.Emu(width);
  geometry.m_nHeightEmu = geometry.m_scale.Emu(height);
  if (InRange(geometry.m_nWidthEmu) && InRange(geometry.m_nHeightEmu)) return geometry;

  // Take a 5000 x 100 point page with the 1- and 56-inch limits of 914400 and 51206400 EMU. Then
  // lowest = 914400 / 1270000 = 0.72 and highest = 51206400 / 63500000 = 0.806, so the factor is
  // 0.806. At 5000 x 10 points, lowest is 7.2, and the narrow case takes 0.806.
  const double shorter = std::min(width, height) * kEmuPerPoint;
  const double longer = std::max(width, height) * kEmuPerPoint;
  const double lowest = static_cast<double>(kMinSlideEmu) / shorter;   // brings the short side up
  const double highest = static_cast<double>(kMaxSlideEmu) / longer;   // brings the long side down
  // Too narrow for any factor: fit the long side and let the short side grow to the
  // minimum, so no content falls outside the slide.
  const double scale = lowest <= highest ? std::clamp(1.0, lowest, highest) : std::min(1.0, highest);
  geometry.m_scale = CEmuScale(scale);
  // Clamped again because truncation, or the narrow case, can leave a side just outside the range.
  geometry.m_nWidthEmu = std::clamp(geometry.m_scale.Emu(width), kMinSlideEmu, kMaxSlideEmu);
  geometry.m_nHeightEmu = std::clamp(geometry.m_scale.Emu(height), kMinSlideEmu, kMaxSlideEmu);
  return geometry;
}

// Positions are clamped to the coordinate range and sizes to the extent range, each after scaling.
void AppendShapeTransform(CXmlOut& out, const CEmuScale& scale, double x, double y, double width, double height) {
  out.AppendLine(5, "<a:xfrm>");
  out.AppendLine(6, "<a:off x=\"");
  out.AppendInt(scale.Coordinate(x));
  out.Append("\" y=\"");
  out.AppendInt(scale.Coordinate(y));
  out.Append("\" />");
  out.AppendLine(6, "<a:ext cx=\"");
  out.AppendInt(scale.Extent(width));
  out.Append("\" cy=\"");
  out.AppendInt(scale.Extent(height));
  out.Append("\" />");
  out.AppendLine(5, "</a:xfrm>");
}
