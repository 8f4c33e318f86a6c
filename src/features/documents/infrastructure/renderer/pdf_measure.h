#pragma once

#include "features/documents/infrastructure/pdf/pdf_element.h"
#include "features/documents/infrastructure/pdf/pdf_fonts.h"

namespace ledgra {

// The height of an element laid out at the given width, as the page flow lays
// it out; infinite when it cannot be laid out as one page.
double measuredHeight(const pdf::FontSet &fonts, const pdf::Element &element, double width);

} // namespace ledgra
