// Shop mapping replies: a source listing with and without its directory, a
// product page after a key or from the start, the address rules and a save's
// confirmation; and the address rule editor's path check.
#include "features/catalog/data/supabase_shop_mapping_configuration_repository.h"

#include "fuzz_support.h"

#include <QSet>

using namespace ledgra;

namespace {

const QString kWorkspace = QStringLiteral("3f2a4b6c-1d2e-4f50-8a9b-0c1d2e3f4a5b");
const QString kBrand = QStringLiteral("7b1e0c2d-3f4a-4b5c-9d6e-1f2a3b4c5d6e");
const QString kStore = QStringLiteral("5e000000-0000-4000-8000-000000000001");
const QString kSourceStore = QStringLiteral("5e000000-0000-4000-8000-0000000000aa");

using Repository = SupabaseShopMappingConfigurationRepository;

// Runs once without and once with a directory, because the checked flag and the identities depend
// on it while the other rules hold for both.
void checkSources(const Json &reply, const InvoiceDraftTarget &target,
                  const std::optional<ShopStoreDirectory> &directory) {
    fuzz::refusing([&] {
        const std::vector<ShopMappingSource> sources =
            Repository::decodeSources(Repository::sourceRows(reply, target), directory);
        fuzz::require(sources.size() <= std::size_t(Repository::kMaxSources), "at most 2000 sources");
        // Collects the keys met so far; the check against it comes before the insert, otherwise
        // every source would count as its own duplicate.
        QSet<QString> keys;
        for (const ShopMappingSource &source : sources) {
            fuzz::require(source.source() == QLatin1String("youcan") || source.source() == QLatin1String("vantro"),
                          "a synchronised provider");
            fuzz::require(source.sourceStoreId() == source.sourceStoreId().toLower(), "a lower-case store id");
            fuzz::require(!keys.contains(source.key()), "unique source keys");
            fuzz::require(source.directoryChecked() == directory.has_value(), "checked exactly with a directory");
            // Holds in one direction only: with a directory, a source that it does not list may
            // still lack an identity.
            fuzz::require(!source.storeIdentity() || directory, "an identity only from the directory");
            keys.insert(source.key());
        }
    });
}

// Checks one page against the cursor it was asked with; a refused reply ends the lambda before any
// of the checks.
void checkProducts(const Json &reply, const InvoiceDraftTarget &target, const ShopMappingSource &source,
                   const std::optional<QString> &after) {
    fuzz::refusing([&] {
        const ShopProductLinkPage page = Repository::decodeProducts(reply, target, source, after);
        fuzz::require(page.items.size() <= std::size_t(Repository::kProductPageSize), "at most 50 products");
        // Starts at the cursor, so the first row is held to the same order as the rest: after "b",
        // the keys "c" and "d" pass, while "b" again fails.
        std::optional<QString> previous = after;
        for (const ShopProductLink &link : page.items) {
            fuzz::require(link.source() == source.source() && link.sourceStoreId() == source.sourceStoreId(),
                          "products of the source shop");
            // The strict comparison also rules out a key that appears twice in the page.
            fuzz::require(!previous || *previous < link.key(), "keys strictly after the previous one");
            previous = link.key();
        }
        // Compares two booleans, so it fails both for a next key on the last page and for a page
        // that announces more without one.
        fuzz::require(page.hasMore == page.nextKey.has_value(), "a next key exactly when more follow");
        fuzz::require(!page.nextKey || *page.nextKey == page.items.back().key(), "the next key is the last row's");
    });
}

// Reads the reply as a stored mapping first, then as the answer to a save of those same fields, so
// both decoders must agree on one reply.
void checkAddress(const Json &reply, const InvoiceDraftTarget &target, const ShopMappingSource &source) {
    fuzz::refusing([&] {
        const ShopAddressMapping mapping = Repository::decodeAddress(reply, target, source);
        for (auto it = mapping.fields().constBegin(); it != mapping.fields().constEnd(); ++it) {
            fuzz::require(ShopAddressField::find(it.key()) != nullptr, "one of the eight fields");
            fuzz::require(it.value().size() <= shop_address_rule::kMaximumLength, "a rule of at most 300");
        }
        // A mapping without a revision passes here, but the save below must come back with one.
        fuzz::require(!mapping.revision() || *mapping.revision() >= 1, "a positive revision");
        // The same reply as the answer to a save of what it holds.
        fuzz::refusing([&] {
            // Has a refusal scope of its own, since a reply can be readable as a mapping and still
            // not count as the confirmation of a save.
            const ShopAddressMapping saved = Repository::decodeSavedAddress(reply, target, source, mapping.fields());
            fuzz::require(saved == mapping && saved.revision().has_value(), "a confirmed save echoes what was sent");
        });
    });
}

// Says nothing about a path the rule turns down; it only limits what is accepted. "/order/name"
// meets every check, while "/order//name" and "/order/" must not be valid.
void checkPath(const QString &path) {
    if (shop_address_rule::isValidPath(path)) {
        fuzz::require(path.size() <= shop_address_rule::kMaximumLength, "a path of at most 300");
        fuzz::require(path.startsWith(QLatin1String("/payload/")) || path.startsWith(QLatin1String("/order/")) ||
                          path.startsWith(QLatin1String("/contact/")),
                      "a path inside the order");
        fuzz::require(!path.contains(QLatin1String("//")) && !path.endsWith(QLatin1Char('/')), "no empty segment");
        // A rule is either a path or a mode word, and isPath must tell them apart the same way
        // isValidPath does.
        fuzz::require(shop_address_rule::isPath(path), "a path is no mode word");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Runs on the raw input before it is parsed, so bytes that are no JSON still reach the path
    // rule.
    checkPath(fuzz::textOf(data, size));
    const std::optional<Json> reply = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::lastWins);
    if (!reply) {
        return 0;
    }
    const InvoiceDraftTarget target(WorkspaceId(kWorkspace), BusinessProfileId(kBrand), StoreId(kStore),
                                    QStringLiteral("W"), QStringLiteral("B"), QStringLiteral("S"),
                                    QStringLiteral("XAF"), std::nullopt);
    const ShopMappingSource source(QStringLiteral("youcan"), kSourceStore, QStringLiteral("Boutique"), std::nullopt,
                                   true);
    // The key has the form source:store id and matches the source above, so a listing that names
    // this shop can receive an identity.
    const ShopStoreDirectory directory(
        {{QStringLiteral("youcan:") + kSourceStore, ShopStoreIdentity(QStringLiteral("youcan"), kSourceStore)}});
    checkSources(*reply, target, std::nullopt);
    checkSources(*reply, target, directory);
    checkProducts(*reply, target, source, std::nullopt);
    // A second pass with a cursor gives the first row something to be compared with; without one
    // the first key is free.
    checkProducts(*reply, target, source, QString(64, QLatin1Char('0')));
    checkAddress(*reply, target, source);
    return 0;
}
