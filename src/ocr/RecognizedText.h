#pragma once
// Recognised lines into the page model, in the shape the text capture gives a page: one
// block holding one column holding one text line per recognised line, words left to
// right, boxes in points from the font's descender to its ascender, orders in reading
// order. The layout analysis then regroups them as it regroups any page's lines.

#include <cstdint>
#include <vector>

#include "ocr/PageScan.h"
#include "ocr/TextRecognizer.h"

namespace nsPDFData {
class CTextPage;
}

namespace ocr {

// What AppendRecognizedText makes of the lines.
struct CRecognizedSummary {
  int m_nWords = 0;    // words added to the page
  int m_nDropped = 0;  // words left out for their low confidence
};

// Appends `lines` (recognised on `raster`; `ink` may be null) to page.m_lstTextLines, a
// line split where a gap between its words passes kLineSplitGapEms (two columns read as
// one line). Words below kMinWordConfidence are left out, and so are words the page's text layer
// already holds when `keepTextLayer` (a recognised word overlapping one of the page's
// words); line sizes follow their paragraph's. Word orders start at `firstOrder`. Never fails.
CRecognizedSummary AppendRecognizedText(nsPDFData::CTextPage& page, const std::vector<CRecognizedLine>& lines,
                                        const CPageRaster& raster, const CInkMask* ink, int32_t firstOrder,
                                        bool keepTextLayer);

// Deletes the page's text: its blocks and floating lines. Recognised text then takes the
// place of a text layer the user does not trust.
void DropTextLayer(nsPDFData::CTextPage& page);

}  // namespace ocr
