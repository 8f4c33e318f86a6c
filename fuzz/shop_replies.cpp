// Shop replies: a page of the store directory with the logo rule, the stock of
// a point of sale, a page of link candidates and shop product link rows.
#include "core/domain/exact_integer.h"
#include "features/catalog/data/shop_product_link_codec.h"
#include "features/catalog/data/shop_store_catalog_repository.h"
#include "features/catalog/data/supabase_catalog_label_stock_repository.h"
#include "features/catalog/data/supabase_shop_product_links_repository.h"

#include "fuzz_support.h"

using namespace ledgra;

namespace {

const QString kWorkspace = QStringLiteral("3f2a4b6c-1d2e-4f50-8a9b-0c1d2e3f4a5b");
const QString kBrand = QStringLiteral("7b1e0c2d-3f4a-4b5c-9d6e-1f2a3b4c5d6e");
const QString kStore = QStringLiteral("5e000000-0000-4000-8000-000000000001");

// Requires nothing when the rule yields no address; it only limits what is let through.
void checkLogo(const Json &value) {
    const std::optional<QString> logo = ShopStoreCatalogRepository::publicLogoUrl(value);
    if (logo) {
        fuzz::require(value.is_string() && *logo == jsonToQString(value), "the logo address kept as sent");
        fuzz::require(logo->startsWith(QLatin1String("https://"), Qt::CaseInsensitive), "an https logo");
    }
}

// Tries one value as a link row; a value that is no row is simply refused, which lets the caller
// pass in whatever the reply holds.
void checkLink(const Json &row) {
    fuzz::refusing([&] {
        const ShopProductLink link = ShopProductLinkCodec::row(row);
        fuzz::require(link.key().size() == 64, "a 64-character key");
        fuzz::require(link.isLinked() == link.catalogItemId().has_value(), "linked exactly with an article");
        // The revision may be absent, but when present it starts at 1 and stays within the exact
        // integer range.
        fuzz::require(!link.linkRevision() || (*link.linkRevision() >= 1 && *link.linkRevision() <= kMaxExactInteger),
                      "an exact link revision");
        fuzz::require(!link.isLinked() || link.catalogCurrencyCode().has_value(), "a linked row has its currency");
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> reply = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::lastWins);
    if (!reply) {
        return 0;
    }
    // Two directory pages in a row, as one read goes on.
    fuzz::refusing([&] {
        // Shared by both calls, so the second page is decoded on top of the entries and progress
        // of the first.
        ShopStoreCatalogRepository::PageState state;
        const std::optional<QString> next = ShopStoreCatalogRepository::decodePage(*reply, kWorkspace, std::nullopt, state);
        if (next) {
            // The same reply serves as the second page, now with the cursor that the first one
            // returned. If it is refused, the exception leaves the lambda and the entries are not
            // checked.
            ShopStoreCatalogRepository::decodePage(*reply, kWorkspace, next, state);
        }
        for (const ShopStoreDirectory::Entry &entry : state.result) {
            // For source "youcan" and store "abc" the key must be "youcan:abc", the form in which
            // other code looks a shop up.
            fuzz::require(entry.first == entry.second.source() + QLatin1Char(':') + entry.second.storeId(),
                          "an entry keyed by source and store");
        }
    });
    fuzz::refusing([&] {
        const CatalogStockQuantities stock = SupabaseCatalogLabelStockRepository::decodeStock(
            *reply, kWorkspace, kStore, {QStringLiteral("a0000000-0000-4000-8000-000000000001")});
        // One article is asked for above, so a reply that lists more must not add to the result.
        fuzz::require(stock.tracked().size() <= 1, "only the articles asked for");
        for (const qint64 quantity : stock.onHand()) {
            fuzz::require(isExactInteger(quantity), "an exact quantity");
        }
    });
    fuzz::refusing([&] {
        const InvoiceDraftTarget target(WorkspaceId(kWorkspace), BusinessProfileId(kBrand), StoreId(kStore),
                                        QStringLiteral("W"), QStringLiteral("B"), QStringLiteral("S"),
                                        QStringLiteral("XAF"), std::nullopt);
        // The caller owns the list, the ids seen and the last id, and the decoder fills them in.
        std::vector<ShopProductCatalogCandidate> found;
        QSet<QString> seen;
        std::optional<QString> previous;
        SupabaseShopProductLinksRepository::decodeCandidatePage(*reply, target, found, seen, previous);
        // Starts at 1 to compare neighbours, so a page of no or one candidate passes. Strict order
        // also excludes duplicates.
        for (std::size_t i = 1; i < found.size(); ++i) {
            fuzz::require(found[i - 1].id() < found[i].id(), "strictly ascending candidates");
        }
    });
    checkLink(*reply);
    // Goes through the elements of a list or the member values of an object, then one level deeper
    // into lists. A bare row, a list of rows and {"items": [row, row]} are thus all reached.
    for (const Json &value : *reply) {
        checkLink(value);
        checkLogo(value);
        if (value.is_array()) {
            for (const Json &element : value) {
                checkLink(element);
            }
        }
    }
    return 0;
}
