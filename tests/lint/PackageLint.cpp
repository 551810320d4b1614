/*
 * Checks a package already read from its archive and returns one finding string per fault,
 * starting with those the archive reader recorded. CPackageLint runs its passes in a fixed order.
 * It indexes entries by lowercase name, reads [Content_Types].xml and parses every XML part with
 * pugixml. It then collects each part's relationship ids from its .rels part, and only after that
 * walks each other part with a CPartChecker that uses those ids. CPartChecker tracks namespace
 * prefixes with CNamespaces as it recurses, and checks shape ids, guide formulas and the ranged
 * attributes of kRangeRules. Media and image/jpeg parts are last tested as JPEGs through libjpeg.
 */
#include "PackageLint.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <pugixml.hpp>

#include <charconv>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

namespace package_lint {

namespace {

constexpr std::string_view kDrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr std::string_view kPresentationNs = "http://schemas.openxmlformats.org/presentationml/2006/main";
constexpr std::string_view kRelationshipNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kXmlNs = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kContentTypesPart = "[Content_Types].xml";

// Used for both bounds: offsets and points range from -kMaxCoordinate to kMaxCoordinate, and
// extents and path sizes from 0 to kMaxCoordinate.
constexpr int64_t kMaxCoordinate = 27273042316900;  // ST_Coordinate, EMU

// An attribute whose value is an integer within a range, on elements of one namespace.
struct CRangeRule {
  std::string_view m_ns;         // the elements' namespace
  // Matched word by word by ListsName, so "off chOff" covers <off> and <chOff> but not an element
  // named "of".
  std::string_view m_elements;   // local names of the elements, separated by spaces
  std::string_view m_attribute;  // the attribute, without namespace
  // Inclusive bounds: a value equal to either one passes, and a finding quotes both as "min..max".
  int64_t m_nMin, m_nMax;
  // When set, a value that IsName accepts skips the rule. "inf" and "NaN" are not names, so they
  // still fail as non-integers.
  bool m_bGuideName = false;     // a guide's name may stand for the number
};

// Shared by the indent, marL and marR rules, so every level's paragraph properties are held to the
// same range.
constexpr std::string_view kParagraphProperties =
    "pPr defPPr lvl1pPr lvl2pPr lvl3pPr lvl4pPr lvl5pPr lvl6pPr lvl7pPr lvl8pPr lvl9pPr";

// CheckAttribute tries every rule against each unprefixed attribute, and an attribute no rule
// matches goes unchecked. The namespace compared is the element's, because an unprefixed attribute
// has no namespace of its own.
constexpr CRangeRule kRangeRules[] = {
    {kDrawingNs, "spcPts", "val", 0, 158400},
    {kDrawingNs, "rPr defRPr endParaRPr", "sz", 100, 400000},
    {kDrawingNs, kParagraphProperties, "indent", -51206400, 51206400},
    {kDrawingNs, kParagraphProperties, "marL", 0, 51206400},
    {kDrawingNs, kParagraphProperties, "marR", 0, 51206400},
    {kDrawingNs, "off chOff", "x", -kMaxCoordinate, kMaxCoordinate},
    {kDrawingNs, "off chOff", "y", -kMaxCoordinate, kMaxCoordinate},
    {kDrawingNs, "ext chExt", "cx", 0, kMaxCoordinate},
    {kDrawingNs, "ext chExt", "cy", 0, kMaxCoordinate},
    {kDrawingNs, "xfrm", "rot", INT32_MIN, INT32_MAX},
    {kDrawingNs, "path", "w", 0, kMaxCoordinate},
    {kDrawingNs, "path", "h", 0, kMaxCoordinate},
    {kDrawingNs, "pt", "x", -kMaxCoordinate, kMaxCoordinate, true},
    {kDrawingNs, "pt", "y", -kMaxCoordinate, kMaxCoordinate, true},
    {kDrawingNs, "ln", "w", 0, 20116800},
    {kDrawingNs, "alpha", "val", 0, 100000},
    {kPresentationNs, "sldSz", "cx", 914400, 51206400},
    {kPresentationNs, "sldSz", "cy", 914400, 51206400},
    {kPresentationNs, "sldId", "id", 256, 2147483647},
};

// Click and hover elements may carry an empty r:id: an action without a relationship.
constexpr std::string_view kActionElements = "hlinkClick hlinkHover hlinkMouseOver";

// Lowers ASCII letters only. Every other byte, including those of UTF-8 sequences, passes through
// unchanged.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Whether `name` is one of the space-separated words of `list`, compared exactly: ListsName("rPr
// defRPr", "defRPr") is true, and ListsName("rPr defRPr", "RPr") is false.
bool ListsName(std::string_view list, std::string_view name) {
  while (!list.empty()) {
    const size_t space = list.find(' ');
    if (list.substr(0, space) == name) return true;
    if (space == std::string_view::npos) break;
    list.remove_prefix(space + 1);
  }
  return false;
}

// A plain decimal integer: an optional minus sign and digits, nothing else.
std::optional<int64_t> ParseInteger(std::string_view text) {
  // from_chars must consume every character, so "12 ", "+5", "1.5", "NaN" and a value beyond
  // int64_t all give nullopt.
  int64_t value = 0;
  const char* last = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), last, value);
  if (text.empty() || ec != std::errc() || ptr != last) return std::nullopt;
  return value;
}

