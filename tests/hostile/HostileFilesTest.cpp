// Hostile and broken PDFs through the real converter into both output kinds. Every file
// must end in a clean result: a sound output file, or a failed job with a reason.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "GraphicsContent.h"
#include "TestSupport.h"
#include "lint/PackageLint.h"
#include "support/InstallWriters.h"
#include "support/PackageFiles.h"
#include "driver/ConvertFile.h"
#include "driver/Converter.h"
#include "driver/OutputKind.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

using fixtures::HandWrittenPdf;

// `copies` repetitions of `unit`, Flate-compressed.
std::string Deflated(const std::string& unit, size_t copies) {
  // The stream starts zero-initialised so deflateInit finds null allocator fields and uses zlib's
  // default allocation; level 9 gives the smallest compressed bomb.
  z_stream z{};
  deflateInit(&z, 9);
  // An input block of at least 1 MiB is built from whole copies of `unit`, so it can be fed to
  // deflate again and again without ever holding the full expanded size in memory.
  std::string chunk;
  while (chunk.size() < (1u << 20)) chunk += unit;
  // The chunk grows one whole unit at a time, so this division is exact: 262144 copies for the
  // 4-byte "q Q\n", 16384 for a 64-byte unit.
  const size_t perChunk = chunk.size() / unit.size();
  std::string out;
  std::vector<unsigned char> buffer(1 << 16);
  // Each round feeds at most one chunk's worth of copies; 2^28 copies of "q Q\n" take 1024 rounds
  // of 262144.
  for (size_t done = 0; done < copies;) {
    const size_t n = std::min(perChunk, copies - done);
    done += n;
    z.next_in = reinterpret_cast<Bytef*>(chunk.data());
    z.avail_in = static_cast<uInt>(n * unit.size());
    // Only the last round finishes the stream; earlier rounds keep deflate's state, so the repeats
    // compress across rounds.
    const int flush = done == copies ? Z_FINISH : Z_NO_FLUSH;
    // Output is drained until deflate leaves room in the buffer, which means it has nothing more
    // to write for this round; a full buffer means more may still be pending.
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      deflate(&z, flush);
      out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

// Builds a one-page file from four objects: the catalog, the page tree, a 300 x 300 page using
// `resources`, and its content stream. `contentDict` goes into the stream dictionary after
// /Length, e.g. " /Filter /FlateDecode", and /Length counts `content` as given, so compressed
// content must be passed already compressed.
std::string PageWithContent(const std::string& resources, const std::string& contentDict, const std::string& content) {
  return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources " + resources +
                          " /Contents 4 0 R >>",
                      "<< /Length " + std::to_string(content.size()) + contentDict + " >>\nstream\n" + content +
                          "\nendstream"});
}

// Text, then forms nested 400 deep: the engine gives up part way through the page's contents.
std::string FormsNestedDeep() {
  // The page shows one line of text, then draws form F, object 5.
  std::string doc = PageWithContent(
      "<< /Font << /H << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> /XObject << /F 5 0 R >> >>", "",
      "BT /H 12 Tf 20 20 Td (Drawn before the error) Tj ET /F Do");
  // Objects 5 to 404 are appended after the page file. Each is a form that strokes a short line
  // and then draws the next-numbered form through its own resources, so the calls go 400 levels
  // deep.
  for (int i = 5; i < 405; ++i) {
    const std::string content = "0 0 m 9 9 l S /F Do";
    doc += std::to_string(i) + " 0 obj\n<< /Type /XObject /Subtype /Form /BBox [0 0 300 300] "
           "/Resources << /XObject << /F " + std::to_string(i + 1) + " 0 R >> >> /Length " +
           std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream\nendobj\n";
  }
  return doc;
}

