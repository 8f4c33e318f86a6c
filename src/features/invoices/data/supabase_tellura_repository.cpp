/*
 * Fetches one page of a shop's history in a fixed order: access check, cache lookup, pooled call
 * on a miss, validation, decoding and, when allowed, storage. The access check runs for each
 * request, even when the page then comes from the cache, and its reply supplies the server time
 * and part of the cache key. Cached and fetched pages pass through the same validation and
 * decoding. Cache and request pool are shared objects rather than members, and the write
 * generation links them: it separates pooled calls and decides whether a fetched page may be
 * stored.
 */
#include "features/invoices/data/supabase_tellura_repository.h"

#include "core/async/with_timeout.h"
#include "core/domain/instant.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_write_generation.h"
#include "features/invoices/data/tellura_history_cache.h"
#include "features/invoices/data/tellura_request_pool.h"
#include "features/invoices/domain/tellura_history_filters.h"

#include <limits>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const RemoteFunction kAccessFunction{u"ledgra"_s, u"read_tellura_history_access_v2"_s};
const RemoteFunction kListFunction{u"ledgra"_s, u"list_tellura_history_v2"_s};

// A JSON integer (never 2.0) within 64 bits.
std::optional<qint64> integerOf(const Json &value) {
    // The unsigned case must come first, because is_number_integer() is also true for unsigned
    // values. Without the bound, 9223372036854775808 would turn into a negative qint64; here it
    // gives no value.
    if (value.is_number_unsigned()) {
        const auto magnitude = value.get<std::uint64_t>();
        if (magnitude > std::uint64_t(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return qint64(magnitude);
    }
    if (value.is_number_integer()) {
        return value.get<qint64>();
    }
    return std::nullopt;
}

// Null for a missing key as well as for an explicit null. The argument must be an object,
// otherwise value() throws the JSON library's own error.
Json field(const Json &object, const char *key) { return object.value(key, Json()); }

// An absent version, the text "2" and 2.0 all give an empty optional, which never equals a number.
bool isVersion(const Json &object, qint64 version) { return integerOf(field(object, "version")) == version; }

bool sameScope(const Json &reply, const InvoiceDraftTarget &target) {
    return field(reply, "workspace_id") == Json(target.workspaceId().value().toStdString()) &&
           field(reply, "business_profile_id") == Json(target.businessProfileId().value().toStdString()) &&
           field(reply, "store_id") == Json(target.storeId().value().toStdString());
}

// The conditions are ordered: is_object() guards the field() calls after it. Roles match exactly,
// including case. A refused reply empties the shared cache before throwing, so pages kept under an
// earlier access are not served afterwards. A call that fails or times out throws before this
// point and leaves the cache alone.
void checkAccess(const Json &access, const InvoiceDraftTarget &target) {
    static const QList<Json> roles{Json("owner"), Json("admin"), Json("intern")};
    const bool valid = access.is_object() && isVersion(access, 2) && field(access, "actor_id").is_string() &&
                       sameScope(access, target) && roles.contains(field(access, "access_role")) &&
                       field(access, "quota_exceeded").is_boolean();
    if (!valid) {
        TelluraHistoryCache::shared().clear();
        throw FormatException(u"Accès historique non vérifié"_s);
    }
}

// The server's clock; the cache is left as it is when it does not read.
Instant serverTimeOf(const Json &access) {
    const Json time = field(access, "server_time");
    const std::optional<Instant> parsed = time.is_string() ? Instant::parseIso8601(jsonToQString(time)) : std::nullopt;
    if (!parsed) {
        throw FormatException(u"Heure du serveur invalide"_s);
    }
    return *parsed;
}

// Runs on cached pages too, so whatever storedPage() writes must still pass. The clients filter
// has to come back equal to the one sent; with a null filter, a reply without that key also
// matches. Counts must be an object and total a non-negative integer even when the user may not
// see the summary.
void checkPage(const Json &page, const InvoiceDraftTarget &target, const Json &clients, qint64 offset) {
    const auto outOfScope = [] { return FormatException(u"Historique Tellura hors périmètre"_s); };
    if (!page.is_object() || !isVersion(page, 2) || field(page, "workspace_id") !=
                                                        Json(target.workspaceId().value().toStdString()) ||
        field(page, "clients") != clients || !sameScope(page, target) || !field(page, "counts").is_object() ||
        !field(page, "search_required").is_boolean()) {
        throw outOfScope();
    }
    const Json items = field(page, "items");
    if (!items.is_array() || items.size() > std::size_t(TelluraPage::kPageLimit)) {
        throw outOfScope();
    }
    const std::optional<qint64> total = integerOf(field(page, "total"));
    if (!total || *total < 0) {
        throw outOfScope();
    }
    const Json next = field(page, "next_offset");
    // Null marks the last page. Otherwise the offset must move forward: after a request at offset
    // 40, a next offset of 80 passes, while 40 is refused because following it would ask for the
    // same page again.
    if (!next.is_null()) {
        const std::optional<qint64> nextOffset = integerOf(next);
        if (!nextOffset || *nextOffset <= offset) {
            throw outOfScope();
        }
    }
}

// Needs checkPage() to have run, since field() requires counts to be an object. All four keys must
// hold non-negative integers; other keys are ignored.
QMap<QString, qint64> countsOf(const Json &page) {
    QMap<QString, qint64> counts;
    const Json given = field(page, "counts");
    for (const char *key : {"total", "paid", "open", "suspended"}) {
        const std::optional<qint64> count = integerOf(field(given, key));
        if (!count || *count < 0) {
            throw FormatException(u"Compteurs historiques invalides"_s);
        }
        counts.insert(QString::fromLatin1(key), *count);
    }
    return counts;
}

// Each row must name the requested workspace and the tellura source; one that does not fails the
// whole page. Profile and store are compared only at page level, in checkPage().
QList<ConnectedImportSubmission> itemsOf(const Json &page, const InvoiceDraftTarget &target) {
    QList<ConnectedImportSubmission> items;
    for (const Json &row : field(page, "items")) {
        ConnectedImportSubmission record = decodeConnectedImportSubmission(row);
        if (record.workspaceId() != target.workspaceId().value() || record.sourceKind() != u"tellura"_s) {
            throw FormatException(u"Source Tellura hors workspace"_s);
        }
        items.append(std::move(record));
    }
    return items;
}

// Replaces the server's figures with the decoded ones before caching. For a user without the
// summary right that means empty counts, the derived total and a false flag, so the withheld
// figures do not enter the cache. The empty counts object still passes checkPage() when the page
// is read back.
Json storedPage(Json page, const TelluraPage &decoded) {
    Json counts = Json::object();
    for (auto it = decoded.counts.constBegin(); it != decoded.counts.constEnd(); ++it) {
        counts[it.key().toStdString()] = it.value();
    }
    page["counts"] = counts;
    page["total"] = decoded.total;
    page["can_view_summary"] = decoded.canViewSummary;
    return page;
}

// Holds the transport by shared pointer but the clock by reference, so the clock must outlive the
// task.
QCoro::Task<TelluraPage> listPage(std::shared_ptr<LedgraRemoteTransport> transport, LedgraClock &clock,
                                  InvoiceDraftTarget target, TelluraHistoryRequest request) {
    const Json parameters = SupabaseTelluraRepository::parameters(target, request);
    // Taken from the list parameters rather than from the target, so the access check and the page
    // request name the same shop.
    const Json accessParameters{{"p_workspace_id", parameters.at("p_workspace_id")},
                                {"p_business_profile_id", parameters.at("p_business_profile_id")},
                                {"p_store_id", parameters.at("p_store_id")}};
    QCoro::Task<Json> accessCall = withTimeout(transport->rpc(kAccessFunction, accessParameters),
                                               SupabaseTelluraRepository::kAccessLimit,
                                               u"L’accès à l’historique Tellura met trop de temps à répondre."_s, clock);
    const Json access = co_await std::move(accessCall);
    checkAccess(access, target);
    const Instant serverTime = serverTimeOf(access);

    TelluraHistoryCache &cache = TelluraHistoryCache::shared();
    cache.selectScope(access);
    const QString pageKey = TelluraHistoryCache::key(access, parameters);
    // Taken before the fetch so that the comparison after it can notice a write in between. Read
    // after the await, it would miss such a write.
    const qint64 generation = ledgraWriteGeneration();

    std::optional<Json> cached;
    // A forced refresh skips only this lookup. It still goes through the pool, where it can join
    // an identical call in flight, and its page can still be stored.
    if (!request.forceRefresh) {
        cached = cache.read(pageKey, serverTime);
    }
    Json page;
    if (cached) {
        page = std::move(*cached);
    } else {
        // Captures copies, so the shared call does not rely on the frame of the request that
        // started it.
        TelluraRequestPool::Fetch fetch = [transport, parameters]() {
            return transport->rpc(kListFunction, parameters);
        };
        // The generation prefix keeps a request made after a write from joining a call begun
        // before it: the same page key under generations 7 and 8 gives two different pool keys.
        QCoro::Task<Json> pooled =
            TelluraRequestPool::shared().read(QString::number(generation) + u':' + pageKey, std::move(fetch), clock);
        page = co_await std::move(pooled);
    }

    checkPage(page, target, request.clients, request.offset);
    TelluraPage result;
    // Both replies must grant the summary with an exact true; a missing or null flag counts as no.
    result.canViewSummary = field(access, "can_view_summary") == Json(true) &&
                            field(page, "can_view_summary") == Json(true);
    if (result.canViewSummary) {
        result.counts = countsOf(page);
    }
    result.searchRequired = field(page, "search_required").get<bool>();
    result.items = itemsOf(page, target);
    const Json next = field(page, "next_offset");
    if (!next.is_null()) {
        result.nextOffset = integerOf(next);
    }
    // Without the summary right the server's total is not passed on. The total is what the user
    // has reached, plus one if more follows: offset 40 with 40 items and a next page gives 81,
    // offset 40 with 12 items and no next page gives 52.
    result.total = result.canViewSummary ? *integerOf(field(page, "total"))
                                         : request.offset + result.items.size() + (result.nextOffset ? 1 : 0);

    // A page whose fetch overlapped a write, or that answers another role or
    // quota than the access check, is handed back but never kept.
    if (!cached && generation == ledgraWriteGeneration() &&
        field(page, "access_role") == field(access, "access_role") &&
        field(page, "admin_quota_exceeded") == field(access, "quota_exceeded")) {
        // Stamped with the time of the access check, which precedes the fetch, so the fetch's
        // duration counts towards the entry's age.
        cache.put(pageKey, storedPage(page, result), serverTime);
    }
    co_return result;
}

// Sends null when there is no date or when requestDate() gives no text for it.
Json optionalDate(const std::optional<QDate> &date) {
    const std::optional<QString> text = TelluraHistoryFilters::requestDate(date);
    return text ? Json(text->toStdString()) : Json();
}

} // namespace

SupabaseTelluraRepository::SupabaseTelluraRepository(std::shared_ptr<LedgraRemoteTransport> transport,
                                                     LedgraClock &clock)
    : m_transport(std::move(transport)), m_clock(clock) {}

// The result is also an input of the cache key, so a new request setting that changes the page has
// to be added here; otherwise two different requests would share a key. The limit sent is the one
// checkPage() enforces on the items.
Json SupabaseTelluraRepository::parameters(const InvoiceDraftTarget &target, const TelluraHistoryRequest &request) {
    return Json{{"p_workspace_id", target.workspaceId().value().toStdString()},
                {"p_business_profile_id", target.businessProfileId().value().toStdString()},
                {"p_store_id", target.storeId().value().toStdString()},
                {"p_query", request.query.toStdString()},
                {"p_from", optionalDate(request.from)},
                {"p_until", optionalDate(request.until)},
                {"p_status", request.status.toStdString()},
                {"p_clients", request.clients},
                {"p_offset", request.offset},
                {"p_limit", TelluraPage::kPageLimit},
                {"p_sort", request.sort.toStdString()},
                {"p_ascending", request.ascending},
                {"p_date_field", request.dateField.toStdString()}};
}

QCoro::Task<TelluraPage> SupabaseTelluraRepository::list(InvoiceDraftTarget target, TelluraHistoryRequest request) {
    return listPage(m_transport, m_clock, std::move(target), std::move(request));
}

void SupabaseTelluraRepository::invalidateCache() { TelluraHistoryCache::shared().clear(); }

} // namespace ledgra
