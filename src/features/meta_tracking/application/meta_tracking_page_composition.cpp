/*
 * Builds the set of tracking services for each of the two runtime modes.
 */
#include "features/meta_tracking/application/meta_tracking_page_composition.h"

#include "features/meta_tracking/data/supabase_workspace_pixel_repository.h"

namespace ledgra {

MetaTrackingPageComposition MetaTrackingPageComposition::local() {
    // Default values: both repository pointers are null and signOnVerified is false.
    return {};
}

MetaTrackingPageComposition MetaTrackingPageComposition::signedIn(LedgraBackendClient &client, LedgraClock &clock) {
    MetaTrackingPageComposition composition;
    composition.signOnVerified = true;
    // Both repositories keep using this client and clock, so the two must outlive the
    // composition's users.
    composition.pixelRepository = std::make_shared<SupabaseWorkspacePixelRepository>(client, clock);
    composition.commerceRepository = std::make_shared<SupabaseWorkspaceCommerceRepository>(client, clock);
    return composition;
}

} // namespace ledgra
