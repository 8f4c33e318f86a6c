// One page of the earlier product's history through the repository, from the
// access check and the page reply given as one JSON list [access, page] over a
// transport that answers at once. The same request asked twice gives the same
// page, whether the second comes from the cache or again from the reply; the
// records' display texts never fail.
#include "core/async/shared_result.h"
#include "features/invoices/data/supabase_tellura_repository.h"
#include "features/invoices/domain/tellura_history_view.h"

#include "fuzz_support.h"

using namespace ledgra;

namespace {

class AnsweringTransport final : public LedgraRemoteTransport {
public:
    Json access;
    Json page;

    QCoro::Task<RemoteRows> select(RemoteSelectRequest) override { co_return RemoteRows{}; }
    QCoro::Task<Json> rpc(RemoteFunction function, Json) override {
        // A copy: co_return of a member would move it out.
        Json reply = function.name.startsWith(QLatin1String("read_")) ? access : page;
        co_return reply;
    }
};

InvoiceDraftTarget target() {
    return InvoiceDraftTarget(WorkspaceId(QStringLiteral("10000000-0000-4000-8000-000000000001")),
                              BusinessProfileId(QStringLiteral("20000000-0000-4000-8000-000000000001")),
                              StoreId(QStringLiteral("30000000-0000-4000-8000-000000000001")), QStringLiteral("Espace"),
                              QStringLiteral("Marque"), QStringLiteral("Boutique"), QStringLiteral("XAF"), std::nullopt);
}

std::optional<TelluraPage> listed(SupabaseTelluraRepository &repository, const TelluraHistoryRequest &request) {
    std::optional<TelluraPage> page;
    fuzz::refusing([&] { page = SharedResult<TelluraPage>::start(repository.list(target(), request)).get(); });
    return page;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> replies = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::refuse);
    if (!replies || !replies->is_array() || replies->size() != 2) {
        return 0;
    }
    SupabaseTelluraRepository::invalidateCache();
    auto transport = std::make_shared<AnsweringTransport>();
    transport->access = (*replies)[0];
    transport->page = (*replies)[1];
    SupabaseTelluraRepository repository(transport);
    const TelluraHistoryRequest request{.clients = transport->page.is_object()
                                                       ? transport->page.value("clients", Json())
                                                       : Json(),
                                        .offset = 0};
    const std::optional<TelluraPage> first = listed(repository, request);
    if (!first) {
        return 0;
    }
    fuzz::require(first->items.size() <= TelluraPage::kPageLimit, "at most 40 records");
    fuzz::require(!first->nextOffset || *first->nextOffset > 0, "the next offset lies beyond this one");
    fuzz::require(first->canViewSummary || first->counts.isEmpty(), "no counters without the summary");
    fuzz::require(first->total >= 0, "the total is not negative");
    const std::optional<TelluraPage> second = listed(repository, request);
    fuzz::require(second && *second == *first, "the same request gives the same page");
    for (const ConnectedImportSubmission &record : first->items) {
        fuzz::require(record.isHistorical(), "every record is a historical one");
        const TelluraHistoryView view(record);
        view.name();
        view.age();
        view.activity();
        view.products();
        view.statusLabel();
        for (const auto &entry : record.answers().items()) {
            view.money(QString::fromStdString(entry.key()));
            view.date(QString::fromStdString(entry.key()));
        }
    }
    SupabaseTelluraRepository::invalidateCache();
    return 0;
}
