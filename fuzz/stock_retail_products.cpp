// The products answer of a shop's retail stock context, for a shop of the
// workspace and for a shop of the stock directory.
#include "features/stock/data/supabase_stock_retail_repository.h"

#include "fuzz_support.h"

#include <QSet>

using namespace ledgra;

namespace {

// Reads one JSON answer as the product list of a shop, twice: once with only the shop id, once
// with a shop key added. Both readings must keep to the row limit and give each product a distinct
// lower-case id, a name and a currency.
const QString kWorkspace = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001");
const QString kStore = QStringLiteral("bbbbbbbb-0000-4000-8000-000000000001");
// The key is a prefix and a UUID joined by a colon, unlike the bare UUIDs above.
const QString kShopKey = QStringLiteral("youcan:ffffffff-0000-4000-8000-000000000007");

void checkProducts(const Json &answer, const StockPageSelection &selection) {
    fuzz::refusing([&] {
        const QList<StockRetailProduct> products = SupabaseStockRetailRepository::readProducts(answer, selection);
        fuzz::require(products.size() <= 10'000, "within the row limit");
        QSet<QString> ids;
        for (const StockRetailProduct &product : products) {
            fuzz::require(product.catalogItemId.size() == 36 && product.catalogItemId == product.catalogItemId.toLower(),
                          "a lower-case UUID");
            // Since ids are already required to be lower case, a plain string comparison is enough
            // to find the same article twice.
            fuzz::require(!ids.contains(product.catalogItemId), "no article twice");
            ids.insert(product.catalogItemId);
            fuzz::require(!product.name.isEmpty(), "a name");
            fuzz::require(!product.currencyCode.isEmpty(), "a currency");
        }
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> reply = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::lastWins);
    if (!reply) {
        return 0;
    }
    checkProducts(*reply, StockPageSelection{kWorkspace, kStore, std::nullopt, std::nullopt});
    // The key is the fourth field; the third, the location, stays unset in both selections.
    checkProducts(*reply, StockPageSelection{kWorkspace, kStore, std::nullopt, kShopKey});
    return 0;
}
