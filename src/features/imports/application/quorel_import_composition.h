#pragma once

#include "features/invoices/application/import_page_composition.h"

#include <memory>

namespace ledgra {

class LedgraClock;
class QuorelConnectedImportRepository;
class SecureRandomSource;

// The import composition of a signed-in user: the shop source (when there is
// one), the user's targets and their catalogue loader, and a fast
// form-invoice controller over the form-submission repository for each call
// of createQuorelImportController. The clock and the random source serve the
// drafts and the dialogs' timers; both must outlive the composition.
ImportPageComposition quorelReadOnlyImportComposition(InvoiceCatalogLoader loadCatalog,
                                                      std::shared_ptr<const QuorelConnectedImportRepository> repository,
                                                      std::shared_ptr<ShopInvoiceSourceRepository> shopSources,
                                                      QList<InvoiceDraftTarget> targets, LedgraClock &clock,
                                                      SecureRandomSource &random);

} // namespace ledgra
