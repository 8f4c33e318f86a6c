/*
 * Loads the shops of several workspaces as stock shop options. loadDirectory reads the rows of
 * each workspace, validates them, binds the shops that can be bound, reads the changed workspaces
 * again, fetches identities and builds the options. Its coroutines share one DirectoryRun, whose
 * attempt is checked along the way, and the session is checked once more before the options are
 * returned. Results are matched to workspaces by position, so the order of ids must hold from the
 * first read to the last loop. Identity reads share an IdentityRun with a budget of its own, and a
 * timeout there keeps the identities already stored.
 */
#include "features/stock/data/stock_shop_directory_loader.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/bounded_async_map.h"
#include "features/catalog/data/shop_store_catalog_repository.h"
#include "features/stock/data/stock_error_mapping.h"
#include "features/stock/data/stock_load_attempt_transport.h"
#include "features/stock/data/stock_retail_codec.h"

#include <QSet>

namespace ledgra {

namespace {

using Codec = StockRetailCodec;
using Rows = std::vector<Json>;

// pathOf in the session transport compares the same schema and names. A name changed on one side
// only would take the general path there, without the directory or binding guard.
const RemoteFunction kReadShops{QStringLiteral("kelvro"), QStringLiteral("read_stock_shops_v1")};
const RemoteFunction kEnsureShop{QStringLiteral("kelvro"), QStringLiteral("ensure_stock_shop_v1")};

[[noreturn]] void fail(const char *message) {
    throw FormatException(QString::fromUtf8(message));
}

// The JSON type counts too: the number 5 does not match the expected text "5".
bool isText(const Json &value, const QString &expected) {
    return value.is_string() && jsonToQString(value) == expected;
}

bool isMarker(const std::exception_ptr &failure) {
    return isFailureOf<StockShopAccessDenied>(failure) || isFailureOf<StockShopBindingDeferred>(failure);
}

// What one directory load works with. Shared by its coroutines, so that a
// body left running after a time-out never reaches freed state.
struct DirectoryRun {
    // The attempt is copied into its member and into both transports; moving it in an earlier
    // initialiser would hand a null pointer to the later ones. The session and the clock are plain
    // references and must outlive the run.
    DirectoryRun(StockRetailSessionTransport &session, std::function<QCoro::Task<void>()> sessionCheck,
                 LedgraClock &clock, std::chrono::milliseconds identityBudget,
                 std::shared_ptr<StockLoadAttempt> attempt)
        : session(session), sessionCheck(std::move(sessionCheck)), clock(clock), identityBudget(identityBudget),
          attempt(attempt), tolerant(session, attempt, isMarker, true), strict(session, attempt, {}, true) {}

    StockRetailSessionTransport &session;
    std::function<QCoro::Task<void>()> sessionCheck;
    LedgraClock &clock;
    std::chrono::milliseconds identityBudget;
    std::shared_ptr<StockLoadAttempt> attempt;
    // The markers pass without ending the attempt; the re-reads tolerate none.
    StockLoadAttemptTransport tolerant;
    StockLoadAttemptTransport strict;
};

QCoro::Task<void> checkSession(std::shared_ptr<DirectoryRun> run) {
    QCoro::Task<void> checking = run->sessionCheck();
    co_await std::move(checking);
}

// In tolerant mode a refused directory becomes an empty row list; in strict mode the same refusal
// is rethrown. The answer is parsed after the try block, so a malformed one fails the load in both
// modes.
QCoro::Task<Rows> readRows(std::shared_ptr<DirectoryRun> run, bool tolerateRefusal, QString workspaceId) {
    LedgraRemoteTransport &transport = tolerateRefusal ? static_cast<LedgraRemoteTransport &>(run->tolerant)
                                                       : static_cast<LedgraRemoteTransport &>(run->strict);
    Json answer;
    std::exception_ptr failure;
    try {
        const auto call = [&transport, workspaceId] {
            return transport.rpc(kReadShops, Json{{"p_workspace_id", workspaceId.toStdString()}});
        };
        QCoro::Task<Json> reading = StockShopDirectoryAccess::guard(call);
        answer = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!tolerateRefusal || !isFailureOf<StockShopAccessDenied>(failure)) {
            std::rethrow_exception(failure);
        }
        // The refusal counts as an empty workspace only if the same session still holds and the
        // attempt is still open; otherwise one of these checks throws instead.
        QCoro::Task<void> checking = checkSession(run);
        co_await std::move(checking);
        run->attempt->check();
        co_return Rows{};
    }
    co_return StockShopDirectoryRows::read(answer, workspaceId);
}

} // namespace

