// A page of a shop's physical stock journal as the journal dialog reads it:
// availability, zone, cursor and every movement row, once on a first page and
// once after a page that used a cursor and showed one movement.
#include "features/shop_operations/data/shop_operation_history_page.h"

#include "fuzz_support.h"

#include <QSet>
#include <QTimeZone>

using namespace ledgra;

namespace {

// Takes the cursors and movement ids of earlier pages, both empty for a first page, and checks
// that the new page repeats none of them.
void check(const ShopOperationHistoryPage &page, const QSet<QString> &seen, const QSet<QString> &shown) {
    if (!page.available) {
        fuzz::require(page.movements.isEmpty() && !page.nextCursor, "nothing read without stock");
        return;
    }
    // Also a condition for the conversion at the end of the loop, which builds its zone from the
    // same name.
    fuzz::require(QTimeZone::isTimeZoneIdAvailable(page.timezone.toUtf8()), "a known zone");
    fuzz::require(page.movements.size() <= ShopOperationHistoryPage::kMaxMovements, "at most a page");
    fuzz::require(!page.nextCursor || (!page.movements.isEmpty() && !seen.contains(page.nextCursor->key)),
                  "a new cursor after movements");
    // Starts from the ids already shown, so one set catches a repeat within the page as well as
    // one from an earlier page.
    QSet<QString> ids = shown;
    for (const ShopOperationMovement &movement : page.movements) {
        fuzz::require(movement.id.size() == 36 && movement.id == movement.id.toLower(), "a lower-case UUID");
        fuzz::require(!ids.contains(movement.id), "no movement twice");
        ids.insert(movement.id);
        // 2^53 - 1 is 9007199254740991, the end of the range in which a double holds every integer
        // exactly.
        const qint64 limit = (qint64(1) << 53) - 1;
        fuzz::require(movement.quantityDeltaMilliunits >= -limit && movement.quantityDeltaMilliunits <= limit,
                      "an exact quantity");
        fuzz::require(!movement.kindLabel().isEmpty(), "a label");
        // The result is dropped; the call is there so that each accepted time goes through the
        // conversion.
        movement.occurredAt.toDateTime(QTimeZone(page.timezone.toUtf8()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> reply = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::lastWins);
    if (!reply) {
        return 0;
    }
    const QSet<QString> seen{QStringLiteral("2026-01-06T09:00:00Z:5c6d7e8f-0000-4a0b-8c0d-000000000002")};
    const QSet<QString> shown{QStringLiteral("5c6d7e8f-0000-4a0b-8c0d-000000000002")};
    fuzz::refusing([&] { check(ShopOperationHistoryPage::read(*reply, {}, {}), {}, {}); });
    // Reads the same reply again with history, so a page accepted above may be refused here for
    // repeating the cursor or the movement.
    fuzz::refusing([&] { check(ShopOperationHistoryPage::read(*reply, seen, shown), seen, shown); });
    return 0;
}
