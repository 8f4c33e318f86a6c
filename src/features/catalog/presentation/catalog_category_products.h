/*
 * Declares a dialog that gives one category to several articles, and the data it is built from.
 * The constructor already starts the first read; the caller then awaits run for the outcome.
 * Searching, paging, ticking, choosing and assigning work on shared state: the listed articles,
 * the ticked ones, the chosen category, the error and the flags of a running read or write. The
 * accessors let callers look at that state without replacing it.
 */
#pragma once

#include "core/async/alive_guard.h"
#include "core/async/request_sequence.h"
#include "core/widgets/ledgra_dialog.h"
#include "features/catalog/application/catalog_administration_repository.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace ledgra {

class LedgraActionButton;
class LedgraFieldRow;
class LedgraSelectField;
class LedgraThinBar;

// The target supplies the brand's name and id and the workspace id, and one repository serves both
// listing and assigning. The categories may include inactive ones, which the selector does not
// offer.
struct CatalogCategoryProductsInputs {
    InvoiceDraftTarget target;
    std::shared_ptr<CatalogAdministrationRepository> repository;
    std::vector<CatalogCategory> categories;
};

// Gives one category (or none) to up to 100 articles of a brand at once: the
// articles are searched and paged, ticked, then sent in tick order with the
// revision each was listed with.
class CatalogCategoryProducts final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 680;
    static constexpr int kContentHeight = 500;
    // toggle ignores ticks beyond this; counterText repeats the number as plain text.
    static constexpr int kMaxSelection = 100;
    static constexpr int kSearchLength = 120;
    static inline const QString kNoCategory = QStringLiteral("Sans catégorie");
    static inline const QString kLoadFailed =
        QStringLiteral("Produits indisponibles pour cette marque. Actualisez avant de continuer.");
    static inline const QString kAssignFailed =
        QStringLiteral("Affectation non confirmée. Actualisez la liste puis sélectionnez à nouveau les produits ; une "
                       "modification concurrente peut avoir eu lieu.");

    CatalogCategoryProducts(CatalogCategoryProductsInputs inputs, QWidget *anchor);
    ~CatalogCategoryProducts() override;

    // True after an assignment, false after "Fermer", none after the title's close.
    static QCoro::Task<std::optional<bool>> run(CatalogCategoryProducts *dialog);

    // Loads the first page for the typed text, or appends the next one.
    QCoro::Task<void> load(bool append = false);
    // Does nothing while a read or a write is running, like showMore.
    void search();
    void showMore();
    void toggle(const CatalogRecord &record, bool ticked);
    void chooseCategory(const std::optional<QString> &categoryId);
    void assign();

    const std::vector<CatalogRecord> &articles() const noexcept { return m_articles; }
    // In tick order.
    const std::vector<std::pair<QString, CatalogRecord>> &selection() const noexcept { return m_selection; }
    const std::optional<QString> &chosenCategory() const noexcept { return m_category; }
    const std::optional<QString> &error() const noexcept { return m_error; }
    const QString &query() const noexcept { return m_query; }
    bool isLoading() const noexcept { return m_loading; }
    bool isAssigning() const noexcept { return m_assigning; }
    bool hasMore() const noexcept { return m_hasMore; }
    // Set only by the "Fermer" button.
    bool closedByAction() const noexcept { return m_closedByAction; }
    QString counterText() const;

    LedgraFieldRow *searchField() const { return m_search; }
    LedgraSelectField *categorySelector() const { return m_categorySelect; }
    LedgraActionButton *applyButton() const { return m_apply; }
    LedgraActionButton *moreButton() const { return m_more; }
    LedgraActionButton *reloadButton() const { return m_reload; }
    LedgraActionButton *closeButton() const { return m_close; }
    QList<QCheckBox *> rows() const;

    void done(int result) override;

private:
    void spawnLoad(bool append);
    QCoro::Task<void> read(ResumeToken ticket, std::optional<CatalogItemId> after, QString query);
    QCoro::Task<void> write(ResumeToken alive, std::optional<QString> category, std::vector<CatalogRecord> records);
    bool isSelected(const QString &id) const;
    void rebuildRows();
    void render();

    CatalogCategoryProductsInputs m_inputs;
    std::vector<CatalogRecord> m_articles;
    // Pairs an article's id with its record as listed when ticked; toggle checks the id first, so
    // none appears twice.
    std::vector<std::pair<QString, CatalogRecord>> m_selection;
    // Where the next page starts; a fresh load resets it.
    std::optional<CatalogItemId> m_cursor;
    // No value is a valid choice to apply: it assigns no category.
    std::optional<QString> m_category;
    // While set, ticking and assigning are blocked; load clears it.
    std::optional<QString> m_error;
    // The text of the last fresh load, which may differ from what the field shows now; later pages
    // reuse it.
    QString m_query;
    bool m_loading = false;
    bool m_assigning = false;
    bool m_hasMore = false;
    bool m_closedByAction = false;
    RequestSequence m_requests;

    LedgraSelectField *m_categorySelect;
    LedgraFieldRow *m_search;
    QToolButton *m_searchButton;
    LedgraThinBar *m_progress;
    QLabel *m_counter;
    QLabel *m_errorLabel;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
    LedgraActionButton *m_more;
    LedgraActionButton *m_reload;
    LedgraActionButton *m_close;
    LedgraActionButton *m_apply;
    // Declared last, so it is destroyed first, while the fields used by guarded callbacks still
    // exist.
    AliveGuard m_alive;
};

} // namespace ledgra
