/*
 * Reads and writes one shop's stock through remote functions, checking each answer against the
 * selection it was asked for before using it. Reads go from the repository over the shared session
 * transport to StockRetailCodec or a helper repository. Writes go through a writer kept per shop,
 * which builds and validates its input, asks for the right to manage, sends the write and, for
 * tracking and the sales location, compares the answer with the request. Methods that suspend
 * first copy the shared pointers they need into locals, so that the transports outlive the call.
 */
#include "features/stock/data/supabase_stock_retail_repository.h"

#include "core/domain/ledgra_errors.h"
#include "features/stock/data/stock_receipt_catalog_cost_reader.h"
#include "features/stock/data/stock_remote_paging.h"
#include "features/stock/data/stock_retail_codec.h"
#include "features/stock/data/stock_shop_directory_loader.h"
#include "features/stock/data/supabase_stock_inventory_entry_repository.h"
#include "features/stock/data/supabase_stock_location_repository.h"

#include <QSet>

#include <algorithm>

namespace ledgra {

namespace {

using Codec = StockRetailCodec;

RemoteFunction stockFunction(const char *name) {
    return RemoteFunction{QStringLiteral("kelvro"), QString::fromLatin1(name)};
}

// An absent text is sent as an explicit null, so the parameter is present in each request.
Json nullableText(const std::optional<QString> &text) {
    return text ? Json(text->toStdString()) : Json(nullptr);
}

// Takes the session by reference, so the caller must hold its shared pointer until the task is
// done; the methods below do so with a local copy.
QCoro::Task<Json> call(StockRetailSessionTransport &session, const char *name, Json parameters) {
    QCoro::Task<Json> calling = session.rpc(stockFunction(name), std::move(parameters));
    co_return co_await std::move(calling);
}

// Decodes one row strictly: a bad value throws and so fails the whole products answer. Location,
// activity and price may be null, and the product then keeps the value it was initialised with.
StockRetailProduct readProduct(const Json &row) {
    StockRetailProduct product;
    product.catalogItemId = Codec::uuid(Codec::field(row, "catalog_item_id"));
    // The physical article's name wins over the row's own: with "Mug" as physical_article_name and
    // "Mug promo" as name, the product is called "Mug". The row's name is decoded only when the
    // physical one is null.
    const Json &physicalName = Codec::field(row, "physical_article_name");
    product.name = Codec::text(physicalName.is_null() ? Codec::field(row, "name") : physicalName);
    product.sku = Codec::textOrNull(Codec::field(row, "sku"));
    product.trackStock = Codec::requiredBoolean(Codec::field(row, "track_stock"));
    const Json &location = Codec::field(row, "physical_stock_location_id");
    if (!location.is_null()) {
        product.physicalStockLocationId = Codec::uuid(location);
    }
    const Json &active = Codec::field(row, "is_active");
    if (!active.is_null()) {
        product.isActive = Codec::requiredBoolean(active);
    }
    product.currencyCode = Codec::text(Codec::field(row, "currency_code"));
    const Json &price = Codec::field(row, "sale_price_minor");
    if (!price.is_null()) {
        product.salePriceMinor = Codec::integer(price);
    }
    return product;
}

} // namespace

// The receipt writer is built on *m_transport and m_userId, so both must stay declared before
// m_receipts in the class; members are initialised in declaration order.
SupabaseStockRetailWriter::SupabaseStockRetailWriter(StockRetailSessionTransport &session,
                                                     StockPageSelection selection, QString userId,
                                                     std::shared_ptr<const LedgraClock> clock)
    : m_transport(std::make_shared<ShopOperationScopedTransport>(session, std::move(selection))),
      m_userId(std::move(userId)),
      m_receipts(std::make_shared<StockRetailReceiptWriter>(*m_transport, m_userId, std::move(clock))) {}

// Passes silently or throws, so a write that awaits it cannot go on without the right. It is
// static and receives the transport as a shared pointer, which lets it finish without touching the
// writer object.
QCoro::Task<void> SupabaseStockRetailWriter::requireManage(std::shared_ptr<ShopOperationScopedTransport> transport,
                                                           StockPageSelection selection) {
    // Never cached: a right withdrawn a moment ago must stop the write.
    QCoro::Task<Json> reading = transport->rpc(stockFunction("read_stock_capabilities_v1"),
                                               SupabaseStockRetailRepository::scopeParameters(selection));
    // Both rights are needed: an answer that allows managing but not reading is refused too.
    const StockRetailCapabilities capabilities = Codec::capabilities(co_await std::move(reading), selection);
    if (!capabilities.canRead || !capabilities.canManage) {
        throw FormatException(QStringLiteral("Gestion du stock non autorisée dans cette boutique."));
    }
}

// The parameters are built before the rights are read, so a malformed workspace, store, product or
// request id throws before anything is sent.
QCoro::Task<void> SupabaseStockRetailWriter::enableTracking(StockPageSelection selection, QString productId,
                                                            QString requestId) {
    const std::shared_ptr<ShopOperationScopedTransport> transport = m_transport;
    Json parameters = SupabaseStockRetailRepository::scopeParameters(selection);
    parameters["p_catalog_item_id"] = Codec::uuid(Json(productId.toStdString())).toStdString();
    // The key depends only on the request id, so repeating a request with the same id sends the
    // same key. The prefix keeps it apart from a sales-location key made from that same id.
    parameters["p_idempotency_key"] =
        (QStringLiteral("stock-track:") + Codec::uuid(Json(requestId.toStdString()))).toStdString();
    QCoro::Task<void> checking = requireManage(transport, selection);
    co_await std::move(checking);
    QCoro::Task<Json> enabling = transport->rpc(stockFunction("enable_catalog_stock_v1"), std::move(parameters));
    const Json answer = Codec::scoped(co_await std::move(enabling), selection);
    const Json &item = Codec::field(answer, "catalog_item_id");
    // A reply without an exception is not enough: it must name the requested product and say that
    // tracking is on, or the caller gets an error.
    if (!item.is_string() || jsonToQString(item) != productId || !Codec::flag(Codec::field(answer, "track_stock"))) {
        throw FormatException(QStringLiteral("Activation du suivi non confirmée."));
    }
}

// Follows the same order as enableTracking: parameters, then rights, then the write. The expected
// revision is passed on exactly as the caller gave it.
QCoro::Task<void> SupabaseStockRetailWriter::saveSalesLocation(StockPageSelection selection, QString locationId,
                                                               qint64 expectedRevision, QString requestId) {
    const std::shared_ptr<ShopOperationScopedTransport> transport = m_transport;
    Json parameters = SupabaseStockRetailRepository::scopeParameters(selection);
    parameters["p_location_id"] = Codec::uuid(Json(locationId.toStdString())).toStdString();
    parameters["p_expected_revision"] = expectedRevision;
    parameters["p_idempotency_key"] =
        (QStringLiteral("stock-sales:") + Codec::uuid(Json(requestId.toStdString()))).toStdString();
    QCoro::Task<void> checking = requireManage(transport, selection);
    co_await std::move(checking);
    QCoro::Task<Json> saving = transport->rpc(stockFunction("save_store_sales_policy_v1"), std::move(parameters));
    const StockSalesPolicy policy = Codec::policy(co_await std::move(saving), selection);
    // The requested id is normalised before it is compared, as it was when sent, so a difference
    // in letter case alone on the caller's side is not taken for another location.
    if (policy.locationId != Codec::uuid(Json(locationId.toStdString()))) {
        throw FormatException(QStringLiteral("Emplacement des ventes incohérent."));
    }
}

// The idempotency key is derived from the draft's own id: a draft with id "d1" sends
// "stock-location:d1" each time. A retry must therefore reuse the draft's id, while a new location
// needs a new one.
QCoro::Task<void> SupabaseStockRetailWriter::createLocation(StockPageSelection selection, StockLocationDraft draft) {
    const std::shared_ptr<ShopOperationScopedTransport> transport = m_transport;
    // The domain's rules refuse a bad code or name before anything is sent.
    StockLocation location(StockLocationId(draft.id), WorkspaceId(selection.workspaceId), StoreId(selection.storeId),
                           draft.code, draft.name, StockLocationKind::store,
                           QStringLiteral("stock-location:") + draft.id, false, true);
    QCoro::Task<void> checking = requireManage(transport, selection);
    co_await std::move(checking);
    // The repository refers to *transport, so both stay in this frame until the write has
    // finished.
    auto locations = std::make_shared<SupabaseStockLocationRepository>(*transport);
    QCoro::Task<StockLocation> writing = locations->upsertIdempotently(std::move(location));
    co_await std::move(writing);
}

// Uses the one receipt writer made in the constructor, not a new one per call, so what it holds
// carries over from one receipt to the next for this shop.
QCoro::Task<void> SupabaseStockRetailWriter::receive(StockPageSelection selection, StockReceiptDraft draft) {
    // The receipt writer only refers to the transport, so the two are held together while the call
    // is suspended.
    const std::shared_ptr<ShopOperationScopedTransport> transport = m_transport;
    const std::shared_ptr<StockRetailReceiptWriter> receipts = m_receipts;
    // A changed or impossible entry is refused before any call.
    receipts->check(selection, draft);
    QCoro::Task<void> checking = requireManage(transport, selection);
    co_await std::move(checking);
    // The selection and draft are moved only here, since the check and the rights request above
    // still read them.
    QCoro::Task<void> receiving = receipts->receive(std::move(selection), std::move(draft));
    co_await std::move(receiving);
}

// Splits at every colon and wants exactly two parts: "a:b:c" gives three and "abc" one, so both
// are refused. The first part is kept as written, while the second must be a UUID and comes back
// in lower case.
StockShopKey StockShopKey::parse(const QString &key) {
    const QStringList parts = key.split(QLatin1Char(':'));
    if (parts.size() != 2) {
        throw FormatException(QStringLiteral("Identité boutique invalide."));
    }
    return StockShopKey{parts[0], Codec::uuid(Json(parts[1].toStdString()))};
}

SupabaseStockRetailRepository::SupabaseStockRetailRepository(std::shared_ptr<StockRetailSessionTransport> session,
                                                             QString userId,
                                                             std::shared_ptr<const LedgraClock> clock)
    : m_session(std::move(session)), m_userId(std::move(userId)), m_clock(std::move(clock)) {}

// Each call on a selection starts from these two ids. They are validated and normalised here, so a
// malformed one throws while the parameters are built, before a request exists.
Json SupabaseStockRetailRepository::scopeParameters(const StockPageSelection &selection) {
    Json scope = Json::object();
    scope["p_workspace_id"] = Codec::uuid(Json(selection.workspaceId.toStdString())).toStdString();
    scope["p_store_id"] = Codec::uuid(Json(selection.storeId.toStdString())).toStdString();
    return scope;
}

// The cursor's instant and id are sent together or both as null. A first page thus has null for
// both and a limit of 100; a following page carries both values of the cursor it was given.
Json SupabaseStockRetailRepository::historyParameters(const StockPageSelection &selection, const Instant &from,
                                                      const Instant &to,
                                                      const std::optional<StockHistoryCursor> &cursor) {
    Json parameters = scopeParameters(selection);
    parameters["p_location_id"] = nullableText(selection.locationId);
    parameters["p_from"] = from.toIso8601().toStdString();
    parameters["p_to"] = to.toIso8601().toStdString();
    parameters["p_after_occurred_at"] =
        cursor ? Json(cursor->afterOccurredAt.toIso8601().toStdString()) : Json(nullptr);
    parameters["p_after_id"] = cursor ? Json(cursor->afterId.toStdString()) : Json(nullptr);
    parameters["p_limit"] = kHistoryPage;
    parameters["p_catalog_item_id"] = nullptr;
    return parameters;
}

// Turns a products answer into a list or throws; it never returns part of a bad answer. An empty
// list of items gives an empty result.
QList<StockRetailProduct> SupabaseStockRetailRepository::readProducts(const Json &answer,
                                                                      const StockPageSelection &selection) {
    const Json scoped = Codec::scoped(answer, selection);
    // Only a selection with a shop key was sent with a source, so only then must the answer echo
    // one. The key is parsed again because its store id was sent in lower case, and the echo has
    // to match that form exactly.
    if (selection.shopKey) {
        const StockShopKey key = StockShopKey::parse(*selection.shopKey);
        const Json &source = Codec::field(scoped, "source");
        const Json &sourceStore = Codec::field(scoped, "source_store_id");
        if (!source.is_string() || jsonToQString(source) != key.source || !sourceStore.is_string() ||
            jsonToQString(sourceStore) != key.sourceStoreId) {
            throw FormatException(QStringLiteral("Produits hors boutique source."));
        }
    }
    const std::vector<Json> rows = Codec::rows(Codec::field(scoped, "items"));
    QList<StockRetailProduct> products;
    QSet<QString> seen;
    for (const Json &row : rows) {
        const Json &physical = Codec::field(row, "physical_catalog_item_id");
        // A row is kept when it has no physical article or is that article itself. With rows A
        // (null), B (physical B) and C (physical A), A and B stay and C is dropped. Both ids are
        // normalised first, so letter case does not matter.
        if (!physical.is_null() &&
            Codec::uuid(physical) != Codec::uuid(Codec::field(row, "catalog_item_id"))) {
            continue; // a shop offer grouped under another physical article
        }
        // Dropped rows never get this far, so their other fields are not decoded and they do not
        // count as duplicates.
        StockRetailProduct product = readProduct(row);
        // Two rows for one article could differ in price or location, so the whole answer is
        // refused instead of one of them being picked.
        if (seen.contains(product.catalogItemId)) {
            throw FormatException(QStringLiteral("Produit stock dupliqué."));
        }
        seen.insert(product.catalogItemId);
        products.append(std::move(product));
    }
    return products;
}

// Awaits each read before starting the next, and a failure in one discards the whole context. The
// session is held locally, so the reads do not depend on the repository object once suspended.
QCoro::Task<StockRetailContext> SupabaseStockRetailRepository::context(StockPageSelection selection) {
    const std::shared_ptr<StockRetailSessionTransport> session = m_session;
    const Json scope = scopeParameters(selection);
    // A malformed shop key fails before anything is sent.
    std::optional<StockShopKey> shopKey;
    if (selection.shopKey) {
        shopKey = StockShopKey::parse(*selection.shopKey);
    }

    QCoro::Task<Json> readingCapabilities = call(*session, "read_stock_capabilities_v1", scope);
    const StockRetailCapabilities capabilities = Codec::capabilities(co_await std::move(readingCapabilities), selection);
    // Stops here without the right to read, before locations, policy or products are requested.
    if (!capabilities.canRead) {
        throw FormatException(QStringLiteral("Lecture du stock non autorisée."));
    }

    auto locationReads = std::make_shared<SupabaseStockLocationRepository>(*session);
    // The ids are taken back from the scope, not from the selection, so the location reads use the
    // same normalised texts as the other calls.
    const WorkspaceId workspaceId(QString::fromStdString(scope["p_workspace_id"].get<std::string>()));
    const StoreId storeId(QString::fromStdString(scope["p_store_id"].get<std::string>()));
    // Captures by value, so the collector can call it for page after page without relying on this
    // function's locals.
    const auto fetchLocations = [locationReads, workspaceId, storeId](RepositoryPageRequest request) {
        return locationReads->list(std::move(request), storeId, workspaceId);
    };
    // The limit of 5000 applies to what the collector gathers. Inactive locations count towards
    // it, because they are filtered out only afterwards.
    QCoro::Task<std::vector<StockLocation>> collecting =
        StockRepositoryPageCollector::collect(fetchLocations, kMaxLocations);
    const std::vector<StockLocation> locations = co_await std::move(collecting);

    QCoro::Task<Json> readingPolicy = call(*session, "read_store_sales_policy_v1", scope);
    const StockSalesPolicy policy = Codec::policy(co_await std::move(readingPolicy), selection);

    StockRetailContext context;
    context.capabilities = capabilities;
    for (const StockLocation &location : locations) {
        if (location.isActive()) {
            context.locations.append(location);
        }
    }
    QCoro::Task<QList<StockRetailProduct>> readingProducts = products(session, selection);
    context.products = co_await std::move(readingProducts);
    context.salesPolicy = policy;
    co_return context;
}

// Static, with the session passed in, so that context() and readReceiptCatalogCost() can await it
// without the repository object. A key such as "src:<uuid>" selects the by-shop function with
// "src" and the id as parameters; without a key the store's plain list is read.
QCoro::Task<QList<StockRetailProduct>>
SupabaseStockRetailRepository::products(std::shared_ptr<StockRetailSessionTransport> session,
                                        StockPageSelection selection) {
    Json parameters = scopeParameters(selection);
    const char *function = "list_stock_products_v2";
    if (selection.shopKey) {
        const StockShopKey shopKey = StockShopKey::parse(*selection.shopKey);
        function = "list_stock_products_by_shop_v2";
        parameters["p_source"] = shopKey.source.toStdString();
        parameters["p_source_store_id"] = shopKey.sourceStoreId.toStdString();
    }
    QCoro::Task<Json> reading = call(*session, function, std::move(parameters));
    // readProducts needs the selection once more to check the answer, which is why it was not
    // moved earlier.
    co_return readProducts(co_await std::move(reading), selection);
}

// The caller's product may be out of date, so only its id and currency are used; everything else
// is judged on a fresh read of the shop's products.
QCoro::Task<std::optional<qint64>> SupabaseStockRetailRepository::readReceiptCatalogCost(StockPageSelection selection,
                                                                                        StockRetailProduct product) {
    const std::shared_ptr<StockRetailSessionTransport> session = m_session;
    QCoro::Task<QList<StockRetailProduct>> reading = products(session, selection);
    const QList<StockRetailProduct> current = co_await std::move(reading);
    const auto found = std::find_if(current.begin(), current.end(), [&](const StockRetailProduct &p) {
        return p.catalogItemId == product.catalogItemId;
    });
    // The end check must come first, as the other conditions dereference the iterator. A currency
    // that has changed since the caller read the product is refused, since the cost would be a
    // bare number in another currency.
    if (found == current.end() || !found->trackStock || found->isActive != true || !found->hasCode() ||
        found->currencyCode != product.currencyCode) {
        throw FormatException(QStringLiteral("Produit de stock non autorisé."));
    }
    auto reader = std::make_shared<StockReceiptCatalogCostReader>(*session);
    // Passes the product just read, not the caller's. It lives in `current`, which stays in the
    // frame until the cost has arrived.
    QCoro::Task<std::optional<qint64>> costing = reader->read(std::move(selection), *found);
    co_return co_await std::move(costing);
}

// The period is used twice: to build the request, and again by the codec when it reads the answer.
// Both must get the same instants.
QCoro::Task<StockRetailHistory> SupabaseStockRetailRepository::history(StockPageSelection selection, Instant from,
                                                                       Instant to,
                                                                       std::optional<StockHistoryCursor> cursor) {
    const std::shared_ptr<StockRetailSessionTransport> session = m_session;
    Json parameters = historyParameters(selection, from, to, cursor);
    QCoro::Task<Json> reading = call(*session, "read_stock_history_v2", std::move(parameters));
    const Json answer = co_await std::move(reading);
    co_return Codec::history(answer, selection, from, to);
}

// Reads only the shops again; locations and workspaces are carried over from the catalog passed
// in. The given catalog is not changed, so a failed refresh leaves the caller's own as it was.
QCoro::Task<StockContextCatalog> SupabaseStockRetailRepository::refreshStockShops(StockContextCatalog catalog) {
    const std::shared_ptr<StockRetailSessionTransport> session = m_session;
    auto directory = std::make_shared<StockShopDirectoryLoader>(*session);
    QCoro::Task<QList<StockStoreOption>> loading = directory->load(catalog.workspaces());
    QList<StockStoreOption> stores = co_await std::move(loading);
    co_return StockContextCatalog(catalog.locations(), std::move(stores), catalog.workspaces());
}

namespace {

// A scoped transport and its inventory repository, kept alive together for one call.
struct InventoryCall {
    // The repository is built on the transport next to it, so `transport` must stay declared
    // first. The session is only referenced, and the caller has to hold it for the whole call.
    InventoryCall(StockRetailSessionTransport &session, const StockPageSelection &selection,
                  std::shared_ptr<const LedgraClock> clock)
        : transport(session, selection), repository(transport, std::move(clock)) {}
    ShopOperationScopedTransport transport;
    SupabaseStockInventoryEntryRepository repository;
};

} // namespace

QCoro::Task<std::vector<Json>> SupabaseStockRetailRepository::inventoryEntries(StockPageSelection selection) {
    const std::shared_ptr<StockRetailSessionTransport> session = m_session;
    // The selection is copied into the scoped transport here and moved on the next line, so these
    // two statements cannot be swapped. The local pointer keeps transport and repository alive
    // until the entries are read.
    auto inventory = std::make_shared<InventoryCall>(*session, selection, m_clock);
    QCoro::Task<std::vector<Json>> reading = inventory->repository.inventoryEntries(std::move(selection));
    co_return co_await std::move(reading);
}

QCoro::Task<StockInventoryEntryPreview>
SupabaseStockRetailRepository::previewInventoryEntry(StockPageSelection selection, StockInventoryEntryDraft draft) {
    const std::shared_ptr<StockRetailSessionTransport> session = m_session;
    auto inventory = std::make_shared<InventoryCall>(*session, selection, m_clock);
    QCoro::Task<StockInventoryEntryPreview> previewing =
        inventory->repository.previewInventoryEntry(std::move(selection), std::move(draft));
    co_return co_await std::move(previewing);
}

// Works on its own InventoryCall, not the one a preview used, so whatever the write needs from an
// earlier preview has to come in with the draft.
QCoro::Task<void> SupabaseStockRetailRepository::recordInventoryEntry(StockPageSelection selection,
                                                                      StockInventoryEntryDraft draft) {
    const std::shared_ptr<StockRetailSessionTransport> session = m_session;
    auto inventory = std::make_shared<InventoryCall>(*session, selection, m_clock);
    QCoro::Task<void> recording = inventory->repository.recordInventoryEntry(std::move(selection), std::move(draft));
    co_await std::move(recording);
}

// A selection with shop key "src:s1" in workspace "w1" uses "w1:src:s1"; without a key, store "s9"
// uses "w1:s9". The location is not part of the key, so changing it keeps the writer, which stays
// bound to the selection that first created it.
SupabaseStockRetailWriter &SupabaseStockRetailRepository::writerFor(const StockPageSelection &selection) {
    const QString key = selection.workspaceId + QLatin1Char(':') + selection.shopKey.value_or(selection.storeId);
    // Inserts an empty pointer for a new key. If making the writer throws, that empty entry stays
    // and the next call simply tries again.
    std::shared_ptr<SupabaseStockRetailWriter> &writer = m_writers[key];
    if (!writer) {
        writer = std::make_shared<SupabaseStockRetailWriter>(*m_session, selection, m_userId, m_clock);
    }
    // The writer lives on the heap and its entry is never removed here, so the reference stays
    // valid when the hash grows, for as long as the repository exists.
    return *writer;
}

} // namespace ledgra
