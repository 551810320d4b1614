/*
 * Builds one slide part and its relationship part. The constructor empties the shared buffer and
 * writes the slide's opening elements. AddPage then appends shapes back to front: paths and
 * pictures in drawing order, then floating lines, then one text box per column. Every shape takes
 * the next id from m_nNextShapeId. Pictures also take the next package-wide picture number and add
 * a media record. Records the shape writers append to m_vecRels are numbered by BuildSlideRels
 * from rId2, after the layout at rId1. FinishSlidePart is called once, after the last AddPage.
 */
#include "pptx/SlideWriter.h"

#include "model/LayoutTree.h"
#include "model/TextPage.h"
#include "pptx/DrawOrder.h"
#include "pptx/FreeformWriter.h"
#include "pptx/Hyperlink.h"
#include "pptx/PackageNames.h"
#include "pptx/PackageParts.h"
#include "pptx/PictureWriter.h"
#include "pptx/TextBoxWriter.h"
#include "pptx/XmlOut.h"

using namespace pptx_names;

namespace {

// Writes one Relationship element whose kind follows the record's type: picture records become
// image relationships into the media folder, and web and e-mail records become hyperlinks whose
// target text is built from the type.
void SlideRelElement(CXmlOut& out, int64_t id, const CSlideRel& rel) {
  switch (rel.m_nType) {
    case SLIDE_REL_PICTURE:
      OpenRelationship(out, id, "image");
      // The target is the record's base name with a fixed ".jpeg" suffix; for example "image3"
      // becomes "../media/image3.jpeg".
      out.Append("../media/");
      out.AppendEscapedText(rel.m_strTarget);
      out.Append(".jpeg");
      CloseRelationship(out);
      return;
    case SLIDE_REL_WEB:
    case SLIDE_REL_EMAIL:
      OpenRelationship(out, id, "hyperlink");
      AppendExternalLinkTarget(out, rel.m_nType, rel.m_strTarget);
      CloseRelationship(out, true);
      return;
    // SLIDE_REL_SLIDE lands here, and so does any type value outside the four listed.
    default:
      OpenRelationship(out, id, "slide");
      AppendSlideLinkTarget(out, rel.m_strTarget);
      CloseRelationship(out);
  }
}

}  // namespace

CSlideWriter::CSlideWriter(const CEmuScale& scale, int& pictureCount, CXmlOut& part)
    : m_scale(scale), m_nPictureCount(pictureCount), m_part(part) {
  // The buffer is reused from slide to slide, so without this the previous slide's bytes would
  // come before this slide's markup.
  m_part.Clear();
  m_part.Append("<p:sld xmlns:a=\"");
  m_part.Append(kDrawingNs);
  m_part.Append("\" xmlns:r=\"");
  m_part.Append(kOfficeRelNs);
  m_part.Append("\" xmlns:p=\"");
  m_part.Append(kPresentationNs);
  m_part.Append("\">");
  // The shape tree's own group shape takes id 1 with an all-zero transform, which is why the
  // slide's shapes start at kFirstShapeId.
  m_part.Append("\n\t<p:cSld>\n\t\t<p:spTree>\n\t\t\t<p:nvGrpSpPr>\n\t\t\t\t<p:cNvPr id=\"1\" name=\"\"/>"
                "\n\t\t\t\t<p:cNvGrpSpPr/>\n\t\t\t\t<p:nvPr/>\n\t\t\t</p:nvGrpSpPr>\n\t\t\t<p:grpSpPr>\n\t\t\t\t<a:xfrm>"
                "\n\t\t\t\t\t<a:off x=\"0\" y=\"0\"/>\n\t\t\t\t\t<a:ext cx=\"0\" cy=\"0\"/>\n\t\t\t\t\t<a:chOff x=\"0\" y=\"0\"/>"
                "\n\t\t\t\t\t<a:chExt cx=\"0\" cy=\"0\"/>\n\t\t\t\t</a:xfrm>\n\t\t\t</p:grpSpPr>");
}

