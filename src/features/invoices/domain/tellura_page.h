#pragma once

#include "features/invoices/domain/connected_import_submission.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace ledgra {

// One page of the earlier product's history for one shop.
struct TelluraPage {
    static constexpr int kPageLimit = 40;

    // "total", "paid", "open", "suspended"; empty when the summary may not be seen.
    QMap<QString, qint64> counts;
    // The server asks for a search before it lists.
    bool searchRequired = false;
    bool canViewSummary = false;
    QList<ConnectedImportSubmission> items;
    // The server's total with the summary; otherwise offset + items, plus 1
    // when a next page exists.
    qint64 total = 0;
    // Greater than the offset asked for.
    std::optional<qint64> nextOffset;

    friend bool operator==(const TelluraPage &, const TelluraPage &) = default;
};

} // namespace ledgra