// A name rather than a number: does not start like a number and is not a spelling of NaN
// or infinity.
bool IsName(std::string_view text) {
  if (text.empty()) return false;
  const char c = text.front();
  // A leading sign, dot or digit marks a number even when it does not parse. So "-x" or "1.5" is
  // checked as an integer and reported, rather than taken as a guide name.
  if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) return false;
  const std::string lower = Lower(text);
  return lower != "nan" && lower != "inf" && lower != "infinity";
}

// The text after the last dot of the last path segment: "ppt/media/image1.jpeg" gives "jpeg",
// "_rels/.rels" gives "rels", and "a.b/c" gives an empty view.
std::string_view Extension(std::string_view name) {
  const size_t slash = name.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const size_t dot = file.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : file.substr(dot + 1);
}

std::string_view Folder(std::string_view name) {
  const size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : name.substr(0, slash);
}

// The part a relationships part describes: "a/_rels/b.rels" describes "a/b", "_rels/.rels"
// the package (""). Nullopt for a name outside a _rels folder.
std::optional<std::string> RelsSource(std::string_view name) {
  const std::string_view folder = Folder(name);
  // Both tests are needed: a .rels file outside a _rels folder describes nothing, and neither does
  // a non-.rels file inside one.
  if (Extension(name) != "rels" || (folder != "_rels" && !folder.ends_with("/_rels"))) return std::nullopt;
  const std::string_view file = name.substr(folder.size() + 1);
  // Drops the 5-character ".rels" and the 6-character "/_rels". For
  // "ppt/slides/_rels/slide1.xml.rels" this gives "slide1.xml" in "ppt/slides", so the result is
  // "ppt/slides/slide1.xml".
  const std::string source(file.substr(0, file.size() - 5));
  return folder == "_rels" ? source : std::string(folder.substr(0, folder.size() - 6)) + "/" + source;
}