std::vector<Json> StockShopDirectoryRows::read(const Json &answer, const QString &workspaceId) {
    const Json directory = Codec::object(answer);
    // The answer must name the workspace that was asked for and carry a true no_send flag before
    // its shops are looked at.
    if (!isText(Codec::field(directory, "workspace_id"), workspaceId) ||
        !Codec::flag(Codec::field(directory, "no_send"))) {
        fail("Annuaire stock hors workspace.");
    }
    return Codec::rows(Codec::field(directory, "shops"), kMaxShopsPerWorkspace);
}

// The key set lives for one call, so duplicates are sought within one workspace only. The same
// store id under two sources passes, since the source is part of the key; the same pair twice
// fails.
void StockShopDirectoryRows::validate(const std::vector<Json> &rows) {
    QSet<QString> keys;
    for (const Json &row : rows) {
        const QString source = Codec::text(Codec::field(row, "source"));
        const QString key = source + QLatin1Char(':') + Codec::uuid(Codec::field(row, "source_store_id"));
        if (keys.contains(key)) {
            fail("Boutique source dupliquée.");
        }
        keys.insert(key);
        for (const char *optional : {"ledgra_store_id", "business_profile_id"}) {
            // Null is accepted for both ids. Otherwise uuid is called for its check alone and its
            // result is dropped.
            if (const Json &value = Codec::field(row, optional); !value.is_null()) {
                Codec::uuid(value);
            }
        }
        Codec::text(Codec::field(row, "name"));
    }
}

namespace {

struct Binding {
    QString workspaceId;
    Json row;
};

// Gives the workspace id when the binding is confirmed and nullopt when it is deferred, so the
// caller knows which workspaces to read again. Any other failure, a mismatched answer included, is
// reported to the shared attempt and rethrown.
QCoro::Task<std::optional<QString>> bind(std::shared_ptr<DirectoryRun> run, Binding binding) {
    std::optional<QString> confirmed;
    std::exception_ptr failure;
    try {
        run->attempt->check();
        const Json &row = binding.row;
        Json parameters{{"p_workspace_id", binding.workspaceId.toStdString()},
                        {"p_source", Codec::field(row, "source")},
                        {"p_source_store_id", Codec::field(row, "source_store_id")},
                        {"p_business_profile_id", Codec::field(row, "business_profile_id")}};
        QCoro::Task<Json> calling = run->tolerant.rpc(kEnsureShop, std::move(parameters));
        const Json answer = co_await std::move(calling);
        const Json bound = Codec::object(answer);
        // The answer must echo the request. The source and store id are compared as raw JSON
        // values, so an id returned in another letter case would be refused.
        if (!isText(Codec::field(bound, "workspace_id"), binding.workspaceId) ||
            Codec::field(bound, "source") != Codec::field(row, "source") ||
            Codec::field(bound, "source_store_id") != Codec::field(row, "source_store_id")) {
            fail("Raccordement boutique hors périmètre.");
        }
        confirmed = binding.workspaceId;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!isFailureOf<StockShopBindingDeferred>(failure)) {
            run->attempt->fail();
            std::rethrow_exception(failure);
        }
        // A deferral is accepted only while the attempt is open and the session unchanged.
        run->attempt->check();
        QCoro::Task<void> checking = checkSession(run);
        co_await std::move(checking);
        co_return std::nullopt;
    }
    co_return confirmed;
}

} // namespace

// Expects a row that has passed validate, as the source and name are converted here without a
// check. With a null ledgra_store_id and source store id S, the option's id is S and the shop
// carries no bound id; with ledgra_store_id L, both are L.
StockStoreOption StockShopDirectoryRows::option(const QString &workspaceId, const Json &row,
                                                const ShopStoreDirectory &identities) {
    const QString source = jsonToQString(Codec::field(row, "source"));
    const QString sourceStoreId = Codec::uuid(Codec::field(row, "source_store_id"));
    std::optional<QString> bound;
    if (const Json &value = Codec::field(row, "ledgra_store_id"); !value.is_null()) {
        bound = Codec::uuid(value);
    }
    std::optional<QString> businessProfileId;
    if (const Json &value = Codec::field(row, "business_profile_id"); !value.is_null()) {
        businessProfileId = jsonToQString(value);
    }
    const QString name = jsonToQString(Codec::field(row, "name"));
    // Must be built as in validate, because the identities are looked up by this same key.
    const QString key = source + QLatin1Char(':') + sourceStoreId;
    const ShopStoreIdentity *read = identities.find(key);
    ShopStoreIdentity identity =
        read ? *read
             : ShopStoreIdentity(source, sourceStoreId,
                                 ShopStoreCatalogRepository::publicLogoUrl(Codec::field(row, "logo_url")));
    // Until it is bound a shop is offered under its source store id.
    const QString id = bound.value_or(sourceStoreId);
    return StockStoreOption{id, workspaceId, name,
                            CatalogShop(source, sourceStoreId, name, businessProfileId, bound, std::move(identity))};
}

