#pragma once

#include "core/domain/clock.h"
#include "features/meta_tracking/data/workspace_commerce_repository.h"
#include "features/meta_tracking/domain/meta_tracking_connection.h"
#include "features/meta_tracking/domain/workspace_pixel_repository.h"

#include <memory>

namespace ledgra {

class LedgraBackendClient;

// The services of the tracking settings, made once per run. Without a pixel
// repository (the local runtime mode) the settings destination shows the
// static status page.
struct MetaTrackingPageComposition {
    MetaTrackingConnection connection;
    // The user signed in through the authenticated runtime, so the workspace
    // can load its own configuration.
    bool signOnVerified = false;
    std::shared_ptr<WorkspacePixelRepository> pixelRepository;
    std::shared_ptr<WorkspaceCommerceRepository> commerceRepository;

    bool hasPixelRepository() const noexcept { return pixelRepository != nullptr; }

    // The local runtime mode: no repository, not verified.
    static MetaTrackingPageComposition local();
    // The signed-in runtime: both repositories over the backend client, which
    // outlives them.
    static MetaTrackingPageComposition signedIn(LedgraBackendClient &client, LedgraClock &clock);
};

} // namespace ledgra
