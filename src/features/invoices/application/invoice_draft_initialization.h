#pragma once

namespace ledgra {

class DocumentPresentation;
class InvoiceDraft;

// The draft with the presentation, its model set to the draft's template.
// The presentation's customer profile replaces the draft's unless it is empty.
InvoiceDraft applyInvoiceDraftPresentation(const InvoiceDraft &draft, const DocumentPresentation &presentation);

} // namespace ledgra