namespace {

QCoro::Task<QList<StockStoreOption>> loadDirectory(std::shared_ptr<DirectoryRun> run,
                                                   QList<StockWorkspaceOption> workspaces) {
    std::vector<QString> ids;
    QSet<QString> seen;
    for (const StockWorkspaceOption &workspace : workspaces) {
        // A repeated workspace is refused before any remote call, so no shop is bound twice
        // through it.
        if (seen.contains(workspace.id)) {
            fail("Workspace stock dupliqué.");
        }
        seen.insert(workspace.id);
        ids.push_back(workspace.id);
    }

    const auto readTolerant = [run](const QString &workspaceId) { return readRows(run, true, workspaceId); };
    QCoro::Task<std::vector<Rows>> reading = boundedAsyncMap(ids, readTolerant);
    std::vector<Rows> rows = co_await std::move(reading);
    // All rows are validated before the first binding, so a malformed row stops the load before
    // anything is written.
    for (const Rows &workspaceRows : rows) {
        StockShopDirectoryRows::validate(workspaceRows);
    }

    std::vector<Binding> unbound;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        for (const Json &row : rows[i]) {
            // can_sync is read only for rows without a ledgra_store_id; a bound shop is never sent
            // for binding again.
            if (Codec::field(row, "ledgra_store_id").is_null() && Codec::flag(Codec::field(row, "can_sync"))) {
                unbound.push_back(Binding{ids[i], row});
            }
        }
    }
    const auto bindOne = [run](const Binding &binding) { return bind(run, binding); };
    QCoro::Task<std::vector<std::optional<QString>>> binding = boundedAsyncMap(std::move(unbound), bindOne);
    const std::vector<std::optional<QString>> bindings = co_await std::move(binding);
    // A set, so that several bindings in one workspace cause one new read. With ids A and B, two
    // shops confirmed in A and one deferred in B, the results are A, A and nullopt: only A at
    // index 0 is read again, and B keeps its first rows with the shop unbound.
    QSet<QString> confirmed;
    for (const std::optional<QString> &workspaceId : bindings) {
        if (workspaceId) {
            confirmed.insert(*workspaceId);
        }
    }

    // A confirmed binding changes its workspace's rows: read them again, and
    // a refusal now fails the load.
    std::vector<std::size_t> rereadAt;
    std::vector<QString> reread;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (confirmed.contains(ids[i])) {
            rereadAt.push_back(i);
            reread.push_back(ids[i]);
        }
    }
    if (!reread.empty()) {
        const auto readStrict = [run](const QString &workspaceId) { return readRows(run, false, workspaceId); };
        QCoro::Task<std::vector<Rows>> rereading = boundedAsyncMap(std::move(reread), readStrict);
        std::vector<Rows> fresh = co_await std::move(rereading);
        // rereadAt[j] is the index in ids of the j-th workspace read again, so its fresh rows
        // replace the old ones in place.
        for (std::size_t j = 0; j < rereadAt.size(); ++j) {
            rows[rereadAt[j]] = std::move(fresh[j]);
        }
    }

    // Workspaces without rows, refused ones included, need no identity read.
    QList<QString> withRows;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (!rows[i].empty()) {
            withRows.append(ids[i]);
        }
    }
    StockShopIdentityReader identityReader(run->session, run->attempt, run->clock, run->identityBudget);
    QCoro::Task<QHash<QString, ShopStoreDirectory>> readingIdentities = identityReader.readAll(withRows);
    const QHash<QString, ShopStoreDirectory> identities = co_await std::move(readingIdentities);

    QList<StockStoreOption> options;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Rows read again have not been validated yet, and option relies on that. A workspace
        // absent from identities gets a default directory, so its shops should fall back to the
        // identity made from the row.
        StockShopDirectoryRows::validate(rows[i]);
        const ShopStoreDirectory directory = identities.value(ids[i]);
        for (const Json &row : rows[i]) {
            options.append(StockShopDirectoryRows::option(ids[i], row, directory));
        }
    }
    // The last check comes after all reads and bindings, so a session changed meanwhile discards
    // the finished options.
    QCoro::Task<void> checking = checkSession(run);
    co_await std::move(checking);
    run->attempt->check();
    co_return options;
}

// One identity read: its own answer's refusal leaves the workspace without
// logos; a failed call ends the short attempt, which the check then reports.
struct IdentityRun {
    // The calls of the repository pass through outer, which holds the short attempt, then inner,
    // which holds the directory's. Each is built on the one before, so the order of the members
    // matters.
    IdentityRun(StockRetailSessionTransport &session, std::shared_ptr<StockLoadAttempt> directoryAttempt,
                std::shared_ptr<StockLoadAttempt> identityAttempt)
        : attempt(identityAttempt), inner(session, std::move(directoryAttempt), {}, false),
          outer(inner, std::move(identityAttempt), {}, true), repository(outer) {}

