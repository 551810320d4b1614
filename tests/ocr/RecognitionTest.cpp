// Text recognition of recorded pages: the scanned-page fixtures (whose words are known)
// recognised into the page model, the choice of pages, the bounds a page's recognition
// keeps, and the languages. Each fixture page is recognised once for the whole suite: the
// recogniser takes seconds a page, and much longer under the sanitizers.

#include "ocr/PageRecognition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

#include "ScannedPage.h"
#include "TestSupport.h"
#include "model/LayoutTree.h"
#include "model/TextPage.h"
#include "ocr/Languages.h"
#include "ocr/OcrParameters.h"
#include "ocr/PageScan.h"
#include "ocr/TextRecognizer.h"
#include "pdf/MuInterface.h"
#include "platform/Strings.h"
#include "support/WordScore.h"

namespace {

using testing_support::TempDir;

// What recognition made of page 1 of a file.
struct PageResult {
  int m_nOutcome = -1;
  std::string m_strFailure;
  std::vector<std::string> m_vecWords;  // recognised words in their order
  std::vector<double> m_vecSizes;       // their font sizes, points
  float m_fMinConfidence = 100;
  bool m_bAllFlagged = true;            // every word is flagged as recognised
  bool m_bPageEnded = false;            // the page guard did not trip
};

CCaptureOptions Options(int mode, const std::string& languages = "eng") {
  CCaptureOptions options;
  options.m_nOcrMode = mode;
  options.m_strOcrLanguages = languages;
  return options;
}

// Records page 1 of `path` under the page guard (with `pageMilliseconds` and `memoryBytes`
// when not 0) and runs `recognizer` over it with `textCharacters` of text layer.
PageResult RecognizeFirstPage(ocr::CPageRecognizer& recognizer, const std::wstring& path,
                              const CCaptureOptions& options, int pageMilliseconds = 0, size_t memoryBytes = 0) {
  PageResult result;
  CMuInterface doc;
  doc.SetPageLimits(pageMilliseconds, memoryBytes);
  if (doc.OpenDocument(path, "", "") < 1) return result;
  nsPDFData::CTextPage* page = doc.ReplacePageModel();
  CMuInterface::CPageRecording recording;
  if (!doc.BeginPage(1, recording)) return result;
  const ocr::CRecognitionInput input{doc.Context(), recording.m_pList, recording.m_bound, recording.m_pCookie, 0, 0};
  result.m_nOutcome = recognizer.RecognizePage(input, options, *page);
  result.m_strFailure = recognizer.FailureReason();
  std::vector<const nsPDFData::CTextWord*> words;
  for (const nsPDFData::CTextLine& block : nsPDFData::Blocks(*page))
    for (const nsPDFData::CTextLine& column : nsPDFData::Columns(block))
      for (const nsPDFData::CTextLine& line : nsPDFData::Lines(column))
        for (const nsPDFData::CTextWord& word : nsPDFData::Words(line)) words.push_back(&word);
  std::stable_sort(words.begin(), words.end(), [](auto* a, auto* b) { return a->m_nOrder < b->m_nOrder; });
  for (const nsPDFData::CTextWord* word : words) {
    for (const std::string& clean : testing_support::SplitWords(platform::WideToUtf8Lossy(word->m_strText)))
      result.m_vecWords.push_back(clean);
    result.m_vecSizes.push_back(word->m_dFontSize);
    result.m_fMinConfidence = std::min(result.m_fMinConfidence, word->m_fConfidence);
    result.m_bAllFlagged = result.m_bAllFlagged && word->m_bRecognized;
  }
  result.m_bPageEnded = doc.EndPage(1, recording);
  return result;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// A letter page of prose in one column of 12-point Times, 300 dpi grey.
fixtures::ScanSpec ProsePage(unsigned seed) {
  fixtures::ScanSpec spec;
  spec.m_vecTexts = fixtures::ColumnText(fixtures::ProseWords(260, seed), 72, 96, 468, "Times-Roman", 12, 17);
  spec.m_nSeed = seed;
  return spec;
}

class ScannedPageRecognition : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new TempDir;
    fixtures::ScanSpec clean = ProsePage(11);
    fixtures::ScanSpec noisy = ProsePage(12);
    noisy.m_dNoise = 24;
    noisy.m_dSpeckle = 0.002;
    noisy.m_dSkewDegrees = 1.0;
    s_cleanWords = new std::vector<std::string>(fixtures::WordsOf(clean.m_vecTexts));
    s_noisyWords = new std::vector<std::string>(fixtures::WordsOf(noisy.m_vecTexts));
    ASSERT_TRUE(fixtures::WritePdf(*s_dir / "clean.pdf", fixtures::OnePage(fixtures::ScannedPage(clean))));
    ASSERT_TRUE(fixtures::WritePdf(*s_dir / "noisy.pdf", fixtures::OnePage(fixtures::ScannedPage(noisy))));

    // One recogniser for both pages, as one converter recognises every page of its jobs.
    s_recognizer = new ocr::CPageRecognizer;
    const int instancesBefore = ocr::CTextRecognizer::InstancesMade();
    s_clean = new PageResult(RecognizeFirstPage(*s_recognizer, s_dir->Wide("clean.pdf"), Options(OCR_AUTO)));
    s_noisy = new PageResult(RecognizeFirstPage(*s_recognizer, s_dir->Wide("noisy.pdf"), Options(OCR_AUTO)));
    s_nInstances = ocr::CTextRecognizer::InstancesMade() - instancesBefore;
  }
  static void TearDownTestSuite() {
    delete s_clean;
    delete s_noisy;
    delete s_cleanWords;
    delete s_noisyWords;
    delete s_recognizer;
    delete s_dir;
  }

