#include "pptx/FreeformWriter.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "model/TextPage.h"
#include "pptx/XmlOut.h"

namespace {

// Coordinates are 32-bit floats: two of them closer than this are the same point.
constexpr double kSamePoint = 1e-13;
// The widest outline a presentation accepts, and what a wider one becomes.
constexpr float kMaxOutlineWidth = 1584;
constexpr float kHairlineWidth = 0.75f;

bool Near(float a, float b) { return std::fabs(static_cast<double>(a) - static_cast<double>(b)) < kSamePoint; }

// The path's segments without the null entries a damaged model might hold.
std::vector<const nsPDFData::CPathSeg*> Segments(const nsPDFData::CPathObj& path) {
  std::vector<const nsPDFData::CPathSeg*> segs;
  segs.reserve(path.m_vecSegs.size());
  for (const nsPDFData::CPathSeg* seg : path.m_vecSegs)
    if (seg) segs.push_back(seg);
  return segs;
}

// Positions inside the shape: EMU offsets from the box's top-left corner.
class CLocalFrame {
 public:
  CLocalFrame(const CEmuScale& scale, const nsPDFData::CPathObj& path)
      : m_scale(scale), m_fLeft(path.m_fX), m_fTop(path.m_fY) {}

  // The difference is taken in 32-bit floats, as the page model holds its coordinates.
  int64_t X(float x) const { return m_scale.Coordinate(static_cast<float>(x - m_fLeft)); }
  int64_t Y(float y) const { return m_scale.Coordinate(static_cast<float>(y - m_fTop)); }
  void AppendPoint(CXmlOut& out, float x, float y) const {
    out.AppendLine(9, "<a:pt x=\"");
    out.AppendInt(X(x));
    out.Append("\" y=\"");
    out.AppendInt(Y(y));
    out.Append("\" />");
  }

