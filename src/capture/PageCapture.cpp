/*
 * Captures one page into a page model: the page is recorded into a display list, played through
 * the text capture device into spans, assembled into words and lines, optionally joined by
 * recognised words, regrouped by the caller's layout analysis, and optionally given graphics.
 * LoadPage clears the previous page's warning and recognition failure first, and reports a page
 * that lost text or graphics as a warning while still returning it. The glyph-name state persists
 * across pages until BeginDocument resets it, and the recogniser, once made, serves every later
 * page.
 */
#include "capture/PageCapture.h"

#include <mupdf/fitz.h>

#include "capture/graphics/GraphicsPass.h"
#include "capture/text/FontMap.h"
#include "capture/text/LineAssembly.h"
#include "capture/text/SpanPage.h"
#include "model/TextPage.h"
#include "ocr/PageRecognition.h"
#include "pdf/MuInterface.h"

namespace {

// Engine frame: plays the list through the text capture device. Errors inside the play
// are absorbed: whatever was captured before them stays. False when text was lost.
bool PlayText(fz_context* ctx, fz_display_list* list, capture::StyleSheet& sheet, capture::SpanPage& spans,
              capture::GlyphNameState& glyphNames, const capture::CStatedWidths& widths, fz_cookie* cookie) {
  fz_device* dev = capture::NewTextCaptureDevice(ctx, sheet, spans, glyphNames, widths);
  if (!dev) return false;
  bool complete = false;
  // Keeps the flag's value intact when an error jumps into fz_catch.
  fz_var(complete);
  fz_try(ctx) {
    fz_run_display_list(ctx, list, dev, fz_identity, fz_infinite_rect, cookie);
    fz_close_device(ctx, dev);
    // The text is whole only when the play raised no error and the device itself recorded no
    // failure.
    complete = !capture::TextCaptureFailed(dev);
  }
  // The device is dropped whether the play succeeded or not.
  fz_always(ctx) { fz_drop_device(ctx, dev); }
  fz_catch(ctx) { complete = false; }
  return complete;
}

// What a page lost, for the user: "its text", "its graphics" or both.
std::string LostParts(bool textComplete, bool graphicsComplete) {
  if (textComplete && graphicsComplete) return {};
  if (!textComplete && !graphicsComplete) return "its text and graphics";
  return textComplete ? "its graphics" : "its text";
}

// The non-space characters of the page's text layer, for the choice of scanned pages.
int CountTextCharacters(const capture::SpanPage& spans) {
  int count = 0;
  for (const auto& block : spans.m_vecBlocks)
    for (const auto& line : block.m_vecLines)
      for (const auto& span : line.m_vecSpans)
        for (const auto& c : span.m_vecChars) count += c.m_nUnicode != 0x20 ? 1 : 0;
  return count;
}

}  // namespace

CPageCapture::CPageCapture(CMuInterface& document) : CPageCapture(document, std::make_unique<CFontMap>()) {}

CPageCapture::CPageCapture(CMuInterface& document, std::unique_ptr<CFontMap> fontMap)
    : m_document(document), m_pFontMap(std::move(fontMap)) {}

CPageCapture::~CPageCapture() = default;

void CPageCapture::BeginDocument() { m_glyphNames = capture::GlyphNameState{}; }

nsPDFData::CTextPage* CPageCapture::LoadPage(int n, const CCaptureOptions& options) {
  m_strWarning.clear();
  m_strRecognitionFailure.clear();
  // The model is replaced before recording, and dropped on each failure below, so no half-built
  // page is left behind.
  nsPDFData::CTextPage* page = m_document.ReplacePageModel();
  CMuInterface::CPageRecording recording;
  if (!m_document.BeginPage(n, recording)) {
    m_document.DropPageModel();
    return nullptr;
  }
  const fz_rect bound = recording.m_bound;
  page->m_fX = bound.x0;
  page->m_fY = bound.y0;
  page->m_fWidth = bound.x1 - bound.x0;
  page->m_fHeight = bound.y1 - bound.y0;

  fz_context* ctx = m_document.Context();
  capture::StyleSheet sheet;
  capture::SpanPage spans;
  spans.m_mediaBox = capture::Rect{bound.x0, bound.y0, bound.x1, bound.y1};
  capture::CStatedWidths widths;
  widths.Load(ctx, recording.m_pPage);
  const bool textComplete =
      PlayText(ctx, recording.m_pList, sheet, spans, m_glyphNames, widths, recording.m_pCookie);
  bool graphicsComplete = true;
  // A page the document reports as tripped gets no lines, recognition, layout or graphics; EndPage
  // then decides whether it is returned.
  if (!m_document.PageTripped()) {
    capture::AssembleLines(*page, spans, m_pFontMap.get());
    // Recognised words join the page before the layout analysis, which lays them out as
    // any captured words.
    if (options.m_nOcrMode != OCR_OFF) {
      if (!m_pRecognizer) m_pRecognizer = std::make_unique<ocr::CPageRecognizer>();
      const ocr::CRecognitionInput input{ctx, recording.m_pList, bound, recording.m_pCookie,
                                         CountTextCharacters(spans), spans.m_nNextOrder};
      if (m_pRecognizer->RecognizePage(input, options, *page) == ocr::PAGE_RECOGNITION_FAILED)
        m_strRecognitionFailure = "page " + std::to_string(n) + " (" + m_pRecognizer->FailureReason() + ")";
    }
    if (options.m_fnAnalyzeLayout) options.m_fnAnalyzeLayout(*page);
    // From here the width and height hold the bound's far edges, x1 and y1, rather than its
    // extent.
    page->m_fWidth = bound.x1;
    page->m_fHeight = bound.y1;
    if (options.m_bRecordGraphics)
      graphicsComplete = capture::RunGraphicsPass(ctx, recording.m_pList, bound, recording.m_pPage, *page,
                                                  options.m_bExportPictures, recording.m_pCookie);
  }
  // The styles are released before EndPage, on either outcome.
  sheet.Release(ctx);
  if (!m_document.EndPage(n, recording)) {
    m_document.DropPageModel();
    return nullptr;
  }
  const std::string lost = LostParts(textComplete, graphicsComplete);
  // Example: a page 4 missing its graphics warns "page 4 lost part of its graphics".
  if (!lost.empty()) m_strWarning = "page " + std::to_string(n) + " lost part of " + lost;
  return page;
}
