#include "PdfMutator.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "LoosePdf.h"

namespace fuzzing {

namespace {

// splitmix64: small, and the same sequence on every platform for a seed.
class CRandom {
 public:
  explicit CRandom(uint64_t seed) : m_nState(seed) {}

  uint64_t Next() {
    uint64_t z = (m_nState += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  size_t Below(size_t n) { return n ? static_cast<size_t>(Next() % n) : 0; }
  bool OneIn(size_t n) { return Below(n) == 0; }
  template <typename T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(N)];
  }
  int Pick(const std::vector<int>& items) { return items[Below(items.size())]; }

 private:
  uint64_t m_nState;  // generator state
};

// Values a hostile /Count (or /Size, /Rotate) takes: zero, negative, the edges of 32 bits,
// a hundred million, past 64 bits, and no integer at all.
constexpr const char* kHostileIntegers[] = {"0",          "-1",        "-2147483648",          "2147483647",
                                            "2147483648", "100000000", "4294967297",           "-100000000",
                                            "1.5",        "null",      "99999999999999999999", "(3)"};

// How many times something is repeated or nested: mostly small, sometimes large.
constexpr size_t kCounts[] = {1, 2, 3, 7, 20, 100, 200, 1000, 5000, 30000, 100000};

constexpr const char* kHostileBoxes[] = {
    "[0 0 0 0]", "[0 0 1e38 1e38]", "[0 0 -612 -792]", "[0 0 14400 14400]", "[0 0 99999999 1]", "[1 2 3]",
    "[]",        "(box)",           "[0 0 612 792 5]", "[612 792 0 0]",     "[0 0 3e39 1]",     "[0 0 1 2147483648]"};

constexpr const char* kHostileRotations[] = {"45", "-90", "2147483647", "-2147483648", "1e20", "270", "null", "90.5"};

constexpr const char* kHostileLengths[] = {
    "0",   "-1",   "-100",   "2147483647", "-2147483648", "9223372036854775807", "99999999999999999999",
    "1.5", "null", "/Length"};

std::string Ref(const CLooseObject& object) {
  return std::to_string(object.m_nNumber) + " " + std::to_string(object.m_nGeneration) + " R";
}

// A mutation under way: the loosely read file, the generator and the room left to grow.
class CMutation {
 public:
  CMutation(std::string_view pdf, uint64_t seed, size_t maxSize)
      : m_pdf(pdf),
        m_random(seed),
        m_nBudget(maxSize > pdf.size() ? maxSize - pdf.size() : 0),
        m_nNextNumber(m_pdf.MaxNumber() + 1) {}

  // Page-tree nodes: objects with /Kids or of /Type /Pages.
  std::vector<int> Nodes() const {
    std::vector<int> nodes;
    for (size_t i = 0; i < m_pdf.m_vecObjects.size(); ++i) {
      const std::string& body = m_pdf.m_vecObjects[i].m_strBody;
      if (DictValue(body, "/Type") == "/Pages" || !DictValue(body, "/Kids").empty())
        nodes.push_back(static_cast<int>(i));
    }
    return nodes;
  }

  // Nodes whose /Kids is a direct array with at least `minItems` items.
  std::vector<int> NodesWithKids(size_t minItems) const {
    std::vector<int> nodes;
    for (int i : Nodes())
      if (ArrayItems(DictValue(Body(i), "/Kids")).size() >= minItems) nodes.push_back(i);
    return nodes;
  }

  std::vector<int> Pages() const {
    std::vector<int> pages;
    for (size_t i = 0; i < m_pdf.m_vecObjects.size(); ++i)
      if (DictValue(m_pdf.m_vecObjects[i].m_strBody, "/Type") == "/Page") pages.push_back(static_cast<int>(i));
    return pages;
  }

  // The node the catalogue's /Pages names, or -1.
  int TreeRoot() const {
    const int catalogue = m_pdf.Root();
    return catalogue < 0 ? -1 : m_pdf.Find(ReferencedNumber(DictValue(Body(catalogue), "/Pages")));
  }

  // The object a dictionary entry of object `i` refers to, or -1.
  int Referenced(int i, std::string_view key) const { return m_pdf.Find(ReferencedNumber(DictValue(Body(i), key))); }

