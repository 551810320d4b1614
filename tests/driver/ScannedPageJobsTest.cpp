// Whole jobs over scanned pages with text recognition: a two-column scan into a text file
// in reading order; a scan with a photograph onto a slide whose page picture stays behind
// the recognised words, painted clean under them; and recognition that cannot run, which
// leaves the page a picture and says so in the job's message. Each page is recognised once.

#include <gtest/gtest.h>
#include <mupdf/fitz.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "ScannedPage.h"
#include "TestSupport.h"
#include "driver/ConvertFile.h"
#include "driver/Converter.h"
#include "driver/OutputKind.h"
#include "model/LayoutTree.h"
#include "model/PageWriters.h"
#include "model/TextPage.h"
#include "ocr/OcrParameters.h"
#include "support/InstallWriters.h"
#include "support/WordScore.h"
#include "text/DocumentWriter.h"

namespace {

using testing_support::TempDir;

// What a slide held: its words and its pictures decoded from their JPEG data.
struct SlideWord {
  std::string m_strText;
  float m_fX, m_fY, m_fWidth, m_fHeight;  // points
  bool m_bRecognized;
  float m_fConfidence;
};
struct SlidePicture {
  float m_fX, m_fY, m_fWidth, m_fHeight;  // 96-dpi pixels of the page
  int m_nWidth = 0, m_nHeight = 0;        // decoded pixels, RGB
  std::vector<uint8_t> m_vecRgb;
};
struct Slide {
  std::vector<SlideWord> m_vecWords;  // in their order on the page
  std::vector<SlidePicture> m_vecPictures;
};

// Engine frame: the JPEG decoded to RGB; false when it cannot be.
bool DecodeJpeg(const uint8_t* data, size_t size, SlidePicture& picture) {
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  if (!ctx) return false;
  fz_buffer* buffer = nullptr;
  fz_image* image = nullptr;
  fz_pixmap* pix = nullptr;
  fz_pixmap* rgb = nullptr;
  fz_var(buffer);
  fz_var(image);
  fz_var(pix);
  fz_var(rgb);
  bool ok = false;
  fz_try(ctx) {
    buffer = fz_new_buffer_from_copied_data(ctx, data, size);
    image = fz_new_image_from_buffer(ctx, buffer);
    pix = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
    rgb = fz_convert_pixmap(ctx, pix, fz_device_rgb(ctx), nullptr, nullptr, fz_default_color_params, 0);
    picture.m_nWidth = fz_pixmap_width(ctx, rgb);
    picture.m_nHeight = fz_pixmap_height(ctx, rgb);
    const unsigned char* samples = fz_pixmap_samples(ctx, rgb);
    const int stride = static_cast<int>(fz_pixmap_stride(ctx, rgb));
    picture.m_vecRgb.resize(size_t(picture.m_nWidth) * picture.m_nHeight * 3);
    for (int y = 0; y < picture.m_nHeight; ++y)
      std::copy(samples + y * stride, samples + y * stride + picture.m_nWidth * 3,
                picture.m_vecRgb.begin() + ptrdiff_t(y) * picture.m_nWidth * 3);
    ok = true;
  }
  fz_always(ctx) {
    fz_drop_pixmap(ctx, rgb);
    fz_drop_pixmap(ctx, pix);
    fz_drop_image(ctx, image);
    fz_drop_buffer(ctx, buffer);
  }
  fz_catch(ctx) { ok = false; }
  fz_drop_context(ctx);
  return ok;
}

// A presentation writer that keeps what each slide's page model held.
class CSlideRecorder : public IPresentationWriter {
 public:
  bool Init(const std::wstring&, int, const std::wstring& outputPath) override {
    m_strOutput = outputPath;
    return true;
  }
  void SetSlideSize(float, float) override {}
  bool SetFirstPage(nsPDFData::CTextPage&) override { return true; }
  bool WriteSlide(nsPDFData::CTextPage& page, int) override {
    Slide& slide = m_vecSlides.emplace_back();
    std::vector<const nsPDFData::CTextWord*> words;
    for (const nsPDFData::CTextLine& block : nsPDFData::Blocks(page))
      for (const nsPDFData::CTextLine& column : nsPDFData::Columns(block))
        for (const nsPDFData::CTextLine& line : nsPDFData::Lines(column))
          for (const nsPDFData::CTextWord& word : nsPDFData::Words(line)) words.push_back(&word);
    for (const auto* floating : page.m_vecFloatTexts)
      if (floating->m_pLine)
        for (const nsPDFData::CTextWord& word : nsPDFData::Words(*floating->m_pLine)) words.push_back(&word);
    for (const auto* word : words)
      slide.m_vecWords.push_back({platform::WideToUtf8Lossy(word->m_strText), word->m_fX, word->m_fY, word->m_fWidth,
                                  word->m_fHeight, word->m_bRecognized, word->m_fConfidence});
    for (const nsPDFData::CImageObj* image : page.m_lstImages) {
      SlidePicture& picture = slide.m_vecPictures.emplace_back();
      picture.m_fX = image->m_fX;
      picture.m_fY = image->m_fY;
      picture.m_fWidth = image->m_fWidth;
      picture.m_fHeight = image->m_fHeight;
      if (image->m_pData) DecodeJpeg(image->m_pData, size_t(image->m_nDataSize), picture);
    }
    return true;
  }
  bool Finish() override {
    std::ofstream(*platform::ToPath(m_strOutput)) << "slides";
    return true;
  }
  std::wstring GetLastError() const override { return L""; }
  void Abandon() override {}

