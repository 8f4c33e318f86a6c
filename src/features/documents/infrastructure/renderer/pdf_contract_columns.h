#pragma once

#include "features/documents/infrastructure/pdf/pdf_element.h"
#include "features/documents/infrastructure/renderer/training_contract_typography.h"

#include <QColor>
#include <QList>

namespace ledgra {

// Where the contract columns go: the content width, the height left on the
// page where they start and the height of each following page.
struct PdfContractRoom {
    double width = 0;
    double firstPage = 0;
    double followingPages = 0;
};

// One paragraph with its space above and below, in the given text colour.
pdf::Element trainingContractParagraph(const TrainingContractParagraph &paragraph, const QColor &color);

// The conditions in three balanced columns as one row, which cannot be split.
pdf::Element trainingContractColumns(const QString &text, const QColor &color);

// The conditions over as many pages as they need: each page takes the groups
// of paragraphs that fit it, balanced into its own three columns, and a page
// break leads to the next. A group that alone is taller than a page's column
// flows across the full width instead, where its lines may continue on the
// next page.
QList<pdf::Element> trainingContractPages(const QString &text, const QColor &color, const pdf::FontSet &fonts,
                                          const PdfContractRoom &room);

} // namespace ledgra
