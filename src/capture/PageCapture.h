#pragma once
// CPageCapture: the page capture pipeline over one document interface. Each page is
// recorded once into a display list; the text capture device plays it into words and
// lines, text recognition (when asked for) reads the words of a scanned page from its
// pixels, the layout analysis the job asked for regroups them, and (when asked for) the
// graphics pass adds paths, pictures and links.

#include <memory>
#include <string>

#include "capture/text/TextCaptureDevice.h"
#include "model/CaptureOptions.h"

class CFontMap;
class CMuInterface;

namespace ocr {
class CPageRecognizer;
}

namespace nsPDFData {
class CTextPage;
}

class CPageCapture {
 public:
  // Captures the pages of `document`, which must outlive it, naming the output fonts with
  // `fontMap` (with the installed families when not given).
  explicit CPageCapture(CMuInterface& document);
  CPageCapture(CMuInterface& document, std::unique_ptr<CFontMap> fontMap);
  ~CPageCapture();
  CPageCapture(const CPageCapture&) = delete;
  CPageCapture& operator=(const CPageCapture&) = delete;

  // Forgets what the capture learnt of the previous document; call after each open.
  void BeginDocument();

  // Captures page `n` (1-based) into a new page model owned by the document interface,
  // valid until the next LoadPage or its CloseDocument. Null (reason in the document
  // interface's GetLastError) when the page cannot be loaded or recorded, or runs out of
  // time or memory.
  nsPDFData::CTextPage* LoadPage(int n, const CCaptureOptions& options);

  // What the last page loaded lost to a drawing call that failed part-way ("page 3 lost
  // part of its text"); empty when it was read whole. The page keeps what was captured.
  const std::string& GetLastWarning() const { return m_strWarning; }

  // Which page the last page loaded is and why its text could not be recognised ("page 3
  // (its text recognition ran out of time)"); empty when it was recognised or needed no
  // recognition. The page keeps its picture and whatever text it had.
  const std::string& GetRecognitionFailure() const { return m_strRecognitionFailure; }

  const CFontMap& FontMap() const { return *m_pFontMap; }

 private:
  CMuInterface& m_document;               // the open document
  std::unique_ptr<CFontMap> m_pFontMap;   // output font names
  capture::GlyphNameState m_glyphNames;   // glyph-name numbering, decided once per document
  std::string m_strWarning;               // what the last page lost; empty when nothing
  std::unique_ptr<ocr::CPageRecognizer> m_pRecognizer;  // text recognition; made for the first page that asks
  std::string m_strRecognitionFailure;    // why the last page's recognition failed; empty when it did not
};