    std::shared_ptr<StockLoadAttempt> attempt;
    StockLoadAttemptTransport inner;
    StockLoadAttemptTransport outer;
    ShopStoreCatalogRepository repository;
    // Filled as each read ends, so a timeout does not lose the earlier ones.
    QHash<QString, ShopStoreDirectory> stored;
};

// A failed read is swallowed here, and the check after it decides whether the attempt goes on. If
// that check throws, even a finished answer is not stored. The returned 0 only gives
// boundedAsyncMap something to collect.
QCoro::Task<int> readIdentities(std::shared_ptr<IdentityRun> run, QString workspaceId) {
    std::optional<ShopStoreDirectory> read;
    try {
        QCoro::Task<ShopStoreDirectory> reading = run->repository.readWorkspace(WorkspaceId(workspaceId));
        read = co_await std::move(reading);
    } catch (...) {
    }
    run->attempt->check();
    if (read) {
        run->stored.insert(workspaceId, std::move(*read));
    }
    co_return 0;
}

} // namespace

StockShopIdentityReader::StockShopIdentityReader(StockRetailSessionTransport &transport,
                                                 std::shared_ptr<StockLoadAttempt> attempt, LedgraClock &clock,
                                                 std::chrono::milliseconds budget)
    : m_transport(transport), m_attempt(std::move(attempt)), m_clock(clock), m_budget(budget) {}

QCoro::Task<QHash<QString, ShopStoreDirectory>> StockShopIdentityReader::readAll(QList<QString> workspaceIds) {
    const std::shared_ptr<StockLoadAttempt> identityAttempt = StockLoadAttempt::create(m_budget, m_clock);
    const auto run = std::make_shared<IdentityRun>(m_transport, m_attempt, identityAttempt);
    std::vector<QString> ids(workspaceIds.cbegin(), workspaceIds.cend());
    // Captures the run and the ids by value, so the body does not depend on the reader or on this
    // frame.
    const auto body = [run, ids] {
        const auto readOne = [run](const QString &workspaceId) { return readIdentities(run, workspaceId); };
        return boundedAsyncMap(ids, readOne, 2);
    };
    std::exception_ptr failure;
    try {
        QCoro::Task<std::vector<int>> reading = identityAttempt->run(body);
        co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached after success and failure alike, so the short attempt is closed before the result is
    // decided.
    identityAttempt->cancel();
    // A spent or ended budget stops quietly with what was read so far.
    if (failure && !isFailureOf<TimeoutException>(failure)) {
        std::rethrow_exception(failure);
    }
    // Copied rather than moved out, because the body shares the run.
    co_return run->stored;
}

StockShopDirectoryLoader::StockShopDirectoryLoader(StockRetailSessionTransport &transport,
                                                   std::function<QCoro::Task<void>()> sessionCheck,
                                                   LedgraClock &clock, Budgets budgets)
    : m_transport(transport), m_sessionCheck(std::move(sessionCheck)), m_clock(clock), m_budgets(budgets) {
    if (!m_sessionCheck) {
        // The default check captures the transport and not the loader, so the copy kept in a
        // DirectoryRun does not point back here.
        StockRetailSessionTransport *session = &m_transport;
        m_sessionCheck = [session] { return session->verifySession(); };
    }
}

QCoro::Task<QList<StockStoreOption>> StockShopDirectoryLoader::load(QList<StockWorkspaceOption> workspaces,
                                                                    std::shared_ptr<StockLoadAttempt> attempt) {
    // Must be computed before the assignment below, after which attempt is no longer null.
    const bool ownBudget = !attempt;
    if (ownBudget) {
        attempt = StockLoadAttempt::create(m_budgets.directory, m_clock);
    }
    const auto run =
        std::make_shared<DirectoryRun>(m_transport, m_sessionCheck, m_clock, m_budgets.identities, attempt);
    // A caller's attempt is used as it is, without calling run on it, so the directory budget
    // plays no part. Alone, with the default budgets, the whole load runs under 28000 ms and the
    // identity reads within it under 2000 ms.
    if (!ownBudget) {
        QCoro::Task<QList<StockStoreOption>> loading = loadDirectory(run, std::move(workspaces));
        co_return co_await std::move(loading);
    }
    const auto body = [run, workspaces] { return loadDirectory(run, workspaces); };
    QCoro::Task<QList<StockStoreOption>> running = attempt->run(body);
    co_return co_await std::move(running);
}

} // namespace ledgra
