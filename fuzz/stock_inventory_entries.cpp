// The inventory answers: a preview, a record's confirmation and the latest
// counts of a shop or a location, each read against the entry asked for.
#include "features/stock/data/supabase_stock_inventory_entry_repository.h"

#include "fuzz_support.h"

using namespace ledgra;

namespace {

// Reads one JSON reply three ways: as the preview of a count, as the confirmation of a recorded
// count and as a list of the latest counts. The first two are read against the same fixed draft
// and a shop-wide selection, the list once for the shop and once for a single location.
const QString kWorkspace = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001");
const QString kStore = QStringLiteral("bbbbbbbb-0000-4000-8000-000000000001");
const QString kLocation = QStringLiteral("cccccccc-0000-4000-8000-000000000001");
const QString kItem = QStringLiteral("eeeeeeee-0000-4000-8000-000000000001");

// Builds the same draft on each call, so the preview and the record are judged against one entry.
// The 4000 is repeated in the preview check below; change both together.
StockInventoryEntryDraft draft() {
    return StockInventoryEntryDraft{kItem,
                                    kLocation,
                                    QStringLiteral("Comptage"),
                                    QStringLiteral("dddddddd-0000-4000-8000-000000000001"),
                                    Instant::fromSecondsSinceEpoch(1'767'225'600), // 2026-01-01T00:00:00Z
                                    StockInventoryEntryMode::recount,
                                    4000,
                                    7};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> reply = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::lastWins);
    if (!reply) {
        return 0;
    }
    const StockPageSelection shop{kWorkspace, kStore, std::nullopt, std::nullopt};
    const StockPageSelection location{kWorkspace, kStore, kLocation, std::nullopt};
    fuzz::refusing([&] {
        const StockInventoryEntryPreview preview =
            SupabaseStockInventoryEntryRepository::readPreview(*reply, shop, draft());
        // The stock expected at the effective time plus the adjustment must give the counted 4000.
        // With 3500 expected the adjustment has to be 500, and with 4500 it has to be -500.
        fuzz::require(preview.expectedAtEffectiveMilliunits + preview.adjustmentMilliunits == 4000,
                      "the count adds up");
    });
    // checkRecord gives nothing back to test here, so this call only exercises its reading of the
    // reply.
    fuzz::refusing([&] { SupabaseStockInventoryEntryRepository::checkRecord(*reply, shop, draft()); });
    for (const StockPageSelection &selection : {shop, location}) {
        fuzz::refusing([&] {
            const std::vector<Json> entries = SupabaseStockInventoryEntryRepository::readEntries(*reply, selection);
            fuzz::require(entries.size() <= 50, "at most the latest 50");
        });
    }
    return 0;
}
