/*
 * Writes the text boxes of a slide into the slide part. WriteTextBox opens the shape with
 * ShapeHeader, writes paragraphs, then closes the text body and the shape. A column's lines become
 * paragraphs whose left margin is the line's offset from the column's left edge. Vertical gaps
 * become 10-point spacer paragraphs plus extra line spacing. A floating line becomes a single
 * paragraph in a box that may be turned. FloatTextAngle derives that turn from the line's
 * transform and snaps it to quarter turns.
 */
#include "pptx/TextBoxWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/LayoutTree.h"
#include "model/TextPage.h"
#include "pptx/RunWriter.h"
#include "pptx/XmlOut.h"

namespace {

// 2π as a float.
constexpr float kTwoPi = 6.2831855f;
constexpr float kSpacerPoints = 10;       // height of one spacer paragraph
constexpr float kOverlapSpacing = 2;      // spacing of a line that overlaps the previous one too much
// Pages are at most a few thousand points high; this only bounds a damaged page model.
constexpr int64_t kMaxSpacers = 10000;

// Degrees are whole numbers, so "within 2" means one degree either side of the target. For
// example, 89 to 91 become 90, while 92 stays 92; -1, 0, 1, 359 and 361 all become 0.
int SnapAngle(int degrees) {
  if (std::abs(degrees - 90) < 2) return 90;
  if (std::abs(degrees - 180) < 2) return 180;
  if (std::abs(degrees - 270) < 2) return 270;
  if (std::abs(degrees - 360) < 2 || std::abs(degrees) < 2) return 0;
  return degrees;
}

bool IsQuarterTurn(int angle) { return angle == 90 || angle == 270; }

}  // namespace

// sx is the length of (a, c) and sy that of (b, d). The cosine a/sx is clamped against rounding
// before acos, which gives 0 to π. A negative b/sy moves theta to the other half turn, and the
// result is 360 minus theta in degrees. For example, the identity transform gives theta 0, so 360,
// which snaps to 0. With a = 0, b = 1, c = -1, it gives theta π/2, so 270.
int FloatTextAngle(const float transform[6]) {
  const float a = transform[0], b = transform[1], c = transform[2], d = transform[3];
  const float sx = std::sqrt(a * a + c * c);
  const float sy = std::sqrt(b * b + d * d);
  // The negated comparisons also reject NaN lengths, as well as zero and infinite ones.
  if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) return 0;
  const float cosine = std::fmax(-1.0f, std::fmin(1.0f, a / sx));
  float theta = std::acos(cosine);
  if (!(b / sy >= 0)) theta = kTwoPi - theta;
  const float degrees = 360 - theta / kTwoPi * 360;
  // The cast truncates toward zero before snapping.
  return SnapAngle(static_cast<int>(degrees));
}

void CTextBoxWriter::WriteTextBox(int angle, const nsPDFData::CTextLine& container, int shapeId, bool floating,
                                  const CTextBoxRect& box) {
  ShapeHeader(angle, shapeId, box);
  if (floating)
    FloatParagraph(container, angle);
  else
    ColumnParagraphs(container);
  m_out.Append("\n\t\t\t\t</p:txBody>\n\t\t\t</p:sp>");
}

void CTextBoxWriter::ShapeHeader(int angle, int shapeId, const CTextBoxRect& box) {
  float x = box.m_fX, y = box.m_fY, cx = box.m_fWidth, cy = box.m_fHeight;
  // This keeps the centre in place. For example, a page box at x 100, y 50, 200 wide and 20 high
  // becomes x 190, y -40, 20 wide and 200 high, with the centre still at (200, 60).
  if (IsQuarterTurn(angle)) {
    // Turned about its centre: the unturned box has the page box's sides swapped.
    x = box.m_fX + box.m_fWidth / 2 - box.m_fHeight / 2;
    y = box.m_fY + box.m_fHeight / 2 - box.m_fWidth / 2;
    cx = box.m_fHeight;
    cy = box.m_fWidth;
  }
  m_out.Append("\n\t\t\t<p:sp>\n\t\t\t\t<p:nvSpPr>\n\t\t\t\t\t<p:cNvPr id=\"");
  m_out.AppendInt(shapeId);
  m_out.Append("\" name=\"TextBox ");
  m_out.AppendInt(shapeId);
  m_out.Append("\"/>\n\t\t\t\t\t<p:cNvSpPr txBox=\"1\"/>\n\t\t\t\t\t<p:nvPr/>\n\t\t\t\t</p:nvSpPr>"
               "\n\t\t\t\t<p:spPr>\n\t\t\t\t\t");
  // An unturned box carries no rot attribute.
  if (angle == 0) {
    m_out.Append("<a:xfrm>");
  } else {
    m_out.Append("<a:xfrm rot=\"");
    // The rotation is the full turn minus the angle, in 60000ths of a degree; 90 gives 16200000.
    // The int64_t operand keeps the product from overflowing int.
    m_out.AppendRanged(21600000 - int64_t{angle} * 60000, kAngleRange);
    m_out.Append("\">");
  }
  m_out.Append("\n\t\t\t\t\t\t<a:off x=\"");
  m_out.AppendInt(m_scale.Coordinate(x));
  m_out.Append("\" y=\"");
  m_out.AppendInt(m_scale.Coordinate(y));
  m_out.Append("\"/>\n\t\t\t\t\t\t<a:ext cx=\"");
  m_out.AppendInt(m_scale.Extent(cx));
  m_out.Append("\" cy=\"");
  m_out.AppendInt(m_scale.Extent(cy));
  m_out.Append("\"/>\n\t\t\t\t\t</a:xfrm>\n\t\t\t\t\t<a:prstGeom prst=\"rect\">\n\t\t\t\t\t\t<a:avLst/>\n\t\t\t\t\t</a:prstGeom>"
               "\n\t\t\t\t\t<a:noFill/>\n\t\t\t\t</p:spPr>\n\t\t\t\t<p:txBody>"
               "\n\t\t\t\t\t<a:bodyPr wrap=\"none\" lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\" rtlCol=\"0\">"
               "\n\t\t\t\t\t\t<a:spAutoFit/>\n\t\t\t\t\t</a:bodyPr>\n\t\t\t\t\t<a:lstStyle/>");
}

