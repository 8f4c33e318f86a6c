#pragma once

#include "app/runtime/presentation/ledgra_authenticated_runtime_host.h"

namespace ledgra {

// Stand in for the signed-in application and the product discovery page until
// they land: a frame that offers the local sign-out, and one that offers to
// reload the workspaces.
QWidget *ledgraInterimSignedInApplication(LedgraSignedInApplication application, QWidget *parent);
QWidget *ledgraInterimProductDiscovery(std::function<void()> refresh, QWidget *parent);

} // namespace ledgra
