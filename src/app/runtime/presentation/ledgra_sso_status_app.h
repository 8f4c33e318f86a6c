#pragma once

#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_auth_shell.h"

#include <functional>

namespace ledgra {

// The status screen of a browser sign-on hand-off: icon, title, message and up
// to two actions ("Recommencer avec Orvane", "Revenir à la connexion Ledgra").
class LedgraSsoStatusApp : public LedgraAuthShell {
    Q_OBJECT
public:
    struct Options {
        LedgraAppIcon icon = LedgraAppIcon::lock;
        QString title;
        QString message;
        std::function<void()> restart;
        std::function<void()> back;
    };

    explicit LedgraSsoStatusApp(Options options, QWidget *parent = nullptr);

    static QWidget *buildContent(const Options &options, QWidget *parent);
};

} // namespace ledgra
