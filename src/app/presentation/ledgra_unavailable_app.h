#pragma once

#include "core/widgets/ledgra_auth_shell.h"

#include <functional>
#include <optional>

namespace ledgra {

// The start-up failure screen: "Ledgra indisponible" with the failure code, an
// optional diagnostic code and an optional reconnect action.
class LedgraUnavailableApp : public LedgraAuthShell {
    Q_OBJECT
public:
    struct Options {
        QString code;
        std::optional<QString> diagnostic;
        std::function<void()> reconnect;
    };

    explicit LedgraUnavailableApp(const QString &code, QWidget *parent = nullptr);
    explicit LedgraUnavailableApp(Options options, QWidget *parent = nullptr);
    LedgraUnavailableApp(Options options, LedgraBrightness brightness, QWidget *parent = nullptr);

    const QString &code() const { return m_options.code; }
    const std::optional<QString> &diagnostic() const { return m_options.diagnostic; }

    static QWidget *buildContent(const Options &options, QWidget *parent);

private:
    Options m_options;
};

} // namespace ledgra
