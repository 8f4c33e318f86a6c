#pragma once

#include "features/documents/infrastructure/renderer/pdf_render_context.h"
#include "features/documents/infrastructure/renderer/training_invoice_identity.h"

#include <optional>

namespace ledgra {

// The facts table under the identity band: number, date and author, with how
// the customer found the seller and why, beside the customer table.
class PdfTrainingFacts {
public:
    PdfTrainingFacts(const PdfRenderContext &context, const TrainingInvoiceIdentity &identity,
                     std::optional<QList<PdfCustomerRow>> customerRows = std::nullopt, bool showAcquisition = true);

    pdf::Element build() const;

    // What the number block prints under "N° de facture".
    QString invoiceNumber() const;

private:
    pdf::Element block(const QString &label, const QString &value, bool divider = true) const;

    const PdfRenderContext &m_context;
    const TrainingInvoiceIdentity &m_identity;
    std::optional<QList<PdfCustomerRow>> m_customerRows;
    bool m_showAcquisition;
};

} // namespace ledgra
