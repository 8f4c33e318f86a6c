#pragma once

#include <QString>

#include <optional>

namespace ledgra {

enum class LedgraRuntimeMode { local, authenticatedReadOnly, unavailable };

// The start-up mode fixed at build time. An error code is present exactly when
// the mode is `unavailable`.
class LedgraRuntimeConfiguration {
public:
    // From the built-in mode text.
    static LedgraRuntimeConfiguration resolve();
    // From a given mode text; never fails and never yields `local`.
    static LedgraRuntimeConfiguration resolve(const QString &modeText);

    LedgraRuntimeMode mode() const { return m_mode; }
    const std::optional<QString> &errorCode() const { return m_errorCode; }

    bool operator==(const LedgraRuntimeConfiguration &) const = default;

private:
    LedgraRuntimeConfiguration(LedgraRuntimeMode mode, std::optional<QString> errorCode)
        : m_mode(mode), m_errorCode(std::move(errorCode)) {}

    LedgraRuntimeMode m_mode;
    std::optional<QString> m_errorCode;
};

} // namespace ledgra