// Reads the whole file as raw bytes; used both to edit a sound file and to search text output.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A poisoned first page, then a sound page with text: the bomb in the first page's content
// or its font file expands to 1 GiB.
std::string PoisonedThenSoundPage(bool bombInFont) {
  // Either way the stream expands to 2^30 bytes: 2^24 copies of 64 zero bytes for the font file,
  // or 2^28 copies of "q Q\n" for the page content.
  const std::string bomb = Deflated(bombInFont ? std::string(64, '\0') : "q Q\n", (size_t{1} << 30) / (bombInFont ? 64 : 4));
  const std::string sound = "BT /H 12 Tf 20 20 Td (Next page) Tj ET";
  const std::string shown = "BT /B 12 Tf 20 20 Td (Bomb) Tj ET";
  const std::string helvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  // Objects: 1 catalog; 2 tree with pages 3 and 5; 3 the poisoned page, using font B (object 7); 4
  // its content, which is text shown in B when the bomb is in the font and the bomb otherwise; 5
  // the sound page with an inline Helvetica; 6 its text; 7 a TrueType font whose file is object 8;
  // 8 that file, either the bomb or an empty stream.
  return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << /Font << /B 7 0 R >> >> "
                      "/Contents 4 0 R >>",
                      bombInFont ? "<< /Length " + std::to_string(shown.size()) + " >>\nstream\n" + shown + "\nendstream"
                                 : "<< /Length " + std::to_string(bomb.size()) + " /Filter /FlateDecode >>\nstream\n" +
                                       bomb + "\nendstream",
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << /Font << /H " + helvetica +
                          " >> >> /Contents 6 0 R >>",
                      "<< /Length " + std::to_string(sound.size()) + " >>\nstream\n" + sound + "\nendstream",
                      "<< /Type /Font /Subtype /TrueType /BaseFont /Bomb /FontDescriptor << /Type /FontDescriptor "
                      "/FontName /Bomb /Flags 32 /FontFile2 8 0 R >> >>",
                      "<< /Length " + std::to_string(bombInFont ? bomb.size() : 0) +
                          " /Filter /FlateDecode >>\nstream\n" + (bombInFont ? bomb : "") + "\nendstream"});
}

// A page of the given size holding one word, "Corner", at its origin.
fixtures::PageSpec Sized(double width, double height) {
  fixtures::PageSpec page;
  page.m_dWidth = width;
  page.m_dHeight = height;
  page.m_vecTexts = {{0, 0, "Corner"}};
  return page;
}

// Makes the input file in `dir` and returns its path.
using MakeInput = std::function<fs::path(const TempDir& dir)>;

// These lambdas use EXPECT rather than ASSERT because gtest's ASSERT macros may only appear in
// functions returning void, and these return the path.
MakeInput FromDocument(std::function<fixtures::DocSpec()> makeDoc) {
  return [makeDoc](const TempDir& dir) {
    EXPECT_TRUE(fixtures::WritePdf(dir / "in.pdf", makeDoc()));
    return dir / "in.pdf";
  };
}
MakeInput FromBytes(std::function<std::string()> bytes) {
  return [bytes](const TempDir& dir) {
    EXPECT_TRUE(fixtures::WriteBytes(dir / "in.pdf", bytes()));
    return dir / "in.pdf";
  };
}
// A sound three-page file changed by `edit`.
MakeInput Edited(std::function<void(std::string&)> edit) {
  // sound.pdf stays beside the edited in.pdf; only in.pdf is handed to the converter.
  return [edit](const TempDir& dir) {
    EXPECT_TRUE(fixtures::WritePdf(dir / "sound.pdf", fixtures::NumberedPages(3)));
    std::string bytes = FileBytes(dir / "sound.pdf");
    edit(bytes);
    EXPECT_TRUE(fixtures::WriteBytes(dir / "in.pdf", bytes));
    return dir / "in.pdf";
  };
}

// DONE_WITH_BLANK_PAGE is a successful job whose message reports a page that could not be read;
// the main test tells it apart from DONE by that message alone.
enum Outcome { DONE, DONE_WITH_BLANK_PAGE, FAILED };

