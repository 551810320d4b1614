#include "ocr/PageRecognition.h"

#include <algorithm>
#include <new>
#include <vector>

#include "model/TextPage.h"
#include "ocr/Languages.h"
#include "ocr/OcrParameters.h"
#include "ocr/PageScan.h"
#include "ocr/RecognizedText.h"
#include "pdf/PageGuard.h"

namespace ocr {

namespace {

bool Aborted(const fz_cookie* cookie) { return cookie && __atomic_load_n(&cookie->abort, __ATOMIC_RELAXED); }

std::string DescribeFailure(int result, const std::string& languages) {
  switch (result) {
    case RECOGNIZE_NO_LANGUAGE:
      return "the recognition language data for \"" + languages + "\" could not be loaded";
    case RECOGNIZE_CANCELLED:
    case RECOGNIZE_TIMED_OUT:
      return "its text recognition ran out of time";
    default:
      return "its text recognition failed";
  }
}

// The time recognition may take: its own bound, cut to a share of what the page guard
// leaves the page. -1 when that is too little to try.
int RecognitionBudget() {
  const int left = CPageGuard::RemainingMilliseconds();
  if (left < 0) return kRecognitionMilliseconds;
  const int share = static_cast<int>(left * kRecognitionShareOfPageTime);
  return share < kMinRecognitionMilliseconds ? -1 : std::min(kRecognitionMilliseconds, share);
}

// The work memory of recognising a page, reserved under the page guard's ceiling for as
// long as the object lives: the recogniser's memory is its own, not the engine's.
class CWorkMemory {
 public:
  explicit CWorkMemory(fz_rect bound) {
    const float scale = RecognitionScale(bound);
    const double pixels = std::max(0.0, double(bound.x1 - bound.x0) * scale) *
                          std::max(0.0, double(bound.y1 - bound.y0) * scale);
    m_nBytes = static_cast<size_t>(pixels * double(4 + kRecognizerBytesPerPixel));
    m_bReserved = CPageGuard::ReserveWorkMemory(m_nBytes);
  }
  ~CWorkMemory() {
    if (m_bReserved) CPageGuard::ReleaseWorkMemory(m_nBytes);
  }
  CWorkMemory(const CWorkMemory&) = delete;
  CWorkMemory& operator=(const CWorkMemory&) = delete;

  bool Reserved() const { return m_bReserved; }

 private:
  size_t m_nBytes = 0;
  bool m_bReserved = false;
};

}  // namespace

int CPageRecognizer::RecognizePage(const CRecognitionInput& input, const CCaptureOptions& options,
                                   nsPDFData::CTextPage& page) {
  m_strFailure.clear();
  if (options.m_nOcrMode != OCR_AUTO && options.m_nOcrMode != OCR_ON) return PAGE_NOT_RECOGNIZED;
  if (Aborted(input.m_pCookie)) return PAGE_NOT_RECOGNIZED;
  // A page with its own text is only measured when it has a few characters at most.
  CPageContent content;
  if (options.m_nOcrMode == OCR_AUTO && input.m_nTextCharacters < kFewTextCharacters)
    content = ProbePage(input.m_pContext, input.m_pList, input.m_bound, input.m_pCookie);
  if (!NeedsRecognition(options.m_nOcrMode, input.m_nTextCharacters, content)) return PAGE_NOT_RECOGNIZED;

  // A language that is not installed fails every page alike: told before any rendering.
  const std::string languages = options.m_strOcrLanguages.empty() ? kDefaultLanguages : options.m_strOcrLanguages;
  if (!MissingLanguages(languages).empty()) {
    m_strFailure = "the recognition language data for \"" + languages + "\" is not installed";
    return PAGE_RECOGNITION_FAILED;
  }
  const int budget = RecognitionBudget();
  if (budget < 0) {
    m_strFailure = DescribeFailure(RECOGNIZE_TIMED_OUT, "");
    return PAGE_RECOGNITION_FAILED;
  }
  const CWorkMemory memory(input.m_bound);
  if (!memory.Reserved()) {
    m_strFailure = "its text recognition would pass the memory limit";
    return PAGE_RECOGNITION_FAILED;
  }
  try {
    CPageRaster raster;
    if (!RenderPageRaster(input.m_pContext, input.m_pList, input.m_bound, input.m_pCookie, raster)) {
      if (Aborted(input.m_pCookie)) return PAGE_NOT_RECOGNIZED;  // the page itself is dropped
      m_strFailure = "it could not be rendered for text recognition";
      return PAGE_RECOGNITION_FAILED;
    }
    const CGreyImage image{raster.m_vecGrey.data(), raster.m_nWidth, raster.m_nHeight, raster.m_nWidth,
                           static_cast<int>(raster.m_fScale * 72.0f + 0.5f)};
    std::vector<CRecognizedLine> lines;
    const int result = m_recognizer.Recognize(image, languages, input.m_pCookie ? &input.m_pCookie->abort : nullptr,
                                              budget, lines);
    if (result != RECOGNIZE_OK) {
      m_strFailure = DescribeFailure(result, languages);
      return PAGE_RECOGNITION_FAILED;
    }
    // The grey copy goes before the words are built: only the colour raster is read now.
    std::vector<uint8_t>().swap(raster.m_vecGrey);
    if (options.m_nOcrMode == OCR_ON) DropTextLayer(page);
    AppendRecognizedText(page, lines, raster, m_recognizer.InkMask(), input.m_nFirstOrder,
                         options.m_nOcrMode == OCR_AUTO);
    return PAGE_RECOGNIZED;
  } catch (const std::bad_alloc&) {
    m_strFailure = "its text recognition ran out of memory";
    return PAGE_RECOGNITION_FAILED;
  }
}

}  // namespace ocr
