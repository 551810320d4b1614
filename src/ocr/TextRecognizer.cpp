#include "ocr/TextRecognizer.h"

#include <dlfcn.h>

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <atomic>
#include <cmath>
#include <mutex>

#include "ocr/Languages.h"

namespace ocr {

namespace {

std::atomic<int> g_nInstancesMade{0};

// The recogniser's parallel loops (OpenMP) would each take every core for one page. The
// usual switch, OMP_THREAD_LIMIT=1, is read only once, when the OpenMP runtime loads with
// the recogniser's library at program start, so setting it here would change nothing;
// allowing no active parallel level has the same effect at run time: every parallel
// region then runs on the thread that reaches it. Looked up at run time, so a recogniser
// built without OpenMP needs nothing.
//
// The recogniser's messages (resolution estimates, missing files) would go to the terminal
// of the command-line tool; the results tell what matters. Its message file is one of its
// process-wide parameters, so it is set here once, before any instance runs, and never
// written while another converter's instance reads it.
void PrepareRecognizer() {
  static std::once_flag once;
  std::call_once(once, [] {
    using SetLevels = void (*)(int);
    if (auto set = reinterpret_cast<SetLevels>(::dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"))) set(0);
    tesseract::TessBaseAPI api;
    api.SetVariable("debug_file", "/dev/null");
  });
}

// The monitor's cancel callback: the page guard's abort flag, raised by its watchdog thread.
bool AbortRaised(void* flag, int) { return flag && __atomic_load_n(static_cast<const int*>(flag), __ATOMIC_RELAXED); }

class CPixInkMask : public CInkMask {
 public:
  explicit CPixInkMask(Pix* pix) : m_pPix(pix) {}
  ~CPixInkMask() override { pixDestroy(&m_pPix); }
  CPixInkMask(const CPixInkMask&) = delete;
  CPixInkMask& operator=(const CPixInkMask&) = delete;

  int Width() const override { return static_cast<int>(pixGetWidth(m_pPix)); }
  int Height() const override { return static_cast<int>(pixGetHeight(m_pPix)); }
  bool IsInk(int x, int y) const override {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return false;
    const l_uint32* line = pixGetData(m_pPix) + static_cast<size_t>(y) * pixGetWpl(m_pPix);
    return GET_DATA_BIT(line, x) != 0;
  }

 private:
  Pix* m_pPix;  // 1 bit a pixel, 1 for ink; owned
};

// The text of the iterator's word; empty when it has none.
std::string WordText(const tesseract::ResultIterator& it) {
  std::unique_ptr<char[]> text(it.GetUTF8Text(tesseract::RIL_WORD));
  std::string word = text ? text.get() : "";
  // Words never hold spaces: the page model splits text at them.
  std::erase_if(word, [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; });
  return word;
}

void ReadFont(const tesseract::ResultIterator& it, CRecognizedWord& word) {
  bool bold = false, italic = false, underlined = false, mono = false, serif = false, smallCaps = false;
  int pointSize = 0, fontId = 0;
  if (!it.WordFontAttributes(&bold, &italic, &underlined, &mono, &serif, &smallCaps, &pointSize, &fontId)) return;
  word.m_bFontKnown = true;
  word.m_bSerif = serif;
  word.m_bBold = bold;
  word.m_bItalic = italic;
}

// The baseline's height under the middle of the word's box.
float BaselineUnder(const tesseract::ResultIterator& it, const CRecognizedWord& word) {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!it.Baseline(tesseract::RIL_WORD, &x1, &y1, &x2, &y2)) return static_cast<float>(word.m_nBottom);
  if (x2 == x1) return 0.5f * static_cast<float>(y1 + y2);
  const float middle = 0.5f * static_cast<float>(word.m_nLeft + word.m_nRight);
  return static_cast<float>(y1) + (middle - static_cast<float>(x1)) * static_cast<float>(y2 - y1) /
                                      static_cast<float>(x2 - x1);
}

}  // namespace

class CTextRecognizer::CEngine {
 public:
  CEngine() { g_nInstancesMade.fetch_add(1, std::memory_order_relaxed); }
  ~CEngine() { m_api.End(); }

  // Loads `languages` unless they are the ones loaded. False when they cannot be loaded.
  bool Load(const std::string& languages) {
    if (m_bLoaded && languages == m_strLanguages) return true;
    m_bLoaded = false;
    if (m_api.Init(DataFolder().c_str(), languages.c_str(), tesseract::OEM_LSTM_ONLY) != 0) return false;
    m_api.SetPageSegMode(tesseract::PSM_AUTO);
    m_strLanguages = languages;
    m_bLoaded = true;
    return true;
  }

