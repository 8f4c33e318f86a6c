#pragma once

#include "core/domain/instant.h"
#include "core/json/canonical_json.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace ledgra {

// One movement of a shop's physical stock journal.
struct ShopOperationMovement {
    QString id; // lower-case UUID
    Instant occurredAt;
    qint64 quantityDeltaMilliunits = 0;
    std::optional<QString> name;
    std::optional<QString> kind;

    // "Entrée", "Vente", …; "Mouvement" for a kind not known here.
    QString kindLabel() const;

    friend bool operator==(const ShopOperationMovement &, const ShopOperationMovement &) = default;
};

// Where the next page starts, as the backend gave it.
struct ShopOperationHistoryCursor {
    Json value; // sent back unchanged
    QString key; // "occurred_at:id", never used twice in one journal

    friend bool operator==(const ShopOperationHistoryCursor &, const ShopOperationHistoryCursor &) = default;
};

// One page of the journal, read strictly: a page that does not add up is
// refused whole with a FormatException and nothing of it is kept.
struct ShopOperationHistoryPage {
    static constexpr qsizetype kMaxMovements = 100;

    bool available = true;
    // Only when available: the zone the answer names (a known one), the
    // movements in reply order and the next page's cursor.
    QString timezone;
    QList<ShopOperationMovement> movements;
    std::optional<ShopOperationHistoryCursor> nextCursor;

    // The whole history reply, given the cursors already used and the ids
    // already shown in this journal.
    static ShopOperationHistoryPage read(const Json &reply, const QSet<QString> &seenCursors,
                                         const QSet<QString> &shownIds);
    static QString kindLabel(const QString &kind);
};

} // namespace ledgra
