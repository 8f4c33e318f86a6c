#pragma once

#include "app/runtime/ledgra_bootstrap_diagnostics.h"
#include "core/async/alive_guard.h"
#include "core/async/request_sequence.h"
#include "core/domain/clock.h"
#include "core/persistence/ledgra_session_probe.h"
#include "features/invoices/application/import_page_composition.h"
#include "features/invoices/application/invoice_issue_composition.h"
#include "features/stock/application/stock_page_composition.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace ledgra {

// What the signed-in application of one user is built from; dropped with it.
struct LedgraSignedInCompositions {
    StockPageComposition stock;
    std::optional<ImportPageComposition> imports;
    std::optional<InvoiceIssueComposition> invoices;
};

// The three loads that stand between a new session and the application.
// Imports and invoices yield none for a workspace that has nothing to offer.
struct LedgraStartupLoads {
    std::function<QCoro::Task<StockPageComposition>()> stock;
    std::function<QCoro::Task<std::optional<ImportPageComposition>>()> imports;
    std::function<QCoro::Task<std::optional<InvoiceIssueComposition>>()> invoices;
};

enum class LedgraStartupScreen { unavailable, signIn, loading, loadingTooLong, productDiscovery, application };

// What the gate shows. Codes and diagnostics only; never a user id or message.
struct LedgraStartupContent {
    LedgraStartupScreen screen = LedgraStartupScreen::unavailable;
    QString code; // unavailable only
    std::optional<QString> diagnostic;
    bool reconnectOffered = false;
    std::shared_ptr<const LedgraSignedInCompositions> compositions; // application only

    static LedgraStartupContent of(LedgraStartupScreen screen);
    static LedgraStartupContent checking();
};

// Follows the signed-in session and decides what the start-up gate shows: the
// sign-in screen without a valid session; for each new user the loads, then
// the application (or the product discovery page without any workspace); the
// retry screen after a time-out and the failure screen with its codes
// otherwise. Every answer of a load that is no longer current is dropped.
class LedgraStartupGate : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kLoadTimeout{45};

    struct Services {
        LedgraSessionProbe *probe = nullptr;
        LedgraStartupLoads loads;
        std::function<QCoro::Task<void>()> signOut;
        LedgraClock *clock = nullptr; // the system clock when none
        std::chrono::milliseconds loadTimeout = kLoadTimeout;
        LedgraBootstrapDiagnostics diagnostics;
    };

    explicit LedgraStartupGate(Services services, QObject *parent = nullptr);
    ~LedgraStartupGate() override;

    // Subscribes to the session changes, then reads the session once.
    void start();

    const LedgraStartupContent &content() const noexcept { return m_content; }
    quint64 generation() const noexcept { return m_loads.latest(); }
    bool isReconnecting() const noexcept { return m_reconnecting; }

    // "Réessayer": reads the session again.
    void retry();
    // "Reconnexion": signs out, then checks that the session is gone.
    void reconnect();
    // "Actualiser mes espaces" of the product discovery page: loads again.
    void refreshWorkspaces();
    // The shell's sign-out; its failure reaches the caller. The session change
    // that follows brings back the sign-in screen.
    QCoro::Task<void> logoutFromShell();

signals:
    void contentChanged();

private:
    void acceptSnapshot(const LedgraSessionSnapshot &snapshot);
    void showSessionRequired();
    void showUnavailable(const QString &code, const std::optional<QString> &diagnostic = std::nullopt);
    void setContent(LedgraStartupContent content);

    void refreshSession();
    QCoro::Task<void> readSession();
    void load(const ResumeToken &ticket, const QString &userId);
    QCoro::Task<void> loadSteps(ResumeToken ticket, QString userId);
    void loadFailed(const std::exception_ptr &failure);
    QCoro::Task<void> runReconnect();

    Services m_services;
    LedgraClock &m_clock;
    LedgraStartupContent m_content = LedgraStartupContent::checking();
    QMetaObject::Connection m_subscription;
    RequestSequence m_loads;
    std::optional<QString> m_loadedUser;
    bool m_reconnecting = false;
    AliveGuard m_alive;
};

} // namespace ledgra
