#pragma once

#include "core/async/request_sequence.h"
#include "core/domain/clock.h"
#include "core/json/canonical_json.h"
#include "features/catalog/domain/shop_mapping_source.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace ledgra {

class ShopInvoiceSourceRepository;

// Finding one shop order by its number: the target, its shop sources, the
// chosen provider and shop, the typed number and the orders found, with an
// order found so exactly that the dialog may open it unasked. Answers that
// arrive after a newer change or after dispose() are dropped (one epoch for
// the source reads, one for the searches); remote failures end as messages.
// Emits changed() on every change of what it shows until disposed.
class ShopOrderLookupController : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSearchPause{280};
    static constexpr qsizetype kMaxIdentifier = 100;

    // The repository and the clock must outlive the controller.
    ShopOrderLookupController(ShopInvoiceSourceRepository &repository, QList<InvoiceDraftTarget> targets,
                              LedgraClock &clock, QObject *parent = nullptr);
    ~ShopOrderLookupController() override;

    void load();
    void selectTarget(const std::optional<InvoiceDraftTarget> &target);
    void selectProvider(const QString &provider);
    void selectStore(const ShopMappingSource &store);
    void changeIdentifier(const QString &text);
    // Runs the search now, when a target, a shop and a number of 1 to 100
    // characters are there and nothing loads.
    void search();
    // The automatic source, cleared by the read.
    std::optional<QString> takeAutoSource();
    void dispose();

    const QList<InvoiceDraftTarget> &targets() const noexcept { return m_targets; }
    const std::optional<InvoiceDraftTarget> &target() const noexcept { return m_target; }
    const std::vector<ShopMappingSource> &sources() const noexcept { return m_sources; }
    const std::optional<ShopMappingSource> &store() const noexcept { return m_store; }
    const std::optional<QString> &provider() const noexcept { return m_provider; }
    const std::optional<QString> &message() const noexcept { return m_message; }
    const QString &identifier() const noexcept { return m_identifier; }
    const QList<Json> &items() const noexcept { return m_items; }
    bool isLoading() const noexcept { return m_loading; }
    bool isDisposed() const noexcept { return m_disposed; }
    // A search is waiting for the pause to end.
    bool isSearchQueued() const noexcept { return m_timer != nullptr; }

    // The distinct providers of the sources, in first-seen order.
    QStringList providers() const;
    // The sources of the selected provider.
    std::vector<ShopMappingSource> providerStores() const;

signals:
    void changed();

private:
    void notify();
    void invalidate();
    void queueSearch();
    QCoro::Task<void> loadSources(InvoiceDraftTarget target, ResumeToken ticket);
    QCoro::Task<void> runSearch(InvoiceDraftTarget target, ShopMappingSource store, QString identifier,
                                ResumeToken ticket);

    ShopInvoiceSourceRepository &m_repository;
    LedgraClock &m_clock;
    QList<InvoiceDraftTarget> m_targets;
    std::optional<InvoiceDraftTarget> m_target;
    std::vector<ShopMappingSource> m_sources;
    std::optional<ShopMappingSource> m_store;
    std::optional<QString> m_provider;
    std::optional<QString> m_message;
    QString m_identifier;
    QList<Json> m_items;
    bool m_loading = false;
    bool m_disposed = false;
    std::optional<QString> m_autoSource;
    bool m_sourcesLoading = false;
    RequestSequence m_searchEpoch;
    RequestSequence m_targetEpoch;
    std::unique_ptr<ScheduledCall> m_timer;
};

} // namespace ledgra
