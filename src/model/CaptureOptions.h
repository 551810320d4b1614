#pragma once
// What the page capture makes of a page. The job's output kind decides it (the driver
// translates kinds into these options); the capture itself knows no output kinds.

#include <functional>
#include <string>

namespace nsPDFData {
class CTextPage;
}

// Which pages text recognition reads from their pixels.
enum EOcrMode : int {
  OCR_OFF = 0,   // none: scanned pages stay pictures
  OCR_AUTO = 1,  // pages without text of their own (an empty text layer, or a few characters over a scan)
  OCR_ON = 2,    // every page; the recognised text takes the place of the page's text layer
};

struct CCaptureOptions {
  // The layout analysis run on the captured text before the graphics pass; none when empty.
  std::function<void(nsPDFData::CTextPage&)> m_fnAnalyzeLayout;
  bool m_bRecordGraphics = false;  // the graphics pass runs: paths, pictures and links go into the model
  bool m_bExportPictures = false;  // pictures are cut out of the page raster as JPEG; false keeps their boxes only
  int m_nOcrMode = OCR_OFF;        // an EOcrMode
  std::string m_strOcrLanguages = "eng";  // recognition languages joined by '+', e.g. "eng+deu"
};
