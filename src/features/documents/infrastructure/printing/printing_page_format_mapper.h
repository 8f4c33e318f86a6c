#pragma once

#include "features/documents/application/document_rendering_ports.h"

namespace ledgra {

// The page a document is printed on, in PDF points.
struct PrintingPageFormat {
    double widthPoints = 0;
    double heightPoints = 0;
    double marginLeft = 0;
    double marginTop = 0;
    double marginRight = 0;
    double marginBottom = 0;

    friend bool operator==(const PrintingPageFormat &, const PrintingPageFormat &) = default;
};

// A document is printed at the size it was rendered (an A4 sheet or the
// measured roll length), without margins of its own.
class PrintingPageFormatMapper {
public:
    PrintingPageFormat fromDocument(const RenderedPdfDocument &document) const {
        return {.widthPoints = document.pageWidthPoints(), .heightPoints = document.pageHeightPoints()};
    }
};

} // namespace ledgra
