#pragma once

#include "core/domain/clock.h"
#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/stock/application/stock_page_selection.h"
#include "features/stock/application/stock_retail_intents.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

namespace ledgra {

// The two steps of a physical count (a preview that answers the stock's
// version, then the record carrying it) and the latest counts of a shop or
// a location. Every entry is checked before anything is sent; every answer
// must be about the entry asked for.
class SupabaseStockInventoryEntryRepository {
public:
    static constexpr int kEntriesLimit = 50;
    static constexpr qint64 kMaxCountedMilliunits = 999'999'999'999;
    static constexpr qsizetype kMaxEntryLines = 100;

    SupabaseStockInventoryEntryRepository(LedgraRemoteTransport &transport,
                                          std::shared_ptr<const LedgraClock> clock = std::make_shared<SystemClock>());

    // The latest entries, as answered and in the answer's order.
    QCoro::Task<std::vector<Json>> inventoryEntries(StockPageSelection selection);
    QCoro::Task<StockInventoryEntryPreview> previewInventoryEntry(StockPageSelection selection,
                                                                  StockInventoryEntryDraft draft);
    // FormatException "Vérifiez l’aperçu avant de confirmer." without a version.
    QCoro::Task<void> recordInventoryEntry(StockPageSelection selection, StockInventoryEntryDraft draft);

    // The preview's parameters; FormatException before any call when the
    // count, the reason or the date cannot be sent.
    static Json entryParameters(const StockPageSelection &selection, const StockInventoryEntryDraft &draft,
                                const Instant &now);
    static StockInventoryEntryPreview readPreview(const Json &answer, const StockPageSelection &selection,
                                                  const StockInventoryEntryDraft &draft);
    static void checkRecord(const Json &answer, const StockPageSelection &selection,
                            const StockInventoryEntryDraft &draft);
    static std::vector<Json> readEntries(const Json &answer, const StockPageSelection &selection);

private:
    LedgraRemoteTransport &m_transport;
    std::shared_ptr<const LedgraClock> m_clock;
};

} // namespace ledgra
