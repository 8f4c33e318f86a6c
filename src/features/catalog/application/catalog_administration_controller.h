#pragma once

#include "core/async/request_sequence.h"
#include "core/domain/clock.h"
#include "features/catalog/application/catalog_administration_repository.h"
#include "features/catalog/domain/catalog_shop.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace ledgra {

// The state of the catalog screen: the brands the member may administer, the
// shops of the selected brand and the one whose catalog is shown, the records
// read page by page for a search, the physical quantities of the tracked ones
// and, once it could be had, the whole record set of the search. It only
// reads. Every load takes a new number; after each awaited step a load that
// is no longer the latest, or whose controller was disposed, writes nothing.
// Emits changed() on every change a load makes.
class CatalogAdministrationController final : public QObject {
    Q_OBJECT
public:
    // Each remote step of a load: the shop list, the page, each quantity read.
    static constexpr std::chrono::seconds kStepTimeout{25};

    // What a failed shop list or page read shows.
    static QString unavailableMessage();
    // "workspace id:business profile id": one brand on this screen.
    static QString brandKey(const InvoiceDraftTarget &target);

    // Without a repository the screen only says that no brand is accessible.
    // Does not load: the page calls load() right after.
    CatalogAdministrationController(std::shared_ptr<CatalogAdministrationRepository> repository,
                                    const QList<InvoiceDraftTarget> &targets, LedgraClock &clock = systemClock(),
                                    QObject *parent = nullptr);
    ~CatalogAdministrationController() override;

    // One target per brand key: a later target of a brand takes the earlier
    // one's place. Selects the first brand and forgets the shops, the shop
    // choice, the quantities and the complete set; keeps the records and the
    // flags. Does not notify.
    void resetTargets(const QList<InvoiceDraftTarget> &targets);
    // The target of that brand key, with all its shops; an unknown key
    // changes nothing. Does not notify or load.
    void selectTarget(const QString &brandKey);
    // The shop whose catalog the next load reads (none: all shops of the
    // brand). Does not notify or load.
    void selectShop(std::optional<CatalogShop> shop);

    // With `append`, the page after nextCursor() for the stored query (the
    // given one is ignored); without it, the first page of `query`, which is
    // stored. Completes when the page, its quantities and the count have
    // ended, or as soon as a newer load took over. Never fails.
    QCoro::Task<void> load(bool append = false, QString query = {});

    // Ends the controller's life: no load writes or notifies afterwards and
    // the listeners are let go.
    void dispose();

    const std::shared_ptr<CatalogAdministrationRepository> &repository() const noexcept { return m_repository; }
    const QList<InvoiceDraftTarget> &targets() const noexcept { return m_targets; }
    const std::optional<InvoiceDraftTarget> &selectedTarget() const noexcept { return m_selectedTarget; }
    // Loaded so far for query(), merged by item id.
    const std::vector<CatalogRecord> &records() const noexcept { return m_records; }
    // The whole search: records() once the last page came, or the count's
    // result; none while more pages exist and no count completed.
    const std::optional<std::vector<CatalogRecord>> &allRecords() const noexcept { return m_allRecords; }
    const std::vector<CatalogShop> &shops() const noexcept { return m_shops; }
    // Item id text → known on-hand thousandths of a tracked item.
    const QHash<QString, qint64> &quantities() const noexcept { return m_quantities; }
    const std::optional<CatalogShop> &selectedShop() const noexcept { return m_selectedShop; }
    const std::optional<QString> &errorMessage() const noexcept { return m_errorMessage; }
    const std::optional<QString> &nextCursor() const noexcept { return m_nextCursor; }
    // The brand key the shops were read for.
    const std::optional<QString> &shopsKey() const noexcept { return m_shopsKey; }
    const QString &query() const noexcept { return m_query; }
    bool isLoading() const noexcept { return m_loading; }
    bool hasMore() const noexcept { return m_hasMore; }
    bool isReadingQuantities() const noexcept { return m_readingQuantities; }
    bool isCounting() const noexcept { return m_counting; }
    // Raised by every load and by dispose().
    quint64 generation() const noexcept { return m_requests.latest(); }
    bool isDisposed() const noexcept { return m_disposed; }

signals:
    void changed();

private:
    void finish();

    std::shared_ptr<CatalogAdministrationRepository> m_repository;
    LedgraClock *m_clock;
    QList<InvoiceDraftTarget> m_targets;
    std::optional<InvoiceDraftTarget> m_selectedTarget;
    std::vector<CatalogRecord> m_records;
    std::optional<std::vector<CatalogRecord>> m_allRecords;
    std::vector<CatalogShop> m_shops;
    QHash<QString, qint64> m_quantities;
    std::optional<CatalogShop> m_selectedShop;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_nextCursor;
    std::optional<QString> m_shopsKey;
    QString m_query;
    bool m_loading = false;
    bool m_hasMore = false;
    bool m_readingQuantities = false;
    bool m_counting = false;
    bool m_disposed = false;
    RequestSequence m_requests;
};

} // namespace ledgra