// Turns each '%' followed by two hex digits into the byte they encode, so "a%20b" becomes "a b". A
// '%' without two hex digits after it is copied as it stands.
std::string PercentDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned value = 0;
    if (text[i] == '%' && i + 2 < text.size() &&
        std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr == text.data() + i + 3) {
      out += static_cast<char>(value);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The part an internal target names, from the folder of its source part; nullopt when it
// climbs above the package root.
std::optional<std::string> ResolveTarget(std::string_view source, std::string_view target) {
  // The fragment after '#' names no part, so only the text before it is decoded and resolved.
  std::string path = PercentDecode(target.substr(0, target.find('#')));
  // A target starting with '/' is already relative to the package root, and any other is joined to
  // the source's folder. For the package's own relationships ("") that join gives a leading '/',
  // which the empty-segment skip below drops.
  if (!path.starts_with('/')) {
    std::string joined(Folder(source));
    joined += '/';
    path = joined.append(path);
  }
  // Collapses the path: empty and "." segments vanish, and ".." drops the last kept segment.
  // Source "ppt/slides/slide1.xml" with target "../media/image1.jpeg" keeps ppt and slides, steps
  // back to ppt, then adds media and image1.jpeg, giving "ppt/media/image1.jpeg".
  std::vector<std::string_view> segments;
  std::string_view rest = path;
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      // A ".." with nothing left to drop climbs above the root. CheckRelationships reports that
      // the same way as a missing target.
      if (segments.empty()) return std::nullopt;
      segments.pop_back();
      continue;
    }
    segments.push_back(segment);
  }
  std::string out;
  // Rejoined with single slashes and no leading slash, the form entry names have in CPackageLint's
  // maps.
  for (std::string_view segment : segments) out += (out.empty() ? "" : "/") + std::string(segment);
  return out;
}

// --- JPEG --------------------------------------------------------------------------------

struct CJpegError {
  // libjpeg keeps only a jpeg_error_mgr pointer in info->err. Because the manager is the first
  // member, OnJpegError can cast that pointer back to the whole CJpegError to reach m_jump.
  jpeg_error_mgr m_manager;  // first, so the library's pointer to it is a pointer to this
  std::jmp_buf m_jump;       // where a fatal error returns to
};

// Replaces libjpeg's default error_exit, which ends the process, with a jump back into
// JpegHeaderReads.
void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<CJpegError*>(info->err)->m_jump, 1); }

// Drops libjpeg's warning and trace messages, so reading a header prints nothing.
void OnJpegMessage(j_common_ptr) {}