  std::wstring m_strOutput;
  std::vector<Slide> m_vecSlides;
};

// The darkest grey level and the spread of grey levels inside a rectangle of the picture's
// pixels.
struct Tone {
  int m_nDarkest = 255;
  double m_dSpread = 0;  // standard deviation
};
Tone ToneOf(const SlidePicture& picture, int left, int top, int right, int bottom) {
  Tone tone;
  double sum = 0, squares = 0;
  int count = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, picture.m_nHeight); ++y)
    for (int x = std::max(left, 0); x < std::min(right, picture.m_nWidth); ++x) {
      const uint8_t* p = &picture.m_vecRgb[(size_t(y) * picture.m_nWidth + x) * 3];
      const int grey = (p[0] + p[1] + p[2]) / 3;
      tone.m_nDarkest = std::min(tone.m_nDarkest, grey);
      sum += grey;
      squares += double(grey) * grey;
      ++count;
    }
  if (count > 0) tone.m_dSpread = std::sqrt(std::max(0.0, squares / count - (sum / count) * (sum / count)));
  return tone;
}

class ScannedPageJobs : public ::testing::Test {
 protected:
  int Run(const std::string& input, int kind, int ocrMode, const std::string& languages, CConverter& converter,
          const std::string& output) {
    converter.SetOwner(nullptr, m_dir.Wide(""));
    CConvertJob job;
    job.m_strInputPath = m_dir.Wide(input);
    job.m_strOutputPath = m_dir.Wide(output);
    job.m_vecPages = {1};
    job.m_nKind = kind;
    job.m_nOcrMode = ocrMode;
    job.m_strOcrLanguages = languages;
    return converter.RunJob(job);
  }
  // Converts to slides through a recorder; the recorder, or null when the job failed.
  CSlideRecorder* ToSlides(const std::string& input, int ocrMode, const std::string& languages = "eng") {
    m_pConverter = std::make_unique<CConverter>();
    auto recorder = std::make_unique<CSlideRecorder>();
    CSlideRecorder* pRecorder = recorder.get();
    m_pConverter->SetPresentationWriter(std::move(recorder));
    return Run(input, KIND_POWERPOINT, ocrMode, languages, *m_pConverter, "out.pptx") == CONVERT_DONE ? pRecorder
                                                                                                      : nullptr;
  }

  TempDir m_dir;
  std::unique_ptr<CConverter> m_pConverter;
};

