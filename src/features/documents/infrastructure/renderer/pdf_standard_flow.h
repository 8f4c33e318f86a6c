#pragma once

#include "features/documents/infrastructure/renderer/pdf_render_context.h"

#include <QList>

namespace ledgra {

// The standard page content, for documents that no special layout takes: the
// header, the customer part, the line table, totals, instalment lines, payment
// and notes. Sizes are roll / A4 pairs.
class PdfStandardFlow {
public:
    explicit PdfStandardFlow(const PdfRenderContext &context);

    QList<pdf::Element> build() const;

    // Kind title, number, date, author and reference beside the seller block.
    pdf::Element plainHeader() const;
    // A label over the party's lines, each at most two lines long.
    pdf::Element partyBlock(const QString &label, const BillDocumentParty &party) const;
    // The boxed customer block with the due date; empty but drawn without either.
    pdf::Element partiesBox() const;

private:
    pdf::Element titleColumn() const;

    const PdfRenderContext &m_context;
};

// "FACTURE", "REÇU" or "AVOIR".
QString billDocumentKindTitle(BillDocumentKind kind);

} // namespace ledgra
