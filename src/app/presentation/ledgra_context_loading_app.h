#pragma once

#include "core/widgets/ledgra_auth_shell.h"

#include <functional>

namespace ledgra {

// The start-up loading screen; with a retry action it tells that loading took
// too long and offers "Réessayer" instead of the spinner.
class LedgraContextLoadingApp : public LedgraAuthShell {
    Q_OBJECT
public:
    explicit LedgraContextLoadingApp(std::function<void()> retry = {}, QWidget *parent = nullptr);
    LedgraContextLoadingApp(std::function<void()> retry, LedgraBrightness brightness, QWidget *parent = nullptr);

    static QWidget *buildContent(const std::function<void()> &retry, QWidget *parent);
};

} // namespace ledgra
