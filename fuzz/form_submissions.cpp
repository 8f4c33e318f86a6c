// A search reply for form submissions through the repository, behind the real
// read-only transport, then every submission it gives mapped onto an XAF shop,
// with and without a catalogue article. A page never mixes workspaces; a
// mapped draft is one line, in francs, whose declared amounts add up to its
// remainder within 2^53 - 1.
#include "core/async/shared_result.h"
#include "core/domain/clock.h"
#include "core/domain/exact_integer.h"
#include "core/domain/secure_random.h"
#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "features/imports/application/quorel_invoice_draft_mapper.h"
#include "features/imports/data/quorel_connected_import_repository.h"

#include "fuzz_support.h"

using namespace ledgra;

namespace {

// Gives the same reply to every function call, whatever its name or arguments, and no rows to
// every select. Neither coroutine awaits anything, so the answer is ready at once.
class AnsweringTransport final : public LedgraRemoteTransport {
public:
    Json reply;

    QCoro::Task<RemoteRows> select(RemoteSelectRequest) override { co_return RemoteRows{}; }
    QCoro::Task<Json> rpc(RemoteFunction, Json) override {
        // A copy: co_return of a member would move it out.
        Json answer = reply;
        co_return answer;
    }
};

class SignedInProbe final : public LedgraSessionProbe {
public:
    // Both instants derive from one fixed value, an hour apart, so the session evaluates the same
    // way whatever the machine's clock says and an input replays identically.
    QCoro::Task<LedgraSessionSnapshot> snapshot() override {
        const Instant now = Instant::fromSecondsSinceEpoch(1'800'000'000);
        co_return LedgraSessionSnapshot::evaluate(now.plus(std::chrono::hours(1)), now, QStringLiteral("user"));
    }
    // No listener is kept or called: the session does not change during a run.
    QMetaObject::Connection changes(QObject *, Listener) override { return {}; }
};

class ZeroRandom final : public SecureRandomSource {
public:
    // Returns `count` zero bytes each time, so nothing in a mapped draft varies between runs
    // because of this source.
    QByteArray bytes(int count) override { return QByteArray(count, '\0'); }
};

// Built anew on each call but from the same literals, so the search, the mapper, the article and
// the checks below all agree on the ids.
InvoiceDraftTarget target() {
    return InvoiceDraftTarget(WorkspaceId(QStringLiteral("10000000-0000-4000-8000-000000000001")),
                              BusinessProfileId(QStringLiteral("20000000-0000-4000-8000-000000000001")),
                              StoreId(QStringLiteral("30000000-0000-4000-8000-000000000001")), QStringLiteral("Espace"),
                              QStringLiteral("Marque"), QStringLiteral("Boutique"), QStringLiteral("XAF"), std::nullopt);
}

// Called inside `refusing`, yet a broken property is not swallowed there: `require` aborts instead
// of throwing, and only the mapper's own refusals are caught.
void checkDraft(const InvoiceDraft &draft, const ConnectedImportSubmission &submission) {
    fuzz::require(draft.lines().size() == 1, "one line");
    fuzz::require(draft.sourceReference() == submission.sourceReference(), "the submission's reference");
    fuzz::require(draft.currencyCode() == QLatin1String("XAF"), "issued in francs");
    const QString currency = draft.paymentTerms().displayCurrency();
    fuzz::require(currency == QLatin1String("XAF") || currency == QLatin1String("USD"), "XAF or USD shown");
    fuzz::require(draft.sourceAnswers().value("ledgra_source_currency") == qStringToJson(currency),
                  "the source currency recorded");
    fuzz::require(draft.declaredPaidMinor() >= 0 && draft.declaredRemainingMinor() >= 0, "declared amounts >= 0");
    // The first operand is widened before the addition, so two large amounts cannot wrap around 64
    // bits and match by accident. A declared 20000 paid and 30000 remaining need a remainder of
    // exactly 50000.
    fuzz::require(Int128(draft.declaredPaidMinor()) + draft.declaredRemainingMinor() == draft.remainingMinor(),
                  "the remainder is the declared total");
    fuzz::require(isExactInteger(draft.remainingMinor()), "within 2^53 - 1");
    // A draft may have no payment date; the year range applies only when one is present.
    if (const auto &paidAt = draft.paymentTerms().paymentAt()) {
        fuzz::require(paidAt->date().year() >= 2000 && paidAt->date().year() <= 2100, "a year of 2000 to 2100");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // An object that repeats a key, such as {"items": [], "items": [1]}, is turned away here and
    // never reaches the repository.
    const std::optional<Json> reply = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::refuse);
    if (!reply) {
        return 0;
    }
    // The transport and the probe are declared before the objects built on them, so they are
    // destroyed after them. The reply must be set before the search starts.
    AnsweringTransport inner;
    inner.reply = *reply;
    SignedInProbe probe;
    ReadOnlyLedgraRemoteTransport readOnly(inner, probe);
    const QuorelConnectedImportRepository repository(readOnly);
    std::optional<InvoiceSourceSearchPage> page;
    // `get` is called inside the lambda so that a failure of the search is rethrown where
    // `refusing` can catch it; the page then stays empty and the run ends.
    fuzz::refusing([&] {
        page = SharedResult<InvoiceSourceSearchPage>::start(
                   repository.searchSources(std::nullopt, QStringLiteral("awa@example.com"), 0, target()))
                   .get();
    });
    if (!page) {
        return 0;
    }
    // The reply's "items" is read only once a page was accepted. Three items must give three
    // submissions: silently dropping one malformed row would abort.
    fuzz::require(page->submissions.size() == qsizetype(reply->at("items").size()), "every row or none");

    ZeroRandom random;
    const QuorelInvoiceDraftMapper mapper(systemClock(), random, QTimeZone("Africa/Douala"));
    // The article carries the target's own workspace and brand and is priced in its currency, so
    // the second mapping below is tried with an article that matches the shop.
    const ConnectedImportCatalogItem article({.id = CatalogItemId(QStringLiteral("40000000-0000-4000-8000-000000000001")),
                                              .workspaceId = target().workspaceId(),
                                              .businessProfileId = target().businessProfileId(),
                                              .name = QStringLiteral("Article"),
                                              .unitPriceMinor = 50000,
                                              .currencyCode = QStringLiteral("XAF")});
    for (const ConnectedImportSubmission &submission : page->submissions) {
        // The id is tested for presence before it is dereferenced, so a submission without a
        // workspace aborts too. Letter case is ignored in the comparison.
        fuzz::require(submission.workspaceId() &&
                          submission.workspaceId()->compare(target().workspaceId().value(), Qt::CaseInsensitive) == 0,
                      "only the target's workspace");
        // The two mappings are guarded separately: a submission refused without an article is
        // still tried with one.
        fuzz::refusing([&] { checkDraft(mapper.map(submission, target()), submission); });
        fuzz::refusing([&] {
            const InvoiceDraft draft = mapper.map(submission, target(), article);
            fuzz::require(draft.lines().first().catalogItemId() == article.id(), "the article on line 1");
        });
    }
    return 0;
}
