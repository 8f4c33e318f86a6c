/*
 * Turns the mode text built into the program into a start-up mode, or into `unavailable` with a
 * code that tells why the text was refused.
 */
#include "app/runtime/ledgra_runtime_configuration.h"

#include "ledgra_build_settings.h"

namespace ledgra {

LedgraRuntimeConfiguration LedgraRuntimeConfiguration::resolve() {
    return resolve(QString::fromUtf8(build::kRuntimeMode));
}

LedgraRuntimeConfiguration LedgraRuntimeConfiguration::resolve(const QString &modeText) {
    // Normalised before the comparisons, so " Local " is recognised as "local" and a text of
    // blanks counts as missing rather than invalid.
    const QString mode = modeText.trimmed().toLower();
    if (mode.isEmpty()) {
        return {LedgraRuntimeMode::unavailable, QStringLiteral("runtime_mode_required")};
    }
    if (mode == QLatin1String("local")) {
        // The local prototype never runs in a delivered program.
        return {LedgraRuntimeMode::unavailable, QStringLiteral("local_prototype_disabled")};
    }
    // Two accepted spellings, one and the same read-only mode.
    if (mode == QLatin1String("authenticated") || mode == QLatin1String("authenticated_read_only")) {
        return {LedgraRuntimeMode::authenticatedReadOnly, std::nullopt};
    }
    return {LedgraRuntimeMode::unavailable, QStringLiteral("runtime_mode_invalid")};
}

} // namespace ledgra