  static TempDir* s_dir;
  static ocr::CPageRecognizer* s_recognizer;
  static std::vector<std::string>* s_cleanWords;
  static std::vector<std::string>* s_noisyWords;
  static PageResult* s_clean;
  static PageResult* s_noisy;
  static int s_nInstances;
};

TempDir* ScannedPageRecognition::s_dir = nullptr;
ocr::CPageRecognizer* ScannedPageRecognition::s_recognizer = nullptr;
std::vector<std::string>* ScannedPageRecognition::s_cleanWords = nullptr;
std::vector<std::string>* ScannedPageRecognition::s_noisyWords = nullptr;
PageResult* ScannedPageRecognition::s_clean = nullptr;
PageResult* ScannedPageRecognition::s_noisy = nullptr;
int ScannedPageRecognition::s_nInstances = 0;

TEST_F(ScannedPageRecognition, CleanScanGivesItsWordsInOrderAtTheirSize) {
  ASSERT_EQ(s_clean->m_nOutcome, ocr::PAGE_RECOGNIZED) << s_clean->m_strFailure;
  EXPECT_TRUE(s_clean->m_bPageEnded);
  const double recall = testing_support::WordRecall(*s_cleanWords, s_clean->m_vecWords);
  std::cout << "clean scan: word recall " << recall << " of " << s_cleanWords->size() << " words\n";
  EXPECT_GE(recall, 0.98);
  EXPECT_GE(testing_support::ReadingOrder(*s_cleanWords, s_clean->m_vecWords), 0.99);
  // The words are the page's own words in points: 12-point type reads as about 12 points.
  EXPECT_NEAR(Median(s_clean->m_vecSizes), 12.0, 1.0);
  EXPECT_TRUE(s_clean->m_bAllFlagged);
  EXPECT_GE(s_clean->m_fMinConfidence, ocr::kMinWordConfidence);
}

TEST_F(ScannedPageRecognition, NoisySkewedScanKeepsMostOfItsWords) {
  ASSERT_EQ(s_noisy->m_nOutcome, ocr::PAGE_RECOGNIZED) << s_noisy->m_strFailure;
  const double recall = testing_support::WordRecall(*s_noisyWords, s_noisy->m_vecWords);
  std::cout << "noisy scan (1 degree, noise, speckles): word recall " << recall << "\n";
  EXPECT_GE(recall, 0.95);
  EXPECT_GE(s_noisy->m_fMinConfidence, ocr::kMinWordConfidence);
}

