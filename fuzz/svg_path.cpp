// SVG path data, as the document icons carry it.
#include "features/documents/infrastructure/pdf/pdf_element.h"

#include "fuzz_support.h"

#include <QPainterPath>

using namespace ledgra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::refusing([&] {
        const QPainterPath path = pdf::parseSvgPathData(fuzz::textOf(data, size));
        path.boundingRect();
    });
    return 0;
}
