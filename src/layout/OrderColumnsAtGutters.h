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
// side keeping its order, and renumbers the words' content order to match; a page without
// gutters is left as it is. The text analysis runs it after its drawing-order sort, so
// that no join crosses a gutter and the columns read one after the other. (The slide
// analysis needs no order: its boxes stand where their lines stand.) Never fails.
void OrderColumnsAtGutters(nsPDFData::CTextPage& page);

}  // namespace layout
