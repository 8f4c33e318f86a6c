/*
 * Hands an address to the desktop's browser only when it is valid, https and has a host.
 */
#include "core/platform/ledgra_url_launcher.h"

#include <QDesktopServices>

namespace ledgra {

bool LedgraDesktopUrlLauncher::openExternal(const QUrl &address) {
    if (!address.isValid() || address.scheme() != u"https" || address.host().isEmpty()) {
        return false;
    }
    return QDesktopServices::openUrl(address);
}

} // namespace ledgra
