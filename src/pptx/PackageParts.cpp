/*
 * Builds the three package-level parts from the slide count and the slide size. Each Build
 * function clears the buffer, writes the XML declaration and the root element, and then appends
 * the children through CXmlOut. All three parts number slides the same way: slide i is part
 * slidei.xml in [Content_Types].xml, relationship rId(i + 7) in presentation.xml.rels, and sldId
 * 255 + i with that r:id in presentation.xml. A change to the numbering in one of them must
 * therefore be made in all three. The relationship helpers split one element in two so that a
 * caller can write the target in pieces.
 */
#include "pptx/PackageParts.h"

#include <initializer_list>

#include "pptx/PackageNames.h"
#include "pptx/XmlOut.h"

using namespace pptx_names;

namespace {

// Writes one Override for slideLayoutN.xml with no line break before it, so the caller decides
// where it starts.
void LayoutOverride(CXmlOut& out, int layout) {
  out.Append("<Override PartName=\"/ppt/slideLayouts/slideLayout");
  out.AppendInt(layout);
  out.Append(".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml\"/>");
}

// Each layout gets its own AppendLine(1, "") before its Override, in the order given; {6, 8, 1}
// lists layouts 6, 8 and 1 in that order.
void LayoutOverrides(CXmlOut& out, std::initializer_list<int> layouts) {
  for (int layout : layouts) {
    out.AppendLine(1, "");
    LayoutOverride(out, layout);
  }
}

void SlideOverride(CXmlOut& out, unsigned slide) {
  out.Append("<Override PartName=\"/ppt/slides/slide");
  out.AppendInt(slide);
  out.Append(".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slide+xml\"/>");
}

// One level of the default text style; levels indent by half an inch each.
void DefaultLevel(CXmlOut& out, int level) {
  out.Append("<a:lvl");
  out.AppendInt(level);
  out.Append("pPr marL=\"");
  // Level N gets a left margin of 457200 x (N - 1) EMU: level 1 is 0, level 3 is 914400 (one inch)
  // and level 9 is 3657600. Each value is written through AppendRanged with kTextMarginRange.
  out.AppendRanged(457200 * (level - 1), kTextMarginRange);
  out.Append("\" algn=\"l\" defTabSz=\"914400\" rtl=\"0\" eaLnBrk=\"1\" latinLnBrk=\"0\" hangingPunct=\"1\">"
             "<a:defRPr sz=\"1800\" kern=\"1200\"><a:solidFill><a:schemeClr val=\"tx1\"/></a:solidFill>"
             "<a:latin typeface=\"+mn-lt\"/><a:ea typeface=\"+mn-ea\"/><a:cs typeface=\"+mn-cs\"/></a:defRPr>"
             "</a:lvl");
  out.AppendInt(level);
  out.Append("pPr>");
}

void DefaultTextStyle(CXmlOut& out) {
  out.Append("<p:defaultTextStyle><a:defPPr><a:defRPr lang=\"en-US\"/></a:defPPr>");
  // Levels 1 to 9 are written in order inside the single defaultTextStyle element.
  for (int level = 1; level <= 9; ++level) DefaultLevel(out, level);
  out.Append("</p:defaultTextStyle>");
}

}  // namespace

// Stops inside the open Target attribute, so the caller must append the target and then call
// CloseRelationship. The type follows the office relationships namespace and a slash; type theme
// gives .../relationships/theme.
void OpenRelationship(CXmlOut& out, int64_t id, std::string_view type) {
  out.Append("<Relationship Id=\"rId");
  out.AppendInt(id);
  out.Append("\" Type=\"");
  out.Append(kOfficeRelNs);
  out.Append("/");
  out.Append(type);
  out.Append("\" Target=\"");
}

// Closes the Target quote and the element; external targets also get TargetMode External.
void CloseRelationship(CXmlOut& out, bool external) {
  out.Append(external ? "\" TargetMode=\"External\"/>" : "\"/>");
}

// The target goes through plain Append, not AppendEscapedAttribute, so it is written exactly as
// given.
void AppendRelationship(CXmlOut& out, int64_t id, std::string_view type, std::string_view target) {
  OpenRelationship(out, id, type);
  out.Append(target);
  CloseRelationship(out);
}