 private:
  const CEmuScale& m_scale;
  float m_fLeft;  // box left, points
  float m_fTop;   // box top, points
};

struct CPoint {
  float m_fX, m_fY;  // points
};

// Point 0 is the start of the first segment, point i the end of segment i.
std::vector<CPoint> PathPoints(const std::vector<const nsPDFData::CPathSeg*>& segs) {
  std::vector<CPoint> points;
  points.reserve(segs.size() + 1);
  points.push_back({segs.front()->m_fX0, segs.front()->m_fY0});
  for (const nsPDFData::CPathSeg* seg : segs) points.push_back({seg->m_fX1, seg->m_fY1});
  return points;
}

void ShapeStart(CXmlOut& out, const CEmuScale& scale, int shapeId, const nsPDFData::CPathObj& path) {
  out.AppendLine(3, "<p:sp>");
  out.AppendLine(4, "<p:nvSpPr>");
  out.AppendLine(5, "<p:cNvPr id=\"");
  out.AppendInt(shapeId);
  out.Append("\" name=\"Freeform ");
  out.AppendInt(shapeId);
  out.Append("\"> ");
  out.AppendLine(4, "</p:cNvPr>");
  out.AppendLine(5, " <p:cNvSpPr />");
  out.AppendLine(5, "<p:nvPr />");
  out.AppendLine(4, "</p:nvSpPr>");
  out.AppendLine(4, "<p:spPr>");
  AppendShapeTransform(out, scale, path.m_fX, path.m_fY, path.m_fWidth, path.m_fHeight);
  out.AppendLine(5, "<a:custGeom>");
  out.AppendLine(6, "<a:avLst />");
}

// One guide: `name` + the point's number, the point's offset scaled by `side` ("w" or "h")
// over the path's size along it.
void Guide(CXmlOut& out, std::string_view name, size_t point, int64_t offset, std::string_view side, int64_t size) {
  out.AppendLine(7, "<a:gd name=\"");
  out.Append(name);
  out.AppendInt(static_cast<int64_t>(point));
  out.Append("\" fmla=\"*/ ");
  out.AppendInt(offset);
  out.Append(side);
  out.AppendInt(size);
  out.Append("\"/>");
}

// Two guides per point, then a connection site at every point. Each guide scales a point
// from the path's own size to the shape's by dividing by the path's width or height, which
// is why a flat path still gets a size of at least 1.
void GuidesAndSites(CXmlOut& out, const CEmuScale& scale, const CLocalFrame& frame, const nsPDFData::CPathObj& path,
                    const std::vector<CPoint>& points) {
  const int64_t width = scale.PathSize(path.m_fWidth), height = scale.PathSize(path.m_fHeight);
  out.AppendLine(6, "<a:gdLst>");
  for (size_t p = 0; p < points.size(); ++p) {
    Guide(out, "connsiteX", p, frame.X(points[p].m_fX), " w ", width);
    Guide(out, "connsiteY", p, frame.Y(points[p].m_fY), " h ", height);
  }
  out.AppendLine(6, "</a:gdLst>");
  out.AppendLine(6, "<a:ahLst/>");
  out.AppendLine(6, "<a:cxnLst>");
  for (size_t p = 0; p < points.size(); ++p) {
    out.AppendLine(7, "<a:cxn ang=\"0\">");
    out.AppendLine(8, "<a:pos x=\"connsiteX");
    out.AppendInt(static_cast<int64_t>(p));
    out.Append("\" y=\"connsiteY");
    out.AppendInt(static_cast<int64_t>(p));
    out.Append("\" />");
    out.AppendLine(7, "</a:cxn>");
  }
  out.AppendLine(6, "</a:cxnLst>");
  out.AppendLine(6, "<a:rect l=\"l\" t=\"t\" r=\"r\" b=\"b\"/>");
}

void PathList(CXmlOut& out, const CEmuScale& scale, const CLocalFrame& frame, const nsPDFData::CPathObj& path,
              const std::vector<const nsPDFData::CPathSeg*>& segs, bool closed) {
  out.AppendLine(6, "<a:pathLst>");
  out.AppendLine(7, "<a:path w=\"");
  out.AppendInt(scale.PathSize(path.m_fWidth));
  out.Append("\" h=\"");
  out.AppendInt(scale.PathSize(path.m_fHeight));
  out.Append("\">");
  out.AppendLine(8, "<a:moveTo>");
  frame.AppendPoint(out, segs.front()->m_fX0, segs.front()->m_fY0);
  out.AppendLine(8, "</a:moveTo>");
  for (const nsPDFData::CPathSeg* seg : segs) {
    if (IsStraightSegment(*seg)) {
      out.AppendLine(8, "<a:lnTo>");
      frame.AppendPoint(out, seg->m_fX1, seg->m_fY1);
      out.AppendLine(8, "</a:lnTo>");
    } else {
      out.AppendLine(8, "<a:cubicBezTo>");
      frame.AppendPoint(out, seg->m_fCX1, seg->m_fCY1);
      frame.AppendPoint(out, seg->m_fCX2, seg->m_fCY2);
      frame.AppendPoint(out, seg->m_fX1, seg->m_fY1);
      out.AppendLine(8, "</a:cubicBezTo>");
    }
  }
  if (closed) out.AppendLine(8, "<a:close />");
  out.AppendLine(7, "</a:path>");
  out.AppendLine(6, "</a:pathLst>");
  out.AppendLine(5, "</a:custGeom>");
}

// An a:srgbClr element with its alpha child, opened at `depth`.
void ColorWithAlpha(CXmlOut& out, int depth, std::string_view open, double red, double green, double blue,
                    double opacity) {
  out.AppendLine(depth, open);
  out.AppendColor(red, green, blue);
  out.Append("\">");
  out.AppendLine(depth + 1, "<a:alpha val=\"");
  out.AppendInt(AlphaValue(opacity));
  out.Append("\" />");
  out.AppendLine(depth, "</a:srgbClr>");
}

void Fill(CXmlOut& out, const nsPDFData::CPathObj& path) {
  out.AppendLine(5, "<a:solidFill>");
  ColorWithAlpha(out, 6, " <a:srgbClr val=\"", path.m_dRed, path.m_dGreen, path.m_dBlue,
                 path.m_dFillAlpha * path.m_dFillOpacity);
  out.AppendLine(5, "</a:solidFill>");
}

void Outline(CXmlOut& out, const CEmuScale& scale, const nsPDFData::CPathSeg& first) {
  out.AppendLine(5, "<a:ln w=\"");
  out.AppendInt(scale.LineWidth(OutlineWidth(first.m_fLineWidth)));
  out.Append("\">");
  out.AppendLine(6, "<a:solidFill>");
  ColorWithAlpha(out, 7, "<a:srgbClr val=\"", first.m_dRed, first.m_dGreen, first.m_dBlue,
                 first.m_dStrokeAlpha * first.m_dStrokeOpacity);
  out.AppendLine(6, "</a:solidFill>");
  if (const char* dash = DashName(first.m_nDash)) {
    out.AppendLine(6, "<a:prstDash val=\"");
    out.Append(dash);
    out.Append("\" />");
  }
  out.AppendLine(5, "</a:ln>");
}

// One reference of the shape style to the theme: `element` with index `index` in scheme colour `color`.
void StyleReference(CXmlOut& out, std::string_view element, std::string_view index, std::string_view color) {
  out.AppendLine(5, "<a:");
  out.Append(element);
  out.Append(" idx=\"");
  out.Append(index);
  out.Append("\">");
  out.AppendLine(6, "<a:schemeClr val=\"");
  out.Append(color);
  out.Append("\"/>");
  out.AppendLine(5, "</a:");
  out.Append(element);
  out.Append(">");
}

void ShapeEnd(CXmlOut& out) {
  out.AppendLine(4, "</p:spPr>");
  out.AppendLine(4, "<p:style>");
  StyleReference(out, "lnRef", "2", "accent1");
  StyleReference(out, "fillRef", "0", "accent1");
  StyleReference(out, "effectRef", "1", "accent1");
  StyleReference(out, "fontRef", "minor", "tx1");
  out.AppendLine(4, "</p:style>");
  out.AppendLine(4, "<p:txBody>");
  out.AppendLine(5, "<a:bodyPr rtlCol=\"0\" anchor=\"ctr\"/>");
  out.AppendLine(5, "<a:lstStyle/>");
  out.AppendLine(5, "<a:p>");
  out.AppendLine(6, "<a:pPr algn=\"ctr\"/>");
  out.AppendLine(6, "<a:endParaRPr lang=\"en-US\"/>");
  out.AppendLine(5, "</a:p>");
  out.AppendLine(4, "</p:txBody>");
  out.AppendLine(3, "</p:sp>");
}

}  // namespace

