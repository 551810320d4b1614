/*
 * Writes one p:pic element for each picture into the slide part and appends the picture's
 * relationships to the slide's list. The blip then names its image by the number of the last
 * relationship in that list. The picture is placed with the package's shared scale after its box
 * is converted from raster pixels to points.
 */
#include "pptx/PictureWriter.h"

#include "model/TextPage.h"
#include "pptx/Hyperlink.h"
#include "pptx/MediaPart.h"
#include "pptx/XmlOut.h"

namespace {

// Exported boxes are pixels of the 96-dpi page raster; the slide wants points.
float PixelsToPoints(float pixels) { return pixels * 72.0f / 96.0f; }

}  // namespace

// Both a non-null buffer and a positive size are required; a null pointer, or a size of 0 or less,
// counts as no data.
bool HasPictureData(const nsPDFData::CImageObj& picture) {
  return picture.m_pData != nullptr && picture.m_nDataSize > 0;
}

void CPictureWriter::WritePicture(const nsPDFData::CImageObj& picture, int shapeId, int pictureNumber) {
  m_out.AppendLine(3, "<p:pic>");
  m_out.AppendLine(4, "<p:nvPicPr>");
  m_out.AppendLine(5, "<p:cNvPr id=\"");
  m_out.AppendInt(shapeId);
  m_out.Append("\" name=\"Picture ");
  m_out.AppendInt(shapeId);
  m_out.Append("\">");
  AddHyperlink(m_out, 6, m_rels, picture.m_nLinkType, picture.m_strLinkTarget);
  // The image relationship is pushed after any hyperlink relationship, so it is the last entry in
  // the list when r:embed reads it below.
  m_rels.push_back({SLIDE_REL_PICTURE, MediaBaseName(pictureNumber)});
  m_out.AppendLine(5, "</p:cNvPr>");
  m_out.AppendLine(5, "<p:cNvPicPr>");
  m_out.AppendLine(6, "<a:picLocks noChangeAspect=\"1\" />");
  m_out.AppendLine(5, "</p:cNvPicPr>");
  m_out.AppendLine(5, "<p:nvPr />");
  m_out.AppendLine(4, "</p:nvPicPr>");
  m_out.AppendLine(4, "<p:blipFill>");
  m_out.AppendLine(5, "<a:blip r:embed=\"rId");
  m_out.AppendInt(LastRelationshipNumber(m_rels));
  m_out.Append("\" />");
  m_out.AppendLine(5, "<a:stretch>");
  m_out.AppendLine(6, "<a:fillRect />");
  m_out.AppendLine(5, "</a:stretch>");
  m_out.AppendLine(4, "</p:blipFill>");
  m_out.AppendLine(4, "<p:spPr>");
  // Each of x, y, width and height is first converted by PixelsToPoints, so 96 pixels become 72
  // points; a 192-pixel width becomes 144 points.
  AppendShapeTransform(m_out, m_scale, PixelsToPoints(picture.m_fX), PixelsToPoints(picture.m_fY),
                       PixelsToPoints(picture.m_fWidth), PixelsToPoints(picture.m_fHeight));
  m_out.AppendLine(5, "<a:prstGeom prst=\"rect\">");
  m_out.AppendLine(6, "<a:avLst />");
  m_out.AppendLine(5, "</a:prstGeom>");
  m_out.AppendLine(4, "</p:spPr>");
  m_out.AppendLine(3, "</p:pic>");
}
