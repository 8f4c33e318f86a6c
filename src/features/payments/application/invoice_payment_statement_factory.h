#pragma once

#include "features/documents/application/document_rendering_ports.h"
#include "features/invoices/domain/invoice_draft_format.h"
#include "features/invoices/domain/issued_invoice_document.h"
#include "features/payments/domain/invoice_financial_state.h"

#include <QDateTime>

namespace ledgra {

// The payment statement ("Situation de règlement") of a paid retail invoice:
// a receipt that repeats the invoice and shows what its confirmed payments
// collected and what remains. Made only when the ledger proves the paid
// amount; every refusal is a FormatException with its French sentence.
class InvoicePaymentStatementFactory {
public:
    static constexpr qsizetype kMaxNotesLength = 2000;

    // `moment` is the local time of the statement, with its offset.
    static BillDocumentRenderRequest create(InvoiceDocumentFormat format, const QDateTime &moment,
                                            const IssuedInvoiceDocument &issued, const InvoiceFinancialState &state);

    // "05/03/2025 à 14:07 (UTC+01:00)"; "(UTC)" at a zero offset.
    static QString momentText(const QDateTime &moment);
    static QString snapshotIdFor(const InvoiceId &invoiceId, qint64 revision);
};

} // namespace ledgra
