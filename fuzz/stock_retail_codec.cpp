// The retail stock codec: capabilities, the sales policy and a journal page
// with its summary and availability, for a whole shop and for one location.
#include "core/domain/exact_integer.h"
#include "features/stock/data/stock_retail_codec.h"

#include "fuzz_support.h"

using namespace ledgra;

namespace {

// Reads one JSON reply as each kind of answer the retail stock codec knows: history, capabilities,
// sales policy, a date and an integer. The history is read twice, for the whole shop and for one
// location, over a fixed period of January 2026. The checks then recompute the sums and test the
// limits that callers of the codec can rely on.
const QString kWorkspace = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001");
const QString kStore = QStringLiteral("bbbbbbbb-0000-4000-8000-000000000001");
const QString kLocation = QStringLiteral("cccccccc-0000-4000-8000-000000000001");
const Instant kFrom = Instant::fromSecondsSinceEpoch(1'767'225'600); // 2026-01-01T00:00:00Z
const Instant kTo = Instant::fromSecondsSinceEpoch(1'769'904'000);   // 2026-02-01T00:00:00Z

// Reads the answer as the history of one selection, then checks movements, summary and
// availability in turn. A selection without a location skips the location check, so the same
// answer may pass for the shop and be refused for the location.
void checkHistory(const Json &answer, const StockPageSelection &selection) {
    fuzz::refusing([&] {
        const StockRetailHistory history = StockRetailCodec::history(answer, selection, kFrom, kTo);
        fuzz::require(history.movements().size() <= 100, "at most a page of movements");
        // Hidden means no rows at all: rows may only be present while summaryVisible() is true. A
        // visible summary may still be empty.
        fuzz::require(history.summaryVisible() || history.summary().isEmpty(), "a hidden summary stays empty");
        fuzz::require(!history.nextCursor() || !history.movements().isEmpty(), "a cursor follows movements");
        for (const StockRetailMovement &movement : history.movements()) {
            // The period includes its start and excludes its end. A movement at
            // 2026-01-01T00:00:00Z belongs to it, one at 2026-02-01T00:00:00Z does not, so
            // adjoining months never share a movement.
            fuzz::require(kFrom <= movement.occurredAt && movement.occurredAt < kTo, "a movement inside the period");
            fuzz::require(!selection.locationId || movement.locationId == *selection.locationId, "at the location");
            fuzz::require(isExactInteger(movement.quantityDeltaMilliunits), "an exact movement");
        }
        for (const StockRetailSummary &row : history.summary()) {
            // Sales are held as a positive amount and negated here, while the other movements keep
            // their own sign. Opening 1000, receipts 500, sold 300 and other -200 must close at
            // 1000.
            fuzz::require(wideSum({row.openingMilliunits, row.receiptsMilliunits, -row.soldMilliunits,
                                   row.otherMilliunits}) == row.closingMilliunits,
                          "the period adds up");
            // The first operand is widened to 128 bits before the subtraction, so extreme values
            // cannot overflow in the check itself. On hand 1000 with 3000 reserved gives -2000,
            // which is accepted as long as the row says the same.
            fuzz::require(Int128(row.currentOnHandMilliunits) - row.currentReservedMilliunits ==
                              row.currentAvailableMilliunits,
                          "the summary's availability adds up");
        }
        // These rows are a separate list from the summary, so they are checked even when the
        // summary is hidden.
        for (const StockRetailAvailability &row : history.availability()) {
            fuzz::require(Int128(row.currentOnHandMilliunits) - row.currentReservedMilliunits ==
                              row.currentAvailableMilliunits,
                          "availability adds up");
        }
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> reply = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::lastWins);
    if (!reply) {
        return 0;
    }
    const StockPageSelection shop{kWorkspace, kStore, std::nullopt, std::nullopt};
    const StockPageSelection location{kWorkspace, kStore, kLocation, std::nullopt};
    checkHistory(*reply, shop);
    checkHistory(*reply, location);
    fuzz::refusing([&] {
        const StockRetailCapabilities capabilities = StockRetailCodec::capabilities(*reply, shop);
        fuzz::require(!capabilities.timezone.trimmed().isEmpty(), "a zone");
    });
    fuzz::refusing([&] {
        const StockSalesPolicy policy = StockRetailCodec::policy(*reply, shop);
        fuzz::require(isExactInteger(policy.revision), "an exact revision");
        fuzz::require(!policy.locationId || policy.locationId->size() == 36, "a UUID location");
    });
    fuzz::refusing([&] {
        const Instant instant = StockRetailCodec::date(*reply);
        // The comparison is between instants, not texts, so the reply may spell the date
        // differently from toIso8601() as long as the moment is the same.
        fuzz::require(Instant::parseIso8601(instant.toIso8601()) == instant, "a date reads back from its text");
    });
    fuzz::refusing([&] { fuzz::require(isExactInteger(StockRetailCodec::integer(*reply)), "an exact integer"); });
    return 0;
}
