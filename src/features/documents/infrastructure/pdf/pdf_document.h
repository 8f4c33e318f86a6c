#pragma once

#include "features/documents/infrastructure/pdf/pdf_element.h"
#include "features/documents/infrastructure/pdf/pdf_fonts.h"
#include "features/documents/infrastructure/pdf/pdf_layout.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The engine's entry point. Layouts describe their pages with the elements of
// pdf_element.h, gather them into sections of a Document and call writePdf:
//
//   Document document{FontSet::load(bytes), metadata, {}};
//   document.sections.append({PageFormat::a4(Insets::all(millimetres(12))), blocks, {}, footer});
//   const WrittenPdf pdf = writePdf(document); // pdf.bytes, pdf.layout.pages
//
// Tests read the positioned boxes in `layout` (find them by tag).
namespace ledgra::pdf {

struct PageContext {
    int pageNumber = 1; // from 1, within the section
    int pageCount = 1;
};
using PageDecoration = std::function<Element(const PageContext &)>;

struct PageFormat {
    double width = 0;
    std::optional<double> height; // absent: one page as tall as its content
    Insets margins;

    static PageFormat a4(const Insets &margins) {
        return {millimetres(210), millimetres(297), margins};
    }
    static PageFormat roll(double widthMm, const Insets &margins) {
        return {millimetres(widthMm), std::nullopt, margins};
    }
};

// Content that flows over pages of one format. The header and footer are built
// again for every page once the page count is known, inside the margins.
struct Section {
    PageFormat format;
    QList<Element> content;
    PageDecoration header;
    PageDecoration footer;
};

struct DocumentMetadata {
    QString title;
    QString author;
    QString subject;
    QString creator;
    QString producer;
    bool operator==(const DocumentMetadata &) const = default;
};

struct Document {
    FontSet fonts;
    DocumentMetadata metadata;
    QList<Section> sections;
};

struct WrittenPdf {
    QByteArray bytes;
    LaidOutDocument layout;
};

// The layout pass alone: raises LayoutError.
LaidOutDocument layoutDocument(const Document &document);
// Layout, paint and metadata: raises LayoutError or WriterError.
WrittenPdf writePdf(const Document &document);

} // namespace ledgra::pdf
