// The stock start-up answers: a stock shop directory answer turned into shop
// options, a page of stock-kept article names, and the reorder alerts of a shop.
#include "core/domain/exact_integer.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/stock/data/stock_shop_directory_loader.h"
#include "features/stock/data/supabase_stock_read_only_composition_loader.h"
#include "features/stock/data/supabase_stock_read_repository.h"

#include "fuzz_support.h"

#include <QSet>

using namespace ledgra;

namespace {

// Reads one input as JSON and gives the same value to three separate readers: the shop directory,
// a page of article displays and the reorder alerts. Each reader runs in its own fuzz::refusing
// call, and what it returns is checked against its size limit and the ids asked for. The workspace
// and shop ids are fixed here, so the checks compare with known values. Input that does not parse
// ends the run before any reader is called.
const QString kWorkspace = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001");
const QString kStore = QStringLiteral("bbbbbbbb-0000-4000-8000-000000000001");

void checkDirectory(const Json &answer) {
    fuzz::refusing([&] {
        const std::vector<Json> rows = StockShopDirectoryRows::read(answer, kWorkspace);
        fuzz::require(rows.size() <= 2000, "at most 2000 shops");
        // Validation sees the whole list before any row becomes an option, so the loop below works
        // on rows that passed it together.
        StockShopDirectoryRows::validate(rows);
        QSet<QString> keys;
        for (const Json &row : rows) {
            const StockStoreOption option = StockShopDirectoryRows::option(kWorkspace, row, ShopStoreDirectory());
            fuzz::require(option.shop.has_value(), "every option has its shop");
            // A UUID written with hyphens is 32 hex digits plus 4 hyphens, hence 36. Comparing
            // with toLower() rejects a capital letter while digits and hyphens pass.
            fuzz::require(option.id == option.id.toLower() && option.id.size() == 36, "a lower-case UUID id");
            // A shop with a ledgraStoreId must use it as the option's id; sourceStoreId counts
            // only when the first is absent. Reading through option.shop relies on the has_value
            // check above.
            fuzz::require(option.id == option.shop->ledgraStoreId().value_or(option.shop->sourceStoreId()),
                          "the bound id, else the source one");
            // The check has to come before the insert, or each key would find itself. The set
            // lives across all rows of the answer, so a repeat is caught however far apart the two
            // rows are.
            fuzz::require(!keys.contains(option.shop->key()), "no shop twice");
            keys.insert(option.shop->key());
            const std::optional<QString> &logo = option.shop->identity().logoUrl();
            fuzz::require(!logo || logo->startsWith(QLatin1String("https://")), "only a public logo");
        }
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> reply = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::lastWins);
    if (!reply) {
        return 0;
    }
    checkDirectory(*reply);
    fuzz::refusing([&] {
        const RemoteRows rows = remoteRowsOf(*reply);
        QHash<QString, StockItemDisplay> items;
        // The page comes back in two parts: items is filled in place, keyed by article id, and the
        // return value is the cursor for the next page, absent when there is none.
        const std::optional<QString> next = StockBootstrapItemDisplays::decodePage(rows, kWorkspace, items);
        fuzz::require(items.size() <= 200, "a page of at most 200 articles");
        fuzz::require(!next || items.contains(*next), "the cursor is an article of the page");
        for (auto it = items.cbegin(); it != items.cend(); ++it) {
            fuzz::require(!it.value().label.isEmpty() && !it.value().name.trimmed().isEmpty(), "named articles");
        }
    });
    fuzz::refusing([&] {
        const RemoteRows rows = remoteRowsOf(*reply);
        // The shop goes before the workspace here, the reverse of the StockPageSelection order
        // used elsewhere. Both are QStrings, so the compiler would not notice a swap.
        const std::vector<StockReorderAlert> alerts =
            SupabaseStockReplenishmentRepository::decodeAlerts(rows, kStore, kWorkspace);
        fuzz::require(alerts.size() <= 200, "at most 200 alerts");
        for (const StockReorderAlert &alert : alerts) {
            fuzz::require(alert.rule.storeId().value() == kStore && alert.rule.workspaceId().value() == kWorkspace,
                          "alerts of the shop asked for");
            fuzz::require(isExactInteger(alert.suggestedOrderMilliunits), "an exact suggestion");
        }
    });
    return 0;
}
