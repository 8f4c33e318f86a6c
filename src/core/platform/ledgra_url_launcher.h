#pragma once

#include <QUrl>

namespace ledgra {

// The platform's URL launcher; screens get it from their owner so that tests
// put a fake in its place.
class LedgraUrlLauncher {
public:
    virtual ~LedgraUrlLauncher() = default;
    // Opens the address in the external browser; whether it was handed over.
    virtual bool openExternal(const QUrl &address) = 0;
};

// The desktop's default browser. Only https addresses are ever handed over.
class LedgraDesktopUrlLauncher final : public LedgraUrlLauncher {
public:
    bool openExternal(const QUrl &address) override;
};

} // namespace ledgra
