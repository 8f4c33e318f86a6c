/*
 * Checks the data of a stock location as it is built, and turns its kind into a fixed text and
 * back or into a French label. The constructor fills the members first, then tests them one after
 * the other and throws at the first that fails, so a caller learns of one problem at a time.
 */
#include "features/stock/domain/stock_location.h"

#include "core/domain/ledgra_errors.h"

namespace ledgra {

namespace {

constexpr qsizetype kMaxCodeLength = 40;
constexpr qsizetype kMaxNameLength = 120;

// The limit is inclusive and counts the trimmed text: 40 characters with a space on each side
// still pass as a code, while a text of spaces fails.
bool withinLength(const QString &text, qsizetype maximum) {
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && trimmed.size() <= maximum;
}

} // namespace

QString stockLocationKindText(StockLocationKind kind) {
    switch (kind) {
    case StockLocationKind::store:
        return QStringLiteral("store");
    case StockLocationKind::warehouse:
        return QStringLiteral("warehouse");
    case StockLocationKind::virtualLocation:
        return QStringLiteral("virtual");
    }
    return {};
}

// Runs each kind through stockLocationKindText, so the two directions can't drift apart. The match
// is exact: "Store" or " store" gives nullopt. A new kind must also join this list to be readable.
std::optional<StockLocationKind> stockLocationKindFromText(const QString &text) {
    for (const StockLocationKind kind :
         {StockLocationKind::store, StockLocationKind::warehouse, StockLocationKind::virtualLocation}) {
        if (text == stockLocationKindText(kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

QString stockLocationKindLabel(StockLocationKind kind) {
    switch (kind) {
    case StockLocationKind::store:
        return QStringLiteral("Boutique");
    case StockLocationKind::warehouse:
        return QStringLiteral("Entrepôt");
    case StockLocationKind::virtualLocation:
        return QStringLiteral("Virtuel");
    }
    return {};
}

StockLocation::StockLocation(StockLocationId id, WorkspaceId workspaceId, std::optional<StoreId> storeId, QString code,
                             QString name, StockLocationKind kind, QString idempotencyKey, bool allowNegativeStock,
                             bool isActive)
    : m_id(std::move(id)), m_workspaceId(std::move(workspaceId)), m_storeId(std::move(storeId)),
      m_code(std::move(code)), m_name(std::move(name)), m_kind(kind), m_allowNegativeStock(allowNegativeStock),
      m_isActive(isActive), m_idempotencyKey(std::move(idempotencyKey)) {
    // The parameters were moved from above, so the checks and error values must read the members.
    if (!withinLength(m_code, kMaxCodeLength)) {
        throw ArgumentException(QStringLiteral("Code emplacement invalide"), QStringLiteral("code"), m_code);
    }
    if (!withinLength(m_name, kMaxNameLength)) {
        throw ArgumentException(QStringLiteral("Nom emplacement invalide"), QStringLiteral("name"), m_name);
    }
    if (m_idempotencyKey.trimmed().isEmpty()) {
        throw ArgumentException(QStringLiteral("Idempotence emplacement obligatoire"),
                                QStringLiteral("idempotencyKey"));
    }
    // Only a store needs the shop id; a warehouse or virtual location may carry one or none.
    if (m_kind == StockLocationKind::store && !m_storeId) {
        throw ArgumentException(QStringLiteral("Une boutique est obligatoire pour ce type"), QStringLiteral("storeId"));
    }
    if (m_allowNegativeStock) {
        throw ArgumentException(QStringLiteral("Le stock négatif est incompatible avec la valorisation pondérée v1"),
                                QStringLiteral("allowNegativeStock"));
    }
}

} // namespace ledgra
