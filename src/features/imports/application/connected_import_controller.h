#pragma once

#include "core/async/alive_guard.h"
#include "core/async/request_sequence.h"
#include "features/imports/application/quorel_invoice_draft_mapper.h"
#include "features/imports/domain/invoice_source_search_page.h"
#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/connected_import_submission.h"
#include "features/invoices/domain/invoice_draft.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace ledgra {

class QuorelConnectedImportRepository;

enum class ConnectedImportStatus { idle, loading, ready };

// One fast form-invoice session: the shop the invoice is for and its
// catalogue, the search of form submissions with its pages, the article
// the user wants on the invoice, and the draft made from a chosen
// submission. Answers that arrive after a newer target, a newer search, an
// invalidation or dispose() are dropped, failures included. Emits changed()
// on every change until disposed.
class ConnectedImportController : public QObject {
    Q_OBJECT
public:
    static inline const QString kCatalogUnavailable =
        QStringLiteral("Le catalogue de cette destination est indisponible.");
    static inline const QString kSearchUnavailable =
        QStringLiteral("La recherche est indisponible. Réessayez sans modifier vos données.");

    // An empty catalogue loader gives every target an empty catalogue.
    ConnectedImportController(std::shared_ptr<const QuorelConnectedImportRepository> repository,
                              QList<InvoiceDraftTarget> targets, InvoiceCatalogLoader loadCatalog,
                              QuorelInvoiceDraftMapper mapper, QObject *parent = nullptr);
    ~ConnectedImportController() override;

    // Turns ready; with a single target selects it, else searches again
    // the selected one with an empty identifier.
    QCoro::Task<void> load();
    // Loads the target's catalogue, then lists its recent submissions.
    // FormatException "Destination inconnue." for a target not offered.
    QCoro::Task<void> selectTarget(InvoiceDraftTarget target);
    // Forgets the results and the last search, so that nothing opens from them.
    void invalidateSearch();
    // The first page for the identifier (sent as typed), or with `more` the
    // next page of the last completed search, merged after the results.
    QCoro::Task<void> searchIdentifier(QString identifier, std::optional<QString> formId = std::nullopt,
                                       bool more = false);
    // FormatException "Article inconnu." for an article not in the catalogue.
    void selectCatalogItem(const std::optional<ConnectedImportCatalogItem> &item);
    // The unissued draft of a listed submission for the selected target and
    // article. FormatException "Sélection Quorel incomplète." while the
    // target, its catalogue or the submission is not settled; the mapper's
    // refusals unchanged.
    InvoiceDraft draftFor(const ConnectedImportSubmission &submission) const;
    // The last completed search named someone and the backend counted
    // exactly one exact match.
    bool canAutoOpen() const;
    void dispose();

    const QList<InvoiceDraftTarget> &targets() const noexcept { return m_targets; }
    const std::optional<InvoiceDraftTarget> &selectedTarget() const noexcept { return m_target; }
    const std::optional<ConnectedImportCatalogItem> &selectedCatalogItem() const noexcept { return m_item; }
    const QList<ConnectedImportCatalogItem> &catalog() const noexcept { return m_catalog; }
    bool isCatalogLoading() const noexcept { return m_catalogLoading; }
    const std::optional<QString> &catalogError() const noexcept { return m_catalogError; }

    ConnectedImportStatus status() const noexcept { return m_status; }
    const QList<ConnectedImportSubmission> &results() const noexcept { return m_results; }
    const std::optional<QString> &searchError() const noexcept { return m_searchError; }
    bool isSearching() const noexcept { return m_searching; }
    const std::optional<qint64> &nextOffset() const noexcept { return m_nextOffset; }
    qint64 exactCount() const noexcept { return m_exactCount; }
    const QList<InvoiceSourceForm> &forms() const noexcept { return m_forms; }
    const std::optional<QString> &lastIdentifier() const noexcept { return m_lastIdentifier; }
    const std::optional<QString> &lastFormId() const noexcept { return m_lastFormId; }
    bool isDisposed() const noexcept { return m_disposed; }

signals:
    void changed();

private:
    void notify();
    void forgetSearch();

    std::shared_ptr<const QuorelConnectedImportRepository> m_repository;
    QList<InvoiceDraftTarget> m_targets;
    InvoiceCatalogLoader m_loadCatalog;
    QuorelInvoiceDraftMapper m_mapper;

    std::optional<InvoiceDraftTarget> m_target;
    std::optional<ConnectedImportCatalogItem> m_item;
    QList<ConnectedImportCatalogItem> m_catalog;
    bool m_catalogLoading = false;
    std::optional<QString> m_catalogError;

    ConnectedImportStatus m_status = ConnectedImportStatus::idle;
    QList<ConnectedImportSubmission> m_results;
    std::optional<QString> m_searchError;
    bool m_searching = false;
    std::optional<qint64> m_nextOffset;
    qint64 m_exactCount = 0;
    QList<InvoiceSourceForm> m_forms;
    std::optional<QString> m_lastIdentifier;
    std::optional<QString> m_lastFormId;

    bool m_disposed = false;
    RequestSequence m_catalogEpoch;
    RequestSequence m_searchEpoch;
};

} // namespace ledgra