TEST_F(ScannedPageRecognition, OneRecognizerInstanceServesEveryPage) { EXPECT_EQ(s_nInstances, 1); }

// Failures leave the page as it was (no words: it stays a picture), say why, and keep the
// page itself: the guard does not trip.
TEST_F(ScannedPageRecognition, RecognitionThatCannotRunLeavesThePageAndSaysWhy) {
  struct Case {
    const char* m_pszName;
    CCaptureOptions m_options;
    int m_nPageMilliseconds;
    size_t m_nMemoryBytes;
    const char* m_pszReason;
  } cases[] = {
      {"language not installed", Options(OCR_AUTO, "eng+xyz"), 0, 0, "\"eng+xyz\" is not installed"},
      // Less time left than recognition needs: not tried, so the page keeps its time.
      {"page time nearly used", Options(OCR_AUTO), 600, 0, "ran out of time"},
      // A letter page at 300 dpi needs more than 64 MiB of work memory.
      {"memory limit", Options(OCR_ON), 0, size_t{64} << 20, "memory limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    ocr::CPageRecognizer recognizer;
    const PageResult result =
        RecognizeFirstPage(recognizer, s_dir->Wide("clean.pdf"), c.m_options, c.m_nPageMilliseconds, c.m_nMemoryBytes);
    EXPECT_EQ(result.m_nOutcome, ocr::PAGE_RECOGNITION_FAILED);
    EXPECT_NE(result.m_strFailure.find(c.m_pszReason), std::string::npos) << result.m_strFailure;
    EXPECT_TRUE(result.m_vecWords.empty());
    EXPECT_TRUE(result.m_bPageEnded);
  }
}

TEST_F(ScannedPageRecognition, OffAndPagesWithTextAreNotRecognized) {
  ocr::CPageRecognizer recognizer;
  EXPECT_EQ(RecognizeFirstPage(recognizer, s_dir->Wide("clean.pdf"), Options(OCR_OFF)).m_nOutcome,
            ocr::PAGE_NOT_RECOGNIZED);
  fixtures::PageSpec text;
  text.m_vecTexts = {{72, 72, "A page with a text layer of its own"}};
  ASSERT_TRUE(fixtures::WritePdf(*s_dir / "text.pdf", fixtures::OnePage(text)));
  CMuInterface doc;
  ASSERT_EQ(doc.OpenDocument(s_dir->Wide("text.pdf"), "", ""), 1);
  nsPDFData::CTextPage* page = doc.ReplacePageModel();
  CMuInterface::CPageRecording recording;
  ASSERT_TRUE(doc.BeginPage(1, recording));
  const ocr::CRecognitionInput input{doc.Context(), recording.m_pList, recording.m_bound, recording.m_pCookie, 27, 0};
  EXPECT_EQ(recognizer.RecognizePage(input, Options(OCR_AUTO), *page), ocr::PAGE_NOT_RECOGNIZED);
  EXPECT_TRUE(doc.EndPage(1, recording));
  EXPECT_EQ(ocr::CTextRecognizer::InstancesMade(), s_nInstances);
}

// The recogniser stops at the abort flag the page guard raises, and the instance reads
// the next page as if nothing had happened.
TEST(TextRecognizer, StopsAtTheAbortFlagAndStaysUsable) {
  fixtures::ScanSpec spec;
  spec.m_dWidth = 300;
  spec.m_dHeight = 60;
  spec.m_vecTexts = {{20, 36, "village harbour morning", "Helvetica", 16}};
  fixtures::ScanRaster raster;
  ASSERT_TRUE(fixtures::RenderScan(spec, raster));
  ASSERT_EQ(raster.m_nComponents, 1);
  const ocr::CGreyImage image{reinterpret_cast<const uint8_t*>(raster.m_strPixels.data()), raster.m_nWidth,
                              raster.m_nHeight, raster.m_nWidth, 300};
  ocr::CTextRecognizer recognizer;
  std::vector<ocr::CRecognizedLine> lines;
  const int raised = 1;
  EXPECT_EQ(recognizer.Recognize(image, "eng", &raised, 0, lines), ocr::RECOGNIZE_CANCELLED);
  EXPECT_TRUE(lines.empty());
  const int lowered = 0;
  ASSERT_EQ(recognizer.Recognize(image, "eng", &lowered, 0, lines), ocr::RECOGNIZE_OK);
  std::string text;
  for (const auto& line : lines)
    for (const auto& word : line.m_vecWords) text += word.m_strText + " ";
  EXPECT_EQ(testing_support::SplitWords(text), (std::vector<std::string>{"village", "harbour", "morning"}));
  EXPECT_EQ(recognizer.Recognize(image, "xyz", &lowered, 0, lines), ocr::RECOGNIZE_NO_LANGUAGE);
}

// Which pages auto recognises: none with text of its own, any that draws something without
// text, and a page with a few characters over a picture covering most of it.
TEST(PageScan, AutoRecognizesOnlyPagesWithoutTextOfTheirOwn) {
  struct Case {
    int m_nMode;
    int m_nCharacters;
    ocr::CPageContent m_content;
    bool m_bRecognized;
  } cases[] = {
      {OCR_OFF, 0, {true, 1.0}, false},
      {OCR_ON, 500, {true, 0.0}, true},
      {OCR_AUTO, 0, {true, 1.0}, true},      // a scan
      {OCR_AUTO, 0, {true, 0.0}, true},      // text drawn as outlines
      {OCR_AUTO, 0, {false, 0.0}, false},    // an empty page
      {OCR_AUTO, 3, {true, 0.9}, true},      // a page number over a scan
      {OCR_AUTO, 3, {true, 0.2}, false},     // a page number beside a small picture
      {OCR_AUTO, ocr::kFewTextCharacters, {true, 1.0}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ocr::NeedsRecognition(c.m_nMode, c.m_nCharacters, c.m_content), c.m_bRecognized)
        << "mode " << c.m_nMode << ", " << c.m_nCharacters << " characters, cover " << c.m_content.m_dPictureCover;
}

// The environment variable for the length of a test, restored afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_strName(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_old)
      ::setenv(m_strName.c_str(), m_old->c_str(), 1);
    else
      ::unsetenv(m_strName.c_str());
  }

 private:
  std::string m_strName;
  std::optional<std::string> m_old;
};

