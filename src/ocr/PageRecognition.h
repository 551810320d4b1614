#pragma once
// CPageRecognizer: text recognition of one recorded page for the page capture. It decides
// whether the page is a scanned page, renders it for the recogniser, recognises it and
// adds the words read with good confidence to the page model before the layout analysis
// runs, so that they are laid out and written as any page's words. One per converter:
// the recogniser in it is made on the first page that needs it and kept.

#include <mupdf/fitz.h>

#include <cstdint>
#include <string>

#include "model/CaptureOptions.h"
#include "ocr/TextRecognizer.h"

namespace nsPDFData {
class CTextPage;
}

namespace ocr {

// The recorded page, as the capture holds it between BeginPage and EndPage.
struct CRecognitionInput {
  fz_context* m_pContext = nullptr;
  fz_display_list* m_pList = nullptr;
  fz_rect m_bound{};                // the page's displayed box, points
  fz_cookie* m_pCookie = nullptr;   // the page guard's cookie; its abort flag stops recognition
  int m_nTextCharacters = 0;        // non-space characters of the page's text layer
  int32_t m_nFirstOrder = 0;        // the order the first recognised word takes
};

enum ERecognitionOutcome : int {
  PAGE_NOT_RECOGNIZED = 0,       // recognition is off or the page has text of its own
  PAGE_RECOGNIZED = 1,           // the page's recognised words are in the model
  PAGE_RECOGNITION_FAILED = 2,   // the page keeps its picture only; FailureReason tells why
};

class CPageRecognizer {
 public:
  CPageRecognizer() = default;
  CPageRecognizer(const CPageRecognizer&) = delete;
  CPageRecognizer& operator=(const CPageRecognizer&) = delete;

  // Recognises the page when `options` ask for it (m_nOcrMode, m_strOcrLanguages) and adds
  // its words to `page`. With OCR_ON the recognised words take the place of the page's
  // text layer; with OCR_AUTO they are added to it. Returns an ERecognitionOutcome; on a
  // failure `page` is left as it was. Never throws.
  int RecognizePage(const CRecognitionInput& input, const CCaptureOptions& options, nsPDFData::CTextPage& page);

  // Why the last page could not be recognised ("recognition ran out of time"); empty
  // after a page that was recognised or not tried.
  const std::string& FailureReason() const { return m_strFailure; }

 private:
  CTextRecognizer m_recognizer;  // the recogniser, kept across pages and documents
  std::string m_strFailure;
};

}  // namespace ocr
