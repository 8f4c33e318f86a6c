/*
 * Describes everything the stock page shows at one moment as a single value. The controller holds
 * one StockPageState and, on each event, replaces it with a new one, built whole or through
 * copyWith from a StockPageStateChanges.
 */
#pragma once

#include "features/stock/application/stock_access_policy.h"
#include "features/stock/application/stock_context_catalog.h"
#include "features/stock/application/stock_page_data.h"
#include "features/stock/application/stock_page_selection.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace ledgra {

// With the controller, empty stands both for a catalog without workspaces and for a load that
// brought no rows; denied covers a refused read as well as a store that is not on offer.
enum class StockPageStatus { initial, loading, ready, empty, error, denied };

// The six sections of the read-only page, in their order.
enum class StockPageSection { availability, reservations, movements, inventories, alerts, locations };

// The size has to follow the enum: a seventh entry would not compile, while a missing one would be
// filled with value zero, which is availability again.
inline constexpr std::array<StockPageSection, 6> kAllStockPageSections{
    StockPageSection::availability, StockPageSection::reservations, StockPageSection::movements,
    StockPageSection::inventories,  StockPageSection::alerts,       StockPageSection::locations,
};

// "Disponibilités", "Réservations", …
QString stockPageSectionTitle(StockPageSection section);

// What a state change may replace; absent fields are kept. `clearData` and
// `clearError` win over the data and message given.
struct StockPageStateChanges {
    std::optional<StockPageStatus> status;
    // Can set a selection but not take one away, since an absent value keeps the old one.
    std::optional<StockPageSelection> selection;
    std::optional<StockPageSection> section;
    std::optional<StockPageData> data;
    std::optional<QString> errorMessage;
    bool clearData = false;
    bool clearError = false;
};

// The page controller's state. Immutable.
class StockPageState {
public:
    // Stores the parts as given and does not check that they agree, for example that the selected
    // location is in the list.
    StockPageState(StockPageStatus status, std::optional<StockPageSelection> selection, QList<StockStoreOption> stores,
                   QList<StockLocationOption> locations, StockAccessPolicy policy, StockPageSection section,
                   std::optional<StockPageData> data, std::optional<QString> errorMessage);

    // Nothing chosen yet, with the unavailable policy.
    static StockPageState initial();

    StockPageStatus status() const noexcept { return m_status; }
    // This reference, like the others here, points into the state and ends with it; copy the value
    // before the controller replaces its state.
    const std::optional<StockPageSelection> &selection() const noexcept { return m_selection; }
    const QList<StockStoreOption> &stores() const noexcept { return m_stores; }
    const QList<StockLocationOption> &locations() const noexcept { return m_locations; }
    const StockAccessPolicy &policy() const noexcept { return m_policy; }
    StockPageSection section() const noexcept { return m_section; }
    // Absent means nothing is held for this selection; present but empty means there are no rows
    // to show.
    const std::optional<StockPageData> &data() const noexcept { return m_data; }
    const std::optional<QString> &errorMessage() const noexcept { return m_errorMessage; }

    // Stores, locations and policy are always kept.
    StockPageState copyWith(const StockPageStateChanges &changes) const;

    friend bool operator==(const StockPageState &, const StockPageState &) = default;

private:
    StockPageStatus m_status;
    std::optional<StockPageSelection> m_selection;
    QList<StockStoreOption> m_stores;
    QList<StockLocationOption> m_locations;
    StockAccessPolicy m_policy;
    StockPageSection m_section;
    std::optional<StockPageData> m_data;
    std::optional<QString> m_errorMessage;
};

} // namespace ledgra
