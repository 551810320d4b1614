// Page rendering for the preview: raster sizes, displayed orientation, bottom-up rows,
// painted text, and failures that leave the instance usable.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <memory>

#include "TestSupport.h"
#include "model/TextPage.h"
#include "pdf/MuInterface.h"

namespace {

using testing_support::TempDir;
using Image = std::unique_ptr<nsPDFData::CImageObj>;

// A red 20 x 20 point square in the media box's bottom-left corner.
fixtures::PageSpec RedCornerPage(double width, double height, int rotate) {
  // Pages differ only in size and /Rotate; the extra callback appends a red fill of a 20 x 20
  // rectangle at the origin, which is what the pixel checks look for.
  fixtures::PageSpec page;
  page.m_dWidth = width;
  page.m_dHeight = height;
  page.m_nRotate = rotate;
  // The callback gets the content buffer of the page being built and appends raw content operators
  // to it; the document and page arguments go unused.
  page.m_vecExtras.push_back([](fz_context* ctx, pdf_document*, pdf_obj*, fz_buffer* content) {
    fz_append_string(ctx, content, "1 0 0 rg 0 0 20 20 re f\n");
  });
  return page;
}

struct Pixel {
  int b, g, r, a;
};
// Pixel (x, row) of the record, row 0 being the first row in memory.
Pixel At(const nsPDFData::CImageObj& image, int x, int row) {
  // Each pixel is four bytes and each row is m_fPixWidth pixels with no padding between rows, so
  // pixel (25, 0) of a 595-wide raster starts at byte 100; the index is computed in size_t so
  // large rasters do not overflow int.
  const uint8_t* p = image.m_pData + (static_cast<size_t>(row) * static_cast<size_t>(image.m_fPixWidth) + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}
// Red allows some antialiasing slack on the colour channels but demands full opacity; white must
// be exact.
bool IsRed(Pixel p) { return p.r > 200 && p.g < 50 && p.b < 50 && p.a == 255; }
bool IsWhite(Pixel p) { return p.r == 255 && p.g == 255 && p.b == 255 && p.a == 255; }

// A one-page file whose content is `copies` empty save/restore pairs, Flate-compressed:
// tiny on disk, slow to interpret.
std::string SlowPageBytes(size_t copies) {
  // One unit holds 4096 "q Q" pairs and each loop pass feeds one whole unit, so the pair count is
  // copies rounded up to a multiple of 4096.
  std::string unit;
  for (int i = 0; i < 4096; ++i) unit += "q Q\n";
  std::string packed;
  unsigned char buffer[1 << 16];
  z_stream z{};
  // Level 1 is zlib's fastest setting; the same unit repeated compresses to very little, so the
  // file stays small on disk.
  deflateInit(&z, 1);
  for (size_t done = 0; done < copies; done += 4096) {
    z.next_in = reinterpret_cast<Bytef*>(unit.data());
    z.avail_in = static_cast<uInt>(unit.size());
    // Only the last pass asks for Z_FINISH, so the stream is ended exactly once: with copies 8192,
    // the pass at done 0 uses Z_NO_FLUSH and the pass at done 4096 finishes.
    const int flush = done + 4096 >= copies ? Z_FINISH : Z_NO_FLUSH;
    // Output is drained in 64 KiB chunks until deflate leaves room in the buffer, meaning it had
    // nothing more to emit for this input.
    do {
      z.next_out = buffer;
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      packed.append(reinterpret_cast<char*>(buffer), sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  // /Length must equal the compressed byte count between the "stream" line and "endstream".
  const std::string slow = "<< /Length " + std::to_string(packed.size()) + " /Filter /FlateDecode >>\nstream\n" +
                           packed + "\nendstream";
  // Objects are numbered from 1 in array order: 1 catalog, 2 page tree, 3 the slow 300 x 300 page,
  // 4 its content stream, 5 a 200 x 100 page with no content.
  const std::string objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R >>", slow,
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>"};
  std::string body = "%PDF-1.7\n";
  std::string xref = "xref\n0 6\n0000000000 65535 f \n";
  for (size_t i = 0; i < std::size(objects); ++i) {
    char line[32];
    // Each xref entry holds the byte offset where its object starts, ten digits then " 00000 n "
    // and a line feed, 20 bytes per entry.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", body.size());
    xref += line;
    body += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  // startxref points at the "xref" keyword, which follows the last object directly.
  const size_t start = body.size();
  return body + xref + "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(start) + "\n%%EOF\n";
}

class RenderPageTest : public ::testing::Test {
 protected:
  // Written once for the suite: the pages of NumberedPages(1), then an unrotated 595 x 842 page
  // and a 612 x 792 page rotated by 90, three pages in all as SetUp expects.
  static void SetUpTestSuite() {
    s_dir = new TempDir;
    fixtures::DocSpec doc = fixtures::NumberedPages(1);
    doc.m_vecPages.push_back(RedCornerPage(595, 842, 0));
    doc.m_vecPages.push_back(RedCornerPage(612, 792, 90));
    ASSERT_TRUE(fixtures::WritePdf(*s_dir / "pages.pdf", doc));
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }
  // gtest builds a new fixture per test, so each test opens the file in its own instance and a
  // CloseDocument in one test does not reach the others.
  void SetUp() override { ASSERT_EQ(m_doc.OpenDocument(s_dir->Wide("pages.pdf"), "", ""), 3); }

  static TempDir* s_dir;
  CMuInterface m_doc{CMuInterface::PreviewInstance{}};
};

TempDir* RenderPageTest::s_dir = nullptr;

TEST_F(RenderPageTest, RasterSizeFollowsTheResolutionAndTheDisplayedOrientation) {
  struct Case {
    int page;
    float dpi;
    float width, height;
  };
  // Pixel sizes are points times dpi / 72, with width and height swapped for the rotated page 3:
  // 612 x 792 at 36 dpi gives 306 x 396, shown as 396 x 306.
  for (auto c : {Case{2, 72, 595, 842}, Case{2, 144, 1190, 1684}, Case{3, 72, 792, 612}, Case{3, 36, 396, 306}}) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " at " << c.dpi);
    Image image(m_doc.RenderPage(c.page, c.dpi));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_fPixWidth, c.width);
    EXPECT_EQ(image->m_fPixHeight, c.height);
    EXPECT_EQ(image->m_nDataSize, static_cast<int32_t>(c.width * c.height * 4));
  }
}

TEST_F(RenderPageTest, RowsAreStoredBottomUpInBlueGreenRedOpaqueOrder) {
  Image image(m_doc.RenderPage(2, 72));
  ASSERT_NE(image, nullptr);
  // Row 0 in memory is the page's bottom row, so the page's top row is the last one.
  const int top = static_cast<int>(image->m_fPixHeight) - 1;
  EXPECT_TRUE(IsRed(At(*image, 0, 0)));    // the page's bottom-left pixel comes first
  EXPECT_TRUE(IsRed(At(*image, 19, 19)));
  EXPECT_TRUE(IsWhite(At(*image, 25, 0)));
  EXPECT_TRUE(IsWhite(At(*image, 0, top)));
  // Every fourth byte from offset 3 is alpha and must be 255 across the whole raster.
  for (int32_t i = 3; i < image->m_nDataSize; i += 4) ASSERT_EQ(image->m_pData[i], 255) << "byte " << i;
}

TEST_F(RenderPageTest, RotatedPageIsDrawnAsDisplayed) {
  // Turned a quarter clockwise, the media box's bottom-left corner shows at the top left.
  Image image(m_doc.RenderPage(3, 72));
  ASSERT_NE(image, nullptr);
  const int top = static_cast<int>(image->m_fPixHeight) - 1;
  EXPECT_TRUE(IsRed(At(*image, 2, top - 2)));
  EXPECT_TRUE(IsWhite(At(*image, 2, 2)));
  EXPECT_TRUE(IsWhite(At(*image, static_cast<int>(image->m_fPixWidth) - 3, top - 2)));
}

TEST_F(RenderPageTest, TextIsPainted) {
  // "Page 1" stands on the baseline 72 points below the top, from 72 points in.
  Image image(m_doc.RenderPage(1, 72));
  ASSERT_NE(image, nullptr);
  int inked = 0;
  const int height = static_cast<int>(image->m_fPixHeight);
  // At 72 dpi one pixel is one point; rows 62 to 71 from the top cover the band above the
  // baseline, and height - 1 - y turns a from-top row into a bottom-up record row; a green value
  // below 128 counts as ink.
  for (int y = 62; y < 72; ++y)
    for (int x = 72; x < 110; ++x) inked += At(*image, x, height - 1 - y).g < 128;
  EXPECT_GT(inked, 10);
}

TEST_F(RenderPageTest, FailuresGiveNullAndLeaveTheInstanceUsable) {
  // Page numbers are 1-based, so 0 and 4 lie outside the three pages; a resolution of zero or
  // below is refused too.
  EXPECT_EQ(m_doc.RenderPage(0, 72), nullptr);
  EXPECT_EQ(m_doc.RenderPage(4, 72), nullptr);
  EXPECT_EQ(m_doc.RenderPage(1, 0), nullptr);
  EXPECT_EQ(m_doc.RenderPage(1, -72), nullptr);
  // 100 000 dpi would need a raster far beyond 2 GiB.
  EXPECT_EQ(m_doc.RenderPage(1, 100000), nullptr);
  // 864 dpi makes an A4 page 7140 x 10104: 72 million pixels, above the 64 Mi cap. It is
  // refused before any raster is made.
  EXPECT_EQ(m_doc.RenderPage(2, 864), nullptr);
  // The error names the page and the reason, and a normal call right after still succeeds.
  EXPECT_EQ(m_doc.GetLastError(), "page 2 is too large to draw");
  EXPECT_NE(Image(m_doc.RenderPage(1, 72)), nullptr);
  m_doc.CloseDocument();
  // With the document closed there is nothing to draw, so rendering fails again.
  EXPECT_EQ(m_doc.RenderPage(1, 72), nullptr);
}

TEST(RenderPageGuard, SlowPageIsDroppedWithinItsTimeAndTheNextPageRenders) {
  TempDir dir;
  // 64 Mi empty save/restore pairs make page 1 far slower to interpret than the limit set below
  // allows.
  ASSERT_TRUE(fixtures::WriteBytes(dir / "slow.pdf", SlowPageBytes(size_t{64} << 20)));
  CMuInterface doc{CMuInterface::PreviewInstance{}};
  ASSERT_EQ(doc.OpenDocument(dir.Wide("slow.pdf"), "", ""), 2);
  doc.SetPageLimits(200, 0);
  EXPECT_EQ(doc.RenderPage(1, 72), nullptr);
  EXPECT_EQ(doc.GetLastError(), "page 1 ran out of time");
  Image next(doc.RenderPage(2, 72));
  ASSERT_NE(next, nullptr);
  // Page 2 is 200 points wide, so at 72 dpi its 200-pixel width shows the instance recovered after
  // page 1 was dropped.
  EXPECT_EQ(next->m_fPixWidth, 200);
}

}  // namespace
