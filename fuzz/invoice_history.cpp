// The issued-invoice history and an invoice's commercial origin, one JSON text
// read as a history page and as an origin reply (repeated keys refused). An
// accepted page keeps every row, exact amounts and the workspace's rows only;
// an accepted origin names a lead source of its own catalogue.
#include "core/domain/exact_integer.h"
#include "features/invoices/data/supabase_issued_invoice_repository.h"
#include "features/invoices/domain/invoice_origin.h"

#include "fuzz_support.h"

using namespace ledgra;

namespace {

const WorkspaceId kWorkspace(QStringLiteral("10000000-0000-4000-8000-000000000001"));
const InvoiceId kInvoice(QStringLiteral("60000000-0000-4000-8000-000000000001"));

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> reply = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::refuse);
    if (!reply) {
        return 0;
    }
    std::optional<QList<InvoiceHistoryEntry>> page;
    fuzz::refusing([&] { page = decodeInvoiceHistoryPage(*reply, kWorkspace); });
    if (page) {
        fuzz::require(reply->is_array() && page->size() == qsizetype(reply->size()), "every row becomes one entry");
        for (const InvoiceHistoryEntry &entry : *page) {
            fuzz::require(isExactInteger(entry.remainingMinor), "the remaining amount is exact");
            fuzz::require(!entry.number.trimmed().isEmpty() && !entry.customerDisplayName.trimmed().isEmpty() &&
                              !entry.currencyCode.trimmed().isEmpty(),
                          "the texts an entry shows are never blank");
        }
    }

    std::optional<InvoiceOrigin> origin;
    fuzz::refusing([&] { origin = InvoiceOrigin::decode(*reply, kWorkspace, kInvoice); });
    if (origin) {
        fuzz::require(origin->workspaceId == kWorkspace && origin->invoiceId == kInvoice, "the origin asked for");
        fuzz::require(!origin->leadSource || origin->labelOf(*origin->leadSource).has_value(),
                      "the lead source is one of the catalogue");
        fuzz::require(!origin->sourceApplication.isEmpty() && !origin->timeZone.isEmpty(),
                      "application and zone are named");
    }
    return 0;
}
