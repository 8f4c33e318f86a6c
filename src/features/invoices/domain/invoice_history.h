#pragma once

#include "core/domain/entity_id.h"
#include "core/domain/instant.h"
#include "core/json/canonical_json.h"

#include <QString>

#include <optional>

namespace ledgra {

// What the history of issued invoices is searched with.
struct InvoiceHistoryFilter {
    static constexpr qsizetype kMaxQueryLength = 160;

    QString query{};
    std::optional<Instant> from{};
    std::optional<Instant> until{};

    // A query of spaces and no dates: the plain history.
    bool isEmpty() const;
    // p_query (trimmed), p_from and p_until (UTC text or null). FormatException
    // "Recherche ou période invalide." for a query over 160 characters or a
    // start that is not before the end.
    Json toParameters() const;

    friend bool operator==(const InvoiceHistoryFilter &, const InvoiceHistoryFilter &) = default;
};

// One issued invoice of the history.
struct InvoiceHistoryEntry {
    InvoiceId invoiceId;
    QString number;
    QString customerDisplayName;
    QString currencyCode;
    qint64 remainingMinor = 0;
    QString documentStatus;
    QString paymentStatus;

    friend bool operator==(const InvoiceHistoryEntry &, const InvoiceHistoryEntry &) = default;
};

} // namespace ledgra
