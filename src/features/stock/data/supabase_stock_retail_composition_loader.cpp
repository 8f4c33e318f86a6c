/*
 * Builds the writable stock composition of the signed-in user within one timed attempt. load() has
 * the session checked, takes the user id from its snapshot and hands loadUnderAttempt to a
 * StockLoadAttempt, which runs it under the budget. That body reads the read-only composition
 * through a transport tied to the attempt, then the shop directory through the session transport,
 * verifies the session once more and only then creates the retail repository. The steps run
 * strictly one after another, and an exception in one of them means no composition is returned.
 */
#include "features/stock/data/supabase_stock_retail_composition_loader.h"

#include "core/domain/ledgra_errors.h"
#include "features/stock/application/stock_load_attempt.h"
#include "features/stock/data/stock_load_attempt_transport.h"
#include "features/stock/data/stock_retail_session_transport.h"
#include "features/stock/data/stock_shop_directory_loader.h"
#include "features/stock/data/supabase_stock_read_only_composition_loader.h"
#include "features/stock/data/supabase_stock_retail_repository.h"

namespace ledgra {

namespace {

// The attempt's transport outlives the load: the page loader keeps reading
// through it, and it needs its session transport.
struct AttemptTransportHolder {
    // The transport refers to the session object, so `session` must stay declared before
    // `transport`. The initialiser reads this->session because the parameter of the same name has
    // already been moved from.
    AttemptTransportHolder(std::shared_ptr<StockRetailSessionTransport> session,
                           std::shared_ptr<StockLoadAttempt> attempt)
        : session(std::move(session)), transport(*this->session, std::move(attempt), {}, true) {}
    std::shared_ptr<StockRetailSessionTransport> session;
    StockLoadAttemptTransport transport;
};

// The shared pointers and the user id are taken by value and so live in the coroutine's frame; the
// probe and clock are references and must outlive the load.
QCoro::Task<StockPageComposition> loadUnderAttempt(std::shared_ptr<StockRetailSessionTransport> session,
                                                   std::shared_ptr<AttemptTransportHolder> holder,
                                                   std::shared_ptr<StockLoadAttempt> attempt,
                                                   LedgraSessionProbe &probe, LedgraClock &clock, QString userId) {
    // Points at the transport but shares ownership of the whole holder, so whoever keeps this
    // pointer also keeps the session transport alive.
    const std::shared_ptr<LedgraRemoteTransport> attemptTransport(holder, &holder->transport);
    // Held weakly so that the failure callback does not prolong the attempt; once the attempt is
    // gone, a late read failure does nothing.
    const std::weak_ptr<StockLoadAttempt> weakAttempt = attempt;
    const std::function<void()> onReadFailure = [weakAttempt] {
        if (const auto held = weakAttempt.lock()) {
            held->fail();
        }
    };
    const std::shared_ptr<SupabaseStockReadOnlyCompositionLoader> readOnly =
        SupabaseStockReadOnlyCompositionLoader::fromTransport(onReadFailure, probe, attemptTransport);
    QCoro::Task<SupabaseStockPageComposition> loadingReadOnly = readOnly->load();
    const SupabaseStockPageComposition found = co_await std::move(loadingReadOnly);

    const std::function<QCoro::Task<void>()> sessionCheck = [session] { return session->verifySession(); };
    auto directory = std::make_shared<StockShopDirectoryLoader>(*session, sessionCheck, clock);
    QCoro::Task<QList<StockStoreOption>> loadingShops = directory->load(found.catalog().workspaces(), attempt);
    QList<StockStoreOption> stores = co_await std::move(loadingShops);

    // Verified again after the last read, so a session that fails here never gets a repository
    // bound to its user id.
    QCoro::Task<void> verifying = session->verifySession();
    co_await std::move(verifying);

    auto repository = std::make_shared<SupabaseStockRetailRepository>(session, userId);
    // Only the stores are replaced by the directory's; locations and workspaces stay those of the
    // read-only catalog.
    StockContextCatalog catalog(found.catalog().locations(), std::move(stores), found.catalog().workspaces());
    co_return StockPageComposition(std::move(catalog), found.loader(), found.policyFor(),
                                   StockPageRuntimeMode::remoteWritable, std::move(repository));
}

} // namespace

SupabaseStockRetailCompositionLoader::SupabaseStockRetailCompositionLoader(LedgraRemoteTransport &transport,
                                                                           LedgraSessionProbe &probe,
                                                                           LedgraClock &clock,
                                                                           std::chrono::milliseconds budget)
    : m_transport(transport), m_probe(probe), m_clock(clock), m_budget(budget) {}

QCoro::Task<StockPageComposition> SupabaseStockRetailCompositionLoader::load() {
    // The members are copied out before the first co_await, so nothing after a suspension reads
    // the loader itself.
    LedgraRemoteTransport &backend = m_transport;
    LedgraSessionProbe &probe = m_probe;
    LedgraClock &clock = m_clock;
    const std::chrono::milliseconds budget = m_budget;

    QCoro::Task<void> requiring = probe.requireValidSession();
    co_await std::move(requiring);
    QCoro::Task<LedgraSessionSnapshot> reading = probe.snapshot();
    const LedgraSessionSnapshot snapshot = co_await std::move(reading);
    // The id is dereferenced just below, so a missing one must be refused here, as is an empty
    // one.
    if (!snapshot.isValid() || !snapshot.userId() || snapshot.userId()->isEmpty()) {
        throw FormatException(QStringLiteral("Session stock requise."));
    }
    const QString userId = *snapshot.userId();

    auto session = std::make_shared<StockRetailSessionTransport>(backend, probe, userId);
    const std::shared_ptr<StockLoadAttempt> attempt = StockLoadAttempt::create(budget, clock);
    auto holder = std::make_shared<AttemptTransportHolder>(session, attempt);
    // A plain lambda, not a coroutine: its captures are copied into loadUnderAttempt's own
    // parameters, so the task does not depend on the lambda staying alive.
    auto body = [session, holder, attempt, &probe, &clock, userId] {
        return loadUnderAttempt(session, holder, attempt, probe, clock, userId);
    };
    QCoro::Task<StockPageComposition> running = attempt->run(std::move(body));
    co_return co_await std::move(running);
}

} // namespace ledgra
