#pragma once

#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/invoice_draft.h"

#include <qcoro/qcorotask.h>

namespace ledgra {

// The product-code check run before a draft is previewed, exported or
// issued. With a target and a catalogue loader every line must be an article
// of the target's catalogue with a product code, which the returned draft
// then carries; without them every line must already have a code.
class InvoiceDraftSkuValidation {
public:
    explicit InvoiceDraftSkuValidation(InvoiceCatalogLoader catalogLoader = {});

    // The draft to use, or RepositoryValidationFailure naming the lines
    // without a product code, or saying that the catalogue could not be read
    // or is not the target's.
    QCoro::Task<InvoiceDraft> validate(InvoiceDraft draft) const;
    // The check without catalogue: every line needs a product code and, on a
    // target, a catalogue article. The draft comes back unchanged.
    static InvoiceDraft validateLocal(const InvoiceDraft &draft);

private:
    InvoiceCatalogLoader m_catalogLoader;
};

} // namespace ledgra
