/*
 * Builds page states and derives new ones from old ones. A complete state comes from the
 * constructor or initial(); copyWith makes a partly changed copy and leaves its source as it was.
 */
#include "features/stock/application/stock_page_state.h"

namespace ledgra {

// There is no default branch, so a compiler can warn when a new section has no title. The empty
// string after the switch is for a value outside the enum.
QString stockPageSectionTitle(StockPageSection section) {
    switch (section) {
    case StockPageSection::availability:
        return QStringLiteral("Disponibilités");
    case StockPageSection::reservations:
        return QStringLiteral("Réservations");
    case StockPageSection::movements:
        return QStringLiteral("Mouvements");
    case StockPageSection::inventories:
        return QStringLiteral("Inventaires");
    case StockPageSection::alerts:
        return QStringLiteral("Alertes");
    case StockPageSection::locations:
        return QStringLiteral("Emplacements");
    }
    return {};
}

StockPageState::StockPageState(StockPageStatus status, std::optional<StockPageSelection> selection,
                               QList<StockStoreOption> stores, QList<StockLocationOption> locations,
                               StockAccessPolicy policy, StockPageSection section, std::optional<StockPageData> data,
                               std::optional<QString> errorMessage)
    : m_status(status), m_selection(std::move(selection)), m_stores(std::move(stores)),
      m_locations(std::move(locations)), m_policy(std::move(policy)), m_section(section), m_data(std::move(data)),
      m_errorMessage(std::move(errorMessage)) {}

StockPageState StockPageState::initial() {
    return StockPageState(StockPageStatus::initial, std::nullopt, {}, {}, StockAccessPolicy::unavailable(),
                          StockPageSection::availability, std::nullopt, std::nullopt);
}

StockPageState StockPageState::copyWith(const StockPageStateChanges &changes) const {
    // Starting from a full copy is what keeps the fields that the changes leave out.
    StockPageState next = *this;
    if (changes.status) {
        next.m_status = *changes.status;
    }
    // An absent selection means "keep", so this path can replace a selection but not remove one. A
    // state without a selection has to be built with the constructor, as the controller's deny()
    // does.
    if (changes.selection) {
        next.m_selection = changes.selection;
    }
    if (changes.section) {
        next.m_section = *changes.section;
    }
    // With clearData set, data given in the same change is ignored: the result has no data, not
    // the new data.
    if (changes.clearData) {
        next.m_data.reset();
    } else if (changes.data) {
        next.m_data = changes.data;
    }
    if (changes.clearError) {
        next.m_errorMessage.reset();
    } else if (changes.errorMessage) {
        next.m_errorMessage = changes.errorMessage;
    }
    return next;
}

} // namespace ledgra