  std::string& Body(int i) { return m_pdf.m_vecObjects.at(static_cast<size_t>(i)).m_strBody; }
  const std::string& Body(int i) const { return m_pdf.m_vecObjects.at(static_cast<size_t>(i)).m_strBody; }
  std::string RefTo(int i) const { return Ref(m_pdf.m_vecObjects.at(static_cast<size_t>(i))); }

  // Appends an object with the next free number; returns its index.
  int AddObject(const std::string& body) {
    CLooseObject object;
    object.m_strBefore = "\n";
    object.Renumber(m_nNextNumber++, 0);
    object.m_strBody = "\n" + body + "\n";
    m_pdf.m_vecObjects.push_back(std::move(object));
    return static_cast<int>(m_pdf.m_vecObjects.size() - 1);
  }

  // A reference to an object number the file does not use (objects added later may take it).
  std::string MissingRef() { return std::to_string(m_nNextNumber + m_random.Below(1000)) + " 0 R"; }

  // A repetition count from kCounts that keeps `bytesEach` per repetition within the budget; 0 when none fits.
  size_t Repetitions(size_t bytesEach) {
    const size_t wanted = m_random.Pick(kCounts);
    const size_t room = m_nBudget / std::max<size_t>(bytesEach, 1);
    return std::min(wanted, room);
  }

  CLoosePdf m_pdf;    // the file being changed
  CRandom m_random;   // every choice
  size_t m_nBudget;   // bytes the file may still grow by
  int m_nNextNumber;  // the number the next added object takes
};

bool MutateCount(CMutation& m) {
  std::vector<int> nodes = m.Nodes();
  if (nodes.empty()) return false;
  // Sometimes every node at once, so no consistent node is left to fall back on.
  if (!m.m_random.OneIn(4)) nodes = {m.m_random.Pick(nodes)};
  for (int node : nodes) {
    int64_t count = 0;
    if (!ReadInteger(DictValue(m.Body(node), "/Count"), count))
      count = static_cast<int64_t>(ArrayItems(DictValue(m.Body(node), "/Kids")).size());
    // Kept small enough that the arithmetic below cannot overflow.
    count = std::clamp<int64_t>(count, -1000000000000, 1000000000000);
    std::string value;
    switch (m.m_random.Below(4)) {
      case 0:
        value = std::to_string(count + 1);
        break;
      case 1:
        value = std::to_string(count - 1);
        break;
      case 2:
        value = m.m_random.OneIn(2) ? std::to_string(-count) : std::to_string(count * 1000);
        break;
      default:
        value = m.m_random.Pick(kHostileIntegers);
    }
    if (m.m_random.OneIn(16)) value = m.MissingRef();
    SetDictValue(m.Body(node), "/Count", value);
  }
  return true;
}

bool MutateKidsDrop(CMutation& m) {
  const std::vector<int> nodes = m.NodesWithKids(0);
  if (nodes.empty()) return false;
  const int node = m.m_random.Pick(nodes);
  std::vector<std::string> kids = ArrayItems(DictValue(m.Body(node), "/Kids"));
  constexpr const char* kNotReferences[] = {"null", "5", "<<>>", "/Page", "[]", "<</Type/Page>>", "(kid)"};
  switch (m.m_random.Below(6)) {
    case 0:
      if (kids.empty()) return false;
      kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(m.m_random.Below(kids.size())));
      break;
    case 1:
      kids.clear();
      break;
    case 2:
      if (kids.empty()) return false;
      kids[m.m_random.Below(kids.size())] = m.m_random.Pick(kNotReferences);
      break;
    case 3:
      if (kids.empty()) return false;
      return SetDictValue(m.Body(node), "/Kids", kids[m.m_random.Below(kids.size())]);
    case 4:
      return SetDictValue(m.Body(node), "/Kids", m.m_random.OneIn(2) ? "null" : m.MissingRef());
    default:
      return RemoveDictKey(m.Body(node), "/Kids");
  }
  return SetDictValue(m.Body(node), "/Kids", JoinArray(kids));
}

bool MutateKidsRepeat(CMutation& m) {
  const std::vector<int> nodes = m.NodesWithKids(1);
  if (nodes.empty()) return false;
  const int node = m.m_random.Pick(nodes);
  std::vector<std::string> kids = ArrayItems(DictValue(m.Body(node), "/Kids"));
  const size_t at = m.m_random.Below(kids.size());
  const std::string kid = kids[at];
  const size_t copies = m.Repetitions(kid.size() + 1);
  if (copies == 0) return false;
  kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(at), copies, kid);
  // The /Count mostly stays as it was; sometimes it agrees with the longer array.
  if (m.m_random.OneIn(3)) SetDictValue(m.Body(node), "/Count", std::to_string(kids.size()));
  return SetDictValue(m.Body(node), "/Kids", JoinArray(kids));
}

