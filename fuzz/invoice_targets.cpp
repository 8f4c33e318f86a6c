// The invoice targets loader over a transport that answers from the input
// (see scripted_transport.h): the catalogue of one target, page after page of
// the scoped read and then the administrative one, and the targets built from
// the workspace, brand and shop pages. A catalogue refuses only with
// FormatException and gives at most 2000 distinct articles of the target, in
// its currency; the targets refuse only as malformed replies and are at most
// 2000, each key once.
#include "core/persistence/repository_errors.h"
#include "features/invoices/data/supabase_invoice_targets_loader.h"

#include "fuzz_support.h"
#include "scripted_transport.h"

#include <QSet>

#include <optional>

using namespace ledgra;

namespace {

const InvoiceDraftTarget &target() {
    static const InvoiceDraftTarget value(
        WorkspaceId(QStringLiteral("1111aaaa-1111-4111-8111-111111111111")),
        BusinessProfileId(QStringLiteral("2222bbbb-2222-4222-8222-222222222222")),
        StoreId(QStringLiteral("5555eeee-5555-4555-8555-555555555555")), QStringLiteral("Espace"),
        QStringLiteral("Marque"), QStringLiteral("Boutique"), QStringLiteral("XAF"), std::nullopt);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> script = tryParseJson(fuzz::bytesOf(data, size));
    if (!script) {
        return 0;
    }

    {
        fuzz::ScriptedTransport transport(*script);
        SupabaseInvoiceTargetsLoader loader(transport);
        std::optional<QList<ConnectedImportCatalogItem>> catalog;
        fuzz::accepts<FormatException>([&] { catalog = fuzz::settled(loader.loadCatalog(target())); });
        if (catalog) {
            fuzz::require(catalog->size() <= SupabaseInvoiceTargetsLoader::kMaxCatalogItems,
                          "a catalogue holds at most 2000 articles");
            QSet<QString> ids;
            for (const ConnectedImportCatalogItem &item : *catalog) {
                fuzz::require(item.matches(target()), "every article belongs to the target, in its currency");
                ids.insert(item.id().value());
            }
            fuzz::require(ids.size() == catalog->size(), "no article twice");
        }
    }

    fuzz::ScriptedTransport transport(*script);
    SupabaseInvoiceTargetsLoader loader(transport);
    std::optional<QList<InvoiceDraftTarget>> targets;
    fuzz::accepts<FormatException, RepositoryValidationFailure>(
        [&] { targets = fuzz::settled(loader.loadTargets()); });
    if (targets) {
        fuzz::require(targets->size() <= SupabaseInvoiceTargetsLoader::kMaxTargets, "at most 2000 targets");
        QSet<QString> keys;
        for (const InvoiceDraftTarget &each : *targets) {
            keys.insert(each.key());
        }
        fuzz::require(keys.size() == targets->size(), "no target twice");
    }
    return 0;
}
