#pragma once

#include "features/documents/infrastructure/renderer/pdf_render_context.h"
#include "features/documents/infrastructure/renderer/training_invoice_identity.h"

namespace ledgra {

// The identity band of A4 presentation documents: the seller block with its
// logo beside the number band, the draft or copy mark and the customer bar;
// and the identity's customer table.
class PdfTrainingIdentity {
public:
    static constexpr double kLogoSide = 76;

    explicit PdfTrainingIdentity(const PdfRenderContext &context);

    const TrainingInvoiceIdentity &identity() const { return m_identity; }

    pdf::Element header() const;
    // The identity's customer rows in a full grid.
    pdf::Element customer() const;
    // Author code, number and day in gradient text between dashed separators.
    pdf::Element numberBand() const;
    // The dark identity workspace's band on a dark ground keeps its bottom rule alone.
    pdf::Borders numberBandFrame() const;

private:
    pdf::Element sellerBlock() const;

    const PdfRenderContext &m_context;
    TrainingInvoiceIdentity m_identity;
};

// Label and value cells coloured by the row's label, in the ratio 1 : 2.7.
pdf::Element pdfCustomerTable(const PdfRenderContext &context, const QList<PdfCustomerRow> &rows,
                              const pdf::TableStyle &lines);

} // namespace ledgra