bool MutateKidsLoop(CMutation& m) {
  const std::vector<int> nodes = m.NodesWithKids(0);
  const int root = m.TreeRoot();
  const int catalogue = m.m_pdf.Root();
  const size_t choice = m.m_random.Below(8);
  if (choice == 7 || nodes.empty()) {
    // The catalogue's /Pages at a page, at the catalogue itself or at nothing.
    if (catalogue < 0) return false;
    const std::vector<int> pages = m.Pages();
    std::string target = m.MissingRef();
    if (!pages.empty() && m.m_random.OneIn(2)) {
      target = m.RefTo(m.m_random.Pick(pages));
    } else if (m.m_random.OneIn(2)) {
      target = m.RefTo(catalogue);
    }
    return SetDictValue(m.Body(catalogue), "/Pages", target);
  }
  if (choice == 6) {
    // A page turned into a node whose only kid is the tree's root.
    const std::vector<int> pages = m.Pages();
    if (pages.empty() || root < 0) return false;
    const int page = m.m_random.Pick(pages);
    SetDictValue(m.Body(page), "/Type", "/Pages");
    SetDictValue(m.Body(page), "/Count", "1");
    return SetDictValue(m.Body(page), "/Kids", "[" + m.RefTo(root) + "]");
  }
  const int node = m.m_random.Pick(nodes);
  std::string target;
  switch (choice) {
    case 0:
      target = m.RefTo(node);
      break;
    case 1: {
      const int parent = m.Referenced(node, "/Parent");
      target = m.RefTo(parent >= 0 ? parent : node);
      break;
    }
    case 2:
      target = m.RefTo(root >= 0 ? root : node);
      break;
    case 3:
      target = m.RefTo(catalogue >= 0 ? catalogue : node);
      break;
    case 4:
      target = m.MissingRef();
      break;
    default:
      // Object 0, or the node itself under a generation it does not have.
      target = m.m_random.OneIn(2)
                   ? "0 0 R"
                   : std::to_string(m.m_pdf.m_vecObjects.at(static_cast<size_t>(node)).m_nNumber) + " 7 R";
  }
  std::vector<std::string> kids = ArrayItems(DictValue(m.Body(node), "/Kids"));
  if (kids.empty() || m.m_random.OneIn(3)) {
    kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(m.m_random.Below(kids.size() + 1)), target);
  } else {
    kids[m.m_random.Below(kids.size())] = target;
  }
  return SetDictValue(m.Body(node), "/Kids", JoinArray(kids));
}

bool MutateKidsOnePage(CMutation& m) {
  std::vector<int> nodes = m.Nodes();
  const std::vector<int> pages = m.Pages();
  if (nodes.empty() || pages.empty()) return false;
  const int root = m.TreeRoot();
  const int node = root >= 0 && m.m_random.OneIn(2) ? root : m.m_random.Pick(nodes);
  const std::string page = m.RefTo(m.m_random.Pick(pages));
  const size_t copies = m.Repetitions(page.size() + 1);
  if (copies == 0) return false;
  std::string kids;
  kids.reserve(copies * (page.size() + 1) + 2);
  kids += '[';
  for (size_t i = 0; i < copies; ++i) kids += (i ? " " : "") + page;
  kids += ']';
  if (!m.m_random.OneIn(3)) SetDictValue(m.Body(node), "/Count", std::to_string(copies));
  return SetDictValue(m.Body(node), "/Kids", kids);
}

