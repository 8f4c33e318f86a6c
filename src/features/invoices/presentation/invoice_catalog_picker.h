#pragma once

#include "core/async/alive_guard.h"
#include "core/widgets/ledgra_dialog.h"
#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace ledgra {

class LedgraFieldRow;
class LedgraStatusLine;
class LedgraThinBar;

// Lists a target's catalogue, searched by name or product code, and gives the
// article tapped; "Fermer", Esc or a click beside it give none. A failed or
// refused load shows inside with "Réessayer". The form imports await show():
// its signature stays.
class InvoiceCatalogPicker final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 560;
    static inline const QString kLoadFailure = QStringLiteral("Impossible de charger le catalogue de cette marque.");

    // Opens the picker over the context's window and loads the catalogue once.
    static QCoro::Task<std::optional<ConnectedImportCatalogItem>> show(QWidget *context, InvoiceCatalogLoader loadCatalog,
                                                                      InvoiceDraftTarget target);

    InvoiceCatalogPicker(QWidget *anchor, InvoiceCatalogLoader loadCatalog, InvoiceDraftTarget target);
    ~InvoiceCatalogPicker() override;

    const std::optional<ConnectedImportCatalogItem> &chosen() const noexcept { return m_chosen; }
    const QList<ConnectedImportCatalogItem> &articles() const noexcept { return m_articles; }
    bool isLoading() const noexcept { return m_loading; }

private:
    void startLoad();
    QCoro::Task<void> load();
    void showArticles();
    void filter();
    void choose(const ConnectedImportCatalogItem &article);

    InvoiceCatalogLoader m_loadCatalog;
    InvoiceDraftTarget m_target;
    QList<ConnectedImportCatalogItem> m_articles;
    std::optional<ConnectedImportCatalogItem> m_chosen;
    bool m_loading = true;
    std::optional<QString> m_error;
    QList<QWidget *> m_rowWidgets; // a row, then its divider, per article
    LedgraFieldRow *m_search = nullptr;
    QPushButton *m_retry = nullptr;
    LedgraThinBar *m_progress = nullptr;
    LedgraStatusLine *m_status = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_rows = nullptr;
    AliveGuard m_alive;
};

} // namespace ledgra
