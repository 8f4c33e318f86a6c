/*
 * Builds the startup gate over a fake backend, the real session probe and a fake clock, and lets a
 * test steer what each load returns and when. A test signs in or adjusts the scripted loads, calls
 * makeGate(), then reads the current screen by object name or clicks in it. The services and
 * screens handed to the gate point back into the fixture, so changes made after the gate exists
 * still take effect. The fixture also records log lines, screen builds and the compositions passed
 * to the application screen.
 */
#pragma once

#include "app/runtime/presentation/ledgra_authenticated_runtime_gate.h"
#include "await_task.h"
#include "fake_backend_client.h"
#include "fake_clock.h"
#include "integrations/supabase/supabase_ledgra_session_probe.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>

#include <memory>

namespace ledgra::test {

// Two distinct identities, so a test can tell a change of user from a renewed session of the same
// one.
inline constexpr const char *kUserA = "0b7c2d1e-4f3a-4b5c-8d6e-7f8091a2b3c4";
inline constexpr const char *kUserB = "9e8d7c6b-5a49-4382-b1a0-f9e8d7c6b5a4";
inline constexpr const char *kAccessToken = "access-token-never-logged";

// A load whose answer the test gives, or a ready answer when none is pending.
template <typename T>
struct ScriptedLoad {
    // Holds back one call at most: the next call takes it, and later calls use the ready answer
    // again.
    std::optional<SharedResult<T>> pending;
    std::function<T()> answer;
    int calls = 0;

    // Must be called before the load it is meant to delay. The returned handle shares its state
    // with the stored one, so completing it releases the waiting load.
    SharedResult<T> hold() {
        pending = SharedResult<T>();
        return *pending;
    }
    QCoro::Task<T> operator()() {
        ++calls;
        if (pending) {
            // Taken out before the wait, not after. A second load started meanwhile then gets the
            // ready answer, and a new hold() made during the wait is not wiped out when this one
            // resumes.
            SharedResult<T> current = *pending;
            pending.reset();
            co_return co_await current;
        }
        co_return answer();
    }
};

inline StockPageComposition stockOf(StockContextCatalog catalog,
                                    StockPageRuntimeMode mode = StockPageRuntimeMode::remoteReadOnly) {
    return StockPageComposition(std::move(catalog), nullptr, nullptr, mode);
}

// The catalog holds a single workspace with a fixed id and two empty lists, so the mode is what
// varies between callers.
inline StockPageComposition stockWithWorkspaceIn(StockPageRuntimeMode mode) {
    return stockOf(StockContextCatalog(
                       {}, {}, {StockWorkspaceOption{QStringLiteral("3f2e1d0c-b9a8-4765-8432-10fedcba9876"), {}}}),
                   mode);
}

inline StockPageComposition stockWithWorkspace() {
    return stockWithWorkspaceIn(StockPageRuntimeMode::remoteReadOnly);
}

inline InvoiceIssueComposition someInvoices() {
    InvoiceIssueComposition invoices;
    invoices.workspaces = {};
    return invoices;
}

// The gate over a fake backend client, its real session probe and a fake clock;
// the application and discovery screens are plain labels.
class StartupGateFixture {
public:
    // By default all three loads succeed at once, and stock has one workspace. A test replaces
    // just the answer it is about.
    StartupGateFixture() {
        stock.answer = stockWithWorkspace;
        imports.answer = [] { return std::optional<ImportPageComposition>(ImportPageComposition{}); };
        invoices.answer = [] { return std::optional<InvoiceIssueComposition>(someInvoices()); };
    }

    // Expiry is counted from the fake clock: the session is valid for 3600 seconds and ages only
    // when the test advances that clock.
    BackendSession sessionOf(const char *userId) const {
        return BackendSession{QString::fromLatin1(userId), QString::fromLatin1(kAccessToken),
                              QStringLiteral("refresh-token-never-logged"),
                              clock.now().secondsSinceEpoch() + 3600};
    }
    void signIn(const char *userId) { backend.signInAs(sessionOf(userId)); }

