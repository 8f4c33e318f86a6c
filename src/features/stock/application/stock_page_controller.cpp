/*
 * Turns the choice of workspace, store and location into page states and loads the data of the
 * chosen location. initialize and selectStore end in applyContext, which checks the pair against
 * the catalog, asks the policy and calls reload; selectLocation swaps the location and calls
 * reload as well. reload runs the loader through settleLoad, waits behind a ticket from
 * m_generation and merges the outcome with copyWith. m_state is replaced in setState alone, so
 * storing a state and announcing it stay together.
 */
#include "features/stock/application/stock_page_controller.h"

#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"

#include <algorithm>

namespace ledgra {

namespace {

const QString kLoadFailed = QStringLiteral("Impossible de charger le stock.");

// A load's outcome as a value, so that the answer reaches the controller only
// through the resume guard.
struct LoadOutcome {
    std::optional<StockPageData> data;
};

// Takes the loader and the selection by value, so both live in the coroutine's frame until the
// load ends. A null loader, a throw from load() itself and a failure while waiting all end as an
// outcome without data; the error's own text is dropped.
QCoro::Task<LoadOutcome> settleLoad(std::shared_ptr<StockPageLoader> loader, StockPageSelection selection) {
    try {
        if (!loader) {
            throw StateException(kLoadFailed);
        }
        QCoro::Task<StockPageData> loading = loader->load(std::move(selection));
        StockPageData data = co_await std::move(loading);
        co_return LoadOutcome{std::move(data)};
    } catch (...) {
        co_return LoadOutcome{};
    }
}

} // namespace

// A null catalog is replaced by an empty one, so the methods below use m_catalog without a check.
// The loader and the policy may be empty; settleLoad and applyContext handle that.
StockPageController::StockPageController(std::shared_ptr<const StockContextCatalog> catalog,
                                         std::shared_ptr<StockPageLoader> loader, StockPolicyFor policyFor,
                                         QObject *parent)
    : QObject(parent), m_catalog(catalog ? std::move(catalog) : std::make_shared<const StockContextCatalog>()),
      m_loader(std::move(loader)), m_policyFor(std::move(policyFor)) {}

StockPageController::~StockPageController() {
    m_generation.invalidate();
}

void StockPageController::setState(StockPageState state) {
    m_state = std::move(state);
    if (!m_disposed) {
        emit changed();
    }
}

// Withdraws the tickets of running loads before the state changes, so that a late answer cannot
// replace the denial. The selection, stores, locations and data are emptied; only the section
// survives.
void StockPageController::deny(const QString &message) {
    m_generation.drop();
    setState(StockPageState(StockPageStatus::denied, std::nullopt, {}, {}, StockAccessPolicy::unavailable(),
                            m_state.section(), std::nullopt, message));
}

QCoro::Task<void> StockPageController::initialize() {
    if (m_initialized || m_disposed) {
        co_return;
    }
    // Set before the first wait, so a second call made while the first load is still running
    // returns at the check above.
    m_initialized = true;
    if (m_catalog->workspaces().isEmpty()) {
        setState(StockPageState(StockPageStatus::empty, std::nullopt, {}, {}, StockAccessPolicy::unavailable(),
                                m_state.section(), std::nullopt, QStringLiteral("Aucun workspace Kelvro disponible.")));
        co_return;
    }
    // Workspaces without a store are passed over: if the first has none and the second has two,
    // the second workspace opens on its first store. The denial below is reached only when no
    // workspace has a store.
    for (const StockWorkspaceOption &workspace : m_catalog->workspaces()) {
        if (!m_catalog->storesFor(workspace.id).isEmpty()) {
            co_await selectWorkspace(workspace.id);
            co_return;
        }
    }
    deny(QStringLiteral("Aucune boutique disponible dans les workspaces autorisés."));
}

QCoro::Task<void> StockPageController::selectWorkspace(QString workspaceId) {
    const QList<StockStoreOption> stores = m_catalog->storesFor(workspaceId);
    if (!stores.isEmpty()) {
        co_await applyContext(workspaceId, stores.first().id);
        co_return;
    }
    const QString message = QStringLiteral("Aucune boutique disponible dans ce workspace.");
    if (!m_state.selection()) {
        deny(message);
        co_return;
    }
    m_generation.drop();
    StockPageStateChanges changes;
    changes.status = StockPageStatus::denied;
    changes.errorMessage = message;
    setState(m_state.copyWith(changes));
}

QCoro::Task<void> StockPageController::selectStore(QString storeId) {
    if (m_disposed || !m_state.selection()) {
        co_return;
    }
    const QString workspaceId = m_state.selection()->workspaceId;
    co_await applyContext(workspaceId, storeId);
}

QCoro::Task<void> StockPageController::applyContext(QString workspaceId, QString storeId) {
    const QList<StockStoreOption> stores = m_catalog->storesFor(workspaceId);
    const bool offered =
        std::any_of(stores.cbegin(), stores.cend(), [&storeId](const StockStoreOption &s) { return s.id == storeId; });
    // Denying clears the selection, after which selectStore, selectLocation and reload return at
    // once, since each needs one.
    if (!offered) {
        deny(QStringLiteral("Boutique incompatible avec le workspace."));
        co_return;
    }
    const QList<StockLocationOption> locations = m_catalog->locationsFor(storeId);
    m_generation.drop();
    const StockAccessPolicy policy =
        m_policyFor ? m_policyFor(workspaceId, storeId) : StockAccessPolicy::unavailable();
    const std::optional<QString> locationId =
        locations.isEmpty() ? std::nullopt : std::optional<QString>(locations.first().id);
    // A refused read wins over everything else. A readable store with a location starts as
    // initial, and reload then moves it to loading. A readable store with no location has nothing
    // to load: it becomes ready with empty data, the section turns to locations, and the reload
    // below returns because locationId is missing.
    const StockPageStatus status = !policy.canRead() ? StockPageStatus::denied
                                   : locationId      ? StockPageStatus::initial
                                                     : StockPageStatus::ready;
    const StockPageSection section = locationId ? m_state.section() : StockPageSection::locations;
    std::optional<StockPageData> data;
    if (!locationId) {
        data = StockPageData();
    }
    const bool canRead = policy.canRead();
    setState(StockPageState(status, StockPageSelection{workspaceId, storeId, locationId, std::nullopt}, stores,
                            locations, policy, section, std::move(data), policy.denialReason()));
    if (canRead) {
        co_await reload();
    }
}

QCoro::Task<void> StockPageController::selectLocation(QString locationId) {
    if (m_disposed || !m_state.selection()) {
        co_return;
    }
    const QList<StockLocationOption> &locations = m_state.locations();
    const bool offered = std::any_of(locations.cbegin(), locations.cend(),
                                     [&locationId](const StockLocationOption &l) { return l.id == locationId; });
    if (!offered) {
        co_return;
    }
    const StockPageSelection &current = *m_state.selection();
    StockPageStateChanges changes;
    // Built completely from the current selection before setState replaces m_state, because
    // `current` refers into that state.
    changes.selection = StockPageSelection{current.workspaceId, current.storeId, locationId, std::nullopt};
    // Without this the rows of the former location would stay on display under the new one while
    // the load runs.
    changes.clearData = true;
    setState(m_state.copyWith(changes));
    co_await reload();
}

void StockPageController::selectSection(StockPageSection section) {
    if (section == m_state.section()) {
        return;
    }
    StockPageStateChanges changes;
    changes.section = section;
    setState(m_state.copyWith(changes));
}

QCoro::Task<void> StockPageController::reload() {
    if (m_disposed || !m_state.selection() || !m_state.selection()->locationId || !m_state.policy().canRead()) {
        co_return;
    }
    // Taken before the loading state is announced; it makes this load the latest one and outdates
    // earlier tickets.
    const ResumeToken ticket = m_generation.next();
    const StockPageSelection selection = *m_state.selection();
    StockPageStateChanges loading;
    // The data is not cleared here, so reloading the same location keeps its former rows in the
    // state until the answer comes.
    loading.status = StockPageStatus::loading;
    loading.clearError = true;
    setState(m_state.copyWith(loading));

    QCoro::Task<LoadOutcome> settling = settleLoad(m_loader, selection);
    QCoro::Task<LoadOutcome> guarded = resumeIn(ticket, std::move(settling));
    LoadOutcome outcome = co_await std::move(guarded);
    if (m_disposed || m_state.selection() != selection) {
        co_return;
    }
    StockPageStateChanges changes;
    changes.clearError = true;
    // isEmpty is read before the data is moved into the changes. Data without a row gives the
    // status empty, yet it is stored like any other answer.
    if (outcome.data) {
        changes.status = outcome.data->isEmpty() ? StockPageStatus::empty : StockPageStatus::ready;
        changes.data = std::move(outcome.data);
    } else {
        changes.status = StockPageStatus::error;
        // copyWith lets clearError win over errorMessage, so leaving it true would lose the
        // message. Data already in the state is kept beside the error.
        changes.clearError = false;
        changes.errorMessage = kLoadFailed;
    }
    setState(m_state.copyWith(changes));
}

// Gives the first reason that applies: no selection, then a missing capability, then a missing
// location. When none applies the last text is returned, so the result is never empty, even for an
// action the policy allows.
QString StockPageController::actionDisabledReason(StockPageAction action) const {
    const std::optional<StockPageSelection> &selection = m_state.selection();
    if (!selection) {
        return QStringLiteral("Contexte Kelvro indisponible.");
    }
    if (!m_state.policy().allows(stockPageActionCapability(action))) {
        return QStringLiteral("Consultation uniquement : action réservée au gestionnaire.");
    }
    if (stockPageActionNeedsLocation(action) && !selection->locationId) {
        return QStringLiteral("Créez ou sélectionnez d’abord un emplacement.");
    }
    return QStringLiteral("Action non configurée dans cette composition Kelvro.");
}

void StockPageController::executeAction(StockPageAction action) {
    if (m_state.selection()) {
        const QString reason = actionDisabledReason(action);
        Q_UNUSED(reason);
    }
}

// Repeated calls do nothing. The flag is set first, so setState stays silent from here on, and the
// listeners of changed() are cut off as well.
void StockPageController::dispose() {
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    m_generation.invalidate();
    disconnect(this, &StockPageController::changed, nullptr, nullptr);
}

} // namespace ledgra
