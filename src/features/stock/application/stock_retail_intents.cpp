/*
 * Supplies the names and labels of the count modes, turns a recorded count into the start and
 * scope of a journal, and keeps one sales-location change pending so that it can be repeated
 * unchanged. A change goes from prepare, through a save and a reloaded context tested with
 * verified, to complete, which frees the slot.
 */
#include "features/stock/application/stock_retail_intents.h"

#include "core/domain/ledgra_errors.h"
#include "features/stock/domain/stock_retail_dates.h"

#include <algorithm>
#include <chrono>

namespace ledgra {

QString stockInventoryEntryModeName(StockInventoryEntryMode mode) {
    switch (mode) {
    case StockInventoryEntryMode::initial:
        return QStringLiteral("initial");
    case StockInventoryEntryMode::recount:
        return QStringLiteral("recount");
    case StockInventoryEntryMode::rebase:
        return QStringLiteral("rebase");
    }
    // Reached only by a value outside the three enumerators, which gives a null string.
    return {};
}

QString stockInventoryEntryModeLabel(StockInventoryEntryMode mode) {
    switch (mode) {
    case StockInventoryEntryMode::initial:
        return QStringLiteral("Première base physique");
    case StockInventoryEntryMode::recount:
        return QStringLiteral("Recomptage et ajustement de l’écart");
    case StockInventoryEntryMode::rebase:
        return QStringLiteral("Nouvelle base de suivi (rebase)");
    }
    return {};
}

StockInventoryEntryDraft StockInventoryEntryDraft::withVersion(qint64 version) const {
    StockInventoryEntryDraft copy = *this;
    copy.expectedVersion = version;
    return copy;
}

Instant StockInventoryReference::from() const {
    // A count at 10:00:00.000000 gives 10:00:00.000001, so the instant of the count itself lies
    // before the period.
    return effectiveAt.plus(std::chrono::microseconds(1));
}

QDate StockInventoryReference::day(const QString &zoneName) const {
    return StockRetailDates::local(effectiveAt, zoneName).date();
}

StockPageSelection StockInventoryReference::selection(const StockPageSelection &selection,
                                                      const StockRetailContext &context) const {
    const bool hasProduct = std::any_of(context.products.begin(), context.products.end(),
                                        [&](const StockRetailProduct &p) { return p.catalogItemId == catalogItemId; });
    // The location must be active as well as listed, while a product only has to be listed.
    const bool hasLocation =
        std::any_of(context.locations.begin(), context.locations.end(),
                    [&](const StockLocation &l) { return l.id().value() == locationId && l.isActive(); });
    if (!hasProduct || !hasLocation) {
        throw FormatException(QStringLiteral("Cette base ne correspond pas au produit et à la boutique sélectionnés."));
    }
    return StockPageSelection{selection.workspaceId, selection.storeId, locationId, selection.shopKey};
}

bool StockSalesLocationCommand::verified(const StockRetailContext &context) const {
    // The comparison is strict: with an expected revision of 4, a context at 5 confirms the
    // change, but one still at 4 does not, even if it already names the location.
    return context.salesPolicy.locationId == locationId && expectedRevision < context.salesPolicy.revision;
}

StockSalesLocationCommand StockSalesLocationCommands::prepare(const StockPageSelection &selection,
                                                              const StockSalesPolicy &policy,
                                                              const QString &locationId,
                                                              const QString &operationId) {
    if (!policy.canManage) {
        throw FormatException(QStringLiteral("Gestion de l’emplacement des ventes non autorisée."));
    }
    // A repeat for the same target returns the stored command and ignores the new operation id and
    // policy revision. The permission test above still applies to it.
    if (m_pending && m_pending->selection == selection && m_pending->locationId == locationId) {
        return *m_pending;
    }
    // Another selection or location overwrites the pending command.
    m_pending = StockSalesLocationCommand{selection, locationId, operationId, policy.revision};
    return *m_pending;
}

void StockSalesLocationCommands::complete(const StockSalesLocationCommand &command) {
    // Equality includes the operation id, so completing a command that was since replaced leaves
    // the newer one pending.
    if (m_pending && *m_pending == command) {
        m_pending.reset();
    }
}

} // namespace ledgra
