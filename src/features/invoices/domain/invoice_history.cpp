/*
 * Checks a history search and turns it into named JSON parameters.
 */
#include "features/invoices/domain/invoice_history.h"

#include "core/domain/ledgra_errors.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

bool InvoiceHistoryFilter::isEmpty() const { return query.trimmed().isEmpty() && !from && !until; }

Json InvoiceHistoryFilter::toParameters() const {
    const QString trimmed = query.trimmed();
    // Length counts after trimming, so 160 characters pass and 161 fail. Equal dates are refused
    // as an empty period; a single date skips the order check.
    if (trimmed.size() > kMaxQueryLength || (from && until && !(*from < *until))) {
        throw FormatException(u"Recherche ou période invalide."_s);
    }
    const auto utc = [](const std::optional<Instant> &instant) {
        return instant ? qStringToJson(instant->toIso8601()) : Json(nullptr);
    };
    return Json{{"p_query", qStringToJson(trimmed)}, {"p_from", utc(from)}, {"p_until", utc(until)}};
}

} // namespace ledgra