bool IsClosedPath(const nsPDFData::CPathObj& path) {
  const std::vector<const nsPDFData::CPathSeg*> segs = Segments(path);
  if (segs.size() < 3) return false;
  return Near(segs.back()->m_fX1, segs.front()->m_fX0) && Near(segs.back()->m_fY1, segs.front()->m_fY0);
}

bool IsStraightSegment(const nsPDFData::CPathSeg& seg) {
  return Near(seg.m_fCX1, seg.m_fX0) && Near(seg.m_fCY1, seg.m_fY0) && Near(seg.m_fCX2, seg.m_fX0) &&
         Near(seg.m_fCY2, seg.m_fY0);
}

float OutlineWidth(float lineWidth) { return lineWidth > kMaxOutlineWidth ? kHairlineWidth : lineWidth; }

int64_t AlphaValue(double opacity) { return ClampToRange(TruncateToInt64(opacity / 255 * 100000), kPercentageRange); }

const char* DashName(int32_t dash) {
  switch (dash) {
    case 1: return "lgDash";
    case 2: return "dash";
    case 3: return "lgDashDot";
    case 4: return "dashDot";
    default: return nullptr;
  }
}

bool WriteFreeform(CXmlOut& out, const CEmuScale& scale, int shapeId, const nsPDFData::CPathObj& path) {
  const std::vector<const nsPDFData::CPathSeg*> segs = Segments(path);
  if (segs.empty()) return false;
  const bool closed = IsClosedPath(path);
  const CLocalFrame frame(scale, path);
  ShapeStart(out, scale, shapeId, path);
  GuidesAndSites(out, scale, frame, path, PathPoints(segs));
  PathList(out, scale, frame, path, segs, closed);
  if (closed) Fill(out, path);
  Outline(out, scale, *segs.front());
  ShapeEnd(out);
  return true;
}
