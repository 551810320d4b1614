/*
 * Holds the XML declaration and the namespace strings that the package builders paste into each
 * part's root element. As inline constexpr arrays they have one definition shared by every file
 * that includes them.
 */
#pragma once
// Namespace and relationship-type URIs written into the parts of the package.

namespace pptx_names {

// Declares UTF-8 and standalone, with no line break of its own, so whatever the caller appends
// next follows it directly.
inline constexpr char kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
inline constexpr char kContentTypesNs[] = "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr char kRelationshipsNs[] = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr char kDrawingNs[] = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr char kOfficeRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr char kCompatibilityNs[] = "http://schemas.openxmlformats.org/markup-compatibility/2006";
inline constexpr char kPresentationNs[] = "http://schemas.openxmlformats.org/presentationml/2006/main";
inline constexpr char kMacVmlNs[] = "urn:schemas-microsoft-com:mac:vml";

}  // namespace pptx_names