void CSlideWriter::AddPage(const nsPDFData::CTextPage& page) {
  // BuildDrawOrder is only called when the page has something to draw.
  if (!page.m_vecPaths.empty() || !page.m_lstImages.empty())
    for (const CDrawOrderEntry& entry : BuildDrawOrder(page)) AddDrawing(entry);

  // One writer serves every box, and all boxes append to the same relationship list, so hyperlinks
  // get numbers after those of the pictures written before them.
  CTextBoxWriter boxes(m_part, m_vecRels, m_scale);
  for (const nsPDFData::CFloatText* floating : page.m_vecFloatTexts) {
    // A null entry, or one without a line, writes nothing and takes no shape id.
    if (!floating || !floating->m_pLine) continue;
    const nsPDFData::CTextLine& line = *floating->m_pLine;
    const CTextBoxRect box{line.m_fX, line.m_fY, line.m_fWidth, line.m_fHeight};
    boxes.WriteTextBox(FloatTextAngle(floating->m_afTransform), line, TakeShapeId(), true, box);
  }
  // Columns are unrotated and not floating; each column gets its own box, laid over the column's
  // rectangle.
  for (const nsPDFData::CTextLine& block : nsPDFData::Blocks(page)) {
    for (const nsPDFData::CTextLine& column : nsPDFData::Columns(block)) {
      const CTextBoxRect box{column.m_fX, column.m_fY, column.m_fWidth, column.m_fHeight};
      boxes.WriteTextBox(0, column, TakeShapeId(), false, box);
    }
  }
}

void CSlideWriter::AddDrawing(const CDrawOrderEntry& entry) {
  if (entry.m_bIsPath) {
    // The writer is given the next id but does not take it; TakeShapeId runs only when it reports
    // a written shape. For example, with the next id at 5, an empty path leaves 5 for the
    // following shape.
    if (entry.m_pPath && WriteFreeform(m_part, m_scale, m_nNextShapeId, *entry.m_pPath)) TakeShapeId();
    return;
  }
  if (!entry.m_pImage || !HasPictureData(*entry.m_pImage)) return;
  const nsPDFData::CImageObj& picture = *entry.m_pImage;
  // The shape id is taken before the picture number. The pre-increment makes the package's first
  // picture number 1; a counter of 2 on entry gives this picture number 3, and that number names
  // its media file.
  const int shapeId = TakeShapeId();
  const int number = ++m_nPictureCount;
  // The picture writer is handed this slide's relationship list together with the shape id and the
  // picture number.
  CPictureWriter(m_part, m_vecRels, m_scale).WritePicture(picture, shapeId, number);
  m_vecMedia.push_back({MediaFileName(number), picture.m_pData, static_cast<size_t>(picture.m_nDataSize)});
}

const std::string& CSlideWriter::FinishSlidePart() {
  // The returned reference points into m_part, so its contents change when the buffer is next
  // cleared or appended to.
  m_part.Append("\n\t\t</p:spTree>\n\t</p:cSld>\n\t<p:clrMapOvr>\n\t\t<a:masterClrMapping/>\n\t</p:clrMapOvr>\n</p:sld>");
  return m_part.Bytes();
}

void CSlideWriter::BuildSlideRels(CXmlOut& rels) const {
  // Clearing lets the caller reuse one buffer for every slide's relationship part.
  rels.Clear();
  rels.Append(kXmlDeclaration);
  rels.AppendLine(0, "<Relationships xmlns=\"");
  rels.Append(kRelationshipsNs);
  rels.Append("\">");
  rels.AppendLine(1, "");
  // The layout is fixed at rId1, so the records are numbered from 2. This matches
  // LastRelationshipNumber: the first record, appended when the list had size 1, was named rId2.
  AppendRelationship(rels, 1, "slideLayout", "../slideLayouts/slideLayout1.xml");
  int64_t id = 2;
  for (const CSlideRel& rel : m_vecRels) {
    rels.AppendLine(1, "");
    SlideRelElement(rels, id++, rel);
  }
  rels.AppendLine(0, "</Relationships>");
}
