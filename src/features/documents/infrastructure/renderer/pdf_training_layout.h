#pragma once

#include "features/documents/infrastructure/renderer/pdf_render_context.h"

#include <QList>

namespace ledgra {

// The A4 page of training documents with operating terms: identity band,
// facts, products, the declared amounts, the training instalment lines,
// payment, notes and the closing.
class PdfTrainingLayout {
public:
    static constexpr double kTotalsWidth = 240;

    explicit PdfTrainingLayout(const PdfRenderContext &context);

    QList<pdf::Element> build() const;
    // The declared amounts under the payment date, else "RÈGLEMENT".
    pdf::Element totals() const;

private:
    const PdfRenderContext &m_context;
};

// "QUANTITÉ", "PRODUITS", "PRIX UNITAIRE", "TOTAL" in a full grid; training
// documents print the descriptions without their payment-plan suffix.
pdf::Element pdfProductTable(const PdfRenderContext &context, bool trainingDescriptions);

} // namespace ledgra
