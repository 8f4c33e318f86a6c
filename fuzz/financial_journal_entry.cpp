// Stored pending-journal entries, read back from local storage: an accepted
// entry belongs to the invoice of its key and no other, and writes and reads
// back to itself.
#include "features/payments/data/financial_journal_entry.h"

#include "fuzz_support.h"

#include <optional>

using namespace ledgra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const QString workspace = QStringLiteral("1111aaaa-1111-4111-8111-111111111111");
    static const QString invoice = QStringLiteral("3333cccc-3333-4333-8333-333333333333");
    static const QString otherInvoice = QStringLiteral("39999999-3333-4333-8333-333333333333");
    const QString text = fuzz::textOf(data, size);

    std::optional<FinancialJournalEntry> entry;
    fuzz::refusing([&] { entry = decodeFinancialJournalEntry(text, workspace, invoice); });
    if (!entry) {
        return 0;
    }
    fuzz::require(entry->workspaceId == workspace && entry->invoiceId == invoice, "an entry keeps its key's scope");
    (void)entry->idempotencyKey();
    bool elsewhere = true;
    fuzz::refusing([&] {
        decodeFinancialJournalEntry(text, workspace, otherInvoice);
        elsewhere = false;
    });
    fuzz::require(elsewhere, "an entry never passes for another invoice");

    // Writing may outgrow the bound (escapes); what is written must read back.
    QString again;
    fuzz::refusing([&] { again = encodeFinancialJournalEntry(*entry); });
    if (again.isEmpty()) {
        return 0;
    }
    std::optional<FinancialJournalEntry> back;
    fuzz::refusing([&] { back = decodeFinancialJournalEntry(again, workspace, invoice); });
    fuzz::require(back == entry, "a written entry reads back to itself");
    return 0;
}