bool MutateDeeperTree(CMutation& m) {
  const std::vector<int> nodes = m.NodesWithKids(0);
  if (nodes.empty()) return false;
  const int node = m.m_random.Pick(nodes);
  const size_t depth = m.Repetitions(100);
  if (depth == 0) return false;
  std::string count(DictValue(m.Body(node), "/Count"));
  if (count.empty()) count = "1";
  const std::string oldKids(DictValue(m.Body(node), "/Kids"));
  const bool loop = m.m_random.OneIn(4);  // the last new node leads back to `node`
  std::string parent = m.RefTo(node);
  int first = -1;
  int previous = -1;
  for (size_t level = 0; level < depth; ++level) {
    const int added = m.AddObject("<</Type/Pages/Count " + count + "/Parent " + parent + "/Kids[]>>");
    if (previous >= 0) SetDictValue(m.Body(previous), "/Kids", "[" + m.RefTo(added) + "]");
    if (first < 0) first = added;
    previous = added;
    parent = m.RefTo(added);
  }
  SetDictValue(m.Body(previous), "/Kids", loop ? "[" + m.RefTo(node) + "]" : oldKids);
  if (!loop && m.m_random.OneIn(2)) {
    // The moved kids name their new parent, as a consistent deeper tree would.
    for (const std::string& kid : ArrayItems(oldKids)) {
      const int child = m.m_pdf.Find(ReferencedNumber(kid));
      if (child >= 0) SetDictValue(m.Body(child), "/Parent", parent);
    }
  }
  return SetDictValue(m.Body(node), "/Kids", "[" + m.RefTo(first) + "]");
}

bool MutateNodeFields(CMutation& m) {
  std::vector<int> targets = m.Nodes();
  const std::vector<int> pages = m.Pages();
  targets.insert(targets.end(), pages.begin(), pages.end());
  if (targets.empty()) return false;
  const int target = m.m_random.Pick(targets);
  std::string& body = m.Body(target);
  switch (m.m_random.Below(6)) {
    case 0: {
      constexpr const char* kTypes[] = {"/Page", "/Pages", "/Catalog", "/Font", "/XObject", "null"};
      if (m.m_random.OneIn(4)) return RemoveDictKey(body, "/Type");
      return SetDictValue(body, "/Type", m.m_random.Pick(kTypes));
    }
    case 1: {
      if (m.m_random.OneIn(4)) return RemoveDictKey(body, "/Parent");
      std::string parent = m.RefTo(target);
      if (!pages.empty() && m.m_random.OneIn(2)) parent = m.RefTo(m.m_random.Pick(pages));
      if (m.m_random.OneIn(3)) parent = m.MissingRef();
      return SetDictValue(body, "/Parent", parent);
    }
    case 2:
      return SetDictValue(body, m.m_random.OneIn(3) ? "/CropBox" : "/MediaBox", m.m_random.Pick(kHostileBoxes));
    case 3:
      return SetDictValue(body, "/Rotate", m.m_random.Pick(kHostileRotations));
    case 4: {
      // The page's box left to inheritance, with a hostile one on the root.
      const int root = m.TreeRoot();
      if (root < 0 || pages.empty()) return false;
      for (int page : pages) RemoveDictKey(m.Body(page), "/MediaBox");
      if (m.m_random.OneIn(2)) return true;
      return SetDictValue(m.Body(root), "/MediaBox", m.m_random.Pick(kHostileBoxes));
    }
    default: {
      // Resources moved from a page to the root, or taken away.
      const int root = m.TreeRoot();
      if (root < 0 || pages.empty()) return false;
      const int page = m.m_random.Pick(pages);
      const std::string resources(DictValue(m.Body(page), "/Resources"));
      RemoveDictKey(m.Body(page), "/Resources");
      return resources.empty() || m.m_random.OneIn(3) || SetDictValue(m.Body(root), "/Resources", resources);
    }
  }
}

// Overwrites the decimal number starting at `pos` in `out` (keeping its width when
// `value` fits, so later offsets stay right).
void OverwriteNumber(std::string& out, size_t pos, const std::string& value) {
  size_t end = pos;
  while (end < out.size() && (std::isdigit(static_cast<unsigned char>(out[end])) || out[end] == '-')) ++end;
  std::string replacement = value;
  if (replacement.size() < end - pos && replacement[0] != '-')
    replacement.insert(0, end - pos - replacement.size(), '0');
  out.replace(pos, end - pos, replacement);
}

std::string Padded(size_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%010zu", value);
  return text;
}