struct Case {
  const char* m_szName;
  MakeInput m_make;
  Outcome m_outcome;  // for both output kinds
  // Pages 1 to m_nPages are requested, in that order.
  int m_nPages = 1;   // pages to convert
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  // Half of a three-page file with two pages asked for must fail the job.
  cases.push_back({"truncated in half", Edited([](std::string& b) { b.resize(b.size() / 2); }), FAILED, 2});
  cases.push_back({"truncated to the header", Edited([](std::string& b) { b.resize(20); }), FAILED});
  // Everything from the last startxref on is replaced, so the recorded table offset points far
  // past the data while the objects stay intact; all three pages must still convert.
  cases.push_back({"cross-reference offsets wrong", Edited([](std::string& b) {
                     size_t at = b.rfind("startxref");
                     b.replace(at, std::string::npos, "startxref\n999999\n%%EOF\n");
                   }), DONE, 3});
  // Every digit from ten bytes after the table keyword up to 200 bytes past it becomes '7', which
  // wrecks the offsets but keeps the table's opening bytes.
  cases.push_back({"cross-reference table garbled", Edited([](std::string& b) {
                     size_t at = b.find("\nxref");
                     if (at != std::string::npos)
                       for (size_t i = at + 10; i < b.size() && i < at + 200; ++i)
                         if (b[i] >= '0' && b[i] <= '9') b[i] = '7';
                   }), DONE, 3});
  // The file's own table offset is read after "startxref\n" (10 bytes) and written back as /Prev
  // into the trailer, replacing the 14 bytes of "/Root 1 0 R >>", so the chain of previous tables
  // leads back to itself.
  cases.push_back({"cross-reference chain that loops back to itself", FromBytes([] {
                     std::string b = HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                                  "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"});
                     const size_t at = b.rfind("startxref\n") + 10;
                     const std::string xref = b.substr(at, b.find('\n', at) - at);
                     b.replace(b.rfind("/Root 1 0 R >>"), 14, "/Root 1 0 R /Prev " + xref + " >>");
                     return b;
                   }), DONE});
  // The looping entry is dropped from the tree, which then holds its one real page.
  cases.push_back({"page tree loop", FromBytes([] {
                     // The tree node lists itself as its first kid.
                     return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                         "<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 2 >>",
                                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"});
                   }), DONE});
  // /Count claims 2147483647 pages while only three kids exist; all three are requested.
  cases.push_back({"page tree counting 2^31-1 pages over three", FromBytes([] {
                     return fixtures::PageTreePdfBytes("<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 2147483647 >>");
                   }), DONE, 3});
  cases.push_back({"page tree counting no pages over three", FromBytes([] {
                     return fixtures::PageTreePdfBytes("<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 0 >>");
                   }), DONE, 3});
  // Object 4 is both the page's content and an object stream whose header "4 0 " lists object 4 at
  // offset 0 and whose /Extends also names object 4.
  cases.push_back({"object stream that contains itself", FromBytes([] {
                     const std::string objects = "4 0 ";
                     return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
                                         "<< /Type /ObjStm /N 1 /First 4 /Extends 4 0 R /Length 4 >>\nstream\n" +
                                             objects + "\nendstream"});
                   }), DONE});
  // Form 5's resources map F back to object 5, so drawing it recurses into itself; 19 is the byte
  // length of "0 0 m 9 9 l S /F Do".
  cases.push_back({"form that draws itself", FromBytes([] {
                     return PageWithContent("<< /XObject << /F 5 0 R >> >>", "", "/F Do") +
                            "5 0 obj\n<< /Type /XObject /Subtype /Form /BBox [0 0 300 300] /Resources << /XObject << /F 5 0 R >> >> /Length 19 >>\nstream\n0 0 m 9 9 l S /F Do\nendstream\nendobj\n";
                   }), DONE});
  cases.push_back({"forms nested 400 deep", FromBytes(FormsNestedDeep), DONE});
  // A job none of whose pages can be read fails rather than writing a blank page.
  cases.push_back({"decompression bomb in the content (1 GiB)", FromBytes([] {
                     // 2^28 copies of the 4-byte "q Q\n" expand to 1 GiB as the only page's
                     // content.
                     return PageWithContent("<< >>", " /Filter /FlateDecode", Deflated("q Q\n", size_t{1} << 28));
                   }), FAILED});
  cases.push_back({"decompression bomb on the first of two pages", FromBytes([] { return PoisonedThenSoundPage(false); }),
                   DONE_WITH_BLANK_PAGE, 2});
  cases.push_back({"page of 14400 x 14400 pt", FromDocument([] { return fixtures::OnePage(Sized(14400, 14400)); }), DONE});
  cases.push_back({"page of 1 x 1 pt", FromDocument([] { return fixtures::OnePage(Sized(1, 1)); }), DONE});
  // Both corners sit at the origin, so the page has no area.
  cases.push_back({"zero-size media box", FromBytes([] {
                     return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 0 0] >>"});
                   }), DONE});
  // The upper-right corner lies below and left of the lower-left one.
  cases.push_back({"negative media box", FromBytes([] {
                     return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 -300 -400] >>"});
                   }), DONE});
  // The embedded font program is 16 bytes of plain text, so the font cannot load, yet the text
  // that uses it must still end in a finished job.
  cases.push_back({"font that fails to load", FromBytes([] {
                     return PageWithContent(
                                "<< /Font << /F1 5 0 R >> >>", "", "BT /F1 24 Tf 20 150 Td (Broken font) Tj ET") +
                            "5 0 obj\n<< /Type /Font /Subtype /TrueType /BaseFont /Broken /FirstChar 32 /LastChar 126 "
                            "/FontDescriptor << /Type /FontDescriptor /FontName /Broken /Flags 32 /FontFile2 6 0 R >> >>\nendobj\n"
                            "6 0 obj\n<< /Length 16 >>\nstream\nnot a font file!\nendstream\nendobj\n";
                   }), DONE});
  // One stroked path of 100000 line segments whose coordinates cycle within 500 by 300.
  cases.push_back({"100000 tiny path segments", FromDocument([] {
                     std::string ops = "0 0 m\n";
                     for (int i = 0; i < 100000; ++i)
                       ops += std::to_string(i % 500) + "." + std::to_string(i % 7) + " " + std::to_string(i % 300) + " l\n";
                     fixtures::PageSpec page;
                     page.m_vecExtras = {fixtures::PathContent(ops + "S\n")};
                     return fixtures::OnePage(page);
                   }), DONE});
  // A grid 60 images across and 50 rows down, each 8 x 8, spaced 9 pt across and 15 pt down; the
  // first colour channel follows the index modulo 256.
  cases.push_back({"3000 images on one page", FromDocument([] {
                     fixtures::PageSpec page;
                     for (int i = 0; i < 3000; ++i) {
                       fixtures::ImageDraw image;
                       image.m_dX = 10 + (i % 60) * 9;
                       image.m_dY = 10 + (i / 60) * 15;
                       image.m_dWidth = image.m_dHeight = 8;
                       image.m_anRgb[0] = static_cast<uint8_t>(i);
                       page.m_vecExtras.push_back(fixtures::ImageContent(image));
                     }
                     return fixtures::OnePage(page);
                   }), DONE});
  // One word of 20000 letters and one line of 5000 words, both at size 4.
  cases.push_back({"very long words and lines", FromDocument([] {
                     fixtures::PageSpec page;
                     page.m_vecTexts = {{10, 50, std::string(20000, 'w'), "Helvetica", 4}};
                     std::string line;
                     for (int i = 0; i < 5000; ++i) line += "word ";
                     page.m_vecTexts.push_back({10, 100, line, "Helvetica", 4});
                     return fixtures::OnePage(page);
                   }), DONE});
  // The text holds bytes 1 to 31, and a second entry supplies its own raw show operator with a hex
  // string.
  cases.push_back({"every character XML forbids", FromDocument([] {
                     std::string text;
                     for (int c = 1; c < 32; ++c) text += static_cast<char>(c);
                     fixtures::PageSpec page;
                     page.m_vecTexts = {{72, 72, "before" + text + "after"},
                                        {72, 100, "x", "Helvetica", 12, {1, 0, 0, 1}, 0, {0, 0, 0}, "",
                                         "<0001020304050608FFFE> Tj"}};
                     return fixtures::OnePage(page);
                   }), DONE});
  return cases;
}

