#pragma once
// What the page capture makes of a page. The job's output kind decides it (the driver
// translates kinds into these options); the capture itself knows no output kinds.

#include <functional>

namespace nsPDFData {
class CTextPage;
}

struct CCaptureOptions {
  // The layout analysis run on the captured text before the graphics pass; none when empty.
  std::function<void(nsPDFData::CTextPage&)> m_fnAnalyzeLayout;
  bool m_bRecordGraphics = false;  // the graphics pass runs: paths, pictures and links go into the model
  bool m_bExportPictures = false;  // pictures are cut out of the page raster as JPEG; false keeps their boxes only
};
