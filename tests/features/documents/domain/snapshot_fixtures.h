/*
 * Builds ready-made values for document tests. The larger functions build on the smaller:
 * currencies feed lines and amounts, these fill the snapshot fields, and the template fields take
 * their ids from a snapshot. Snapshot and template come back as plain Fields structs, so a test
 * can change one member before it constructs the object. The values are fixed, so repeated calls
 * with the same arguments give equal data.
 */
#pragma once

#include "features/documents/domain/bill_document_snapshot.h"
#include "features/documents/domain/bill_document_template.h"

#include <QString>

namespace ledgra::testing {

inline Currency xaf() { return Currency(QStringLiteral("XAF"), 0); }
inline Currency usd() { return Currency(QStringLiteral("USD"), 2); }

inline BillDocumentParty party(const QString &name = QStringLiteral("Maison Nyota")) {
    return BillDocumentParty({.displayName = name});
}

// The quantity label is fixed at 1, so unit price and line total are the same amount. Pass another
// id when a test needs several lines, since the default names each of them line-1.
inline BillDocumentLineSnapshot line(qint64 total, const Currency &currency = xaf(),
                                     const QString &id = QStringLiteral("line-1")) {
    return BillDocumentLineSnapshot({.id = id,
                                     .description = QStringLiteral("Formation"),
                                     .quantityLabel = QStringLiteral("1"),
                                     .unitPrice = Money(total, currency),
                                     .total = Money(total, currency)});
}

// Totals without discount, tax, shipping or adjustment.
inline BillDocumentAmounts plainAmounts(qint64 total, qint64 paid = 0, const Currency &currency = xaf()) {
    // The balance is worked out here so that the amounts agree: 10000 with 4000 paid leaves 6000.
    // A paid amount above the total gives a negative balance.
    return BillDocumentAmounts({.subtotal = Money(total, currency),
                                .discount = Money(0, currency),
                                .tax = Money(0, currency),
                                .shipping = Money(0, currency),
                                .adjustment = Money(0, currency),
                                .total = Money(total, currency),
                                .paid = Money(paid, currency),
                                .balance = Money(total - paid, currency)});
}

// The same total goes into the single line and into the amounts, so the two agree. Nothing is
// paid, so the default balance is 10000.
inline BillDocumentSnapshot::Fields snapshotFields(qint64 total = 10000) {
    return BillDocumentSnapshot::Fields{
        .snapshotId = QStringLiteral("draft-1"),
        .invoiceId = InvoiceId(QStringLiteral("11111111-1111-4111-8111-111111111111")),
        .workspaceId = WorkspaceId(QStringLiteral("22222222-2222-4222-8222-222222222222")),
        .businessProfileId = BusinessProfileId(QStringLiteral("33333333-3333-4333-8333-333333333333")),
        .storeId = StoreId(QStringLiteral("44444444-4444-4444-8444-444444444444")),
        .kind = BillDocumentKind::invoice,
        .documentNumber = QStringLiteral("FAC-2026-0001"),
        .issuedAt = Instant::fromSecondsSinceEpoch(1'772'000'000),
        .seller = party(),
        .lines = {line(total)},
        .amounts = plainAmounts(total),
    };
}

inline BillDocumentPaymentSnapshot payment() {
    // The same instant as issuedAt in snapshotFields(), so the payment does not precede the
    // invoice.
    return BillDocumentPaymentSnapshot({.methodLabel = QStringLiteral("Espèces"),
                                        .time = Instant::fromSecondsSinceEpoch(1'772'000'000),
                                        .timeOrigin = BillDocumentPaymentTimeOrigin::paidAt});
}

// A template that supports the invoices of snapshotFields().
inline BillDocumentTemplate::Fields templateFields() {
    // The ids are read from the snapshot rather than repeated, so a change made there reaches the
    // template too.
    const auto snapshot = snapshotFields();
    return BillDocumentTemplate::Fields{
        .id = QStringLiteral("draft-template"),
        .workspaceId = snapshot.workspaceId,
        .businessProfileId = snapshot.businessProfileId,
        .storeId = snapshot.storeId,
        .name = QStringLiteral("Brouillon"),
        .supportedKinds = {BillDocumentKind::invoice},
        .layout = BillDocumentLayout::a4(),
        .theme = BillDocumentTheme::standard(),
    };
}

} // namespace ledgra::testing
