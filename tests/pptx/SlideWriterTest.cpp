/*
 * Checks CSlideWriter and BuildDrawOrder against pages built by hand. Each slide test builds a
 * CTextPage with the page_builder helpers and passes it to a CSlideWriter through AddPage. It then
 * compares the bytes from FinishSlidePart and from BuildSlideRels with strings built from the
 * fixed slide head and tail below and the ExpectedXml helpers. The draw-order test puts paths and
 * an image straight into the page's lists. It then reads back the order and the z keys that
 * BuildDrawOrder returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExpectedXml.h"
#include "pptx/DrawOrder.h"
#include "pptx/SlideWriter.h"
#include "pptx/XmlOut.h"
#include "support/PageBuilder.h"
#include "support/ScopedMeasure.h"

namespace {

using namespace page_builder;
using namespace pptx_test;

// Everything a slide part holds before its first shape: the namespaces, then the shape tree's
// group with id 1 and a transform of zeros. Tests compare slide prefixes against this string byte
// for byte, tabs and newlines included, so any change to the writer's header must be made here
// too.
const std::wstring kSlideHead =
    L"<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    L"xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    L"xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">"
    L"\n\t<p:cSld>\n\t\t<p:spTree>\n\t\t\t<p:nvGrpSpPr>\n\t\t\t\t<p:cNvPr id=\"1\" name=\"\"/>\n\t\t\t\t<p:cNvGrpSpPr/>"
    L"\n\t\t\t\t<p:nvPr/>\n\t\t\t</p:nvGrpSpPr>\n\t\t\t<p:grpSpPr>\n\t\t\t\t<a:xfrm>\n\t\t\t\t\t<a:off x=\"0\" y=\"0\"/>"
    L"\n\t\t\t\t\t<a:ext cx=\"0\" cy=\"0\"/>\n\t\t\t\t\t<a:chOff x=\"0\" y=\"0\"/>\n\t\t\t\t\t<a:chExt cx=\"0\" cy=\"0\"/>"
    L"\n\t\t\t\t</a:xfrm>\n\t\t\t</p:grpSpPr>";
// The expected end of each slide part in these tests: it closes the shape tree and the slide and
// adds the master colour mapping.
const std::wstring kSlideTail =
    L"\n\t\t</p:spTree>\n\t</p:cSld>\n\t<p:clrMapOvr>\n\t\t<a:masterClrMapping/>\n\t</p:clrMapOvr>\n</p:sld>";
// The relationship part's opening with the layout as rId1, which is why the writer's own
// relationships are numbered from rId2.
const std::wstring kRelsHead =
    L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    L"\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    L"\n\t<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout\" "
    L"Target=\"../slideLayouts/slideLayout1.xml\"/>";

// The relationship part `writer` builds.
std::string SlideRels(const CSlideWriter& writer) {
  // BuildSlideRels appends into the CXmlOut it is given, so a fresh one holds only this part's
  // bytes.
  CXmlOut rels;
  writer.BuildSlideRels(rels);
  return rels.Bytes();
}

// Returns each name attribute value in document order. The first entry comes from the group in
// kSlideHead, so shape names start at index 1.
std::vector<std::wstring> ShapeNames(const std::wstring& slide) {
  std::vector<std::wstring> names;
  const std::wstring key = L"name=\"";
  for (size_t at = slide.find(key); at != std::wstring::npos; at = slide.find(key, at + 1)) {
    const size_t start = at + key.size();
    // If no closing quote follows, find gives npos and substr takes the rest of the string.
    names.push_back(slide.substr(start, slide.find(L'"', start) - start));
  }
  return names;
}

// With no content the slide is just head plus tail, and the relationship part holds only rId1.
TEST(SlideWriter, AnEmptyPageGivesAnEmptyShapeTreeAndOnlyTheLayoutRelationship) {
  CTextPage page;
  int pictureCount = 0;
  CXmlOut part;
  CSlideWriter writer(CEmuScale(), pictureCount, part);
  writer.AddPage(page);
  EXPECT_EQ(writer.FinishSlidePart(), Utf8(kSlideHead + kSlideTail));
  EXPECT_EQ(SlideRels(writer), Utf8(kRelsHead + L"\n</Relationships>"));
}

// Floating lines come before the page's text; blocks and columns keep their list order.
// Every slide numbers its shapes from 2, after the shape tree's group (id 1).
TEST(SlideWriter, WritesFloatingLinesThenColumnsWithIdsFromTwoOnEverySlide) {
  CTextPage page;
  AddBlock(page, {NewColumn(10, 10, 50, 12, {NewLine(10, 10, 50, 12, {{L"left", 10, 10, 50, 12}})}),
                  NewColumn(70, 10, 50, 12, {NewLine(70, 10, 50, 12, {{L"right", 70, 10, 50, 12}})})});
  AddBlock(page, {NewColumn(10, 40, 50, 12, {NewLine(10, 40, 50, 12, {{L"below", 10, 40, 50, 12}})})});
  AddFloatingLine(page, NewLine(5, 100, 40, 40, {{L"D", 5, 100, 40, 40}}), 1, 0, 0, 1);

  int pictureCount = 0;
  const CEmuScale scale;
  CXmlOut part;
  CSlideWriter first(scale, pictureCount, part);
  first.AddPage(page);
  const std::wstring slide = Wide(first.FinishSlidePart());
  // The group's name, then four boxes: the floating line first, then the three columns (two from
  // the first block, one from the second), numbered 2 to 5.
  const std::vector<std::wstring> names{L"", L"TextBox 2", L"TextBox 3", L"TextBox 4", L"TextBox 5"};
  EXPECT_EQ(ShapeNames(slide), names);
  // find returns npos, the largest size_t, for missing text. The ordering checks would still pass
  // if only "below" were missing, so the check after them guards that case.
  const size_t d = slide.find(L"<a:t>D<"), left = slide.find(L"<a:t>left<"), right = slide.find(L"<a:t>right<"),
               below = slide.find(L"<a:t>below<");
  EXPECT_LT(d, left);
  EXPECT_LT(left, right);
  EXPECT_LT(right, below);
  EXPECT_NE(below, std::wstring::npos);
  EXPECT_EQ(slide.substr(0, kSlideHead.size()), kSlideHead);
  EXPECT_EQ(slide.substr(slide.size() - kSlideTail.size()), kSlideTail);
  // The first shape must start right after the head, with nothing written between them.
  EXPECT_EQ(slide.find(L"\n\t\t\t<p:sp>"), kSlideHead.size());

  // A second writer on the same part and picture counter starts again at TextBox 2, so shape ids
  // count per writer and are not carried over.
  CSlideWriter second(scale, pictureCount, part);
  second.AddPage(page);
  EXPECT_EQ(ShapeNames(Wide(second.FinishSlidePart())), names);
}

// A drop capital and a one-line column, byte for byte: the floating box first, then the
// column; two words whose boxes touch get an empty space run.
TEST(SlideWriter, WritesASmallPageByteForByte) {
  // Text measurement goes through FakeMeasure while this object lives; the expected runs below
  // depend on it.
  ScopedMeasure measure(FakeMeasure);
  CTextPage page;
  SetBox(page, 0, 0, 612, 792);
  AddBlock(page, {NewColumn(100, 100, 80, 12, {NewLine(100, 100, 80, 12, {{L"Hello", 100, 100, 30, 12},
                                                                            {L"world", 130, 100, 50, 12}})})});
  AddFloatingLine(page, NewLine(50, 90, 40, 48, {{L"D", 50, 90, 40, 48, 0, 48, L"Serif", {0, 0, 1}}}), 1, 0, 0, 1);
  int pictureCount = 0;
  CXmlOut part;
  CSlideWriter writer(CEmuScale(), pictureCount, part);
  writer.AddPage(page);
  const std::wstring black = L"000000";
  // At 12700 EMU per point, the floating box at (50, 90) sized 40 by 48 becomes x 635000, y
  // 1143000, cx 508000, cy 609600. Its 48-point size becomes 4800, and the colour {0, 0, 1}
  // becomes 0000ff. The column at (100, 100) sized 80 by 12 becomes 1270000, 1270000, 1016000,
  // 152400. "Hello" ends at 130 where "world" begins, so the gap is 0 and the space run between
  // them is empty.
  const std::wstring expected =
      kSlideHead +
      BoxHeader(2, L"<a:xfrm>", L"x=\"635000\" y=\"1143000\"", L"cx=\"508000\" cy=\"609600\"") +
      Paragraph(L"0", L"4800", RunXml(L"4800", L"0000ff", L"Serif", L"D")) + kBoxEnd +
      BoxHeader(3, L"<a:xfrm>", L"x=\"1270000\" y=\"1270000\"", L"cx=\"1016000\" cy=\"152400\"") +
      Paragraph(L"0", L"1200", RunXml(L"1200", black, L"Fake", L"Hello") + RunXml(L"1200", black, L"Fake", L"") +
                                   RunXml(L"1200", black, L"Fake", L"world")) +
      kBoxEnd + kSlideTail;
  EXPECT_EQ(writer.FinishSlidePart(), Utf8(expected));
  EXPECT_EQ(SlideRels(writer), Utf8(kRelsHead + L"\n</Relationships>"));
}

// Relationships are numbered in list order from rId2. A picture points to ../media/<name>.jpeg.
// Web and email links become external hyperlinks. A slide points to slide<name>.xml.
TEST(SlideWriter, NumbersRelationshipsFromRId2ByRecordType) {
  int pictureCount = 0;
  CXmlOut part;
  CSlideWriter writer(CEmuScale(), pictureCount, part);
  writer.Relationships() = {{SLIDE_REL_PICTURE, L"image3"},
                            {SLIDE_REL_WEB, L"http://example.com/a"},
                            {SLIDE_REL_EMAIL, L"mailto:a@b.c"},
                            {SLIDE_REL_SLIDE, L"2"}};
  const std::wstring ns = L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  EXPECT_EQ(SlideRels(writer),
            Utf8(kRelsHead + L"\n\t<Relationship Id=\"rId2\" Type=\"" + ns + L"image\" Target=\"../media/image3.jpeg\"/>" +
                L"\n\t<Relationship Id=\"rId3\" Type=\"" + ns +
                L"hyperlink\" Target=\"http://example.com/a\" TargetMode=\"External\"/>" +
                L"\n\t<Relationship Id=\"rId4\" Type=\"" + ns +
                L"hyperlink\" Target=\"mailto:a@b.c\" TargetMode=\"External\"/>" +
                L"\n\t<Relationship Id=\"rId5\" Type=\"" + ns + L"slide\" Target=\"slide2.xml\"/>" +
                L"\n</Relationships>"));
  // One layout relationship plus four listed ones makes rId5 the last number.
  EXPECT_EQ(LastRelationshipNumber(writer.Relationships()), 5);
}

// Appends a path with a single segment to the page's path list, with all three colour channels set
// to grey. The pointer is returned so the test can compare it with the draw order.
nsPDFData::CPathObj* NewPath(CTextPage& page, int order, double grey, bool stroked) {
  auto* path = new nsPDFData::CPathObj;
  path->m_nOrder = order;
  path->m_dRed = path->m_dGreen = path->m_dBlue = grey;
  auto* seg = new nsPDFData::CPathSeg;
  seg->m_bStroked = stroked;
  path->m_vecSegs.push_back(seg);
  page.m_vecPaths.push_back(path);
  return path;
}

// White fills without outline are backgrounds: they go behind everything drawn after
// order 1. An outlined white path or a light grey one keeps its drawing order.
TEST(DrawOrder, PutsWhiteFillsWithoutOutlineFirstAndTheRestByDrawingOrder) {
  // grey sits just under 255, outlined is white but stroked, white is above 255 and unstroked, and
  // noSegments has no segments at all. The image at order 6 checks that images sort together with
  // paths.
  CTextPage page;
  auto* grey = NewPath(page, 5, 254.99, false);
  auto* outlined = NewPath(page, 7, 255, true);
  auto* white = NewPath(page, 9, 255.5, false);
  auto* noSegments = NewPath(page, 2, 255, false);
  delete noSegments->m_vecSegs.front();
  noSegments->m_vecSegs.clear();
  auto* picture = new nsPDFData::CImageObj;
  picture->m_nOrder = 6;
  page.m_lstImages.push_back(picture);

  std::vector<const void*> order;
  std::vector<int> keys;
  for (const CDrawOrderEntry& entry : BuildDrawOrder(page)) {
    order.push_back(entry.m_bIsPath ? static_cast<const void*>(entry.m_pPath) : entry.m_pImage);
    keys.push_back(entry.m_nZ);
  }
  // White moves from order 9 to the front with key 1. The other entries sort by m_nOrder and keep
  // it as their key: 2, 5, 6, 7.
  EXPECT_EQ(order, (std::vector<const void*>{white, noSegments, grey, picture, outlined}));
  EXPECT_EQ(keys, (std::vector<int>{1, 2, 5, 6, 7}));
  // With the fill flag cleared, the same white path is no longer a background, so the fill is part
  // of the check.
  white->m_bFilled = 0;
  EXPECT_FALSE(IsWhiteFillWithoutOutline(*white));
}

}  // namespace
