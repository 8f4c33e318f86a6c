/*
 * Turns the entry options into a callable that yields the factory of the root view. Nothing starts
 * until that callable is invoked. In the authenticated mode it starts the configuration fetch and
 * passes the pending result to the composition root, so the two can overlap. In another mode it
 * yields a factory for the failure screen, with a code worked out beforehand.
 */
#include "app/presentation/ledgra_runtime_bootstrap.h"

#include "core/widgets/ledgra_auth_shell.h"
#include "app/presentation/ledgra_startup_trace.h"
#include "app/presentation/ledgra_unavailable_app.h"
#include "app/runtime/ledgra_callback_guard.h"
#include "app/runtime/ledgra_public_runtime_configuration.h"
#include "app/runtime/presentation/ledgra_composition_root.h"
#include "core/theme/ledgra_typography.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

namespace {

// The code is captured by value because the factory is called later, when the caller's string may
// be gone.
LedgraViewFactory unavailableView(const QString &code) {
    return [code](QWidget *parent) -> QWidget * { return new LedgraUnavailableApp(code, parent); };
}

} // namespace

QUrl ledgraDesktopStartAddress() {
    QString folder = QDir::currentPath();
    if (!folder.endsWith(u'/')) {
        folder += u'/';
    }
    return QUrl::fromLocalFile(folder);
}

LedgraRuntimeBootstrap::LedgraRuntimeBootstrap(LedgraRuntimeConfiguration configuration,
                                               LedgraStartAddressReader readStartAddress)
    : m_configuration(std::move(configuration)), m_readStartAddress(std::move(readStartAddress)) {}

// A refused start address wins over a configuration error, and the general code is used when
// neither gives one. Without a reader, an empty URL goes through the same check.
QString LedgraRuntimeBootstrap::failureCode() const {
    const QUrl address = m_readStartAddress ? m_readStartAddress() : QUrl();
    if (const auto reason = LedgraCallbackGuard::blockedReason(address)) {
        return *reason;
    }
    return m_configuration.errorCode().value_or(QStringLiteral("runtime_unavailable"));
}

namespace {
// Wraps a value that is already known in a task, to match the asynchronous type build() must
// return.
QCoro::Task<LedgraViewFactory> ready(LedgraViewFactory factory) {
    co_return factory;
}

// Both parameters are taken by value so that the coroutine's frame keeps them alive while it
// waits. The load function is not called before start has settled.
QCoro::Task<LedgraSupabaseConfiguration> loadAfter(SharedResult<void> start,
                                                   std::function<QCoro::Task<LedgraSupabaseConfiguration>()> load) {
    co_await start;
    ledgraStartupMark("configuration request");
    QCoro::Task<LedgraSupabaseConfiguration> loading = load();
    co_return co_await std::move(loading);
}
} // namespace

QCoro::Task<LedgraViewFactory> LedgraRuntimeBootstrap::build() const {
    return ready(unavailableView(failureCode()));
}

LedgraRuntimeBuilder ledgraRuntimeBuilder(LedgraEntryOptions options) {
    // This lambda returns a task but is not itself a coroutine: it reads its captured options
    // before returning, and the tasks it starts receive copies.
    return [options]() -> QCoro::Task<LedgraViewFactory> {
        if (options.configuration.mode() == LedgraRuntimeMode::authenticatedReadOnly) {
            // Started now (or once the first screen is up) so that the fetch overlaps the root's first steps.
            const std::function<QCoro::Task<LedgraSupabaseConfiguration>()> load =
                options.loadConfiguration ? options.loadConfiguration
                                          : [] { return LedgraPublicRuntimeConfiguration::load(); };
            auto pending = SharedResult<LedgraSupabaseConfiguration>::start(
                options.startConfigurationAfter ? loadAfter(*options.startConfigurationAfter, load) : load());
            const LedgraSupabaseRuntimeBuild root =
                options.supabaseRuntime ? options.supabaseRuntime : LedgraSupabaseRuntime::builder();
            return root(pending, options.startAddress);
        }
        return LedgraRuntimeBootstrap(options.configuration, options.readStartAddress).build();
    };
}

} // namespace ledgra
