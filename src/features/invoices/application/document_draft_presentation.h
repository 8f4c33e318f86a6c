#pragma once

#include "features/documents/domain/document_presentation.h"
#include "features/invoices/domain/invoice_draft.h"

#include <optional>

namespace ledgra {

// The presentation a draft is rendered and edited with: the draft's own
// (kept from its shop draft or from the saved preparation that names this
// draft and target), else the brand's, else the default one, with the model,
// customer profile and printed answers of the draft. With `brandSettings` (the
// brand page editing the brand itself) the draft is not consulted. Never fails.
DocumentPresentation documentDraftPresentation(const InvoiceDraft &draft,
                                               const std::optional<DocumentPresentation> &brandPresentation,
                                               bool brandSettings);

} // namespace ledgra
