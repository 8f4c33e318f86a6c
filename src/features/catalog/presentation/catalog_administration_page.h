#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/clock.h"
#include "core/domain/secure_random.h"
#include "features/catalog/application/catalog_administration_controller.h"
#include "features/catalog/infrastructure/catalog_export_download_native.h"
#include "features/catalog/presentation/catalog_item_editor.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGridLayout;
class QLabel;

namespace ledgra {

class CatalogItemsList;
class CatalogLabelExportAction;
class CatalogShopSelector;
class LedgraActionBar;
class LedgraActionButton;
class LedgraFieldRow;
class LedgraHidingStack;
class LedgraRemoteImages;
class LedgraSelectField;
class LedgraThinBar;
class LedgraUrlLauncher;
class SupabaseCatalogAdministrationRepository;

// What a full page opened over the catalog (the shop correspondences, the
// physical offers) is made with.
struct CatalogFullPageRequest {
    // The selected brand first, then every other target of the page in order.
    QList<InvoiceDraftTarget> targets;
    std::optional<InvoiceDraftTarget> target; // the selected brand
    std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog;
};
// Builds such a page; the catalog page adds the way back above it.
using CatalogFullPageBuilder = std::function<QWidget *(const CatalogFullPageRequest &request, QWidget *parent)>;

// The catalog page's inputs from the shell.
struct CatalogAdministrationPageInputs {
    QList<InvoiceDraftTarget> targets;
    std::shared_ptr<CatalogAdministrationRepository> repository; // none: only the notice
    qint64 revision = 0;
};

// What the page needs of the program. Only `download` and `launcher` have no
// stand-in: without them the export saves nothing and the browser never opens.
struct CatalogAdministrationPagePorts {
    LedgraUrlLauncher *launcher = nullptr;
    LedgraRemoteImages *images = nullptr;
    CatalogLabelDownload download;
    LedgraClock *clock = nullptr;         // default: the system clock
    SecureRandomSource *random = nullptr; // default: the system's
    // Host of the maker's shop web application ("Créer une boutique").
    QString shopWebHost;
    // The two full pages; none leaves their action disabled.
    CatalogFullPageBuilder shopCorrespondences;
    CatalogFullPageBuilder physicalOffers;
    // The article editor (default: openCatalogItemEditor).
    std::function<QCoro::Task<std::optional<bool>>(CatalogItemEditor editor, QWidget *anchor)> openEditor;
};

// The address "Créer une boutique" opens: https, path "/app", on the host.
QUrl catalogShopCreationAddress(const QString &host);

// The catalog destination: for one brand at a time, its catalog (whole or as
// sold in one shop) with the brand, shop and search controls, the actions bar
// and the items list; the article, status and correspondence dialogs; and the
// full pages, shown over it in the same place with a way back. One controller
// per page state: the same repository, targets and revision keep it.
class CatalogAdministrationPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 16;
    static constexpr int kGap = 12;
    static constexpr int kSearchLength = 120;
    static inline const QString kNoBrand =
        QStringLiteral("Aucune marque active accessible. Configurez d’abord une marque et une boutique.");
    static inline const QString kStatusReread =
        QStringLiteral("Catalogue relu après la demande de changement de statut.");
    static inline const QString kCreationOpened = QStringLiteral(
        "Vantro est ouvert. Choisissez le même workspace, créez la boutique puis actualisez le catalogue.");
    static inline const QString kCreationFailed =
        QStringLiteral("Vantro n’a pas pu s’ouvrir. Réessayez depuis le sélecteur Boutique.");
    static inline const QString kNoFullPage = QStringLiteral("Disponible dans une prochaine version.");

    CatalogAdministrationPage(CatalogAdministrationPageInputs inputs, CatalogAdministrationPagePorts ports,
                              QWidget *parent = nullptr);
    ~CatalogAdministrationPage() override;

    // New inputs from the shell: the same repository object, target keys and
    // revision change nothing; anything else starts a new state.
    void setInputs(CatalogAdministrationPageInputs inputs);

    // Context controls: columns for an available width.
    static int contextColumns(int width);

    CatalogAdministrationController *controller() const { return m_controller.get(); }
    const QSet<QString> &selectedItemIds() const noexcept { return m_selected; }
    QString searchText() const;

    // The page's actions, as its controls start them.
    void chooseBrand(const QString &brandKey);
    void chooseShop(const std::optional<CatalogShop> &shop);
    void search();
    void refresh();
    void newArticle();
    void editArticle(const CatalogRecord &record);
    void changeStatus(const CatalogRecord &record);
    void openCorrespondence(const CatalogRecord &record);
    void openShopCorrespondences();
    void openPhysicalOffers();
    void openShopCreation();
    // Back from a full page to the catalog.
    void closeFullPage();
    bool showsFullPage() const;

    LedgraFieldRow *searchField() const { return m_search; }
    LedgraSelectField *brandSelector() const { return m_brand; }
    CatalogShopSelector *shopSelector() const { return m_shop; }
    CatalogItemsList *itemsList() const { return m_list; }
    CatalogLabelExportAction *labelExport() const { return m_export; }
    LedgraActionButton *refreshButton() const { return m_refresh; }
    LedgraActionButton *newArticleButton() const { return m_newArticle; }
    LedgraActionButton *correspondencesButton() const { return m_correspondences; }
    LedgraActionButton *physicalOffersButton() const { return m_physical; }
    QWidget *fullPage() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void start();
    void startLoad(bool append, const QString &query);
    void render();
    void arrangeContext();
    std::shared_ptr<CatalogItemEditingRepository> editingRepository() const;
    std::shared_ptr<SupabaseCatalogAdministrationRepository> backendCatalog() const;
    void showFullPage(const CatalogFullPageBuilder &builder, CatalogFullPageRequest request);
    QCoro::Task<void> edit(ResumeToken alive, std::optional<CatalogRecord> record);
    QCoro::Task<void> status(ResumeToken alive, CatalogRecord record);
    QCoro::Task<void> correspond(ResumeToken alive, CatalogRecord record);
    QCoro::Task<void> reload(ResumeToken alive, bool announceStatus);
    void showFailure(const QString &message);

    CatalogAdministrationPageInputs m_inputs;
    CatalogAdministrationPagePorts m_ports;
    SystemSecureRandom m_systemRandom;
    std::unique_ptr<LedgraUrlLauncher> m_noLauncher;
    std::unique_ptr<CatalogAdministrationController> m_controller;
    // Kept per state so that a rebuild keeps a running export.
    std::shared_ptr<CatalogShopRepository> m_shopRepository;
    std::shared_ptr<CatalogStockStateRepository> m_stockRepository;
    QSet<QString> m_selected;
    int m_fullPages = 0;

    LedgraHidingStack *m_stack;
    QWidget *m_catalog;
    QLabel *m_notice;
    QWidget *m_body;
    QWidget *m_context;
    QGridLayout *m_contextGrid;
    int m_columns = 0;
    LedgraSelectField *m_brand;
    CatalogShopSelector *m_shop;
    LedgraFieldRow *m_search;
    LedgraActionBar *m_actions;
    CatalogLabelExportAction *m_export = nullptr;
    LedgraActionButton *m_refresh;
    LedgraActionButton *m_newArticle;
    LedgraActionButton *m_correspondences;
    LedgraActionButton *m_physical;
    LedgraThinBar *m_progress;
    QLabel *m_error;
    QLabel *m_empty;
    CatalogItemsList *m_list;
    AliveGuard m_alive;
};

} // namespace ledgra
