#pragma once

#include "core/async/alive_guard.h"
#include "core/async/request_sequence.h"
#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/invoice_draft_target.h"
#include "features/invoices/domain/invoice_line_draft.h"

#include <qcoro/qcorotask.h>

#include <QFrame>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace ledgra {

class LedgraFieldRow;
class LedgraThinBar;

// The product of an invoice line: a field that opens the target's catalogue,
// searchable, in a menu under it, or a free description typed in its place.
// Every opening loads the catalogue again; an answer for a target the line no
// longer has is dropped.
class InvoiceCatalogDropdown final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 32;
    static inline const QString kLoadFailure = QStringLiteral("Impossible de charger le catalogue. Réessayez.");

    struct Actions {
        std::function<void(const ConnectedImportCatalogItem &)> selected;
        std::function<void(const QString &)> descriptionChanged;
        std::function<void()> cleared;
    };

    InvoiceCatalogDropdown(InvoiceDraftTarget target, InvoiceCatalogLoader loadCatalog, InvoiceLineDraft line,
                           Actions actions, QWidget *parent = nullptr);
    ~InvoiceCatalogDropdown() override;

    // The draft's current values; nothing is rebuilt.
    void sync(const InvoiceDraftTarget &target, const InvoiceLineDraft &line);

    // A tap on the field: opens the menu and loads, or closes an open menu.
    void toggleMenu();
    bool isFreeDescription() const noexcept { return m_freeDescription; }
    bool isLoading() const noexcept { return m_loading; }
    const QList<ConnectedImportCatalogItem> &articles() const noexcept { return m_articles; }
    QFrame *menu() const { return m_menu; }
    QListWidget *list() const { return m_list; }
    LedgraFieldRow *productField() const { return m_product; }
    LedgraFieldRow *descriptionField() const { return m_description; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFreeDescription(bool on);
    void showProduct();
    void openMenu();
    QCoro::Task<void> load(ResumeToken latest, InvoiceDraftTarget target);
    void present();
    void rebuildList();
    void scrollToBoundArticle();

    InvoiceDraftTarget m_target;
    InvoiceCatalogLoader m_loadCatalog;
    InvoiceLineDraft m_line;
    Actions m_actions;
    QList<ConnectedImportCatalogItem> m_articles;
    QList<ConnectedImportCatalogItem> m_shown;
    bool m_loading = false;
    bool m_freeDescription = false;
    std::optional<QString> m_error;
    int m_menuHeight = 280;
    int m_menuWidth = 400;

    LedgraFieldRow *m_product = nullptr;
    LedgraFieldRow *m_description = nullptr;
    QFrame *m_menu = nullptr;
    LedgraFieldRow *m_search = nullptr;
    LedgraThinBar *m_progress = nullptr;
    QWidget *m_errorRow = nullptr;
    QLabel *m_errorText = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_empty = nullptr;
    RequestSequence m_loads;
    AliveGuard m_alive;
};

} // namespace ledgra