// libjpeg's reading of the header accepts the bytes. Only plain C data lives between the
// setjmp and a longjmp.
bool JpegHeaderReads(const std::string& bytes) {
  jpeg_decompress_struct info{};
  CJpegError error{};
  info.err = jpeg_std_error(&error.m_manager);
  error.m_manager.error_exit = OnJpegError;
  error.m_manager.output_message = OnJpegMessage;
  // setjmp returns 0 when first called and 1 when OnJpegError jumps back. After a jump the
  // decompressor is destroyed and the header counts as refused.
  if (setjmp(error.m_jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  // With TRUE, a stream holding only tables and no image is an error rather than
  // JPEG_HEADER_TABLES_ONLY.
  const bool read = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
  jpeg_destroy_decompress(&info);
  return read;
}

std::optional<std::string> JpegFault(const std::string& bytes) {
  // The cheapest tests come first, each with its own message: too short or a wrong start, then a
  // wrong end, then libjpeg. The test's "GIF89a" stops at this first check.
  if (bytes.size() < 4 || bytes[0] != '\xFF' || bytes[1] != '\xD8') return "not a JPEG: does not start with FF D8";
  if (bytes[bytes.size() - 2] != '\xFF' || bytes.back() != '\xD9') return "not a JPEG: does not end with FF D9";
  if (!JpegHeaderReads(bytes)) return "not a JPEG: libjpeg refuses its header";
  return std::nullopt;
}

// --- XML parts ---------------------------------------------------------------------------

// The namespace prefixes in scope while an element tree is walked.
class CNamespaces {
 public:
  // Binds the prefixes `element` declares; the mark returned undoes them.
  size_t Enter(const pugi::xml_node& element) {
    // The mark is the number of bindings before this element's declarations, so Leave(mark) after
    // its children removes exactly those.
    const size_t mark = m_vecBindings.size();
    for (const pugi::xml_attribute& attribute : element.attributes()) {
      const std::string_view name = attribute.name();
      // A plain xmlns binds the default namespace under the empty prefix, which unprefixed element
      // names then resolve to.
      if (name == "xmlns") m_vecBindings.emplace_back("", attribute.value());
      if (name.starts_with("xmlns:")) m_vecBindings.emplace_back(name.substr(6), attribute.value());
    }
    return mark;
  }
  void Leave(size_t mark) { m_vecBindings.resize(mark); }

  // Searches the newest binding first, so a prefix redeclared on an inner element shadows the
  // outer one. "xml" needs no declaration. An undeclared prefix gives an empty view, which equals
  // no rule's namespace.
  std::string_view Resolve(std::string_view prefix) const {
    if (prefix == "xml") return kXmlNs;
    for (auto it = m_vecBindings.rbegin(); it != m_vecBindings.rend(); ++it)
      if (it->first == prefix) return it->second;
    return {};
  }

 private:
  // Views into the pugixml document's attribute strings, valid only while the walked document
  // lives. Enter pushes onto the vector like a stack, and Leave cuts it back.
  std::vector<std::pair<std::string_view, std::string_view>> m_vecBindings;  // prefix, namespace
};

// "p:cNvPr" as prefix "p" and local name "cNvPr".
std::pair<std::string_view, std::string_view> SplitName(std::string_view name) {
  const size_t colon = name.find(':');
  if (colon == std::string_view::npos) return {{}, name};
  return {name.substr(0, colon), name.substr(colon + 1)};
}

// The checks inside one XML part that is not a relationships part.
class CPartChecker {
 public:
  // Holds references only: the part name, the id set and the findings must outlive the checker.
  // Run makes sure of this by using each checker as a temporary.
  CPartChecker(const std::string& part, const std::set<std::string>& relationshipIds, std::vector<std::string>& findings)
      : m_strPart(part), m_setRelationshipIds(relationshipIds), m_findings(findings) {}

  // Enters the element's declarations before resolving its prefix, because an element may declare
  // the prefix it uses itself. It then checks the attributes and any <gd> formula, walks the child
  // elements depth-first, and undoes the bindings.
  void Walk(const pugi::xml_node& element) {
    const size_t mark = m_namespaces.Enter(element);
    const auto [prefix, local] = SplitName(element.name());
    const std::string_view ns = m_namespaces.Resolve(prefix);
    for (const pugi::xml_attribute& attribute : element.attributes()) CheckAttribute(ns, local, attribute);
    // A <gd> without fmla gives an empty value, which CheckFormula reports as an empty formula.
    if (ns == kDrawingNs && local == "gd") CheckFormula(element.attribute("fmla").value());
    for (const pugi::xml_node& child : element.children())
      if (child.type() == pugi::node_element) Walk(child);
    m_namespaces.Leave(mark);
  }

 private:
  void Add(const std::string& what) { m_findings.push_back(m_strPart + ": " + what); }

  void CheckAttribute(std::string_view ns, std::string_view local, const pugi::xml_attribute& attribute) {
    const auto [prefix, name] = SplitName(attribute.name());
    if (prefix == "xmlns" || (prefix.empty() && name == "xmlns")) return;
    const std::string_view value = attribute.value();
    auto where = [&] { return "<" + std::string(local) + "> " + attribute.name() + "=\"" + std::string(value) + "\""; };
    // Any attribute whose prefix resolves to the relationships namespace, under any prefix, must
    // name an id from the part's .rels. The only exemption is an empty value on a DrawingML click
    // or hover element.
    if (!prefix.empty() && m_namespaces.Resolve(prefix) == kRelationshipNs) {
      if (value.empty() && ns == kDrawingNs && ListsName(kActionElements, local)) return;
      if (!m_setRelationshipIds.count(std::string(value))) Add(where() + " names no relationship of the part");
      return;
    }
    if (!prefix.empty()) return;
    if (local == "cNvPr" && name == "id") CheckShapeId(where(), value);
    for (const CRangeRule& rule : kRangeRules) {
      if (rule.m_ns != ns || rule.m_attribute != name || !ListsName(rule.m_elements, local)) continue;
      if (rule.m_bGuideName && IsName(value)) continue;
      // sz="99" on <rPr> parses but lies below 100, giving "<rPr> sz="99" is outside 100..400000".
      // sz="NaN" does not parse and is reported as not an integer.
      const std::optional<int64_t> number = ParseInteger(value);
      if (!number)
        Add(where() + " is not an integer");
      else if (*number < rule.m_nMin || *number > rule.m_nMax)
        Add(where() + " is outside " + std::to_string(rule.m_nMin) + ".." + std::to_string(rule.m_nMax));
    }
  }

  void CheckShapeId(const std::string& where, std::string_view value) {
    const std::optional<int64_t> id = ParseInteger(value);
    // Ids must fit an unsigned 32-bit value. A bad id is reported and not recorded, so it cannot
    // also count as a repeat.
    if (!id || *id < 0 || *id > UINT32_MAX) return Add(where + " is not a shape id");
    // Each part has its own checker, so ids repeat only within a part. A third use of an id gives
    // a second finding.
    if (!m_setShapeIds.insert(*id).second) Add("shape id " + std::string(value) + " repeats");
  }

  // "op a b c": names stand for guides; numbers must be integers, and "*/" and "+/" must
  // not divide by a literal 0.
  void CheckFormula(std::string_view formula) {
    std::vector<std::string_view> tokens;
    while (!formula.empty()) {
      const size_t space = formula.find(' ');
      if (space != 0) tokens.push_back(formula.substr(0, space));
      if (space == std::string_view::npos) break;
      formula.remove_prefix(space + 1);
    }
    if (tokens.empty()) return Add("<gd> with an empty formula");
    // Operands start after the operator, and each must be a guide name or a plain integer, so
    // "1.5" or "-" is reported.
    for (size_t i = 1; i < tokens.size(); ++i)
      if (!IsName(tokens[i]) && !ParseInteger(tokens[i]))
        Add("<gd> fmla operand \"" + std::string(tokens[i]) + "\" is not an integer");
    if ((tokens[0] == "*/" || tokens[0] == "+/") && tokens.size() == 4 && ParseInteger(tokens[3]) == 0)
      Add("<gd> fmla \"" + std::string(tokens[0]) + " " + std::string(tokens[1]) + " " + std::string(tokens[2]) +
          " 0\" divides by zero");
  }

  const std::string& m_strPart;                     // the part's name
  const std::set<std::string>& m_setRelationshipIds;  // ids of the part's relationships
  std::vector<std::string>& m_findings;             // where findings go
  CNamespaces m_namespaces;                         // prefixes in scope
  std::set<int64_t> m_setShapeIds;                  // shape ids seen in the part
};

// --- the package -------------------------------------------------------------------------

class CPackageLint {
 public:
  // Starts from a copy of the archive reader's findings, so damage to the archive is listed before
  // anything found in the parts.
  explicit CPackageLint(const CPackage& package) : m_package(package), m_findings(package.m_vecFindings) {}

  // The order matters. CheckNames fills m_mapParts, which every FindPart uses. Content types must
  // be read before ParseXmlParts decides what is XML. CheckRelationships must collect the ids
  // before the part walks look them up.
  std::vector<std::string> Run() {
    // An archive that gave nothing to read has no parts to check.
    if (m_package.m_vecEntries.empty() && !m_findings.empty()) return m_findings;
    CheckNames();
    ReadContentTypes();
    ParseXmlParts();
    CheckRelationships();
    CheckContentTypes();
    for (const auto& [name, document] : m_mapDocuments)
      if (!RelsSource(name)) CPartChecker(name, m_mapRelationshipIds[name], m_findings).Walk(document->document_element());
    CheckPictures();
    return m_findings;
  }

 private:
  void Add(std::string_view part, const std::string& what) { m_findings.push_back(std::string(part) + ": " + what); }

  // Parts: every entry but folder entries, which a package must not have.
  void CheckNames() {
    // Names are compared lowercased, so "A.xml" and "a.xml" count as one name, and only the first
    // keeps its place in m_mapParts.
    std::set<std::string> seen;
    for (const CPackageEntry& entry : m_package.m_vecEntries) {
      if (entry.m_strName.ends_with('/')) {
        Add(entry.m_strName, "a folder entry");
        continue;
      }
      if (!seen.insert(Lower(entry.m_strName)).second) Add(entry.m_strName, "a second entry of this name");
      m_mapParts.emplace(Lower(entry.m_strName), &entry);
    }
    // Looked up by its lowercase key, so any casing of "_rels/.rels" satisfies the check.
    if (!m_mapParts.count("_rels/.rels")) Add("_rels/.rels", "missing: the package has no relationships");
  }

  const CPackageEntry* FindPart(std::string_view name) const {
    const auto it = m_mapParts.find(Lower(name));
    return it == m_mapParts.end() ? nullptr : it->second;
  }

  void ReadContentTypes() {
    const CPackageEntry* types = FindPart(kContentTypesPart);
    pugi::xml_document document;
    // Without a readable content types part both maps stay empty, so CheckContentTypes later
    // reports every other part as having no content type.
    if (!types || !document.load_buffer(types->m_strData.data(), types->m_strData.size())) {
      Add(kContentTypesPart, types ? "does not parse" : "missing");
      return;
    }
    for (const pugi::xml_node& node : document.document_element().children()) {
      const std::string_view kind = SplitName(node.name()).second;
      if (kind == "Override") {
        const std::string_view name = node.attribute("PartName").value();
        // PartName is stored without its leading slash to match entry names. For a repeated name
        // in any casing, the last Override wins.
        const std::string part(name.starts_with('/') ? name.substr(1) : name);
        m_mapOverrides[Lower(part)] = {part, node.attribute("ContentType").value()};
      } else if (kind == "Default") {
        // Extensions are keyed lowercased, so a Default for "JPEG" serves "image1.jpeg".
        m_mapDefaults[Lower(node.attribute("Extension").value())] = node.attribute("ContentType").value();
      }
    }
  }

  // An Override for the exact part wins over the Default for its extension. Gives nullopt when
  // neither exists.
  std::optional<std::string> ContentType(std::string_view part) const {
    if (const auto it = m_mapOverrides.find(Lower(part)); it != m_mapOverrides.end()) return it->second.second;
    if (const auto it = m_mapDefaults.find(Lower(Extension(part))); it != m_mapDefaults.end()) return it->second;
    return std::nullopt;
  }

  void CheckContentTypes() {
    for (const auto& [lower, entry] : m_mapParts)
      if (entry->m_strName != kContentTypesPart && !ContentType(entry->m_strName))
        Add(entry->m_strName, "no content type");
    // Keys are lowercase, so the lookup matches any casing of the part. The finding uses the
    // Override's own spelling with its slash restored.
    for (const auto& [lower, override] : m_mapOverrides)
      if (!FindPart(lower)) Add("/" + override.first, "listed in [Content_Types].xml but missing");
  }

  // XML by name (.xml or .rels) or by content type, so a part with another extension is still
  // parsed when its type says XML.
  static bool IsXml(std::string_view name, const std::optional<std::string>& type) {
    const std::string_view extension = Extension(name);
    return extension == "xml" || extension == "rels" ||
           (type && (type->ends_with("+xml") || *type == "application/xml" || *type == "text/xml"));
  }

  void ParseXmlParts() {
    for (const CPackageEntry& entry : m_package.m_vecEntries) {
      // Skips folder entries, the already read content types part and non-XML parts. A part that
      // fails to parse gets one finding and no document, so no later check reads it.
      if (entry.m_strName.ends_with('/') || entry.m_strName == kContentTypesPart ||
          !IsXml(entry.m_strName, ContentType(entry.m_strName)))
        continue;
      auto document = std::make_unique<pugi::xml_document>();
      const pugi::xml_parse_result parsed = document->load_buffer(entry.m_strData.data(), entry.m_strData.size());
      if (!parsed)
        Add(entry.m_strName, std::string("does not parse: ") + parsed.description());
      else
        m_mapDocuments.emplace(entry.m_strName, std::move(document));
    }
  }

  void CheckRelationships() {
    for (const auto& [name, document] : m_mapDocuments) {
      const std::optional<std::string> source = RelsSource(name);
      if (!source) continue;
      // The package's own relationships ("") describe no part, so only a named source is checked
      // for existence.
      if (!source->empty() && !FindPart(*source)) Add(name, "describes the missing part " + *source);
      // Ids are collected per source: "ppt/slides/_rels/slide1.xml.rels" fills the set for
      // "ppt/slides/slide1.xml".
      std::set<std::string>& ids = m_mapRelationshipIds[*source];
      for (const pugi::xml_node& rel : document->document_element().children()) {
        if (SplitName(rel.name()).second != "Relationship") continue;
        const std::string id = rel.attribute("Id").value(), target = rel.attribute("Target").value();
        // An empty or repeated Id is reported at each occurrence, but a repeat is stored once, so
        // r:ids naming it still resolve.
        if (id.empty() || !ids.insert(id).second) Add(name, "relationship id \"" + id + "\" is empty or repeats");
        if (target.empty()) Add(name, id + " has no target");
        // External targets name no part. An empty target was already reported and has nothing to
        // resolve.
        if (std::string_view(rel.attribute("TargetMode").value()) == "External" || target.empty()) continue;
        const std::optional<std::string> resolved = ResolveTarget(*source, target);
        // A target that climbs above the root and one that names an absent part give the same
        // finding, quoting the target as written, such as "../media/image1.jpeg".
        if (!resolved || !FindPart(*resolved)) Add(name, id + " points at the missing part " + target);
      }
    }
  }

  void CheckPictures() {
    for (const auto& [lower, entry] : m_mapParts) {
      const std::optional<std::string> type = ContentType(entry->m_strName);
      // Either condition selects a part: everything under ppt/media/ must be a JPEG whatever its
      // type, and so must an image/jpeg part anywhere, such as a thumbnail.
      if (!lower.starts_with("ppt/media/") && type != "image/jpeg") continue;
      if (const std::optional<std::string> fault = JpegFault(entry->m_strData)) Add(entry->m_strName, *fault);
    }
  }

  const CPackage& m_package;
  std::vector<std::string> m_findings;                           // the archive's first
  std::map<std::string, const CPackageEntry*> m_mapParts;        // by lowercase name
  std::map<std::string, std::pair<std::string, std::string>> m_mapOverrides;  // lowercase name -> name, content type
  std::map<std::string, std::string> m_mapDefaults;              // lowercase extension -> content type
  // Owned here, so the documents outlive the CPartChecker walks in Run, whose CNamespaces holds
  // views into them.
  std::map<std::string, std::unique_ptr<pugi::xml_document>> m_mapDocuments;  // parsed parts, by name
  std::map<std::string, std::set<std::string>> m_mapRelationshipIds;  // source part ("" the package) -> ids
};

}  // namespace

// A fresh CPackageLint per call. Its maps hold pointers into `package`, which must live until Run
// returns.
std::vector<std::string> LintPackage(const CPackage& package) { return CPackageLint(package).Run(); }

// ReadPackage turns an unreadable file into a finding, so this overload also returns findings
// rather than failing.
std::vector<std::string> LintPackage(const std::filesystem::path& path) { return LintPackage(ReadPackage(path)); }

}  // namespace package_lint