void BuildContentTypes(CXmlOut& out, unsigned slideCount) {
  // Clearing first leaves the shared buffer holding only this part when the function returns.
  out.Clear();
  out.Append(kXmlDeclaration);
  out.Append("<Types xmlns=\"");
  out.Append(kContentTypesNs);
  out.Append("\">");
  out.AppendLine(1, "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>");
  out.AppendLine(1, "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>");
  // Layouts 1 to 11 are each listed once across this call, the later LayoutOverrides calls and the
  // single LayoutOverride below.
  LayoutOverrides(out, {6, 8, 1, 11, 3});
  out.AppendLine(1, "<Default Extension=\"xml\" ContentType=\"application/xml\"/>");
  out.AppendLine(1, "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>");
  out.AppendLine(1, "<Override PartName=\"/ppt/slideMasters/slideMaster1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml\"/>");
  LayoutOverrides(out, {5});
  out.AppendLine(1, "<Override PartName=\"/ppt/viewProps.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.viewProps+xml\"/>");
  LayoutOverrides(out, {7, 9, 10});
  out.AppendLine(1, "<Override PartName=\"/ppt/presProps.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.presProps+xml\"/>");
  out.AppendLine(1, "<Override PartName=\"/ppt/presentation.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml\"/>");
  LayoutOverrides(out, {2});
  out.AppendLine(1, "<Default Extension=\"bin\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.printerSettings\"/>");
  out.AppendLine(1, "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>");
  LayoutOverride(out, 4);  // directly after the jpeg default, on the same line
  out.AppendLine(1, "<Override PartName=\"/ppt/tableStyles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.tableStyles+xml\"/>");
  out.AppendLine(1, "<Override PartName=\"/ppt/theme/theme1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>");
  // A slideCount of 0 writes no slide Overrides; slide N is listed as /ppt/slides/slideN.xml, the
  // same name WriteSlide writes.
  for (unsigned slide = 1; slide <= slideCount; ++slide) {
    out.AppendLine(1, "");
    SlideOverride(out, slide);
  }
  out.AppendLine(0, "</Types>");
}

void BuildPresentationRels(CXmlOut& out, unsigned slideCount) {
  out.Clear();
  out.Append(kXmlDeclaration);
  out.AppendLine(0, "<Relationships xmlns=\"");
  out.Append(kRelationshipsNs);
  out.Append("\">");
  // The master takes rId1 and the fixed parts take rId3 to rId7. Slides start at rId8, so any id
  // added here must stay below 8.
  const struct {
    int m_nId;
    const char* m_szType;
    const char* m_szTarget;
  } fixedParts[] = {{3, "printerSettings", "printerSettings/printerSettings1.bin"},
                    {4, "presProps", "presProps.xml"},
                    {5, "viewProps", "viewProps.xml"},
                    {6, "theme", "theme/theme1.xml"},
                    {7, "tableStyles", "tableStyles.xml"},
                    {1, "slideMaster", "slideMasters/slideMaster1.xml"}};
  for (const auto& part : fixedParts) {
    out.AppendLine(1, "");
    AppendRelationship(out, part.m_nId, part.m_szType, part.m_szTarget);
  }
  for (unsigned slide = 1; slide <= slideCount; ++slide) {
    out.AppendLine(1, "");
    // Slide 1 gets rId8 and slide 3 gets rId10. Widening to int64_t keeps slide + 7 from wrapping
    // for any unsigned count.
    OpenRelationship(out, int64_t{slide} + 7, "slide");
    out.Append("slides/slide");
    out.AppendInt(slide);
    out.Append(".xml");
    CloseRelationship(out);
  }
  out.AppendLine(0, "</Relationships>");
}

void BuildPresentation(CXmlOut& out, unsigned slideCount, int64_t widthEmu, int64_t heightEmu) {
  out.Clear();
  out.Append(kXmlDeclaration);
  out.AppendLine(0, "<p:presentation xmlns:a=\"");
  out.Append(kDrawingNs);
  out.Append("\" xmlns:r=\"");
  out.Append(kOfficeRelNs);
  out.Append("\" xmlns:mc=\"");
  out.Append(kCompatibilityNs);
  out.Append("\" xmlns:mv=\"");
  out.Append(kMacVmlNs);
  out.Append("\" mc:Ignorable=\"mv\" mc:PreserveAttributes=\"mv:*\" xmlns:p=\"");
  out.Append(kPresentationNs);
  out.Append("\" saveSubsetFonts=\"1\" autoCompressPictures=\"0\">");
  out.AppendLine(1, "<p:sldMasterIdLst>");
  // The r:id rId1 matches the slideMaster relationship in presentation.xml.rels.
  out.AppendLine(2, "<p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/>");
  out.AppendLine(1, "</p:sldMasterIdLst>");
  out.AppendLine(1, "<p:sldIdLst>");
  for (unsigned slide = 1; slide <= slideCount; ++slide) {
    out.AppendLine(2, "<p:sldId id=\"");
    // Slide ids start at 256 for slide 1 and rise by one. The r:id repeats the slide + 7 rule of
    // BuildPresentationRels, so slide 2 is id 257 with rId9.
    out.AppendInt(255 + int64_t{slide});
    out.Append("\" r:id=\"rId");
    out.AppendInt(int64_t{slide} + 7);
    out.Append("\"/>");
  }
  out.AppendLine(1, "</p:sldIdLst>");
  out.AppendLine(1, "<p:sldSz cx=\"");
  // Both sides of the slide go through AppendRanged with kSlideSizeRange.
  out.AppendRanged(widthEmu, kSlideSizeRange);
  out.Append("\" cy=\"");
  out.AppendRanged(heightEmu, kSlideSizeRange);
  out.Append("\"/>");
  // The notes size is fixed at 6858000 by 9144000 EMU (7.5 by 10 inches) and does not follow the
  // slide size.
  out.Append("<p:notesSz cx=\"6858000\" cy=\"9144000\"/>");
  DefaultTextStyle(out);
  out.Append("</p:presentation>");
}
