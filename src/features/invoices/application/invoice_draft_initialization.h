#pragma once

#include <QDateTime>

namespace ledgra {

class DocumentPresentation;
class InvoiceDraft;
class LedgraClock;
class SecureRandomSource;

// The clock's time in the system zone: the local time drafts are dated in.
QDateTime invoiceLocalNow(const LedgraClock &clock);

// What every new or loaded draft gets before anyone sees it: an operation id
// (its own, else a new one), the presentation's customer profile when its own
// is empty, the replacement shape of a historical bill as loaded, and its
// terms resolved at the clock's local time.
InvoiceDraft initializeInvoiceDraft(const InvoiceDraft &draft, const LedgraClock &clock, SecureRandomSource &random);

// The draft with the presentation, its model set to the draft's template.
// The presentation's customer profile replaces the draft's unless it is empty.
InvoiceDraft applyInvoiceDraftPresentation(const InvoiceDraft &draft, const DocumentPresentation &presentation);

} // namespace ledgra
