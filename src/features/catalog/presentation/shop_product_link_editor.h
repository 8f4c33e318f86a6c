#pragma once

#include "core/async/alive_guard.h"
#include "core/widgets/ledgra_dialog.h"
#include "features/catalog/application/shop_product_links_repository.h"
#include "features/catalog/presentation/catalog_item_editor.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace ledgra {

class LedgraActionButton;
class LedgraFieldRow;
class LedgraStatusLine;
class LedgraThinBar;

// Whether a candidate matches the link editor's search: its name, SKU and id
// in lower case contain the trimmed lower-case text (empty: every one).
bool shopLinkCandidateMatches(const ShopProductCatalogCandidate &candidate, const QString &search);

// Chooses the catalog article one shop product stands for, creates it in
// place ("Créer et associer", once per opening) or deactivates the link.
// Only an article with a SKU can be chosen. It cannot be left while a save
// runs or while the article editor is open.
class ShopProductLinkEditor final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 680;
    static constexpr int kSearchLength = 120;

    static inline const QString kCatalogUnavailable =
        QStringLiteral("Catalogue indisponible ou accès refusé. Aucune association confirmée.");
    static inline const QString kCreatedUnavailable = QStringLiteral(
        "Article créé, mais indisponible pour la correspondance. Actualisez le catalogue avant de réessayer.");
    static inline const QString kSaveUnconfirmed = QStringLiteral(
        "Aucun succès confirmé. La liaison ou les droits ont peut-être changé. Actualisez avant de réessayer.");
    static inline const QString kCreatedUnconfirmed =
        QStringLiteral("Article créé. Association non confirmée : actualisez puis validez la correspondance. Ne "
                       "recréez pas le produit.");

    struct Options {
        InvoiceDraftTarget target;
        ShopProductLink link;
        std::shared_ptr<ShopProductLinksRepository> repository;
        CatalogItemEditorPorts ports;
    };

    ShopProductLinkEditor(Options options, QWidget *anchor);
    ~ShopProductLinkEditor() override;

    // Opens the editor: true after a confirmed save, false after "Fermer",
    // none when closed by the title's button.
    static QCoro::Task<std::optional<bool>> run(ShopProductLinkEditor *editor);

    void readCandidates();
    void choose(const QString &id);
    void saveSelected();
    void deactivate();
    void createArticle();

    bool isLoading() const noexcept { return m_loading; }
    bool isSaving() const noexcept { return m_saving; }
    bool isCreating() const noexcept { return m_creating; }
    bool canCreate() const;
    const std::optional<QString> &selected() const noexcept { return m_selected; }
    const std::optional<QString> &createdId() const noexcept { return m_createdId; }
    const std::optional<QString> &message() const noexcept { return m_message; }
    const std::optional<bool> &outcome() const noexcept { return m_outcome; }
    const std::vector<ShopProductCatalogCandidate> &candidates() const noexcept { return m_candidates; }
    LedgraFieldRow *searchField() const { return m_search; }

    void done(int result) override;

private:
    QCoro::Task<void> read(ResumeToken alive);
    void save(const QString &articleId, bool active);
    QCoro::Task<void> saveTask(ResumeToken alive, QString articleId, bool active);
    QCoro::Task<void> create(ResumeToken alive);
    bool offersDeactivation() const;
    void render();
    void renderCandidates();

    Options m_options;
    std::shared_ptr<CatalogAdministrationRepository> m_catalog;
    std::vector<ShopProductCatalogCandidate> m_candidates;
    std::optional<QString> m_selected;
    std::optional<QString> m_message;
    std::optional<QString> m_createdId;
    std::optional<bool> m_outcome;
    bool m_loading = true;
    bool m_saving = false;
    bool m_creating = false;
    bool m_closed = false;

    LedgraStatusLine *m_messageLine;
    LedgraFieldRow *m_search;
    LedgraThinBar *m_progress;
    QLabel *m_createdNote;
    LedgraActionButton *m_create;
    QLabel *m_empty;
    QScrollArea *m_scroll;
    QWidget *m_rowsHost;
    QVBoxLayout *m_rowsLayout;
    QButtonGroup *m_rowGroup;
    LedgraActionButton *m_deactivate;
    LedgraActionButton *m_close;
    LedgraActionButton *m_refresh;
    LedgraActionButton *m_save;
    AliveGuard m_alive;
};

} // namespace ledgra
