#pragma once
// CTextRecognizer: one instance of the recogniser (Tesseract), made on first use and kept
// for every page after it, across documents; it is loaded again only when another choice
// of languages comes. One thread at a time uses an instance; several instances run in
// parallel on their own threads. The recogniser's own worker threads stay off: a
// conversion takes one core, and several conversions run side by side instead.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ocr {

// A greyscale raster the recogniser reads: one byte a pixel, rows top-down.
struct CGreyImage {
  const uint8_t* m_pPixels = nullptr;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nStride = 0;  // bytes from one row to the next
  int m_nDpi = 0;     // resolution, for the recogniser's size estimates
};

// One word as the recogniser read it. Boxes and lengths in raster pixels, y down.
struct CRecognizedWord {
  std::string m_strText;     // UTF-8, never empty
  int m_nLeft = 0, m_nTop = 0, m_nRight = 0, m_nBottom = 0;  // the box of its ink
  float m_fBaseline = 0;     // y of its baseline under the middle of the word
  float m_fConfidence = 0;   // 0..100
  bool m_bFontKnown = false;  // the recogniser told the font's kind (its legacy engine only)
  bool m_bSerif = false;     // meaningful with m_bFontKnown
  bool m_bBold = false;
  bool m_bItalic = false;
};

// One text line, its words left to right.
struct CRecognizedLine {
  std::vector<CRecognizedWord> m_vecWords;
  float m_fRowHeight = 0;    // from the bottom of descenders to the top of ascenders
  float m_fDescenders = 0;   // below the baseline, negative
  float m_fAscenders = 0;    // above the x-height
  int m_nParagraph = 0;      // the page-wide number of the paragraph holding the line
};

// A view of the recogniser's black-and-white image of the last page: what it took for ink.
class CInkMask {
 public:
  virtual ~CInkMask() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Whether pixel (x, y) is ink; false outside the image.
  virtual bool IsInk(int x, int y) const = 0;
};

// Results of Recognize.
enum ERecognizeResult : int {
  RECOGNIZE_OK = 0,
  RECOGNIZE_NO_LANGUAGE = -1,  // the language data cannot be loaded (not installed, damaged)
  RECOGNIZE_CANCELLED = -2,    // the abort flag was raised (the page's time is up)
  RECOGNIZE_TIMED_OUT = -3,    // recognition ran past its own time
  RECOGNIZE_FAILED = -4,       // the recogniser failed or ran out of memory
};

class CTextRecognizer {
 public:
  CTextRecognizer();
  ~CTextRecognizer();
  CTextRecognizer(const CTextRecognizer&) = delete;
  CTextRecognizer& operator=(const CTextRecognizer&) = delete;

  // Recognises `image` in `languages` ("eng+deu") into `lines` in reading order. Stops
  // early, with RECOGNIZE_CANCELLED, once `abort` (may be null; written by another thread)
  // is non-zero, and with RECOGNIZE_TIMED_OUT after `milliseconds` (0: no limit). Returns
  // an ERecognizeResult; `lines` is empty unless RECOGNIZE_OK. Never throws.
  int Recognize(const CGreyImage& image, const std::string& languages, const int* abort, int milliseconds,
                std::vector<CRecognizedLine>& lines);

  // The recogniser's black-and-white image of the last page recognised, or null when none
  // is left (a failed run). Valid until the next Recognize.
  const CInkMask* InkMask() const;

  // The number of recogniser instances made in this process, for the tests.
  static int InstancesMade();

 private:
  class CEngine;
  std::unique_ptr<CEngine> m_pEngine;  // made by the first Recognize
};

}  // namespace ocr
