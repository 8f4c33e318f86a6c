// The shop operations replies: a workspace's shop list (with a directory
// identity for one shop) and the shops version.
#include "features/shop_operations/data/supabase_shop_operations_repository.h"

#include "fuzz_support.h"

#include <QSet>

using namespace ledgra;

namespace {

const QString kWorkspace = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> reply = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::lastWins);
    if (!reply) {
        return 0;
    }
    // Keyed as source:store id, the form shop.key() is looked up in below, so a listed shop with
    // this id can be given its identity.
    const ShopStoreDirectory directory({{QStringLiteral("youcan:ffffffff-0000-4000-8000-000000000007"),
                                         ShopStoreIdentity(QStringLiteral("youcan"),
                                                           QStringLiteral("ffffffff-0000-4000-8000-000000000007"))}});
    fuzz::refusing([&] {
        const QList<ShopOperation> shops = SupabaseShopOperationsRepository::readShops(*reply, kWorkspace, directory);
        QSet<QString> keys;
        for (const ShopOperation &shop : shops) {
            // 36 characters is the length of a UUID written with its hyphens.
            fuzz::require(shop.sourceStoreId.size() == 36 && shop.sourceStoreId == shop.sourceStoreId.toLower(),
                          "a lower-case UUID");
            fuzz::require(!keys.contains(shop.key()), "no shop twice");
            keys.insert(shop.key());
            // Zero is allowed, unlike a negative value; the upper end is the largest integer up to
            // which a double stays exact.
            fuzz::require(shop.revision >= 0 && shop.revision <= (qint64(1) << 53) - 1, "a revision in range");
            fuzz::require(!shop.provider().isEmpty(), "a known source");
            // A shop outside the directory may come without an identity, but an identity must have
            // an entry behind it.
            fuzz::require(!shop.storeIdentity || directory.find(shop.key()), "an identity from the directory");
        }
    });
    // A scope of its own, so a reply refused as a shop list is still tried as a version.
    fuzz::refusing([&] {
        const QString version = SupabaseShopOperationsRepository::readVersion(*reply, kWorkspace);
        fuzz::require(version.size() == 32 && version == version.toLower(), "32 lower-case digits");
    });
    return 0;
}