// Labels the expected outcome in failure messages.
const char* Describe(Outcome outcome) {
  return outcome == DONE ? "done" : outcome == FAILED ? "failed" : "done, page left blank";
}

// Each case converts the same input into both kinds. A failed job must give a reason; a finished
// one must mention "could not be read" exactly when a page is expected blank; a finished
// PowerPoint package must pass the lint with no findings.
TEST(HostileFiles, EveryFileEndsInACleanResult) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.m_szName);
    TempDir dir;
    // Templates are installed once per case, before the input is made, and serve both output
    // kinds.
    ASSERT_TRUE(pptx_test::InstallTemplates(dir.Path()));
    const fs::path input = c.m_make(dir);
    for (int kind : {KIND_TEXT, KIND_POWERPOINT}) {
      SCOPED_TRACE(kind == KIND_TEXT ? "text" : "pptx");
      // A fresh converter for each kind, so nothing from the text run carries into the PowerPoint
      // run.
      CConverter converter;
      testing_support::InstallWriters(converter);
      converter.SetOwner(nullptr, dir.Wide(""));
      // Tight bounds keep the poisoned pages quick; sound pages stay far inside them.
      converter.SetPageLimits(3000, size_t{768} << 20);
      CConvertJob job;
      job.m_strInputPath = platform::FromPath(input);
      const fs::path output = dir / (kind == KIND_TEXT ? "out.txt" : "out.pptx");
      job.m_strOutputPath = platform::FromPath(output);
      for (int p = 1; p <= c.m_nPages; ++p) job.m_vecPages.push_back(p);
      job.m_nKind = kind;
      const int result = converter.RunJob(job);
      const std::string message = platform::WideToUtf8Lossy(converter.Message());
      // Printed on every run, pass or fail, so the log shows each case's result code and message
      // side by side.
      std::printf("%-45s %-5s result %d %s\n", c.m_szName, kind == KIND_TEXT ? "text" : "pptx", result,
                  message.c_str());
      if (c.m_outcome == FAILED) {
        EXPECT_EQ(result, CONVERT_FAILED) << Describe(c.m_outcome);
        EXPECT_FALSE(message.empty());
        // A failed job leaves no output to inspect.
        continue;
      }
      EXPECT_EQ(result, CONVERT_DONE) << message;
      // Without a finished job, the later checks on the message and package would only add noise.
      if (result != CONVERT_DONE) continue;
      EXPECT_EQ(message.find("could not be read") != std::string::npos, c.m_outcome == DONE_WITH_BLANK_PAGE)
          << message;
      if (kind == KIND_POWERPOINT) {
        // An empty list means the lint found nothing wrong in the package.
        EXPECT_EQ(package_lint::LintPackage(output), std::vector<std::string>{});
      }
    }
  }
}

