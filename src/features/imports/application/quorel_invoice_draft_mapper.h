#pragma once

#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/connected_import_submission.h"
#include "features/invoices/domain/invoice_draft.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <QTimeZone>

#include <optional>

namespace ledgra {

class LedgraClock;
class SecureRandomSource;

// Turns one form submission or earlier-product record into an unissued
// one-line XAF draft: its customer, its declared amounts (read in the currency
// the customer paid in, kept as the display currency), its payment date and
// its source reference. Nothing is issued here.
class QuorelInvoiceDraftMapper {
public:
    static constexpr qint64 kXafPerUsd = 567;

    // The clock and the random source serve the draft controller that applies
    // a catalogue article; both must outlive the mapper. Payment dates are
    // read in `zone`, the program's local zone.
    QuorelInvoiceDraftMapper(LedgraClock &clock, SecureRandomSource &random,
                             QTimeZone zone = QTimeZone::systemTimeZone());

    // FormatException "Mapping Quorel hors périmètre." for an unknown form
    // kind, a target not in XAF, a submission of another workspace or an
    // article that does not match the target; "Total Quorel hors précision
    // exacte." past 2^53 − 1; the amount readers' texts; with an article, the
    // draft controller's refusals unchanged.
    InvoiceDraft map(const ConnectedImportSubmission &submission, const InvoiceDraftTarget &target,
                     const std::optional<ConnectedImportCatalogItem> &catalogItem = std::nullopt) const;

    // The invoice template of a form kind ("service_request" → service), none
    // for a kind outside the table.
    static std::optional<InvoiceTemplateType> templateFor(const QString &templateKey);

private:
    LedgraClock &m_clock;
    SecureRandomSource &m_random;
    QTimeZone m_zone;
};

} // namespace ledgra