// A rebuilt table made wrong in one place: an entry, a subsection, startxref, /Size, or
// a /Prev chain (to itself, nowhere, or through an appended update that leads back).
bool MutateCrossReference(CMutation& m, std::string& out) {
  if (m.m_pdf.m_vecObjects.empty()) return false;
  std::string trailer = m.m_pdf.Trailer();
  if (trailer.empty()) trailer = "<</Root " + (m.m_pdf.Root() >= 0 ? m.RefTo(m.m_pdf.Root()) : m.MissingRef()) + ">>";
  SetDictValue(trailer, "/Size", std::to_string(m.m_pdf.MaxNumber() + 1));
  RemoveDictKey(trailer, "/Prev");
  RemoveDictKey(trailer, "/XRefStm");
  const size_t choice = m.m_random.Below(8);
  if (choice == 6 || choice == 7) {
    // An update appended after the file: a node of the tree again, with another /Count,
    // its table's /Prev naming the first table, and sometimes the first naming it back.
    const std::vector<int> nodes = m.Nodes();
    if (nodes.empty()) return false;
    const bool loop = choice == 7;
    if (loop) SetDictValue(trailer, "/Prev", "0000000000");
    size_t first = 0;
    out = m.m_pdf.WriteWithXref(trailer, &first);
    const CLooseObject& node = m.m_pdf.m_vecObjects.at(static_cast<size_t>(m.m_random.Pick(nodes)));
    std::string body = node.m_strBody;
    SetDictValue(body, "/Count", m.m_random.Pick(kHostileIntegers));
    const size_t offset = out.size();
    out += node.m_strOpen + body + "endobj\n";
    const size_t second = out.size();
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010zu %05d n \n", offset, std::min(node.m_nGeneration, 65535));
    std::string update = trailer;
    SetDictValue(update, "/Prev", std::to_string(first));
    out += "xref\n0 1\n0000000000 65535 f \n" + std::to_string(node.m_nNumber) + " 1\n" + entry + "trailer\n" + update +
           "\nstartxref\n" + std::to_string(second) + "\n%%EOF\n";
    if (loop) {
      const size_t placeholder = out.find("/Prev 0000000000");
      if (placeholder != std::string::npos) OverwriteNumber(out, placeholder + 6, Padded(second));
    }
    return true;
  }
  size_t xref = 0;
  out = m.m_pdf.WriteWithXref(trailer, &xref);
  const size_t trailerAt = out.find("trailer", xref);
  // Table lines: subsection headers and 20-byte entries.
  std::vector<size_t> entries;
  std::vector<size_t> subsections;
  for (size_t line = out.find('\n', xref) + 1; line < trailerAt;) {
    const size_t end = out.find('\n', line);
    if (end - line == 19) {
      entries.push_back(line);
    } else {
      subsections.push_back(line);
    }
    line = end + 1;
  }
  const size_t startxref = out.rfind("startxref\n") + 10;
  const size_t objectAt = out.find(" obj", m.m_random.Below(xref)) + 1;  // inside some object
  switch (choice) {
    case 0: {
      if (entries.empty()) return false;
      const size_t entry = entries[m.m_random.Below(entries.size())];
      const int64_t old = std::stoll(out.substr(entry, 10));
      constexpr int64_t kShifts[] = {1, -1, 2, -2, 7, -31, 200, -200};
      size_t value = static_cast<size_t>(std::max<int64_t>(0, old + m.m_random.Pick(kShifts)));
      if (m.m_random.OneIn(3)) value = m.m_random.OneIn(2) ? 0 : out.size() + m.m_random.Below(100000);
      if (m.m_random.OneIn(4)) value = 9999999999;
      out.replace(entry, 10, Padded(value));
      return true;
    }
    case 1: {
      if (entries.empty()) return false;
      const size_t entry = entries[m.m_random.Below(entries.size())];
      out[entry + 17] = out[entry + 17] == 'n' ? 'f' : 'n';
      return true;
    }
    case 2: {
      if (subsections.empty()) return false;
      const size_t line = subsections[m.m_random.Below(subsections.size())];
      const size_t space = out.find(' ', line);
      const int64_t start = std::stoll(out.substr(line, space - line));
      const int64_t count = std::stoll(out.substr(space + 1));
      constexpr const char* kCountsInHeader[] = {"0", "2147483647", "99999999", "-1"};
      std::string header = std::to_string(start) + " " +
                           (m.m_random.OneIn(2) ? m.m_random.Pick(kCountsInHeader)
                                                : std::to_string(count + (m.m_random.OneIn(2) ? 1 : -1)));
      if (m.m_random.OneIn(3)) header = std::to_string(start + 1) + " " + std::to_string(count);
      out.replace(line, out.find('\n', line) - line, header);
      return true;
    }
    case 3: {
      const std::string values[] = {
          std::to_string(xref + 1), std::to_string(xref - 1), "0", std::to_string(out.size()), "-1", "99999999999",
          std::to_string(objectAt)};
      out.replace(startxref, out.find('\n', startxref) - startxref, m.m_random.Pick(values));
      return true;
    }
    case 4: {
      SetDictValue(trailer, "/Size", m.m_random.Pick(kHostileIntegers));
      out = m.m_pdf.WriteWithXref(trailer);
      return true;
    }
    default: {
      const std::string values[] = {Padded(xref), "0", std::to_string(objectAt), "99999999999", "-5"};
      SetDictValue(trailer, "/Prev", m.m_random.Pick(values));
      out = m.m_pdf.WriteWithXref(trailer);
      return true;
    }
  }
}

