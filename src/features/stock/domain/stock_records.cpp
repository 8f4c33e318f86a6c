/*
 * Holds the constructor checks for inventory summaries and reorder rules. Both fill their members
 * first and then throw on the first value out of range, so the numbers a screen or reader receives
 * from a built object already respect these limits.
 */
#include "features/stock/domain/stock_records.h"

#include "core/domain/ledgra_errors.h"

namespace ledgra {

namespace {

constexpr qint64 kMaxLeadTimeDays = 365;

} // namespace

StockInventorySummary::StockInventorySummary(StockInventoryCountId id, WorkspaceId workspaceId,
                                             StockLocationId locationId, QString reference, qint64 lineCount,
                                             StockInventoryStatus status, Instant countedAt)
    : m_id(std::move(id)), m_workspaceId(std::move(workspaceId)), m_locationId(std::move(locationId)),
      m_reference(std::move(reference)), m_lineCount(lineCount), m_status(status), m_countedAt(countedAt) {
    // The status plays no part: a draft or cancelled count needs a line too.
    if (m_lineCount < 1) {
        throw ArgumentException(QStringLiteral("Lignes d’inventaire invalides"), QStringLiteral("lineCount"),
                                QString::number(m_lineCount));
    }
}

StockReorderRule::StockReorderRule(StockReorderRuleId id, WorkspaceId workspaceId, StoreId storeId,
                                   StockLocationId locationId, CatalogItemId catalogItemId,
                                   qint64 minimumAvailableMilliunits, qint64 targetAvailableMilliunits,
                                   qint64 leadTimeDays, QString idempotencyKey)
    : m_id(std::move(id)), m_workspaceId(std::move(workspaceId)), m_storeId(std::move(storeId)),
      m_locationId(std::move(locationId)), m_catalogItemId(std::move(catalogItemId)),
      m_minimumAvailableMilliunits(minimumAvailableMilliunits), m_targetAvailableMilliunits(targetAvailableMilliunits),
      m_leadTimeDays(0), m_idempotencyKey(std::move(idempotencyKey)) {
    // Minimum and target may be equal, and both may be 0. A minimum of 5000 with a target of 4000
    // fails; checking the minimum first means an accepted target can't be negative either.
    if (m_minimumAvailableMilliunits < 0 || m_targetAvailableMilliunits < m_minimumAvailableMilliunits) {
        throw ArgumentException(QStringLiteral("Seuil ou cible de réapprovisionnement invalide"));
    }
    // The range is tested on the 64-bit parameter, before the cast to int below. Cast first,
    // 4294967297 would typically wrap to 1 and pass as one day. Until then the member holds a
    // placeholder 0.
    if (leadTimeDays < 0 || leadTimeDays > kMaxLeadTimeDays) {
        throw ArgumentException(QStringLiteral("Délai de réapprovisionnement invalide"), QStringLiteral("leadTimeDays"),
                                QString::number(leadTimeDays));
    }
    m_leadTimeDays = int(leadTimeDays);
    if (m_idempotencyKey.trimmed().isEmpty()) {
        throw ArgumentException(QStringLiteral("Idempotence réapprovisionnement obligatoire"),
                                QStringLiteral("idempotencyKey"));
    }
}

} // namespace ledgra
