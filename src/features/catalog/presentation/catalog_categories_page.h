#pragma once

#include "core/async/alive_guard.h"
#include "core/async/request_sequence.h"
#include "core/domain/secure_random.h"
#include "features/catalog/application/catalog_administration_repository.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QGridLayout;
class QLabel;

namespace ledgra {

class CatalogCategoryEditor;
class CatalogCategoryProducts;
class LedgraActionButton;
class LedgraSelectField;
class LedgraThinBar;

// The categories page's inputs from the shell.
struct CatalogCategoriesPageInputs {
    QList<InvoiceDraftTarget> targets;
    std::shared_ptr<CatalogAdministrationRepository> repository; // none: only the notice
    qint64 revision = 0;
};

// How the page opens its dialogs (tests answer them); the defaults open the
// real ones. True: saved or assigned, the page reloads.
struct CatalogCategoriesPagePorts {
    std::function<QCoro::Task<std::optional<bool>>(CatalogCategoryEditor *dialog)> openEditor;
    std::function<QCoro::Task<std::optional<bool>>(CatalogCategoryProducts *dialog)> openProducts;
    SecureRandomSource *random = nullptr; // default: the system's
};

// The categories destination: the workspace's categories as a grid of cards
// with their article counts, for one brand at a time; creation, renaming,
// archiving and the bulk assignment to a brand's articles.
class CatalogCategoriesPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 24;
    static constexpr int kGap = 12;
    static constexpr int kCardWidth = 300;
    static constexpr int kCardHeight = 100;
    static inline const QString kNoBrand =
        QStringLiteral("Aucune marque active accessible pour gérer les catégories.");
    static inline const QString kUnavailable =
        QStringLiteral("Catégories indisponibles ou droit de gestion absent pour cet espace.");
    static inline const QString kEmpty = QStringLiteral("Aucune catégorie créée.");

    CatalogCategoriesPage(CatalogCategoriesPageInputs inputs, CatalogCategoriesPagePorts ports = {},
                          QWidget *parent = nullptr);
    ~CatalogCategoriesPage() override;

    // The same repository object, target keys and revision change nothing;
    // anything else selects the first brand again and reloads.
    void setInputs(CatalogCategoriesPageInputs inputs);

    // One target per brand key, a later one replacing the earlier in place.
    static QList<InvoiceDraftTarget> brandsOf(const QList<InvoiceDraftTarget> &targets);
    static QString brandKey(const InvoiceDraftTarget &target);
    // Card columns for an available width.
    static int gridColumns(int width);
    static QString cardSubtitle(const CatalogCategory &category);

    const std::vector<CatalogCategory> &categories() const noexcept { return m_categories; }
    const std::optional<InvoiceDraftTarget> &selectedTarget() const noexcept { return m_selected; }
    const QList<InvoiceDraftTarget> &brands() const noexcept { return m_brands; }
    const std::optional<QString> &errorMessage() const noexcept { return m_error; }
    bool isLoading() const noexcept { return m_loading; }
    int columns() const noexcept { return m_columns; }

    void chooseBrand(const QString &key);
    void refresh();
    void newCategory();
    void editCategory(const CatalogCategory &category);
    void assignProducts();
    // Starts a read; the returned task ends when it is applied.
    QCoro::Task<void> load();

    LedgraSelectField *brandSelector() const { return m_brand; }
    LedgraActionButton *newButton() const { return m_new; }
    LedgraActionButton *assignButton() const { return m_assign; }
    LedgraActionButton *refreshButton() const { return m_refresh; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool usable() const { return m_selected.has_value() && m_inputs.repository != nullptr; }
    void start();
    void spawnLoad();
    void render();
    void renderCards();
    void arrangeCards();
    QCoro::Task<void> edit(ResumeToken alive, std::optional<CatalogCategory> category);
    QCoro::Task<void> products(ResumeToken alive);
    QCoro::Task<void> read(ResumeToken ticket, WorkspaceId workspaceId);

    CatalogCategoriesPageInputs m_inputs;
    CatalogCategoriesPagePorts m_ports;
    SystemSecureRandom m_systemRandom;
    QList<InvoiceDraftTarget> m_brands;
    std::vector<CatalogCategory> m_categories;
    std::optional<InvoiceDraftTarget> m_selected;
    std::optional<QString> m_error;
    bool m_loading = false;
    RequestSequence m_requests;
    int m_columns = 0;

    QLabel *m_notice;
    QWidget *m_body;
    LedgraSelectField *m_brand;
    LedgraActionButton *m_new;
    LedgraActionButton *m_assign;
    LedgraActionButton *m_refresh;
    LedgraThinBar *m_progress;
    QLabel *m_errorLabel;
    QLabel *m_empty;
    QWidget *m_grid;
    QGridLayout *m_gridLayout;
    QList<QWidget *> m_cards;
    AliveGuard m_alive;
};

} // namespace ledgra