bool MutateStreamLength(CMutation& m) {
  std::vector<int> streams;
  for (size_t i = 0; i < m.m_pdf.m_vecObjects.size(); ++i) {
    size_t start = 0;
    size_t end = 0;
    if (StreamData(m.m_pdf.m_vecObjects[i].m_strBody, start, end)) streams.push_back(static_cast<int>(i));
  }
  if (streams.empty()) return false;
  const int stream = m.m_random.Pick(streams);
  size_t start = 0;
  size_t end = 0;
  StreamData(m.Body(stream), start, end);
  const int64_t actual = static_cast<int64_t>(end - start);
  std::string value;
  switch (m.m_random.Below(6)) {
    case 0:
      value = std::to_string(actual - 1 - static_cast<int64_t>(m.m_random.Below(3)));
      break;
    case 1:
      value = std::to_string(m.m_random.OneIn(2) ? actual / 2 : actual + 1 + static_cast<int64_t>(m.m_random.Below(3)));
      break;
    case 2:
      value = std::to_string(actual + (m.m_random.OneIn(2) ? 1000 : 100000));
      break;
    case 3:
      value = m.m_random.Pick(kHostileLengths);
      break;
    case 4: {
      // An indirect length: nowhere, the stream itself, or an object holding a hostile number.
      const size_t which = m.m_random.Below(3);
      value = which == 0   ? m.MissingRef()
              : which == 1 ? m.RefTo(stream)
                           : m.RefTo(m.AddObject(m.m_random.Pick(kHostileLengths)));
      break;
    }
    default: {
      // The end keyword damaged, so only the length can end the data.
      const size_t keyword = m.Body(stream).rfind("endstream");
      if (keyword == std::string::npos) return false;
      m.Body(stream).replace(keyword, 9, m.m_random.OneIn(2) ? "endstreax" : "");
      return true;
    }
  }
  return SetDictValue(m.Body(stream), "/Length", value);
}

bool MutateDeepNesting(CMutation& m) {
  std::vector<int> targets = m.Nodes();
  const std::vector<int> pages = m.Pages();
  targets.insert(targets.end(), pages.begin(), pages.end());
  if (m.m_pdf.Root() >= 0) targets.push_back(m.m_pdf.Root());
  if (targets.empty()) return false;
  const int target = m.m_random.Pick(targets);
  const size_t kind = m.m_random.Below(4);
  if (kind == 3) {
    // A chain of indirect arrays, each holding the next: nesting that only resolving shows.
    const size_t depth = m.Repetitions(50);
    if (depth == 0) return false;
    int next = m.AddObject("[]");
    const int last = next;
    for (size_t level = 1; level < depth; ++level) next = m.AddObject("[" + m.RefTo(next) + "]");
    if (m.m_random.OneIn(4)) m.Body(last) = "\n[" + m.RefTo(next) + "]\n";  // closed into a loop
    constexpr const char* kKeys[] = {"/Kids", "/MediaBox", "/Annots", "/Contents", "/PVNest"};
    return SetDictValue(m.Body(target), m.m_random.Pick(kKeys), m.RefTo(next));
  }
  const char* open = kind == 0 ? "[" : kind == 1 ? "<</A " : "[<</A ";
  const char* close = kind == 0 ? "]" : kind == 1 ? ">>" : ">>]";
  const size_t depth = m.Repetitions(std::strlen(open) + std::strlen(close));
  if (depth == 0) return false;
  // Around the node's own kids sometimes, so the tree walk meets the nesting.
  const std::string_view kids = DictValue(m.Body(target), "/Kids");
  const bool aroundKids = !kids.empty() && m.m_random.OneIn(2);
  std::string value;
  value.reserve(depth * (std::strlen(open) + std::strlen(close)) + kids.size());
  for (size_t level = 0; level < depth; ++level) value += open;
  value += aroundKids ? std::string(kids) : "0";
  for (size_t level = 0; level < depth; ++level) value += close;
  return SetDictValue(m.Body(target), aroundKids ? "/Kids" : m.m_random.OneIn(2) ? "/PVNest" : "/MediaBox", value);
}

