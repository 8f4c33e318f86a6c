/*
 * Builds the lines, targets, drafts and local times that the invoice tests share, and brings in
 * the helpers that catch an expected exception. Values are fixed, so separate calls with the same
 * arguments give equal results and tests can compare them directly.
 */
#pragma once

#include "core/domain/ledgra_errors.h"
#include "failure_text.h"
#include "features/documents/domain/document_test_support.h"
#include "features/invoices/domain/invoice_draft.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

namespace ledgra::invoice_testing {

using namespace Qt::Literals::StringLiterals;

using ledgra::test::argumentFailureOf;
using ledgra::test::messageOf;

inline InvoiceLineDraft line(qint64 id, qint64 quantity, qint64 unitPrice) {
    return InvoiceLineDraft({.id = id, .description = u"Ligne"_s, .quantity = quantity, .unitPriceMinor = unitPrice});
}

// A line bound to a catalogue item. Without a catalogue price the unit price stands in, so the
// line starts at its catalogue price.
inline InvoiceLineDraft catalogLine(qint64 id, qint64 quantity, qint64 unitPrice,
                                    std::optional<qint64> catalogPrice = std::nullopt) {
    return InvoiceLineDraft({.id = id,
                             .description = u"Article"_s,
                             .quantity = quantity,
                             .unitPriceMinor = unitPrice,
                             .catalogPriceMinor = catalogPrice.value_or(unitPrice),
                             .catalogItemId = CatalogItemId(u"11111111-1111-4111-8111-111111111111"_s),
                             .sku = u"SKU-1"_s});
}

// The ids do not vary, so two targets made here share them, and the currency is the one thing a
// caller can choose.
inline InvoiceDraftTarget target(const QString &currency = u"XAF"_s) {
    return InvoiceDraftTarget(WorkspaceId(u"aaaaaaaa-0000-4000-8000-000000000001"_s),
                              BusinessProfileId(u"bbbbbbbb-0000-4000-8000-000000000002"_s),
                              StoreId(u"cccccccc-0000-4000-8000-000000000003"_s), u"Espace"_s, u"Marque"_s,
                              u"Boutique"_s, currency, std::nullopt);
}

// A draft of the given lines; everything else as in the default draft.
inline InvoiceDraft draftOf(QList<InvoiceLineDraft> lines,
                            InvoiceTemplateType type = InvoiceTemplateType::service) {
    // Fields not set here keep the defaults of InvoiceDraftFields. The draft constructor still
    // checks the lines, so too many lines or repeated ids throw from this helper.
    InvoiceDraftFields fields;
    fields.lines = std::move(lines);
    fields.templateType = type;
    return InvoiceDraft(std::move(fields));
}

// Local times in a zone without summer time (UTC+1).
inline QTimeZone douala() { return QTimeZone("Africa/Douala"); }
// The hour defaults to noon, so a test that expects the start of a day has to pass 0.
inline QDateTime at(int year, int month, int day, int hour = 12, int minute = 0,
                    const QTimeZone &zone = douala()) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), zone);
}

} // namespace ledgra::invoice_testing
