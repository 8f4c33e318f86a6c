#pragma once

#include "core/domain/clock.h"
#include "core/domain/instant.h"
#include "core/json/canonical_json.h"
#include "features/shop_operations/data/supabase_shop_operations_repository.h"
#include "features/stock/application/stock_context_catalog.h"
#include "features/stock/application/stock_page_selection.h"
#include "features/stock/data/shop_operation_scoped_transport.h"
#include "features/stock/application/stock_retail_intents.h"
#include "features/stock/data/stock_retail_receipt_writer.h"
#include "features/stock/data/stock_retail_session_transport.h"
#include "features/stock/domain/stock_retail_values.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>
#include <optional>

namespace ledgra {

// The stock writes of one shop, all through its scoped transport. Kept by
// the repository for as long as the composition lives, so that what a
// write remembers across retries survives the screens. Each write reads
// the right to manage just before it is sent and checks the answer.
class SupabaseStockRetailWriter {
public:
    SupabaseStockRetailWriter(StockRetailSessionTransport &session, StockPageSelection selection, QString userId,
                              std::shared_ptr<const LedgraClock> clock = std::make_shared<SystemClock>());

    LedgraRemoteTransport &transport() noexcept { return *m_transport; }
    const QString &userId() const noexcept { return m_userId; }

    QCoro::Task<void> enableTracking(StockPageSelection selection, QString productId, QString requestId);
    QCoro::Task<void> saveSalesLocation(StockPageSelection selection, QString locationId, qint64 expectedRevision,
                                        QString requestId);
    QCoro::Task<void> createLocation(StockPageSelection selection, StockLocationDraft draft);
    QCoro::Task<void> receive(StockPageSelection selection, StockReceiptDraft draft);

private:
    static QCoro::Task<void> requireManage(std::shared_ptr<ShopOperationScopedTransport> transport,
                                           StockPageSelection selection);

    std::shared_ptr<ShopOperationScopedTransport> m_transport;
    QString m_userId;
    std::shared_ptr<StockRetailReceiptWriter> m_receipts;
};

// A directory shop's key split into its source and lower-case store id.
struct StockShopKey {
    QString source;
    QString sourceStoreId;

    // FormatException "Identité boutique invalide." unless exactly two parts.
    static StockShopKey parse(const QString &key);
    friend bool operator==(const StockShopKey &, const StockShopKey &) = default;
};

// The retail stock screens' single door to the stock schema, for the user
// signed in when the composition loaded. Reads go through the session
// transport; writes through one writer per shop. Adds no time-out: callers
// bound each call.
class SupabaseStockRetailRepository {
public:
    static constexpr qint64 kMaxLocations = 5000;
    static constexpr int kHistoryPage = 100;

    SupabaseStockRetailRepository(std::shared_ptr<StockRetailSessionTransport> session, QString userId,
                                  std::shared_ptr<const LedgraClock> clock = std::make_shared<SystemClock>());

    const QString &userId() const noexcept { return m_userId; }
    StockRetailSessionTransport &sessionTransport() noexcept { return *m_session; }

    // Capabilities, active locations, sales policy and products, read one
    // after the other. FormatException "Lecture du stock non autorisée."
    // when the member may not read the shop.
    QCoro::Task<StockRetailContext> context(StockPageSelection selection);
    // One journal page; `to` exclusive.
    QCoro::Task<StockRetailHistory> history(StockPageSelection selection, Instant from, Instant to,
                                            std::optional<StockHistoryCursor> cursor = std::nullopt);
    // The purchase cost of a receipt's product from its brand's catalog, once
    // the shop's products read again still hold it as a tracked, active
    // article with a code in the same currency ("Produit de stock non autorisé.").
    QCoro::Task<std::optional<qint64>> readReceiptCatalogCost(StockPageSelection selection, StockRetailProduct product);
    // The catalog with the stock shop directory read again under its own budget.
    QCoro::Task<StockContextCatalog> refreshStockShops(StockContextCatalog catalog);

    // Inventory calls, each over a new scoped transport bound to the selection.
    QCoro::Task<std::vector<Json>> inventoryEntries(StockPageSelection selection);
    QCoro::Task<StockInventoryEntryPreview> previewInventoryEntry(StockPageSelection selection,
                                                                  StockInventoryEntryDraft draft);
    QCoro::Task<void> recordInventoryEntry(StockPageSelection selection, StockInventoryEntryDraft draft);

    // A new shop operations repository over the session transport.
    std::unique_ptr<SupabaseShopOperationsRepository> shopOperations() const {
        return std::make_unique<SupabaseShopOperationsRepository>(*m_session);
    }

    // The writer of the selection's shop: one per workspace and shop key
    // (else store id), made on first use.
    SupabaseStockRetailWriter &writerFor(const StockPageSelection &selection);

    // A products answer for the selection, read strictly: the source shop
    // echoed, grouped offers dropped, no article twice.
    static QList<StockRetailProduct> readProducts(const Json &answer, const StockPageSelection &selection);
    // The scope, history parameters (instants in UTC with their microseconds).
    static Json scopeParameters(const StockPageSelection &selection);
    static Json historyParameters(const StockPageSelection &selection, const Instant &from, const Instant &to,
                                  const std::optional<StockHistoryCursor> &cursor);

private:
    static QCoro::Task<QList<StockRetailProduct>> products(std::shared_ptr<StockRetailSessionTransport> session,
                                                           StockPageSelection selection);

    std::shared_ptr<StockRetailSessionTransport> m_session;
    QString m_userId;
    std::shared_ptr<const LedgraClock> m_clock;
    QHash<QString, std::shared_ptr<SupabaseStockRetailWriter>> m_writers;
};

} // namespace ledgra