// Adds `name` -> `ref` to the /XObject dictionary of a resources dictionary text.
std::string WithXObject(std::string resources, const std::string& name, const std::string& ref) {
  if (DictEntries(resources).empty() && resources.find("<<") == std::string::npos) resources = "<<>>";
  std::string xobjects(DictValue(resources, "/XObject"));
  if (xobjects.find("<<") == std::string::npos) xobjects = "<<>>";
  SetDictValue(xobjects, name, ref);
  SetDictValue(resources, "/XObject", xobjects);
  return resources;
}

std::string FormBody(const std::string& content, const std::string& resources) {
  return "<</Type/XObject/Subtype/Form/BBox[0 0 100 100]/Resources" + resources + "/Length " +
         std::to_string(content.size()) + ">>\nstream\n" + content + "\nendstream";
}

bool MutateFormNesting(CMutation& m) {
  const std::vector<int> pages = m.Pages();
  if (pages.empty()) return false;
  const int page = m.m_random.Pick(pages);
  const size_t depth = m.Repetitions(180);
  if (depth == 0) return false;
  const bool loop = m.m_random.OneIn(3);  // the innermost form draws the outermost
  // Built from the innermost out, each form drawing the next.
  const int innermost = m.AddObject(FormBody("0 0 10 10 re f", "<<>>"));
  int outer = innermost;
  for (size_t level = 1; level < depth; ++level)
    outer = m.AddObject(FormBody("q 1 0 0 1 1 1 cm /X Do Q", WithXObject("<<>>", "/X", m.RefTo(outer))));
  if (loop) m.Body(innermost) = "\n" + FormBody("/X Do", WithXObject("<<>>", "/X", m.RefTo(outer))) + "\n";
  const std::string draw = "q /PVForm Do Q";
  const int content = m.AddObject("<</Length " + std::to_string(draw.size()) + ">>\nstream\n" + draw + "\nendstream");
  std::string& body = m.Body(page);
  const std::string contents(DictValue(body, "/Contents"));
  std::vector<std::string> streams = ArrayItems(contents);
  if (streams.empty() && !contents.empty()) streams.push_back(contents);
  streams.push_back(m.RefTo(content));
  SetDictValue(body, "/Contents", JoinArray(streams));
  // The form joins the page's resources, in the resources object when they are one.
  const int shared = m.Referenced(page, "/Resources");
  if (shared >= 0) {
    m.Body(shared) = "\n" + WithXObject(m.Body(shared), "/PVForm", m.RefTo(outer)) + "\n";
    return true;
  }
  return SetDictValue(m.Body(page), "/Resources",
                      WithXObject(std::string(DictValue(m.Body(page), "/Resources")), "/PVForm", m.RefTo(outer)));
}

bool MutateObjectNumbers(CMutation& m) {
  std::vector<CLooseObject>& objects = m.m_pdf.m_vecObjects;
  if (objects.size() < 2) return false;
  CLooseObject& a = objects[m.m_random.Below(objects.size())];
  CLooseObject& b = objects[m.m_random.Below(objects.size())];
  switch (m.m_random.Below(5)) {
    case 0: {
      const int number = a.m_nNumber;
      const int generation = a.m_nGeneration;
      a.Renumber(b.m_nNumber, b.m_nGeneration);
      b.Renumber(number, generation);
      return true;
    }
    case 1:
      a.Renumber(b.m_nNumber, b.m_nGeneration);
      return true;
    case 2:
      a.Renumber(0, a.m_nGeneration);
      return true;
    case 3: {
      // Not 8388607, the engine's largest number: its repair then sizes the table for every
      // number below it (over 0.5 GB, seconds per input), which only slows fuzzing down.
      constexpr int kLarge[] = {100000, 1000000, 8388608, 99999999, 999999999};
      a.Renumber(m.m_random.Pick(kLarge), a.m_nGeneration);
      return true;
    }
    default:
      a.Renumber(a.m_nNumber, m.m_random.OneIn(2) ? 1 : 65535);
      return true;
  }
}

