#pragma once

#include "core/async/alive_guard.h"
#include "core/async/request_sequence.h"
#include "features/catalog/application/catalog_correspondence.h"
#include "features/catalog/application/shop_product_links_repository.h"
#include "features/catalog/presentation/catalog_item_editor.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace ledgra {

class CatalogDropdown;
class CorrespondenceSelector;
class KeyedSlot;
class LedgraActionButton;
class LedgraChipGroup;
class LedgraFieldRow;
class LedgraRemoteImages;
class LedgraStatusLine;
class LedgraThinBar;
class ShopStoreLogo;

// The label of a link's status on its tile.
QString shopLinkStatusLabel(const QString &mappingStatus);

// The target, provider and shop fields of the correspondences page, with the
// notes on the chosen shop. It shows what it is given and reports choices.
class ShopMappingScopeSelector final : public QWidget {
    Q_OBJECT
public:
    struct State {
        QList<InvoiceDraftTarget> targets;
        std::optional<QString> target; // key
        std::vector<ShopMappingSource> sources;
        std::optional<QString> provider;
        std::optional<QString> source; // key
        bool enabled = true;
    };

    explicit ShopMappingScopeSelector(LedgraRemoteImages *images, QWidget *parent = nullptr);

    void setState(State state);
    // The provider words of `sources` in order of first appearance.
    static QStringList providers(const std::vector<ShopMappingSource> &sources);

signals:
    void targetChosen(const QString &key);
    void providerChosen(const QString &provider);
    void shopChosen(const QString &key);

private:
    CatalogDropdown *m_target;
    CatalogDropdown *m_provider;
    CatalogDropdown *m_shop;
    ShopStoreLogo *m_logo;
    QLabel *m_unchecked;
    QLabel *m_authorization;
};

// One shop product with its link, and the button that edits the link
// (disabled without an action).
class ShopProductLinkTile final : public QWidget {
    Q_OBJECT
public:
    ShopProductLinkTile(const ShopProductLink &link, std::function<void()> edit, QWidget *parent = nullptr);

    LedgraActionButton *editButton() const { return m_edit; }

private:
    LedgraActionButton *m_edit;
};

// For one invoice target and one source shop: the shop's products with their
// links (opening the link editor on any of them), or the shop's address
// rules. Every read is numbered; an answer that is not the latest, or that
// comes after leave(), is dropped.
class ShopMappingConfigurationPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 1100;
    static constexpr int kSearchLength = 120;

    static inline const QString kSourcesUnavailable = QStringLiteral("Sources indisponibles ou accès refusé.");
    static inline const QString kProductsUnavailable = QStringLiteral("Produits indisponibles ou accès refusé.");

    struct Options {
        QList<InvoiceDraftTarget> targets;
        std::shared_ptr<ShopProductLinksRepository> repository;
        CatalogItemEditorPorts ports;
        LedgraRemoteImages *images = nullptr;
        std::function<void()> onBack = {}; // none: no back button
    };

    explicit ShopMappingConfigurationPage(Options options, QWidget *parent = nullptr);
    ~ShopMappingConfigurationPage() override;

    void readSources();
    void chooseTarget(const QString &key);
    void chooseProvider(const QString &provider);
    void chooseShop(const QString &key);
    void readProducts(bool nextPage);
    void editLink(const QString &key);
    void setFilter(CorrespondenceFilter filter);
    void showAddresses(bool addresses);
    // Drops every answer still under way (the page is left).
    void leave();

    const std::optional<InvoiceDraftTarget> &target() const noexcept { return m_target; }
    const std::vector<ShopMappingSource> &sources() const noexcept { return m_sources; }
    const std::optional<QString> &provider() const noexcept { return m_provider; }
    const std::optional<ShopMappingSource> &source() const noexcept { return m_source; }
    const std::vector<ShopProductLink> &links() const noexcept { return m_links; }
    const std::optional<QString> &error() const noexcept { return m_error; }
    const QString &query() const noexcept { return m_query; }
    bool isLoading() const noexcept { return m_loading; }
    bool hasMore() const noexcept { return m_hasMore; }
    bool canManage() const noexcept { return m_canManage; }
    bool showsAddresses() const noexcept { return m_addresses; }
    CorrespondenceFilter filter() const noexcept { return m_filter; }
    LedgraFieldRow *searchField() const { return m_search; }
    // The tiles shown, in order.
    QList<ShopProductLinkTile *> tiles() const;

private:
    QCoro::Task<void> sourcesTask(ResumeToken ticket, InvoiceDraftTarget target);
    QCoro::Task<void> productsTask(ResumeToken ticket, bool nextPage, std::optional<QString> afterKey,
                                   ShopMappingSource source, InvoiceDraftTarget target);
    QCoro::Task<void> editTask(ResumeToken alive, ShopProductLink link, InvoiceDraftTarget target);
    void clearProducts();
    void render();
    void renderTiles();

    Options m_options;
    std::shared_ptr<ShopMappingConfigurationRepository> m_configuration;
    std::optional<InvoiceDraftTarget> m_target;
    std::vector<ShopMappingSource> m_sources;
    std::optional<ShopMappingSource> m_source;
    std::optional<QString> m_provider;
    std::optional<QString> m_error;
    std::optional<QString> m_nextKey;
    QString m_query;
    CorrespondenceFilter m_filter = CorrespondenceFilter::all;
    QString m_inventoryScope = QStringLiteral("synchronized_order_products");
    std::vector<ShopProductLink> m_links;
    bool m_loading = false;
    bool m_hasMore = false;
    bool m_canManage = false;
    bool m_addresses = false;
    bool m_editing = false;

    QToolButton *m_refreshSources;
    ShopMappingScopeSelector *m_selector;
    LedgraChipGroup *m_views;
    LedgraThinBar *m_progress;
    LedgraStatusLine *m_errorLine;
    QLabel *m_noShop;
    KeyedSlot *m_addressSlot;
    QWidget *m_productsPane;
    LedgraFieldRow *m_search;
    QToolButton *m_refreshProducts;
    CorrespondenceSelector *m_filterBox;
    QLabel *m_scope;
    QLabel *m_noProduct;
    QWidget *m_tilesHost;
    QVBoxLayout *m_tilesLayout;
    LedgraActionButton *m_more;
    RequestSequence m_requests;
    AliveGuard m_alive;
};

// The shop correspondences page, shown as a full page: the targets (the one
// selected first) and a links repository; a different repository or list of
// targets starts the inner page afresh. `onBack` leaves it.
//
//   auto *page = new ShopProductLinksPage(
//       {.targets = ShopProductLinksPage::selectedFirst(selected, targets),
//        .repository = catalogRepository->shopProductLinks(),
//        .ports = {clock, random}, .images = images, .onBack = [..] { pop(); }}, parent);
class ShopProductLinksPage final : public QWidget {
    Q_OBJECT
public:
    using Options = ShopMappingConfigurationPage::Options;

    explicit ShopProductLinksPage(Options options, QWidget *parent = nullptr);

    void setOptions(Options options);
    ShopMappingConfigurationPage *page() const;
    // `selected` first (when there is one), then every other target in order.
    static QList<InvoiceDraftTarget> selectedFirst(const std::optional<InvoiceDraftTarget> &selected,
                                                   const QList<InvoiceDraftTarget> &targets);

private:
    KeyedSlot *m_slot;
};

} // namespace ledgra
