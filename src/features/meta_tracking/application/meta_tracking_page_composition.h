#pragma once

#include <memory>

namespace ledgra {

class SupabaseWorkspacePixelRepository;
class SupabaseWorkspaceCommerceRepository;

// The services of the tracking settings. Without a pixel repository (the
// local runtime mode) the settings destination shows the plain tracking page.
struct MetaTrackingPageComposition {
    std::shared_ptr<SupabaseWorkspacePixelRepository> pixelRepository;
    std::shared_ptr<SupabaseWorkspaceCommerceRepository> commerceRepository;

    bool hasPixelRepository() const noexcept { return pixelRepository != nullptr; }

    // The local runtime mode: no repository at all.
    static MetaTrackingPageComposition local();
};

} // namespace ledgra