// Two columns of prose: the text file reads the left column to its end, then the right.
TEST_F(ScannedPageJobs, TwoColumnScanReadsInOrderInTheTextFile) {
  fixtures::ScanSpec spec;
  spec.m_vecTexts = fixtures::ColumnText(fixtures::ProseWords(130, 21), 54, 90, 240, "Times-Roman", 11, 15);
  for (const fixtures::TextRun& run :
       fixtures::ColumnText(fixtures::ProseWords(130, 22), 318, 90, 240, "Times-Roman", 11, 15))
    spec.m_vecTexts.push_back(run);
  ASSERT_TRUE(fixtures::WritePdf(m_dir / "columns.pdf", fixtures::OnePage(fixtures::ScannedPage(spec))));

  CConverter converter;
  testing_support::InstallWriters(converter);
  ASSERT_EQ(Run("columns.pdf", KIND_TEXT, OCR_AUTO, "eng", converter, "columns.txt"), CONVERT_DONE)
      << platform::WideToUtf8Lossy(converter.Message());
  EXPECT_TRUE(converter.Message().empty()) << platform::WideToUtf8Lossy(converter.Message());
  std::ifstream in(m_dir / "columns.txt", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  ASSERT_NE(text.find(" Page 1"), std::string::npos);
  const std::vector<std::string> expected = fixtures::WordsOf(spec.m_vecTexts);
  // The header line's words are not the page's: only the text after it counts.
  const std::vector<std::string> got = testing_support::SplitWords(text.substr(text.find("\r\n")));
  const double recall = testing_support::WordRecall(expected, got);
  const double order = testing_support::ReadingOrder(expected, got);
  std::cout << "two-column scan: word recall " << recall << ", reading order " << order << "\n";
  EXPECT_GE(recall, 0.98);
  EXPECT_GE(order, 0.99);
}

// A scan with a photograph onto a slide: the page picture stays (one picture over the whole
// page), the recognised words sit over it as text, their pixels painted over with the
// paper's colour; the photograph is neither painted nor read as text.
TEST_F(ScannedPageJobs, SlideKeepsThePagePictureWithTheWordsPaintedOut) {
  fixtures::ScanSpec spec;
  spec.m_dWidth = 612;
  spec.m_dHeight = 396;
  spec.m_vecTexts = {{54, 60, "Harbour report for the summer season", "Helvetica-Bold", 18}};
  for (const fixtures::TextRun& run :
       fixtures::ColumnText(fixtures::ProseWords(70, 31), 54, 100, 250, "Times-Roman", 12, 16))
    spec.m_vecTexts.push_back(run);
  const fixtures::ScanRect photo{340, 90, 220, 200};
  spec.m_vecPhotos = {photo};
  ASSERT_TRUE(fixtures::WritePdf(m_dir / "photo.pdf", fixtures::OnePage(fixtures::ScannedPage(spec))));

  CSlideRecorder* slides = ToSlides("photo.pdf", OCR_AUTO);
  ASSERT_NE(slides, nullptr) << platform::WideToUtf8Lossy(m_pConverter->Message());
  ASSERT_EQ(slides->m_vecSlides.size(), 1u);
  const Slide& slide = slides->m_vecSlides[0];

  ASSERT_EQ(slide.m_vecPictures.size(), 1u);
  const SlidePicture& page = slide.m_vecPictures[0];
  constexpr float kPixelsPerPoint = 96.0f / 72.0f;
  EXPECT_NEAR(page.m_fX, 0, 1);
  EXPECT_NEAR(page.m_fY, 0, 1);
  EXPECT_NEAR(page.m_fWidth, spec.m_dWidth * kPixelsPerPoint, 2);
  EXPECT_NEAR(page.m_fHeight, spec.m_dHeight * kPixelsPerPoint, 2);
  ASSERT_EQ(page.m_nWidth, static_cast<int>(page.m_fWidth));

  std::string text;
  for (const SlideWord& word : slide.m_vecWords) {
    text += word.m_strText + " ";
    EXPECT_TRUE(word.m_bRecognized) << word.m_strText;
    EXPECT_GE(word.m_fConfidence, ocr::kMinWordConfidence) << word.m_strText;
    // No text box over the photograph: what the recogniser made of it, if anything, was
    // read with too little confidence and stays in the picture.
    EXPECT_FALSE(word.m_fX >= photo.m_dX && word.m_fX + word.m_fWidth <= photo.m_dX + photo.m_dWidth &&
                 word.m_fY >= photo.m_dY && word.m_fY + word.m_fHeight <= photo.m_dY + photo.m_dHeight)
        << word.m_strText;
    // Painted out: inside the word's box (a pixel in from its edges) nothing of its ink is left.
    const Tone inside = ToneOf(page, static_cast<int>(std::ceil(word.m_fX * kPixelsPerPoint)) + 1,
                               static_cast<int>(std::ceil(word.m_fY * kPixelsPerPoint)) + 1,
                               static_cast<int>((word.m_fX + word.m_fWidth) * kPixelsPerPoint) - 1,
                               static_cast<int>((word.m_fY + word.m_fHeight) * kPixelsPerPoint) - 1);
    EXPECT_GE(inside.m_nDarkest, 200) << word.m_strText;
  }
  const double recall =
      testing_support::WordRecall(fixtures::WordsOf(spec.m_vecTexts), testing_support::SplitWords(text));
  std::cout << "scan with a photograph: word recall " << recall << "\n";
  EXPECT_GE(recall, 0.95);
  // The photograph keeps its detail.
  const Tone photoTone =
      ToneOf(page, static_cast<int>(photo.m_dX * kPixelsPerPoint) + 4, static_cast<int>(photo.m_dY * kPixelsPerPoint) + 4,
             static_cast<int>((photo.m_dX + photo.m_dWidth) * kPixelsPerPoint) - 4,
             static_cast<int>((photo.m_dY + photo.m_dHeight) * kPixelsPerPoint) - 4);
  EXPECT_GT(photoTone.m_dSpread, 20.0);
}

// Without recognition, or when it cannot run, the page is the picture it was: no text, the
// ink still in the picture, and a failure is named in the job's message with its page.
TEST_F(ScannedPageJobs, PageWithoutRecognitionStaysAPictureAndAFailureIsTold) {
  fixtures::ScanSpec spec;
  spec.m_dWidth = 300;
  spec.m_dHeight = 100;
  spec.m_vecTexts = {{20, 50, "village harbour morning", "Helvetica", 16}};
  ASSERT_TRUE(fixtures::WritePdf(m_dir / "small.pdf", fixtures::OnePage(fixtures::ScannedPage(spec))));
  struct Case {
    int m_nMode;
    const char* m_pszLanguages;
    const char* m_pszMessage;  // a part of the job's message; empty: no message
  } cases[] = {
      {OCR_OFF, "eng", ""},
      {OCR_AUTO, "eng+xyz", "1 page was kept as a picture without its text: page 1 (the recognition language data "
                            "for \"eng+xyz\" is not installed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pszLanguages);
    CSlideRecorder* slides = ToSlides("small.pdf", c.m_nMode, c.m_pszLanguages);
    ASSERT_NE(slides, nullptr);
    const std::string message = platform::WideToUtf8Lossy(m_pConverter->Message());
    if (*c.m_pszMessage)
      EXPECT_NE(message.find(c.m_pszMessage), std::string::npos) << message;
    else
      EXPECT_EQ(message, "");
    ASSERT_EQ(slides->m_vecSlides.size(), 1u);
    EXPECT_TRUE(slides->m_vecSlides[0].m_vecWords.empty());
    ASSERT_EQ(slides->m_vecSlides[0].m_vecPictures.size(), 1u);
    const SlidePicture& page = slides->m_vecSlides[0].m_vecPictures[0];
    EXPECT_LT(ToneOf(page, 0, 0, page.m_nWidth, page.m_nHeight).m_nDarkest, 100);  // the words' ink
  }
}

}  // namespace
