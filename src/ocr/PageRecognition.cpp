#include "ocr/PageRecognition.h"

#include <new>
#include <vector>

#include "model/TextPage.h"
#include "ocr/Languages.h"
#include "ocr/OcrParameters.h"
#include "ocr/PageScan.h"
#include "ocr/RecognizedText.h"

namespace ocr {

namespace {

bool Aborted(const fz_cookie* cookie) { return cookie && __atomic_load_n(&cookie->abort, __ATOMIC_RELAXED); }

std::string DescribeFailure(int result, const std::string& languages) {
  switch (result) {
    case RECOGNIZE_NO_LANGUAGE:
      return "the recognition language data for \"" + languages + "\" is not installed";
    case RECOGNIZE_CANCELLED:
    case RECOGNIZE_TIMED_OUT:
      return "its text recognition ran out of time";
    default:
      return "its text recognition failed";
  }
}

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

  try {
    CPageRaster raster;
    if (!RenderPageRaster(input.m_pContext, input.m_pList, input.m_bound, input.m_pCookie, raster)) {
      if (Aborted(input.m_pCookie)) return PAGE_NOT_RECOGNIZED;  // the page itself is dropped
      m_strFailure = "it could not be rendered for text recognition";
      return PAGE_RECOGNITION_FAILED;
    }
    const std::string languages = options.m_strOcrLanguages.empty() ? kDefaultLanguages : options.m_strOcrLanguages;
    const CGreyImage image{raster.m_vecGrey.data(), raster.m_nWidth, raster.m_nHeight, raster.m_nWidth,
                           static_cast<int>(raster.m_fScale * 72.0f + 0.5f)};
    std::vector<CRecognizedLine> lines;
    const int result = m_recognizer.Recognize(image, languages, input.m_pCookie ? &input.m_pCookie->abort : nullptr,
                                              kRecognitionMilliseconds, lines);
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