// The page guard: a page that runs out of time or memory is left blank, the user is told,
// and the next page converts as usual.
TEST(HostileFiles, PoisonedPageIsLeftBlankAndTheJobGoesOn) {
  // false puts the bomb in the page content and true puts it in the font file; the trace names the
  // limit each one is expected to hit.
  for (bool bombInFont : {false, true}) {
    SCOPED_TRACE(bombInFont ? "memory" : "time");
    TempDir dir;
    ASSERT_TRUE(fixtures::WriteBytes(dir / "in.pdf", PoisonedThenSoundPage(bombInFont)));
    CConverter converter;
    testing_support::InstallWriters(converter);
    converter.SetOwner(nullptr, dir.Wide(""));
    // The font case gets 64 MiB, far under its 1 GiB expansion, so memory runs out; the content
    // case gets 512 MiB and must stop on the 3000 bound instead, reported as time.
    converter.SetPageLimits(3000, static_cast<size_t>(bombInFont ? 64 : 512) << 20);
    CConvertJob job;
    job.m_strInputPath = dir.Wide("in.pdf");
    job.m_strOutputPath = dir.Wide("out.txt");
    job.m_vecPages = {1, 2};
    job.m_nKind = KIND_TEXT;
    ASSERT_EQ(converter.RunJob(job), CONVERT_DONE);
    // The message gives the count, the page number and which limit was reached.
    EXPECT_EQ(converter.Message(), std::wstring(L"1 page could not be read and was left blank: page 1 ran out of ") +
                                          (bombInFont ? L"memory." : L"time."));
    const std::string text = FileBytes(dir / "out.txt");
    EXPECT_NE(text.find("Next page"), std::string::npos);
    // Page 1 shows "Bomb" only through the bomb font, so its absence shows page 1 was left blank.
    EXPECT_EQ(text.find("Bomb"), std::string::npos);
  }
}

// A page whose contents fail part way keeps what was drawn before the failure, and the job
// does not report it as unreadable.
TEST(HostileFiles, PageFailingPartWayKeepsWhatWasDrawn) {
  TempDir dir;
  ASSERT_TRUE(fixtures::WriteBytes(dir / "in.pdf", FormsNestedDeep()));
  // SetPageLimits is not called here, so the converter runs with its default bounds.
  CConverter converter;
  testing_support::InstallWriters(converter);
  converter.SetOwner(nullptr, dir.Wide(""));
  CConvertJob job;
  job.m_strInputPath = dir.Wide("in.pdf");
  job.m_strOutputPath = dir.Wide("out.txt");
  job.m_vecPages = {1};
  job.m_nKind = KIND_TEXT;
  ASSERT_EQ(converter.RunJob(job), CONVERT_DONE);
  // An empty message means no page was reported as unreadable.
  EXPECT_EQ(converter.Message(), L"");
  EXPECT_NE(FileBytes(dir / "out.txt").find("Drawn before the error"), std::string::npos);
}

}  // namespace