    // The result holds raw pointers to members and lambdas that capture this fixture. It must not
    // outlive the fixture, and the fixture must not be moved while a gate uses it.
    LedgraStartupGate::Services services() {
        LedgraStartupGate::Services services;
        services.probe = &probe;
        services.loads.stock = [this] { return stock(); };
        services.loads.imports = [this] { return imports(); };
        services.loads.invoices = [this] { return invoices(); };
        services.signOut = [this]() -> QCoro::Task<void> {
            // Read at the moment of signing out, so a test can switch the failure on and off
            // between attempts. It throws before the backend is called, leaving the fake session
            // in place.
            if (signOutFails) {
                throw BackendNetworkException(BackendNetworkException::Reason::unreachable);
            }
            co_await backend.signOut();
        };
        services.clock = &clock;
        services.diagnostics = LedgraBootstrapDiagnostics([this](const QString &line) { log << line; });
        return services;
    }

    LedgraStartupScreens screens() {
        LedgraStartupScreens screens;
        screens.signIn = [this](QWidget *parent) {
            // Counts constructions, which reveals a sign-in screen being rebuilt where the name
            // alone would look unchanged.
            ++signInBuilds;
            auto *label = new QLabel(QStringLiteral("sign-in"), parent);
            label->setObjectName(QStringLiteral("testSignIn"));
            return label;
        };
        screens.application = [this](std::shared_ptr<const LedgraSignedInCompositions> compositions, QWidget *parent) {
            // Keeps shared ownership of each set of compositions, so they can still be compared
            // after the gate has dropped its screen.
            applications << compositions;
            auto *label = new QLabel(QStringLiteral("application"), parent);
            label->setObjectName(QStringLiteral("testApplication"));
            return label;
        };
        screens.productDiscovery = [this](std::function<void()> refresh, QWidget *parent) {
            // Stored so that a test can trigger the refresh itself, as the plain label has no
            // button for it.
            discoveryRefresh = std::move(refresh);
            auto *label = new QLabel(QStringLiteral("discovery"), parent);
            label->setObjectName(QStringLiteral("testDiscovery"));
            return label;
        };
        return screens;
    }

    // A second call builds the new gate before the old one is destroyed, and references returned
    // earlier then dangle.
    LedgraAuthenticatedRuntimeGate &makeGate() {
        gate = std::make_unique<LedgraAuthenticatedRuntimeGate>(services(), screens());
        gate->resize(900, 700);
        return *gate;
    }

    // Pending events run first, so the name reflects loads that have just finished. An empty text
    // means there is no current screen.
    QString shown() const {
        processEvents();
        QWidget *current = gate->currentScreen();
        return current ? current->objectName() : QString();
    }
    // Searches below the current screen, not the screen itself, and needs one to be present. The
    // names of the top-level test labels are therefore read with shown().
    template <typename W = QWidget>
    W *find(const QString &name) const {
        return gate->currentScreen()->findChild<W *>(name);
    }
    // A missing label and a label without text both give an empty text, so an expectation of
    // emptiness does not prove the label exists.
    QString labelText(const QString &name) const {
        auto *label = find<QLabel>(name);
        return label ? label->text() : QString();
    }
    void click(const QString &name) {
        auto *button = find<QAbstractButton>(name);
        // A failed assertion leaves this helper but not the calling test, which goes on with its
        // next statement.
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        processEvents();
    }

    FakeClock clock;
    FakeBackendClient backend;
    // Refers to the backend and the clock, which must therefore be declared above it.
    SupabaseLedgraSessionProbe probe{backend, clock};
    ScriptedLoad<StockPageComposition> stock;
    ScriptedLoad<std::optional<ImportPageComposition>> imports;
    ScriptedLoad<std::optional<InvoiceIssueComposition>> invoices;
    bool signOutFails = false;
    QStringList log;
    int signInBuilds = 0;
    QList<std::shared_ptr<const LedgraSignedInCompositions>> applications;
    std::function<void()> discoveryRefresh;
    // Declared last so that it is destroyed first, while the probe, the clock and the loads it
    // points to still exist.
    std::unique_ptr<LedgraAuthenticatedRuntimeGate> gate;
};

} // namespace ledgra::test
