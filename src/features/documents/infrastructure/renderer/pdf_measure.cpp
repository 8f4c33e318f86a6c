#include "features/documents/infrastructure/renderer/pdf_measure.h"

#include "features/documents/infrastructure/pdf/pdf_document.h"
#include "features/documents/infrastructure/pdf/pdf_errors.h"

namespace ledgra {

double measuredHeight(const pdf::FontSet &fonts, const pdf::Element &element, double width) {
    // A page as tall as its content and without margins measures the element alone.
    pdf::Document document{fonts, {}, {}};
    document.sections.append(pdf::Section{pdf::PageFormat{width, std::nullopt, pdf::Insets{}}, {element}, {}, {}});
    try {
        return pdf::layoutDocument(document).pages.front().size.height();
    } catch (const pdf::LayoutError &) {
        return pdf::unbounded;
    }
}

} // namespace ledgra
