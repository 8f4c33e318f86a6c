// Shop-order search and snapshot replies through the source repository,
// behind the real read-only transport, with the shop directory of the logos
// read from the same script. An accepted reply is of the target's workspace;
// a search keeps its items as they came or gives each one the identity of
// its shop, and a snapshot comes back as it came.
#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "features/catalog/data/supabase_shop_product_links_repository.h"
#include "features/imports/data/shop_invoice_source_repository.h"
#include "features/imports/data/shop_preparation_repository.h"
#include "features/imports/data/shop_store_logo_enrichment.h"
#include "features/invoices/domain/invoice_json_values.h"

#include "fuzz_support.h"
#include "scripted_transport.h"

using namespace ledgra;

namespace {

// Evaluates its session from two fixed instants an hour apart, so the answer does not depend on
// the clock and one input gives the same result on every run.
class SignedInProbe final : public LedgraSessionProbe {
public:
    QCoro::Task<LedgraSessionSnapshot> snapshot() override {
        const Instant now = Instant::fromSecondsSinceEpoch(1'800'000'000);
        co_return LedgraSessionSnapshot::evaluate(now.plus(std::chrono::hours(1)), now, QStringLiteral("user"));
    }
    // Hands back an empty connection and drops the listener, so a session change is never
    // announced and the state is only known by asking for a snapshot.
    QMetaObject::Connection changes(QObject *, Listener) override { return {}; }
};

InvoiceDraftTarget target() {
    return InvoiceDraftTarget(WorkspaceId(QStringLiteral("10000000-0000-4000-8000-000000000001")),
                              BusinessProfileId(QStringLiteral("20000000-0000-4000-8000-000000000001")),
                              StoreId(QStringLiteral("30000000-0000-4000-8000-000000000001")), QStringLiteral("Espace"),
                              QStringLiteral("Marque"), QStringLiteral("Boutique"), QStringLiteral("XAF"), std::nullopt);
}

// The first scripted reply of a function, or null.
Json firstReply(const Json &script, const char *function) {
    // Mirrors what ScriptedTransport::next gives the first call of a function, so that a result
    // can be compared with it: {"f": [1, 2]} gives 1, while {"f": []} or a member that is no list
    // gives null.
    const Json &replies = jsonMember(script, function);
    return replies.is_array() && !replies.empty() ? replies.front() : Json();
}

// The map check comes first because at() throws on anything but an object. The flags are compared
// as JSON values, so no_send must be the boolean true and not the number 1.
void checkScope(const Json &reply) {
    fuzz::require(reply.is_object(), "a map");
    fuzz::require(reply.at("workspace_id") == qStringToJson(target().workspaceId().value()), "the target's workspace");
    fuzz::require(reply.at("version") == Json(1) && reply.at("no_send") == Json(true), "version 1, never sent");
}

// Takes the enrichment off the found reply again and compares the rest with the scripted one, so a
// change to any other member shows up.
void checkSearch(const Json &found, const Json &reply) {
    checkScope(found);
    const Json &items = jsonMember(reply, "items");
    if (!items.is_array() || items.empty()) {
        fuzz::require(found == reply, "nothing to enrich: the reply as it came");
        return;
    }
    const Json &available = found.at("store_logos_available");
    fuzz::require(available.is_boolean(), "the logo flag");
    // Works on a copy, as the flag is the only member that may be added when no logos could be
    // read.
    Json without = found;
    without.erase("store_logos_available");
    if (!available.get<bool>()) {
        fuzz::require(without == reply, "no logos: the items as they came");
        return;
    }
    const Json &enriched = found.at("items");
    // Must hold before the loop, which indexes both lists with the same i.
    fuzz::require(enriched.size() == items.size(), "every item");
    for (std::size_t i = 0; i < items.size(); ++i) {
        Json item = enriched[i];
        // Copied rather than referenced, since the next line erases the member. Each item needs
        // the member once logos are available; null stands for no identity.
        const Json identity = item.at("store_identity");
        item.erase("store_identity");
        Json given = items[i];
        // An item may have arrived with a member of this name, so it is left out on both sides.
        given.erase("store_identity");
        fuzz::require(item == given, "the item otherwise unchanged");
        if (!identity.is_null()) {
            const std::optional<ShopStoreIdentity> read = shopStoreIdentityFromJson(identity);
            fuzz::require(read.has_value(), "an identity that reads back");
            fuzz::require(shopStoreIdentityJson(*read) == identity, "and writes as it reads");
            fuzz::require(qStringToJson(read->source()) == given.at("source"), "the identity of the item's provider");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> script = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::refuse);
    if (!script || !script->is_object()) {
        return 0;
    }
    // Two transports over one script, each with its own positions: a call made through the second
    // does not use up a reply that the read-only side is expected to receive.
    fuzz::ScriptedTransport inner(*script);
    fuzz::ScriptedTransport writing(*script);
    SignedInProbe probe;
    ReadOnlyLedgraRemoteTransport readOnly(inner, probe);
    ShopInvoiceSourceRepository repository(std::make_shared<SupabaseShopProductLinksRepository>(writing),
                                           std::make_shared<ShopPreparationRepository>(writing), readOnly, writing);

    // Positions are kept per function name, so the search and the preview below each receive their
    // own first reply whatever the other one did.
    const Json searched = firstReply(*script, "search_shop_invoice_sources_v1");
    fuzz::accepts<FormatException>([&] {
        checkSearch(fuzz::settled(repository.search(target(), QStringLiteral(" YC-1042 "))), searched);
    });
    const Json previewed = firstReply(*script, "shop_invoice_customer_preview_v1");
    fuzz::accepts<FormatException>([&] {
        const Json snapshot = fuzz::settled(repository.preview(target(), QStringLiteral("vantro:x")));
        checkScope(snapshot);
        fuzz::require(snapshot == previewed, "the snapshot as it came");
    });
    return 0;
}
