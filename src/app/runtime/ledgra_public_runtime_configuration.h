#pragma once

#include "app/runtime/ledgra_supabase_configuration.h"
#include "core/domain/clock.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QUrl>

#include <chrono>

namespace ledgra {

// Where the runtime configuration is fetched from. The program always uses
// `production()` (the sample backend's origin in a build made for it); only
// tests point it at a loopback server.
class LedgraRuntimeConfigurationEndpoint {
public:
    static LedgraRuntimeConfigurationEndpoint production();
    // Plain HTTP on 127.0.0.1 only; anything else is refused with ArgumentException.
    static LedgraRuntimeConfigurationEndpoint loopbackForTests(quint16 port);

    const QUrl &url() const { return m_url; }

private:
    explicit LedgraRuntimeConfigurationEndpoint(QUrl url) : m_url(std::move(url)) {}
    QUrl m_url;
};

// Fetches the backend address and public key from the maker's endpoint and
// checks them. Every failure yields the built-in configuration.
class LedgraPublicRuntimeConfiguration {
public:
    struct Options {
        LedgraRuntimeConfigurationEndpoint endpoint = LedgraRuntimeConfigurationEndpoint::production();
        LedgraClock *clock = nullptr; // the system clock when null
        std::chrono::milliseconds deadline{12'000};
        qint64 bodyLimit = 64 * 1024;
    };

    static QCoro::Task<LedgraSupabaseConfiguration> load();
    static QCoro::Task<LedgraSupabaseConfiguration> load(Options options);

    // Reads a reply body; `fallback` for anything but the expected shape.
    static LedgraSupabaseConfiguration decode(const QByteArray &body, const LedgraSupabaseConfiguration &fallback);

    static constexpr const char *kPath = "/functions/v1/orvane-runtime-config";
};

} // namespace ledgra
