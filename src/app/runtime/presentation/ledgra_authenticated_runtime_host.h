#pragma once

#include "app/auth/ledgra_sso_contract.h"
#include "app/auth/ledgra_sso_handoff.h"
#include "app/runtime/presentation/ledgra_authenticated_runtime_gate.h"
#include "features/meta_tracking/application/meta_tracking_page_composition.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

namespace ledgra {

class SupabaseCatalogAdministrationRepository;
class SupabaseCustomerAdministrationRepository;

// Everything the signed-in application of one user is built from.
struct LedgraSignedInApplication {
    std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog;
    std::shared_ptr<SupabaseCustomerAdministrationRepository> customers;
    std::optional<ImportPageComposition> imports;
    QString startRoute;
    std::optional<InvoiceIssueComposition> invoices;
    MetaTrackingPageComposition tracking;
    std::function<QCoro::Task<void>()> signOut; // the shell's sign-out; its failure reaches the shell
    StockPageComposition stock;
};

using LedgraSignedInApplicationFactory = std::function<QWidget *(LedgraSignedInApplication application, QWidget *parent)>;
using LedgraProductDiscoveryFactory = std::function<QWidget *(std::function<void()> refresh, QWidget *parent)>;

// What the composition root hands the runtime host; built once per run.
struct LedgraRuntimeHostServices {
    LedgraInitialAuthIntent intent = LedgraInitialAuthIntent::capture(QUrl());
    LedgraSessionProbe *probe = nullptr;
    LedgraStartupLoads loads;
    std::shared_ptr<LedgraSsoExchangeClient> exchangeClient;
    std::function<QCoro::Task<void>()> signOut;
    std::function<void(const QUrl &)> openExternal;
    std::function<bool()> cleanVisibleAddress;
    std::shared_ptr<LedgraSsoStateBinding> stateBinding;
    QString startRoute;
    std::function<QWidget *(QWidget *parent)> signInScreen;
    std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog;
    std::shared_ptr<SupabaseCustomerAdministrationRepository> customers;
    MetaTrackingPageComposition tracking;
    // How the application and the discovery page are drawn.
    LedgraSignedInApplicationFactory application;
    LedgraProductDiscoveryFactory productDiscovery;
    LedgraClock *clock = nullptr;
    LedgraBootstrapDiagnostics diagnostics;
    // What the services above live in; released after the host's last gate.
    std::shared_ptr<const void> ownedServices;
};

enum class RuntimeHostKind { runtime, loading, failed };

struct RuntimeHostState {
    RuntimeHostKind kind = RuntimeHostKind::runtime;
    QString messageCode; // empty for runtime
    friend bool operator==(const RuntimeHostState &, const RuntimeHostState &) = default;
};

// Keeps the services of the run and shows a hand-off status screen or a fresh
// start-up gate; raising the gate generation replaces the gate and its state.
class LedgraAuthenticatedRuntimeHost : public QWidget {
    Q_OBJECT
public:
    explicit LedgraAuthenticatedRuntimeHost(LedgraRuntimeHostServices services, QWidget *parent = nullptr);
    ~LedgraAuthenticatedRuntimeHost() override;

    const RuntimeHostState &state() const noexcept { return m_state; }
    int gateGeneration() const noexcept { return m_gateGeneration; }
    const QString &startRoute() const noexcept { return m_startRoute; }
    // The gate shown in the runtime state, else null.
    LedgraAuthenticatedRuntimeGate *gate() const;
    QWidget *currentView() const { return m_current; }

private:
    void setState(RuntimeHostState state);
    void render();
    QWidget *buildGate();
    void retry();
    void recover();
    QCoro::Task<void> logoutRoute();

    LedgraRuntimeHostServices m_services;
    RuntimeHostState m_state;
    int m_gateGeneration = 0;
    QString m_startRoute;
    LedgraShopEntryStore m_shopEntries;
    QPointer<QWidget> m_current;
    AliveGuard m_alive;
};

} // namespace ledgra
