#pragma once

#include "app/presentation/ledgra_startup_app.h"
#include "app/runtime/ledgra_runtime_configuration.h"
#include "app/runtime/ledgra_supabase_configuration.h"

#include <QUrl>

#include <functional>
#include <optional>

namespace ledgra {

// The address the platform reports for the running program: on the desktop the
// working folder, with neither query nor fragment.
QUrl ledgraDesktopStartAddress();
using LedgraStartAddressReader = std::function<QUrl()>;

// The start path of a build whose mode is not the authenticated one: it always
// ends on the failure screen, with the start address's refusal first.
class LedgraRuntimeBootstrap {
public:
    explicit LedgraRuntimeBootstrap(LedgraRuntimeConfiguration configuration,
                                    LedgraStartAddressReader readStartAddress = ledgraDesktopStartAddress);

    QCoro::Task<LedgraViewFactory> build() const;
    // The code the failure screen shows.
    QString failureCode() const;

private:
    LedgraRuntimeConfiguration m_configuration;
    LedgraStartAddressReader m_readStartAddress;
};

// Where the composition root plugs in: given the pending runtime configuration
// and the start address, it yields the program's root view.
using LedgraSupabaseRuntimeBuild = std::function<QCoro::Task<LedgraViewFactory>(
    SharedResult<LedgraSupabaseConfiguration> pendingConfiguration, QUrl startAddress)>;

struct LedgraEntryOptions {
    LedgraRuntimeConfiguration configuration = LedgraRuntimeConfiguration::resolve();
    QUrl startAddress;
    std::function<QCoro::Task<LedgraSupabaseConfiguration>()> loadConfiguration;
    // When given, the configuration fetch starts once it settles (the program's
    // first screen is up) rather than with the builder.
    std::optional<SharedResult<void>> startConfigurationAfter;
    // The composition root of the delivered program when none is given.
    LedgraSupabaseRuntimeBuild supabaseRuntime;
    LedgraStartAddressReader readStartAddress = ledgraDesktopStartAddress;
};

// The entry's runtime builder: for the authenticated mode it starts the
// configuration fetch and hands it, not awaited, to the composition root;
// otherwise the fallback start path.
LedgraRuntimeBuilder ledgraRuntimeBuilder(LedgraEntryOptions options);

} // namespace ledgra