  // After a failure part-way the instance is loaded afresh on the next page.
  void Forget() {
    m_api.End();
    m_bLoaded = false;
    m_pInk.reset();
  }

  int Run(const CGreyImage& image, const int* abort, int milliseconds, std::vector<CRecognizedLine>& lines) {
    m_pInk.reset();
    m_api.SetImage(image.m_pPixels, image.m_nWidth, image.m_nHeight, 1, image.m_nStride);
    if (image.m_nDpi > 0) m_api.SetSourceResolution(image.m_nDpi);
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = AbortRaised;
    monitor.cancel_this = const_cast<int*>(abort);
    monitor.set_deadline_msecs(milliseconds);
    const int status = m_api.Recognize(&monitor);
    if (abort && __atomic_load_n(abort, __ATOMIC_RELAXED)) return RECOGNIZE_CANCELLED;
    if (monitor.deadline_exceeded()) return RECOGNIZE_TIMED_OUT;
    if (status != 0) return RECOGNIZE_FAILED;
    if (Pix* ink = m_api.GetThresholdedImage()) m_pInk = std::make_unique<CPixInkMask>(ink);
    ReadLines(lines);
    return RECOGNIZE_OK;
  }

  const CInkMask* InkMask() const { return m_pInk.get(); }

 private:
  void ReadLines(std::vector<CRecognizedLine>& lines) {
    std::unique_ptr<tesseract::ResultIterator> it(m_api.GetIterator());
    if (!it) return;
    int paragraph = -1;
    bool lineOpen = false;
    do {
      if (it->IsAtBeginningOf(tesseract::RIL_PARA)) ++paragraph;
      if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) lineOpen = false;
      if (!tesseract::PTIsTextType(it->BlockType())) continue;
      CRecognizedWord word;
      word.m_strText = WordText(*it);
      if (word.m_strText.empty() ||
          !it->BoundingBox(tesseract::RIL_WORD, &word.m_nLeft, &word.m_nTop, &word.m_nRight, &word.m_nBottom))
        continue;
      word.m_fConfidence = it->Confidence(tesseract::RIL_WORD);
      word.m_fBaseline = BaselineUnder(*it, word);
      ReadFont(*it, word);
      if (!lineOpen) {
        CRecognizedLine& line = lines.emplace_back();
        it->RowAttributes(&line.m_fRowHeight, &line.m_fDescenders, &line.m_fAscenders);
        line.m_nParagraph = std::max(paragraph, 0);
        lineOpen = true;
      }
      lines.back().m_vecWords.push_back(std::move(word));
    } while (it->Next(tesseract::RIL_WORD));
  }

  tesseract::TessBaseAPI m_api;
  std::string m_strLanguages;         // the languages loaded
  bool m_bLoaded = false;             // m_api holds m_strLanguages
  std::unique_ptr<CPixInkMask> m_pInk;  // the last page's black-and-white image
};

CTextRecognizer::CTextRecognizer() = default;

CTextRecognizer::~CTextRecognizer() = default;

int CTextRecognizer::Recognize(const CGreyImage& image, const std::string& languages, const int* abort,
                               int milliseconds, std::vector<CRecognizedLine>& lines) {
  lines.clear();
  if (!image.m_pPixels || image.m_nWidth <= 0 || image.m_nHeight <= 0 || image.m_nStride < image.m_nWidth)
    return RECOGNIZE_FAILED;
  if (SplitLanguages(languages).empty()) return RECOGNIZE_NO_LANGUAGE;
  try {
    if (!m_pEngine) {
      PrepareRecognizer();
      m_pEngine = std::make_unique<CEngine>();
    }
    if (!m_pEngine->Load(languages)) return RECOGNIZE_NO_LANGUAGE;
    const int result = m_pEngine->Run(image, abort, milliseconds, lines);
    if (result != RECOGNIZE_OK) lines.clear();
    return result;
  } catch (...) {
    // Out of memory inside the recogniser: its state is unknown, so it is loaded afresh.
    lines.clear();
    if (m_pEngine) m_pEngine->Forget();
    return RECOGNIZE_FAILED;
  }
}

const CInkMask* CTextRecognizer::InkMask() const { return m_pEngine ? m_pEngine->InkMask() : nullptr; }

int CTextRecognizer::InstancesMade() { return g_nInstancesMade.load(std::memory_order_relaxed); }

}  // namespace ocr
