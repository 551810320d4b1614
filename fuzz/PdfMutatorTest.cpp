// The PDF mutator of the page_tree fuzz target: loose reading that gives back the bytes
// it read, dictionary edits that keep tokens apart, rebuilt tables that point at their
// objects, mutations that repeat for a seed and stay within the size, and committed seeds
// whose tables are exact (so that they test the page tree, not the repair).

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "LoosePdf.h"
#include "PdfMutator.h"

namespace {

using fuzzing::CLoosePdf;
using fuzzing::EPdfMutation;

// Whether every in-use entry of the table startxref names starts its object's header;
// `why` receives what is off when not.
bool XrefIsExact(const std::string& pdf, std::string* why) {
  // Stores the reason through `why` and yields false, so each check can end with one return; `why`
  // must not be null.
  auto fail = [why](std::string what) {
    *why = std::move(what);
    return false;
  };
  // The last startxref is the one taken, so a file with appended updates is judged by its final
  // table.
  const size_t keyword = pdf.rfind("startxref");
  if (keyword == std::string::npos) return fail("no startxref");
  size_t xref = 0;
  const char* digits = pdf.data() + pdf.find_first_of("0123456789", keyword);
  // If no number parses, `xref` stays 0, and the check below then fails unless the file itself
  // starts with the table.
  std::from_chars(digits, pdf.data() + pdf.size(), xref);
  // Only a table opened by exactly "xref" and a bare newline is accepted; a carriage return after
  // the keyword fails here.
  if (xref > pdf.size() || pdf.compare(xref, 5, "xref\n") != 0) return fail("startxref misses the table");
  size_t line = xref + 5;
  // Each pass reads one subsection header, "first count", and then its entries, until the trailer
  // keyword is reached.
  while (pdf.compare(line, 7, "trailer") != 0) {
    if (line >= pdf.size() || pdf.find('\n', line) == std::string::npos) return fail("no trailer after the table");
    int first = 0;
    int count = 0;
    const char* end = pdf.data() + pdf.size();
    auto [after, ec] = std::from_chars(pdf.data() + line, end, first);
    // `after + 1` steps over the single space between the two header numbers.
    std::from_chars(after + 1, end, count);
    line = pdf.find('\n', line) + 1;
    // Entries are fixed 20-byte lines: a 10-digit offset, a space, a 5-digit generation, a space,
    // the type letter at byte 17, then a two-byte end of line.
    for (int i = 0; i < count; ++i, line += 20) {
      if (line + 20 > pdf.size()) return fail("table cut short");
      // Free entries ('f') name no object, so only in-use ones are checked.
      if (pdf[line + 17] != 'n') continue;
      const size_t offset = std::stoull(pdf.substr(line, 10));
      // For example, with a subsection "0 8", the entry i = 3 reading "0000000123 00000 n"
      // requires the bytes at offset 123 to begin "3 0 obj".
      const std::string header =
          std::to_string(first + i) + " " + std::to_string(std::stoi(pdf.substr(line + 11, 5))) + " obj";
      if (offset > pdf.size() || pdf.compare(offset, header.size(), header) != 0)
        return fail("entry for " + header + " is off");
    }
  }
  return true;
}

// Three pages under one node in the compact syntax of engine-written files, and a stream
// whose data holds the keywords that end objects.
std::string ThreePages() {
  // The comment in the stream data holds "endobj" and "endstream", so a reader that stops at the
  // first keyword instead of following /Length cuts the stream short.
  const std::string data = "0 0 m 5 5 l S % endobj endstream 9 0";
  std::vector<std::string> bodies = {
      "<</Type/Catalog/Pages 2 0 R>>",
      "<</Type/Pages/Count 3/Kids[3 0 R 4 0 R 5 0 R]>>",
      "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 100]/Resources<</Font<<>>>>/Contents 6 0 R>>",
      "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 100]/Resources 7 0 R/Contents 6 0 R>>",
      "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 100]>>",
      "<</Length " + std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream",
      "<</ProcSet[/PDF]>>",
  };
  CLoosePdf pdf("");
  for (size_t i = 0; i < bodies.size(); ++i) {
    fuzzing::CLooseObject object;
    // Objects are numbered 1 to 7 with generation 0, in vector order; the bodies refer to each
    // other by these numbers.
    object.Renumber(static_cast<int>(i + 1), 0);
    // The newlines around each body keep the header, body and "endobj" on separate lines.
    object.m_strBody = "\n" + bodies[i] + "\n";
    pdf.m_vecObjects.push_back(object);
  }
  pdf.m_vecObjects.front().m_strBefore = "%PDF-1.7\n";
  // /Size 8 counts the seven objects plus the free object 0 at the head of the table.
  return pdf.WriteWithXref(std::string_view("<</Size 8/Root 1 0 R>>"));
}

std::vector<int> Numbers(const CLoosePdf& pdf) {
  std::vector<int> numbers;
  for (const auto& object : pdf.m_vecObjects) numbers.push_back(object.m_nNumber);
  return numbers;
}

TEST(LoosePdf, ReadsObjectsAndWritesBackTheSameBytes) {
  const std::string threePages = ThreePages();
  const struct {
    const char* name;
    std::string bytes;
    std::vector<int> numbers;
  } cases[] = {
      {"compact syntax, keywords in stream data", threePages, {1, 2, 3, 4, 5, 6, 7}},
      {"stream /Length wrong", "1 0 obj\n<</Length 3>>stream\nabcdef\nendstream\nendobj\n2 0 obj 5 endobj", {1, 2}},
      {"header inside a token", "x1 0 obj 5 endobj 2 0 obj 6 endobj", {2}},
      {"unterminated last object", "1 0 obj 5 endobj 2 0 obj <</A 1>> garbage", {1}},
      {"numbers too long", "1234567890 0 obj 5 endobj 3 0 obj[]endobj", {3}},
      {"no object", "%PDF-1.7\n<<<<]]]((( endobj stream", {}},
  };
  for (const auto& c : cases) {
    // Every case must be written back byte for byte, including bytes that no object holds, such as
    // garbage and unterminated tails.
    const CLoosePdf pdf(c.bytes);
    EXPECT_EQ(Numbers(pdf), c.numbers) << c.name;
    EXPECT_EQ(pdf.Write(), c.bytes) << c.name;
  }
  std::string why;
  EXPECT_TRUE(XrefIsExact(threePages, &why)) << why;
  // Index 5 is object 6, the stream.
  const std::string stream = CLoosePdf(threePages).m_vecObjects.at(5).m_strBody;
  // The last 14 bytes are "9 0", the line break before "endstream", "endstream", and the padding
  // newline, so the body runs past the keywords in the data.
  EXPECT_EQ(stream.substr(stream.size() - 14), "9 0\nendstream\n")
      << "the stream ends at its /Length, not at the keywords in its data";
}

TEST(LoosePdf, EditsOnlyTheObjectsOwnDictionary) {
  const struct {
    const char* text;
    const char* key;
    const char* value;  // null: remove the key
    const char* expected;
  } cases[] = {
      {"<</Kids[3 0 R]/Count 1>>", "/Kids", "4 0 R", "<</Kids 4 0 R/Count 1>>"},
      {"<</Count 1/Type/Pages>>", "/Count", "-1", "<</Count -1/Type/Pages>>"},
      {"<</A<</Count 1>>/Count 2>>", "/Count", "0", "<</A<</Count 1>>/Count 0>>"},
      {"<</Type/Pages>>", "/Count", "7", "<</Count 7 /Type/Pages>>"},
      {"<</S(a>>b)/Count 1>>", "/Count", "2", "<</S(a>>b)/Count 2>>"},
      {"<</Kids[1 0 R [2 0 R]]/Count 2>>", "/Kids", nullptr, "<< /Count 2>>"},
      {"[1 0 R]", "/Count", "1", "[1 0 R]"},
  };
  // Edits touch only the top-level dictionary: nested dictionaries and strings holding ">>" are
  // passed over; a missing key is inserted after "<<"; a removed key leaves a space; a
  // non-dictionary stays as it is.
  for (const auto& c : cases) {
    std::string text = c.text;
    if (c.value) {
      fuzzing::SetDictValue(text, c.key, c.value);
    } else {
      fuzzing::RemoveDictKey(text, c.key);
    }
    EXPECT_EQ(text, c.expected) << c.text;
  }
  EXPECT_EQ(fuzzing::ArrayItems("[3 0 R 4 0 R/N(x]) <ab> [5 0 R] 6]"),
            (std::vector<std::string>{"3 0 R", "4 0 R", "/N", "(x])", "<ab>", "[5 0 R]", "6"}));
  // A reference is recognised only when the text is exactly one "N G R", so two references give
  // -1.
  EXPECT_EQ(fuzzing::ReferencedNumber(" 12 0 R "), 12);
  EXPECT_EQ(fuzzing::ReferencedNumber("12 0 R 13 0 R"), -1);
}

TEST(PdfMutator, EachMutationRepeatsForItsSeedStaysInSizeAndKeepsTheTableExact) {
  const std::string input = ThreePages();
  // 4000 bytes of headroom leave room for the growing mutations, such as repeated /Kids entries
  // and deep nesting.
  const size_t maxSize = input.size() + 4000;
  for (int kind = 0; kind < fuzzing::kPdfMutationCount; ++kind) {
    const auto mutation = static_cast<EPdfMutation>(kind);
    int applied = 0;
    for (uint64_t seed = 0; seed < 100; ++seed) {
      std::string once = input;
      std::string twice = input;
      // Even seeds rebuild the table and odd seeds keep the old one, so both paths of each
      // mutation are covered.
      const bool rebuild = seed % 2 == 0;
      if (!fuzzing::MutatePdf(mutation, once, seed, rebuild, maxSize)) continue;
      // The same seed on the same input must apply again and give identical bytes.
      ASSERT_TRUE(fuzzing::MutatePdf(mutation, twice, seed, rebuild, maxSize));
      EXPECT_EQ(once, twice) << "mutation " << kind << " seed " << seed;
      EXPECT_LE(once.size(), maxSize) << "mutation " << kind << " seed " << seed;
      // The loose reader must reproduce every mutated file exactly, so later mutations can read
      // it.
      EXPECT_EQ(CLoosePdf(once).Write(), once) << "mutation " << kind << " seed " << seed;
      std::string why;
      if (rebuild && mutation != EPdfMutation::CrossReference) {
        EXPECT_TRUE(XrefIsExact(once, &why)) << "mutation " << kind << " seed " << seed << ": " << why;
      }
      if (once != input) ++applied;
    }
    // More than half of the 100 seeds must change the file, which keeps any mutation from being
    // almost always inapplicable.
    EXPECT_GT(applied, 50) << "mutation " << kind << " seldom changes a three-page file";
  }
}

size_t FlipFirstByte(uint8_t* data, size_t size, size_t) {
  // The first byte's low bit is toggled and the size is kept, so two calls undo each other.
  if (size) data[0] ^= 1;
  return size;
}

TEST(PdfMutator, CustomMutatorRepeatsForItsSeedAndFallsBackToBytes) {
  const std::string input = ThreePages();
  for (unsigned int seed = 0; seed < 200; ++seed) {
    // The size limit grows by 10 bytes per seed, so both tight and roomy limits are tried.
    const size_t maxSize = input.size() + seed * 10;
    std::vector<uint8_t> a(input.begin(), input.end());
    a.resize(maxSize);
    std::vector<uint8_t> b = a;
    const size_t sizeA = fuzzing::MutatePdfInput(a.data(), input.size(), maxSize, seed, FlipFirstByte);
    const size_t sizeB = fuzzing::MutatePdfInput(b.data(), input.size(), maxSize, seed, FlipFirstByte);
    ASSERT_LE(sizeA, maxSize);
    EXPECT_EQ(sizeA, sizeB);
    // Only the first `sizeA` bytes are compared; the rest of each buffer is slack up to `maxSize`.
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(sizeA), b.begin())) << seed;
  }
  // Bytes that hold no object leave only the byte mutator.
  uint8_t text[16] = "not a pdf";
  for (unsigned int seed = 0; seed < 20; ++seed) {
    // These bytes hold no object, so each of the 20 calls falls to FlipFirstByte.
    fuzzing::MutatePdfInput(text, 9, sizeof text, seed, FlipFirstByte);
  }
  EXPECT_EQ(text[0], 'n');  // flipped an even number of times
}

TEST(PageTreeSeeds, HaveExactTables) {
  // The hand-written seeds; inputs the fuzzer found are kept as found, stale tables and all.
  const char* const seeds[] = {
      "count-hundred-million.pdf", "count-int-max.pdf", "count-negative.pdf",     "count-zero.pdf",
      "found-leak-page-map.pdf",   "kids-cycle.pdf",    "kids-one-page-5000.pdf", "pages-chain-200-deep.pdf"};
  for (const char* name : seeds) {
    // The seeds are read in binary mode, so no newline translation shifts the offsets the table
    // records.
    std::ifstream in(std::filesystem::path(PAGEVANE_PAGE_TREE_CORPUS) / name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    EXPECT_TRUE(XrefIsExact(pdf, &why)) << name << ": " << why;
  }
}

}  // namespace
