#pragma once
// The three package-level parts written when the package is finished: they depend on the
// number of slides and on the slide size. Each writes the part's complete text into `out`,
// replacing what it held. Relationship elements are shared with the slides' parts.

#include <cstdint>
#include <string_view>

class CXmlOut;

// The start of `<Relationship Id="rId<id>" Type="<office relationships>/<type>"
// Target="<target>"/>` up to the target, which the caller appends; CloseRelationship
// ends it, `external` adding TargetMode="External".
void OpenRelationship(CXmlOut& out, int64_t id, std::string_view type);
void CloseRelationship(CXmlOut& out, bool external = false);
// One relationship element with `target` written as given.
void AppendRelationship(CXmlOut& out, int64_t id, std::string_view type, std::string_view target);

// [Content_Types].xml for slides 1 to `slideCount`.
void BuildContentTypes(CXmlOut& out, unsigned slideCount);

// ppt/_rels/presentation.xml.rels: master at rId1, fixed parts at rId3 to rId7, slide i at rId(i + 7).
void BuildPresentationRels(CXmlOut& out, unsigned slideCount);

// ppt/presentation.xml with slide ids 256 upward and the slide size in EMU, each side kept
// within 1 to 56 inches.
void BuildPresentation(CXmlOut& out, unsigned slideCount, int64_t widthEmu, int64_t heightEmu);
