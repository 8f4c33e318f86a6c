#pragma once

#include "core/async/request_sequence.h"
#include "features/stock/application/stock_access_policy.h"
#include "features/stock/application/stock_context_catalog.h"
#include "features/stock/application/stock_page_action.h"
#include "features/stock/application/stock_page_loader.h"
#include "features/stock/application/stock_page_state.h"

#include <qcoro/qcorotask.h>

#include <QObject>

#include <memory>

namespace ledgra {

// Drives the read-only stock page: picks the workspace, shop and location,
// loads that location's data and keeps one state. `changed()` follows every
// state change until `dispose`. Only the latest load counts: an answer is
// taken while no other load, context change or disposal came after it and
// the selection is still the one it was asked for. Loader failures never
// leave the controller; they become the error state.
class StockPageController : public QObject {
    Q_OBJECT
public:
    StockPageController(std::shared_ptr<const StockContextCatalog> catalog, std::shared_ptr<StockPageLoader> loader,
                        StockPolicyFor policyFor, QObject *parent = nullptr);
    ~StockPageController() override;

    const StockPageState &state() const noexcept { return m_state; }
    const DisabledStockPageActionHandler &actionHandler() const noexcept { return m_actionHandler; }
    bool isDisposed() const noexcept { return m_disposed; }

    // Once: the first workspace that has a shop, its first shop and location.
    QCoro::Task<void> initialize();
    QCoro::Task<void> selectStore(QString storeId);
    QCoro::Task<void> selectLocation(QString locationId);
    void selectSection(StockPageSection section);
    QCoro::Task<void> reload();

    QString actionDisabledReason(StockPageAction action) const;
    // Performs nothing: no page action writes.
    void executeAction(StockPageAction action);

    void dispose();

signals:
    void changed();

private:
    QCoro::Task<void> selectWorkspace(QString workspaceId);
    QCoro::Task<void> applyContext(QString workspaceId, QString storeId);
    void deny(const QString &message);
    void setState(StockPageState state);

    std::shared_ptr<const StockContextCatalog> m_catalog;
    std::shared_ptr<StockPageLoader> m_loader;
    StockPolicyFor m_policyFor;
    DisabledStockPageActionHandler m_actionHandler;
    StockPageState m_state = StockPageState::initial();
    RequestSequence m_generation;
    bool m_initialized = false;
    bool m_disposed = false;
};

} // namespace ledgra