TEST(Languages, ChoicesAreCheckedAgainstTheInstalledData) {
  TempDir dir;
  for (const char* name : {"deu.traineddata", "chi_sim.traineddata", "osd.traineddata", "equ.traineddata",
                           "notes.txt"})
    std::ofstream(dir / name) << "x";
  std::filesystem::create_directory(dir / "fra.traineddata");  // a folder is no language
  const ScopedEnv prefix("TESSDATA_PREFIX", (dir / "").string());

  EXPECT_EQ(ocr::InstalledLanguages(), (std::vector<std::string>{"chi_sim", "deu"}));
  struct Case {
    const char* m_pszChoice;
    std::vector<std::string> m_vecSplit;
    std::vector<std::string> m_vecMissing;
  } cases[] = {
      {"deu", {"deu"}, {}},
      {"deu+chi_sim", {"deu", "chi_sim"}, {}},
      {"eng+deu+fra", {"eng", "deu", "fra"}, {"eng", "fra"}},
      {"osd", {"osd"}, {"osd"}},
      {"", {}, {""}},
      {"deu+", {}, {"deu+"}},
      {"deu eng", {}, {"deu eng"}},
      {"../deu", {}, {"../deu"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ocr::SplitLanguages(c.m_pszChoice), c.m_vecSplit) << c.m_pszChoice;
    EXPECT_EQ(ocr::MissingLanguages(c.m_pszChoice), c.m_vecMissing) << c.m_pszChoice;
  }
}

}  // namespace
