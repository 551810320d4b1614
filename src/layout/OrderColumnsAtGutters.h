#pragma once
// Column gutters, white channels that run down through
// several lines with wide text on both sides, and the blocks beside them put column by
// column. A page that draws its columns interleaved (a line of the left column, then the
// line beside it in the right one) would otherwise join or band the two lines of each row
// into one and read across the gutter.

#include "model/TextPage.h"

namespace layout {

// Reorders the page's blocks (as captured: one line fragment each) so that, over the
// lines a gutter runs through, the blocks left of it come before those right of it, each
// side keeping its order; a page without gutters keeps its order. Runs first in the slide
// analysis and after the drawing-order sort of the text analysis. Never fails.
void OrderColumnsAtGutters(nsPDFData::CTextPage& page);

}  // namespace layout
