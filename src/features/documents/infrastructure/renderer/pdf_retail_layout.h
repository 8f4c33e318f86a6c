#pragma once

#include "features/documents/infrastructure/renderer/pdf_render_context.h"
#include "features/documents/infrastructure/renderer/training_invoice_identity.h"

#include <QList>

namespace ledgra {

// The A4 page of retail invoices and settlement statements: the identity
// band, the shop line, the facts with the retail customer rows, the item
// table, the "RÈGLEMENT" panel, instalment, payment and notes lines and the
// closing.
class PdfRetailLayout {
public:
    static constexpr double kPanelWidth = 250;

    explicit PdfRetailLayout(const PdfRenderContext &context);

    QList<pdf::Element> build() const;
    // Name, then the phone, e-mail and address printed on A4, then the printed answers.
    QList<PdfCustomerRow> customerRows() const;
    pdf::Element paymentPanel() const;

private:
    pdf::Element amountRow(const QString &label, const QString &amount, bool bold, bool balance = false) const;

    const PdfRenderContext &m_context;
};

} // namespace ledgra