// Vertical position comes from spacing alone: every 10 points of gap above a line become a
// spacer paragraph, the rest is added to the line's own spacing.
void CTextBoxWriter::ColumnParagraphs(const nsPDFData::CTextLine& column) {
  // One run writer serves every line of the column.
  CRunWriter runs(m_out, m_rels, m_scale);
  bool wroteLine = false;
  // Starting at the column's top makes the first line's gap its distance below the top of the box.
  float previousBottom = column.m_fY;
  for (const nsPDFData::CTextLine& line : nsPDFData::Lines(column)) {
    const float gap = line.m_fY - previousBottom;
    // For example, with the previous bottom at 100 and a line at y 127, 12 high: the gap is 27,
    // giving two spacers (20 points), and the spacing is 27 - 20 + 12 = 19.
    float spacing = line.m_fHeight + gap;
    // An overlapping line (negative gap) gets no spacers, and its spacing is its height shortened
    // by the overlap.
    if (gap >= 0) {
      // TruncateToInt64 turns NaN into 0 and saturates huge gaps, and kMaxSpacers caps the loop.
      const int64_t spacers = std::min(TruncateToInt64(gap) / static_cast<int64_t>(kSpacerPoints), kMaxSpacers);
      for (int64_t i = 0; i < spacers; ++i) SpacerParagraph();
      spacing = gap - kSpacerPoints * static_cast<float>(spacers) + line.m_fHeight;
    }
    if (spacing < 0) spacing = kOverlapSpacing;
    OpenLineParagraph(m_scale.Margin(line.m_fX - column.m_fX), spacing);
    runs.WriteLineRuns(line, false, 0);
    CloseParagraph();
    // The line's bottom is the reference for the next line's gap.
    previousBottom = line.m_fY + line.m_fHeight;
    wroteLine = true;
  }
  if (!wroteLine)
    m_out.Append("\n\t\t\t\t\t<a:p>\n\t\t\t\t\t\t<a:endParaRPr lang=\"en-US\" dirty=\"0\" smtClean=\"0\"/>\n\t\t\t\t</a:p>");
}

void CTextBoxWriter::FloatParagraph(const nsPDFData::CTextLine& line, int angle) {
  // The box lies exactly over the line, so there is no margin. On a quarter turn the line's extent
  // across the text is the page box's width, which is why width replaces height here.
  OpenLineParagraph(0, IsQuarterTurn(angle) ? line.m_fWidth : line.m_fHeight);
  CRunWriter(m_out, m_rels, m_scale).WriteLineRuns(line, true, angle);
  CloseParagraph();
}

void CTextBoxWriter::OpenLineParagraph(int64_t margin, float spacing) {
  m_out.Append("\n\t\t\t\t\t<a:p>\n\t\t\t\t\t\t<a:pPr marL=\"");
  m_out.AppendInt(margin);
  m_out.Append("\" indent=\"0\">\n\t\t\t\t\t\t\t<a:lnSpc>\n\t\t\t\t\t\t\t\t<a:spcPts val=\"");
  // The scale converts the points into the value of spcPts.
  m_out.AppendInt(m_scale.Spacing(spacing));
  m_out.Append("\"/>\n\t\t\t\t\t\t\t</a:lnSpc>\n\t\t\t\t\t\t</a:pPr>");
}

void CTextBoxWriter::CloseParagraph() { m_out.Append("\n\t\t\t\t</a:p>"); }

void CTextBoxWriter::SpacerParagraph() {
  // A spacer paragraph has no runs, only end properties, and its line spacing is kSpacerPoints.
  m_out.Append("\n\t\t\t\t\t<a:p>\n\t\t\t\t\t\t<a:pPr>\n\t\t\t\t\t\t\t<a:lnSpc>\n\t\t\t\t\t\t\t\t<a:spcPts val=\"");
  m_out.AppendInt(m_scale.Spacing(kSpacerPoints));
  m_out.Append("\"/>\n\t\t\t\t\t\t\t</a:lnSpc>\n\t\t\t\t\t\t</a:pPr>"
               "\n\t\t\t\t\t\t<a:endParaRPr lang=\"en-US\" dirty=\"0\" smtClean=\"0\"/>\n\t\t\t\t</a:p>");
}
