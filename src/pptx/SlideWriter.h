#pragma once
// One slide: the shape tree built from an analysed page model, back to front (paths and
// pictures by drawing order, then floating lines, then the page's text by block and
// column), the slide part around it and the slide's relationship part.

#include <string>
#include <vector>

#include "pptx/EmuScale.h"
#include "pptx/MediaPart.h"
#include "pptx/SlideRel.h"

namespace nsPDFData {
class CTextPage;
}  // namespace nsPDFData

struct CDrawOrderEntry;
class CXmlOut;

// The shape tree's own group shape takes id 1; the shapes of a slide take 2 upward.
constexpr int kFirstShapeId = 2;

class CSlideWriter {
 public:
  // `pictureCount` is the package-wide picture counter that names the media parts: it is
  // never reset between slides. Shape ids are the slide's own, unique within it. The slide
  // part is built in `part`, which is emptied and given the part's opening elements.
  CSlideWriter(const CEmuScale& scale, int& pictureCount, CXmlOut& part);
  CSlideWriter(const CSlideWriter&) = delete;
  CSlideWriter& operator=(const CSlideWriter&) = delete;

  // Appends the shapes of `page` to the shape tree and their relationships to the list.
  // Never fails.
  void AddPage(const nsPDFData::CTextPage& page);

  // Closes ppt/slides/slideN.xml after the shapes added so far and returns its bytes; once,
  // after the last AddPage.
  const std::string& FinishSlidePart();
  // ppt/slides/_rels/slideN.xml.rels into `rels`, replacing what it held: the layout at
  // rId1, then the k-th record at rId(k + 1).
  void BuildSlideRels(CXmlOut& rels) const;

  // The slide's relationship list; shape writers append to it while they write.
  SlideRelList& Relationships() { return m_vecRels; }
  // The media files the slide's pictures refer to, in picture-number order; the caller
  // stores them beside the slide.
  const std::vector<CMediaPart>& Media() const { return m_vecMedia; }

 private:
  // Every shape written takes the next id; a path without segments and a picture without
  // data write nothing and take no id. A picture takes the next picture number as well.
  void AddDrawing(const CDrawOrderEntry& entry);
  int TakeShapeId() { return m_nNextShapeId++; }

  const CEmuScale m_scale;     // the package's length scale
  int m_nNextShapeId = kFirstShapeId;  // id of the slide's next shape
  int& m_nPictureCount;        // package-wide picture counter; names the media parts
  SlideRelList m_vecRels;      // relationships of this slide, in the order appended
  CXmlOut& m_part;             // the slide part: its opening elements, then the shapes in production order
  std::vector<CMediaPart> m_vecMedia;  // media files of the slide's pictures
};
