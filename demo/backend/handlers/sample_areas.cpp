/*
 * Sets up the sample backend's areas by passing one registry to the register function of each area
 * declared in the header.
 */
#include "handlers/sample_areas.h"

#include "sample_registry.h"

namespace ledgra::sample {

// An area whose call is missing here still compiles, but this function then adds none of its
// tables or functions to the registry.
void registerSampleAreas(SampleRegistry &registry) {
    registerAuthArea(registry);
    registerStartupArea(registry);
    registerOrganisationArea(registry);
    registerCatalogArea(registry);
    registerInvoicesArea(registry);
    registerVeyraArea(registry);
    registerPaymentsArea(registry);
    registerInvoiceCreationArea(registry);
    registerInvoiceHistoryArea(registry);
    registerInvoiceArchiveArea(registry);
    registerImportsArea(registry);
    registerStockArea(registry);
    registerDocumentPresentationArea(registry);
    registerInvoiceAuthorsArea(registry);
    registerInvoicePreparationsArea(registry);
    registerShopOrdersArea(registry);
    registerTrackingArea(registry);
    registerBrandArea(registry);
    registerPellikArea(registry);
    registerPhysicalOffersArea(registry);
    registerShopOperationsArea(registry);
}

} // namespace ledgra::sample