// Relative weights: the page tree first, then what surrounds it.
constexpr struct {
  EPdfMutation m_eMutation;  // the mutation
  int m_nWeight;             // its share of the draws
} kWeights[] = {
    {EPdfMutation::Count, 4},       {EPdfMutation::KidsDrop, 2},       {EPdfMutation::KidsRepeat, 2},
    {EPdfMutation::KidsLoop, 3},    {EPdfMutation::KidsOnePage, 2},    {EPdfMutation::DeeperTree, 2},
    {EPdfMutation::NodeFields, 2},  {EPdfMutation::CrossReference, 3}, {EPdfMutation::StreamLength, 2},
    {EPdfMutation::DeepNesting, 2}, {EPdfMutation::FormNesting, 1},    {EPdfMutation::ObjectNumbers, 1},
};

EPdfMutation DrawMutation(CRandom& random) {
  int total = 0;
  for (const auto& w : kWeights) total += w.m_nWeight;
  int draw = static_cast<int>(random.Below(static_cast<size_t>(total)));
  for (const auto& w : kWeights) {
    if (draw < w.m_nWeight) return w.m_eMutation;
    draw -= w.m_nWeight;
  }
  return EPdfMutation::Count;
}

}  // namespace

bool MutatePdf(EPdfMutation mutation, std::string& pdf, uint64_t seed, bool rebuildXref, size_t maxSize) {
  CMutation m(pdf, seed, maxSize);
  std::string out;
  bool applied = false;
  switch (mutation) {
    case EPdfMutation::Count:
      applied = MutateCount(m);
      break;
    case EPdfMutation::KidsDrop:
      applied = MutateKidsDrop(m);
      break;
    case EPdfMutation::KidsRepeat:
      applied = MutateKidsRepeat(m);
      break;
    case EPdfMutation::KidsLoop:
      applied = MutateKidsLoop(m);
      break;
    case EPdfMutation::KidsOnePage:
      applied = MutateKidsOnePage(m);
      break;
    case EPdfMutation::DeeperTree:
      applied = MutateDeeperTree(m);
      break;
    case EPdfMutation::NodeFields:
      applied = MutateNodeFields(m);
      break;
    case EPdfMutation::CrossReference:
      applied = MutateCrossReference(m, out);
      break;
    case EPdfMutation::StreamLength:
      applied = MutateStreamLength(m);
      break;
    case EPdfMutation::DeepNesting:
      applied = MutateDeepNesting(m);
      break;
    case EPdfMutation::FormNesting:
      applied = MutateFormNesting(m);
      break;
    case EPdfMutation::ObjectNumbers:
      applied = MutateObjectNumbers(m);
      break;
  }
  if (!applied) return false;
  if (mutation != EPdfMutation::CrossReference) out = rebuildXref ? m.m_pdf.WriteWithXref() : m.m_pdf.Write();
  if (out.size() > maxSize) return false;
  pdf = std::move(out);
  return true;
}

size_t MutatePdfInput(uint8_t* data, size_t size, size_t maxSize, unsigned int seed, ByteMutator bytes) {
  CRandom random(seed);
  // One input in five takes the byte mutator, which also brings the dictionary's tokens.
  if (!random.OneIn(5) || !bytes) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (int attempt = 0; attempt < 4; ++attempt) {
      std::string pdf = input;
      const EPdfMutation mutation = DrawMutation(random);
      // Two in three get a correct table, so that most changes reach the page tree.
      const bool rebuild = !random.OneIn(3);
      if (MutatePdf(mutation, pdf, random.Next(), rebuild, maxSize) && pdf != input) {
        std::memcpy(data, pdf.data(), pdf.size());
        return pdf.size();
      }
    }
  }
  return bytes ? bytes(data, size, maxSize) : size;
}

}  // namespace fuzzing
