/*
 * Supplies a ready-made invoice, template and payment state that agree with each other, as plain
 * fields a test can edit before building the domain objects. The static base functions and
 * allocation fill the defaults; issued and financial then turn the current fields into the two
 * inputs of the statement. The string literal directive also serves the tests, which use the _s
 * suffix inside this same namespace.
 */
#pragma once

#include "features/documents/domain/document_presentation.h"
#include "features/documents/domain/document_theme.h"
#include "features/invoices/domain/issued_invoice_document.h"
#include "features/payments/domain/invoice_financial_state.h"

#include <QTimeZone>

#include <functional>

namespace ledgra::statement_testing {

using namespace Qt::Literals::StringLiterals;

inline const QString kWorkspace = u"1111aaaa-1111-4111-8111-111111111111"_s;
inline const QString kBrand = u"2222aaaa-2222-4222-8222-222222222222"_s;
inline const QString kStore = u"3333aaaa-3333-4333-8333-333333333333"_s;
inline const QString kInvoice = u"4444aaaa-4444-4444-8444-444444444444"_s;
// A fixed text passed on by issued, not computed from the content, so editing the snapshot does
// not require updating it.
inline const QString kDigest = QString(64, u'a');

// XAF has no decimals here, so an amount of 45000 means 45 000 francs and not 450.
inline Currency xaf() { return Currency(u"XAF"_s, 0); }

// Malformed text throws instead of giving a default instant, so a typing error in a test date
// shows at once.
inline Instant at(const char *iso) {
    return Instant::parseIso8601OrThrow(QString::fromLatin1(iso), u"test"_s);
}

// A paid retail invoice FAC-2025-0042 of 45 000 XAF at revision 3.
struct StatementCase {
    BillDocumentSnapshot::Fields snapshot = baseSnapshot();
    BillDocumentTemplate::Fields documentTemplate = baseTemplate();
    QString provenance = u"issued"_s;
    // Kept apart from the snapshot although workspace, store, invoice, currency and total repeat
    // it, so a test can make one side disagree. Changing the total for an accepted case means
    // changing the snapshot amounts as well.
    struct State {
        QString workspace = kWorkspace;
        QString store = kStore;
        QString invoice = kInvoice;
        Currency currency = xaf();
        qint64 total = 45000;
        qint64 paid = 45000;
        qint64 refunded = 0;
        qint64 credited = 0;
        QString status = u"issued"_s;
        // One above the snapshot's revision of 2. A state at revision 1, older than the invoice,
        // is refused.
        qint64 revision = 3;
        QString type = u"invoice"_s;
    } state;

    // Its one confirmed entry equals the paid amount above; a test that changes either must keep
    // them equal unless it expects a refusal. The call may precede the declaration of allocation
    // because default member initializers see the complete class.
    QList<InvoicePaymentAllocationState> allocations = {
        allocation(u"a1"_s, 45000, u"cash"_s, "2025-03-02T10:00:00Z")};

    // The figures agree: 3 x 15000 = 45000 for the line, subtotal and total, and with nothing paid
    // the balance is 45000 too. The payment appears in the state alone.
    static BillDocumentSnapshot::Fields baseSnapshot() {
        const Money zero(0, xaf());
        return BillDocumentSnapshot::Fields{
            .snapshotId = u"issued-1"_s,
            .invoiceId = InvoiceId(kInvoice),
            .workspaceId = WorkspaceId(kWorkspace),
            .businessProfileId = BusinessProfileId(kBrand),
            .storeId = StoreId(kStore),
            .kind = BillDocumentKind::invoice,
            .documentNumber = u"FAC-2025-0042"_s,
            .issuedAt = at("2025-03-01T09:00:00Z"),
            .dueAt = at("2025-04-01T09:00:00Z"),
            .seller = BillDocumentParty({.displayName = u"Kora Cosmétiques"_s}),
            .customer = BillDocumentParty({.displayName = u"Élodie Ngono"_s}),
            .lines = {BillDocumentLineSnapshot({.id = u"l1"_s,
                                                .description = u"Coffret soin visage"_s,
                                                .quantityLabel = u"3"_s,
                                                .unitPrice = Money(15000, xaf()),
                                                .total = Money(45000, xaf())})},
            .amounts = BillDocumentAmounts({.subtotal = Money(45000, xaf()),
                                            .discount = zero,
                                            .tax = zero,
                                            .shipping = zero,
                                            .adjustment = zero,
                                            .total = Money(45000, xaf()),
                                            .paid = zero,
                                            .balance = Money(45000, xaf())}),
            .notes = u"Merci pour votre confiance."_s,
            .revision = 2,
        };
    }
    // Shares its workspace, brand and store with the snapshot. The retail model matters: the same
    // template with plain defaults() is refused as out of scope.
    static BillDocumentTemplate::Fields baseTemplate() {
        return BillDocumentTemplate::Fields{
            .id = u"retail-a4"_s,
            .workspaceId = WorkspaceId(kWorkspace),
            .businessProfileId = BusinessProfileId(kBrand),
            .storeId = StoreId(kStore),
            .name = u"Produits"_s,
            .supportedKinds = {BillDocumentKind::invoice},
            .layout = BillDocumentLayout::a4(),
            .theme = BillDocumentTheme::standard(),
            .presentation = DocumentPresentation::defaults().withModel(u"retail"_s),
        };
    }

    // The payment id is a fixed prefix plus the last two characters of id, so a1 ends in
    // 0000000000a1. Ids with the same last two characters therefore share a payment id.
    static InvoicePaymentAllocationState allocation(const QString &id, qint64 amount, const QString &method,
                                                    const char *receivedAt, const QString &status = u"confirmed"_s,
                                                    QList<InvoiceRefundState> refunds = {}, qint64 revision = 1) {
        return InvoicePaymentAllocationState(id, PaymentId(u"9999aaaa-9999-4999-8999-0000000000"_s + id.right(2)),
                                             std::nullopt, amount, revision, status, method, at(receivedAt),
                                             std::move(refunds));
    }

    // Builds from copies of the fields, so a test can go on editing the case and call this again.
    IssuedInvoiceDocument issued() const {
        return IssuedInvoiceDocument(BillDocumentSnapshot(snapshot), BillDocumentTemplate(documentTemplate), kDigest,
                                     provenance);
    }
    // The literal arguments are the same for each case; what a test may vary comes from state and
    // allocations.
    InvoiceFinancialState financial() const {
        return InvoiceFinancialState(WorkspaceId(state.workspace), InvoiceId(state.invoice), StoreId(state.store),
                                     state.currency, state.total, state.paid, state.refunded, state.credited,
                                     state.status, state.revision, 0, true, true, true, true, state.type, {},
                                     allocations);
    }
};

// The offset changes the clock reading and not the instant: 13:07 UTC with 3600 reads 14:07.
// Negative values lie west of UTC.
inline QDateTime momentAt(const char *iso, int offsetSeconds) {
    return QDateTime::fromMSecsSinceEpoch(at(iso).millisecondsSinceEpoch(), QTimeZone(offsetSeconds));
}

} // namespace ledgra::statement_testing
