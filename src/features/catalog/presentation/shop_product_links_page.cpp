/*
 * Lets the user pick a destination, a provider and a shop, then lists that shop's products as
 * tiles or shows its address panel. The configuration page holds the state: choices in the scope
 * selector come back as signals, change members, and render() writes those members to all the
 * widgets again. Source and product reads are coroutines that take their ticket from the same
 * m_requests, so choosing a provider or leaving can drop the one that runs. The link editor runs
 * under a separate guard and is followed by a fresh product read. An outer page swaps the whole
 * configuration page when its repository or targets change.
 */
#include "features/catalog/presentation/shop_product_links_page.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "core/formatters/currency_amount_formatter.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_chips.h"
#include "core/widgets/ledgra_choice_box.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_status_line.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/catalog/presentation/catalog_correspondence_controls.h"
#include "features/catalog/presentation/shop_address_mapping_panel.h"
#include "features/catalog/presentation/shop_product_link_editor.h"
#include "features/catalog/presentation/shop_store_logo.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgra {

namespace {

// Keys of the two view chips. The toggled handler compares against kAddresses to pick the view,
// and render() checks the chip of the current view by the same keys, so both places must use these
// constants.
const QString kProducts = QStringLiteral("products");
const QString kAddresses = QStringLiteral("addresses");

// Joins workspace, business profile and store, since two targets may share a store name: "Nord",
// "Vente" and "Rabat" give "Nord · Vente · Rabat".
QString targetLabel(const InvoiceDraftTarget &target) {
    return target.workspaceName() + QStringLiteral(" · ") + target.businessProfileName() + QStringLiteral(" · ") +
           target.storeName();
}

// The button shows an icon without text, so the tip doubles as the accessible name; without it a
// screen reader would have nothing to announce.
QToolButton *iconButton(const QString &objectName, const QString &icon, const QString &tip, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(ledgraIcon(icon));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    return button;
}

// Used for provider identifiers, which can be long: the text flags let the user select and copy
// them with the mouse or the keyboard.
QLabel *selectableLabel(const QString &text, QWidget *parent, const QString &objectName) {
    QLabel *label = ledgraPlainLabel(text, parent, {.objectName = objectName, .role = LedgraRole::note});
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

} // namespace

// Compares the status word exactly, case included. A word that is not listed, the empty one too,
// falls through to "À vérifier", so a new status still shows a label that asks for attention.
QString shopLinkStatusLabel(const QString &mappingStatus) {
    if (mappingStatus == QLatin1String("linked")) {
        return QStringLiteral("Lié");
    }
    if (mappingStatus == QLatin1String("unlinked")) {
        return QStringLiteral("À associer");
    }
    if (mappingStatus == QLatin1String("inactive")) {
        return QStringLiteral("Liaison désactivée");
    }
    if (mappingStatus == QLatin1String("catalog_unavailable")) {
        return QStringLiteral("Article Ledgra indisponible");
    }
    if (mappingStatus == QLatin1String("source_changed")) {
        return QStringLiteral("Boutique à vérifier");
    }
    return QStringLiteral("À vérifier");
}

// ---------------------------------------------------------------------------

ShopMappingScopeSelector::ShopMappingScopeSelector(LedgraRemoteImages *images, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("shop-mapping-scope"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_target = new CatalogDropdown(QStringLiteral("shop-mapping-target"), QStringLiteral("Destination Ledgra"), this);
    // With this policy the box takes its width from the minimum length of 12 characters and not
    // from its longest entry. Joined target labels would otherwise widen the whole page;
    // setState() puts the full label in each entry's tooltip.
    m_target->box()->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_target->box()->setMinimumContentsLength(12);
    column->addWidget(m_target);
    m_provider = new CatalogDropdown(QStringLiteral("shop-mapping-provider"), QStringLiteral("Source"), this);
    column->addWidget(m_provider);

    auto *shopRow = new QHBoxLayout();
    shopRow->setSpacing(8);
    m_shop = new CatalogDropdown(QStringLiteral("shop-mapping-shop"), QStringLiteral("Boutique source"), this);
    m_shop->box()->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_shop->box()->setMinimumContentsLength(12);
    m_logo = new ShopStoreLogo(images, std::nullopt, 32, this);
    m_logo->setObjectName(QStringLiteral("shop-mapping-logo"));
    shopRow->addWidget(m_logo, 0, Qt::AlignBottom);
    shopRow->addWidget(m_shop, 1);
    column->addLayout(shopRow);

    m_unchecked = ledgraPlainLabel(QStringLiteral("Logos et état du catalogue non vérifiés pour cette boutique."), this,
                                   {.objectName = QStringLiteral("shop-mapping-unchecked"), .role = LedgraRole::note});
    column->addWidget(m_unchecked);
    m_authorization = ledgraPlainLabel(
        QStringLiteral("Catalogue complet en attente d’autorisation YouCan. Les produits des commandes synchronisées "
                       "restent disponibles."),
        this, {.objectName = QStringLiteral("shop-mapping-authorization"), .role = LedgraRole::note});
    column->addWidget(m_authorization);
    column->addWidget(ledgraPlainLabel(
        QStringLiteral("Sources synchronisées : YouCan et Vantro. Shopify et WordPress / WooCommerce nécessitent un "
                       "connecteur raccordé ; ils ne sont pas encore disponibles ici."),
        this, {.objectName = QStringLiteral("shop-mapping-sources-note"), .role = LedgraRole::note}));

    setFocusProxy(m_target->box());
    // The choices are only passed on. The owner decides what they mean and hands the result back
    // through setState(), so this widget keeps no selection of its own beyond what the boxes show.
    connect(m_target, &CatalogDropdown::chosen, this, &ShopMappingScopeSelector::targetChosen);
    connect(m_provider, &CatalogDropdown::chosen, this, &ShopMappingScopeSelector::providerChosen);
    connect(m_shop, &CatalogDropdown::chosen, this, &ShopMappingScopeSelector::shopChosen);
}

// Lists each provider word once, in the order of its first appearance: sources with "youcan",
// "vantro", "youcan" give "youcan", "vantro". The linear search is enough for so few distinct
// words.
QStringList ShopMappingScopeSelector::providers(const std::vector<ShopMappingSource> &sources) {
    QStringList words;
    for (const ShopMappingSource &source : sources) {
        if (!words.contains(source.source())) {
            words.push_back(source.source());
        }
    }
    return words;
}

// Rebuilds all three boxes from the given state on each call. The shop list depends on the
// provider and the notes on the chosen shop, so a partial update could leave boxes that contradict
// each other.
void ShopMappingScopeSelector::setState(State state) {
    // The box's signals are blocked from the clearing to the final selection. Otherwise the
    // passing changes of its current entry could be taken for a choice by the user, and a choice
    // leads to new reads and another render. A missing selection is passed on as an empty key.
    const auto refill = [](CatalogDropdown *dropdown, const QList<std::pair<QString, QString>> &choices,
                           const std::optional<QString> &current) {
        dropdown->box()->blockSignals(true);
        dropdown->clearChoices();
        for (const auto &[key, label] : choices) {
            dropdown->addChoice(key, label);
            dropdown->box()->setItemData(dropdown->box()->count() - 1, label, Qt::ToolTipRole);
        }
        dropdown->setCurrentKey(current.value_or(QString()));
        dropdown->box()->blockSignals(false);
    };
    QList<std::pair<QString, QString>> targets;
    for (const InvoiceDraftTarget &target : state.targets) {
        targets.push_back({target.key(), targetLabel(target)});
    }
    refill(m_target, targets, state.target);
    QList<std::pair<QString, QString>> providerChoices;
    for (const QString &word : providers(state.sources)) {
        providerChoices.push_back({word, ShopMappingSource::providerLabel(word)});
    }
    refill(m_provider, providerChoices, state.provider);
    QList<std::pair<QString, QString>> shops;
    // Points into state.sources. The state is a by-value parameter, so the pointer holds until
    // this method returns, and it must not be stored beyond that.
    const ShopMappingSource *chosen = nullptr;
    for (const ShopMappingSource &source : state.sources) {
        // Without a provider no shop is listed at all. With "vantro" chosen, sources of "youcan"
        // are skipped here, though they still count for the provider box above.
        if (state.provider && source.source() == *state.provider) {
            shops.push_back({source.key(), source.storeName()});
        }
        if (state.source && source.key() == *state.source) {
            chosen = &source;
        }
    }
    refill(m_shop, shops, state.source);

    m_target->setEnabled(state.enabled);
    m_provider->setEnabled(state.enabled);
    // A shop can be picked only after a provider, because the list is empty until then.
    m_shop->setEnabled(state.enabled && state.provider.has_value());
    m_logo->setIdentity(chosen ? chosen->storeIdentity() : std::nullopt);
    // Both notes need a chosen shop. The first shows when its directory was not checked, the
    // second also needs a store identity whose catalog status is "authorization_required".
    m_unchecked->setVisible(chosen && !chosen->directoryChecked());
    m_authorization->setVisible(chosen && chosen->storeIdentity() &&
                                chosen->storeIdentity()->catalogStatus() == QStringLiteral("authorization_required"));
}

// ---------------------------------------------------------------------------

ShopProductLinkTile::ShopProductLinkTile(const ShopProductLink &link, std::function<void()> edit, QWidget *parent)
    : QWidget(parent) {
    // The link is only read while the tile is built and no reference to it is kept, so the owner
    // may replace its list afterwards. The link's key in the object names tells the tiles and
    // their buttons apart.
    setObjectName(QStringLiteral("shop-link-tile:") + link.key());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new LedgraCard(QString(), this);
    outer->addWidget(card);
    auto *row = new QHBoxLayout();
    row->setSpacing(12);
    card->body()->addLayout(row);
    auto *column = new QVBoxLayout();
    column->setSpacing(4);
    row->addLayout(column, 1);

    const LedgraThemeColors colours = LedgraTheme::forBrightness(LedgraTheme::isDark(palette())
                                                                     ? LedgraBrightness::dark
                                                                     : LedgraBrightness::light)
                                          .colors();
    auto *heading = new QHBoxLayout();
    heading->setSpacing(8);
    auto *icon = new QLabel(this);
    // There are just two looks, linked or not. What kind of "not linked" it is can be read from
    // the status chip in the same row.
    const QColor tint = link.isLinked() ? colours.primary : colours.error;
    icon->setPixmap(ledgraIcon(link.isLinked() ? QStringLiteral("link") : QStringLiteral("link_off"), tint)
                        .pixmap(20, 20));
    heading->addWidget(icon, 0, Qt::AlignTop);
    QFont bold = font();
    bold.setBold(true);
    heading->addWidget(ledgraPlainLabel(link.name(), this, {.objectName = QStringLiteral("shop-link-name"), .font = bold}),
                       1);
    heading->addWidget(ledgraPlainLabel(shopLinkStatusLabel(link.mappingStatus()), this,
                                        {.objectName = QStringLiteral("shop-link-status"),
                                         .role = LedgraRole::chip,
                                         .wrap = false}),
                       0, Qt::AlignTop);
    column->addLayout(heading);

    const QString provider = link.source() == QLatin1String("youcan") ? QStringLiteral("YouCan") : QStringLiteral("Vantro");
    column->addWidget(ledgraPlainLabel(provider + QStringLiteral(" · ") + link.storeName() + QStringLiteral(" · ") +
                                           link.currencyCode(),
                                       this, {.objectName = QStringLiteral("shop-link-origin"), .role = LedgraRole::note}));
    column->addWidget(selectableLabel(QStringLiteral("Produit fournisseur : ") + link.externalProductId(), this,
                                      QStringLiteral("shop-link-product")));
    // A product without variants carries an empty variant id; the line is left out then, so no
    // caption stands without a value.
    if (!link.externalVariantId().isEmpty()) {
        column->addWidget(selectableLabel(QStringLiteral("Variante fournisseur : ") + link.externalVariantId(), this,
                                          QStringLiteral("shop-link-variant")));
    }
    // The source SKU can be missing or present but empty, and both cases drop the line. The order
    // of the tests matters, as the optional may be read only once it is known to hold a value.
    if (link.sku() && !link.sku()->isEmpty()) {
        column->addWidget(ledgraPlainLabel(QStringLiteral("SKU source : ") + *link.sku(), this,
                                           {.objectName = QStringLiteral("shop-link-sku"), .role = LedgraRole::note}));
    }
    if (link.isLinked()) {
        auto *divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        // A disabled frame draws with the palette's disabled colours, which keeps the line subdued
        // in light and dark themes alike.
        divider->setEnabled(false);
        column->addWidget(divider);
        // Name and SKU of the article are optional even on a linked product, so each falls back to
        // an empty text and the separator stays.
        column->addWidget(ledgraPlainLabel(QStringLiteral("Article Ledgra : ") + link.catalogName().value_or(QString()) +
                                               QStringLiteral(" · ") + link.catalogSku().value_or(QString()),
                                           this, {.objectName = QStringLiteral("shop-link-article")}));
        // The price is shown in the article's own currency. Only when that is missing does the
        // shop's code stand in: an article without a code in a "MAD" shop is formatted as "MAD".
        const QString code = link.catalogCurrencyCode().value_or(link.currencyCode());
        // The amount is in minor units and goes to the formatter together with its code. A missing
        // price leaves out the line, while a price of zero is still shown, as the test asks for a
        // value and not for an amount.
        if (link.catalogUnitPriceMinor()) {
            column->addWidget(ledgraPlainLabel(QStringLiteral("Prix catalogue : ") +
                                                   formatCurrencyMinor(*link.catalogUnitPriceMinor(), code) +
                                                   QStringLiteral(" (") + code + QStringLiteral(")"),
                                               this, {.objectName = QStringLiteral("shop-link-price"),
                                                      .role = LedgraRole::note}));
        }
    }

    m_edit = new LedgraActionButton(ledgraIcon(QStringLiteral("add_link")),
                                    link.isLinked() ? QStringLiteral("Modifier la correspondance")
                                                    : QStringLiteral("Associer un article Ledgra"),
                                    LedgraActionStyle::outlined, this);
    m_edit->setObjectName(QStringLiteral("shop-link-edit:") + link.key());
    // The function may be empty: renderTiles() passes one when the links cannot be edited at that
    // moment.
    m_edit->setOnPressed(std::move(edit));
    row->addWidget(m_edit, 0, Qt::AlignVCenter);
}

// ---------------------------------------------------------------------------

ShopMappingConfigurationPage::ShopMappingConfigurationPage(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_configuration(m_options.repository->configuration()) {
    // The repository must be set, since the initialiser list has already called its
    // configuration(). That call goes through m_options, because the parameter has been moved
    // from, so m_options has to stay declared before m_configuration.
    setObjectName(QStringLiteral("shop-mapping-page"));
    // The first target is the initial choice, which is why selectedFirst() puts the preferred one
    // in front. With no targets m_target stays empty, and readSources() then only renders the
    // empty page.
    if (!m_options.targets.isEmpty()) {
        m_target = m_options.targets.front();
    }
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *titleBar = new QHBoxLayout();
    titleBar->setContentsMargins(16, 12, 16, 8);
    titleBar->setSpacing(8);
    if (m_options.onBack) {
        auto *back = new LedgraActionButton(ledgraIcon(LedgraAppIcon::back), QStringLiteral("Retour"),
                                            LedgraActionStyle::text, this);
        back->setObjectName(QStringLiteral("shop-mapping-back"));
        back->setOnPressed([this] {
            // The pending read is dropped before the callback runs, because onBack() may hide or
            // destroy this page and a late answer should not come back to it.
            leave();
            m_options.onBack();
        });
        titleBar->addWidget(back);
    }
    QFont titleFont = font();
    // A font set in pixels reports a point size of -1, so the title is scaled in whichever unit
    // the font really has: 10 pt becomes 13 pt, 20 px becomes 26 px.
    if (titleFont.pointSizeF() > 0) {
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    } else {
        titleFont.setPixelSize(qRound(titleFont.pixelSize() * 1.3));
    }
    titleFont.setBold(true);
    titleBar->addWidget(ledgraPlainLabel(QStringLiteral("Correspondances boutiques"), this,
                                         {.objectName = QStringLiteral("shop-mapping-title"), .font = titleFont}),
                        1);
    m_refreshSources = iconButton(QStringLiteral("shop-mapping-refresh-sources"), QStringLiteral("refresh"),
                                  QStringLiteral("Actualiser les sources"), this);
    connect(m_refreshSources, &QToolButton::clicked, this, [this] { readSources(); });
    titleBar->addWidget(m_refreshSources);
    outer->addLayout(titleBar);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("shop-mapping-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *canvas = new QWidget(scroll);
    auto *centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(16, 0, 16, 16);
    auto *content = new QWidget(canvas);
    // The content fills narrow windows and stops growing at kMaxWidth. In a wider cell Qt centres
    // a widget that has reached its maximum width, so no spacers are needed.
    content->setMaximumWidth(kMaxWidth);
    centring->addWidget(content, 1);
    scroll->setWidget(canvas);
    outer->addWidget(scroll, 1);

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_selector = new ShopMappingScopeSelector(m_options.images, content);
    connect(m_selector, &ShopMappingScopeSelector::targetChosen, this, &ShopMappingConfigurationPage::chooseTarget);
    connect(m_selector, &ShopMappingScopeSelector::providerChosen, this,
            &ShopMappingConfigurationPage::chooseProvider);
    connect(m_selector, &ShopMappingScopeSelector::shopChosen, this, &ShopMappingConfigurationPage::chooseShop);
    column->addWidget(m_selector);

    m_views = new LedgraChipGroup(LedgraChipGroup::Mode::exclusive, content);
    m_views->setObjectName(QStringLiteral("shop-mapping-views"));
    m_views->addChip(kProducts, QStringLiteral("Produits"), ledgraIcon(QStringLiteral("inventory")));
    m_views->addChip(kAddresses, QStringLiteral("Adresses"), ledgraIcon(QStringLiteral("public")));
    // Checked before the signal is connected. showAddresses() calls render(), which uses widgets
    // that are created further down, so it must not be reached from here.
    m_views->setChecked(kProducts, true);
    connect(m_views, &LedgraChipGroup::toggled, this, [this](const QString &key, bool checked) {
        // An exclusive switch concerns two chips, the one that goes off and the one that goes on.
        // Only the latter names the view to show.
        if (checked) {
            showAddresses(key == kAddresses);
        }
    });
    column->addWidget(m_views);

    m_progress = new LedgraThinBar(content);
    column->addWidget(m_progress);
    m_errorLine = new LedgraStatusLine(content);
    m_errorLine->setObjectName(QStringLiteral("shop-mapping-error"));
    column->addWidget(m_errorLine);
    m_noShop = ledgraPlainLabel(QStringLiteral("Choisissez la source, puis la boutique à vérifier."), content,
                                {.objectName = QStringLiteral("shop-mapping-no-shop"), .role = LedgraRole::note});
    column->addWidget(m_noShop);

    m_addressSlot = new KeyedSlot(content);
    m_addressSlot->setObjectName(QStringLiteral("shop-mapping-addresses"));
    column->addWidget(m_addressSlot);

    m_productsPane = new QWidget(content);
    m_productsPane->setObjectName(QStringLiteral("shop-mapping-products"));
    auto *products = new QVBoxLayout(m_productsPane);
    products->setContentsMargins(0, 0, 0, 0);
    products->setSpacing(12);
    m_search = new LedgraFieldRow({.objectName = QStringLiteral("shop-mapping-search"),
                                   .label = QStringLiteral("Rechercher produit, SKU ou identifiant fournisseur"),
                                   .leadingIcon = ledgraIcon(QStringLiteral("search")),
                                   .maxLength = kSearchLength},
                                  m_productsPane);
    m_refreshProducts = iconButton(QStringLiteral("shop-mapping-refresh-products"), QStringLiteral("refresh"),
                                   QStringLiteral("Rechercher / actualiser"), m_search);
    // Typing alone reads nothing. This button and submitting the field both start again at the
    // first page, and it is then that the text becomes the active query.
    connect(m_refreshProducts, &QToolButton::clicked, this, [this] { readProducts(false); });
    m_search->addTrailing(m_refreshProducts);
    connect(m_search, &LedgraFieldRow::submitted, this, [this] { readProducts(false); });
    products->addWidget(m_search);
    m_filterBox = new CorrespondenceSelector(m_filter, false, m_productsPane);
    connect(m_filterBox, &CorrespondenceSelector::filterChosen, this, &ShopMappingConfigurationPage::setFilter);
    m_filterBox->setMinimumWidth(280);
    products->addWidget(m_filterBox, 0, Qt::AlignLeft);
    m_scope = ledgraPlainLabel(QString(), m_productsPane,
                               {.objectName = QStringLiteral("shop-mapping-inventory-scope"), .role = LedgraRole::note});
    products->addWidget(m_scope);
    m_noProduct =
        ledgraPlainLabel(QStringLiteral("Aucun produit synchronisé pour cette boutique ou cette recherche."),
                         m_productsPane, {.objectName = QStringLiteral("shop-mapping-no-product"), .role = LedgraRole::note});
    products->addWidget(m_noProduct);
    m_tilesHost = new QWidget(m_productsPane);
    m_tilesLayout = new QVBoxLayout(m_tilesHost);
    m_tilesLayout->setContentsMargins(0, 0, 0, 0);
    m_tilesLayout->setSpacing(8);
    products->addWidget(m_tilesHost);
    // No handler is set here: render() gives the button one, depending on whether another page
    // exists and no read is running.
    m_more = new LedgraActionButton(ledgraIcon(QStringLiteral("expand_more")), QStringLiteral("Afficher la suite"),
                                    LedgraActionStyle::text, m_productsPane);
    m_more->setObjectName(QStringLiteral("shop-mapping-more"));
    products->addWidget(m_more, 0, Qt::AlignLeft);
    column->addWidget(m_productsPane);
    column->addStretch(1);

    setFocusProxy(m_selector);
    // Must stay last, as it clears the search field and calls render(), which touches nearly every
    // widget created above.
    readSources();
}

ShopMappingConfigurationPage::~ShopMappingConfigurationPage() {
    // Drops the running read while the members still exist, so that its answer does not resume
    // into a page that is being destroyed.
    leave();
}

void ShopMappingConfigurationPage::leave() {
    m_requests.drop();
}

// Forgets the rows together with the two facts that came with them. If m_hasMore or m_canManage
// outlived the list, the page could offer a next page or an edit based on an earlier answer.
void ShopMappingConfigurationPage::clearProducts() {
    m_links.clear();
    m_hasMore = false;
    m_canManage = false;
}

// Starts over for the current target. Provider, shop, rows and search text all belong to the
// sources being replaced, so they are cleared and rendered before the request goes out.
void ShopMappingConfigurationPage::readSources() {
    const ResumeToken ticket = m_requests.next();
    // Without a target no task is started, so nothing would ever set the flag back; it is
    // therefore true only when a read follows.
    m_loading = m_target.has_value();
    m_error.reset();
    m_sources.clear();
    m_source.reset();
    m_provider.reset();
    clearProducts();
    m_search->setText(QString());
    render();
    if (!m_target) {
        return;
    }
    // The error callback only stores the text. The last callback ends the loading state and
    // renders, which is what brings either the sources or the error to the screen.
    spawnGuarded(
        ticket, sourcesTask(ticket, *m_target), [this](const QString &) { m_error = kSourcesUnavailable; },
        [this] {
            m_loading = false;
            render();
        });
}

QCoro::Task<void> ShopMappingConfigurationPage::sourcesTask(ResumeToken ticket, InvoiceDraftTarget target) {
    QCoro::Task<std::vector<ShopMappingSource>> reading = m_configuration->sources(std::move(target));
    // The code after this await writes to members, so it may run only while the page still wants
    // this answer; resumeIn() ties the resumption to the ticket for that reason.
    std::vector<ShopMappingSource> sources = co_await resumeIn(ticket, std::move(reading));
    m_sources = std::move(sources);
}

void ShopMappingConfigurationPage::chooseTarget(const QString &key) {
    const auto found = std::find_if(m_options.targets.begin(), m_options.targets.end(),
                                    [&](const InvoiceDraftTarget &target) { return target.key() == key; });
    // A key that is not among the targets is ignored and leaves the current choice and any running
    // read as they are.
    if (found == m_options.targets.end()) {
        return;
    }
    m_target = *found;
    readSources();
}

void ShopMappingConfigurationPage::chooseProvider(const QString &provider) {
    // Starts no read of its own: the shops of every provider are already in m_sources, and
    // render() lists those that match. The products follow once a shop is chosen.
    m_requests.drop();
    // The dropped answer would have ended the loading itself.
    m_loading = false;
    m_provider = provider;
    m_source.reset();
    clearProducts();
    m_error.reset();
    m_search->setText(QString());
    render();
}

void ShopMappingConfigurationPage::chooseShop(const QString &key) {
    const auto found = std::find_if(m_sources.begin(), m_sources.end(),
                                    [&](const ShopMappingSource &source) { return source.key() == key; });
    if (found == m_sources.end()) {
        return;
    }
    // A copy, not a pointer into m_sources, because readSources() empties that list while the
    // chosen shop is still in use elsewhere.
    m_source = *found;
    // Has to come before readProducts(), which takes its query from this field. Otherwise the
    // search typed for the previous shop would filter the new one.
    m_search->setText(QString());
    m_links.clear();
    m_hasMore = false;
    readProducts(false);
}

void ShopMappingConfigurationPage::readProducts(bool nextPage) {
    const ResumeToken ticket = m_requests.next();
    if (!m_target || !m_source) {
        return;
    }
    m_loading = true;
    m_error.reset();
    // Only a fresh read takes over the field's text. A further page keeps m_query, so the pages
    // belong to one search: after searching "sac" and typing "sac bleu" without submitting,
    // "Afficher la suite" still asks for "sac".
    if (!nextPage) {
        clearProducts();
        m_nextKey.reset();
        m_query = m_search->text();
    }
    render();
    // Source and target are handed over as copies, so choosing another shop does not change a
    // request under way. The first page is asked for without a key, later ones with the key from
    // the page before.
    spawnGuarded(
        ticket, productsTask(ticket, nextPage, nextPage ? m_nextKey : std::nullopt, *m_source, *m_target),
        [this](const QString &) {
            // A failed further page also removes the rows already shown: if 50 links are listed
            // and the second page fails, the list is empty beside the error and must be read
            // again.
            clearProducts();
            m_error = kProductsUnavailable;
        },
        [this] {
            m_loading = false;
            render();
        });
}

QCoro::Task<void> ShopMappingConfigurationPage::productsTask(ResumeToken ticket, bool nextPage,
                                                              std::optional<QString> afterKey,
                                                              ShopMappingSource source, InvoiceDraftTarget target) {
    QCoro::Task<ShopProductLinkPage> reading =
        m_configuration->products(std::move(afterKey), m_query, std::move(source), std::move(target));
    ShopProductLinkPage page = co_await resumeIn(ticket, std::move(reading));
    // The pages are joined in a copy and m_links is replaced only after all keys have been
    // checked, so a throw in the loop never leaves a half-extended list.
    std::vector<ShopProductLink> joined = nextPage ? m_links : std::vector<ShopProductLink>{};
    QSet<QString> keys;
    for (const ShopProductLink &link : joined) {
        keys.insert(link.key());
    }
    for (ShopProductLink &link : page.items) {
        // Keys must be unique, since editLink() finds a link by its key. With A and B shown, a
        // page holding B and C throws at B; a key repeated within a single page is caught too, as
        // each new key joins the set.
        if (keys.contains(link.key())) {
            throw FormatException(QStringLiteral("Produit répété entre deux pages."));
        }
        keys.insert(link.key());
        joined.push_back(std::move(link));
    }
    m_links = std::move(joined);
    // Rows, next key and rights are taken from the same answer with no await in between, so
    // render() does not see a mixture of two pages.
    m_hasMore = page.hasMore;
    m_nextKey = page.nextKey;
    m_canManage = page.canManage;
    m_inventoryScope = page.inventoryScope;
}

void ShopMappingConfigurationPage::editLink(const QString &key) {
    // Editing needs the right to manage and a settled list, and m_editing admits one editor at a
    // time. The check is repeated here because a press can arrive after the state changed under
    // the tile.
    if (!m_canManage || m_loading || !m_target || m_editing) {
        return;
    }
    const auto found =
        std::find_if(m_links.begin(), m_links.end(), [&](const ShopProductLink &link) { return link.key() == key; });
    if (found == m_links.end()) {
        return;
    }
    m_editing = true;
    // Runs under m_alive and not under a ticket of m_requests, so the editor's task is bound to
    // the page's life and a new or dropped read does not cut it off.
    spawnGuarded(
        m_alive.token(), editTask(m_alive.token(), *found, *m_target),
        [this](const QString &message) { m_error = message; },
        [this] {
            m_editing = false;
            render();
        });
}

QCoro::Task<void> ShopMappingConfigurationPage::editTask(ResumeToken alive, ShopProductLink link,
                                                          InvoiceDraftTarget target) {
    // The editor gets its own copies of link and target, because m_links may be replaced while it
    // is open.
    auto *editor = new ShopProductLinkEditor({.target = std::move(target),
                                              .link = std::move(link),
                                              .repository = m_options.repository,
                                              .ports = m_options.ports},
                                             this);
    QCoro::Task<std::optional<bool>> asking = ShopProductLinkEditor::run(editor);
    // The answer itself is not used: the products are read again after a save, after "Fermer" and
    // after closing by the title. That read starts at the first page, so someone who had opened
    // three pages sees one again.
    co_await resumeIn(alive, std::move(asking));
    m_editing = false;
    readProducts(false);
}

void ShopMappingConfigurationPage::setFilter(CorrespondenceFilter filter) {
    // The filter works on the links already loaded and asks for nothing. If 3 of 50 loaded links
    // match, 3 tiles appear, and further matches may come with the next page.
    m_filter = filter;
    render();
}

void ShopMappingConfigurationPage::showAddresses(bool addresses) {
    // Switches the visible pane only. The loaded links stay in place, so going back to the
    // products needs no new read.
    m_addresses = addresses;
    render();
}

QList<ShopProductLinkTile *> ShopMappingConfigurationPage::tiles() const {
    QList<ShopProductLinkTile *> shown;
    // Follows the layout, so the tiles come in display order and without the links that the filter
    // hides.
    for (int i = 0; i < m_tilesLayout->count(); ++i) {
        if (auto *tile = qobject_cast<ShopProductLinkTile *>(m_tilesLayout->itemAt(i)->widget())) {
            shown.push_back(tile);
        }
    }
    return shown;
}

// The one place where state reaches the widgets. Methods change members first and call it
// afterwards, so it must be able to run in every state, including no target, no shop and a read in
// progress.
void ShopMappingConfigurationPage::render() {
    m_refreshSources->setEnabled(!m_loading);
    m_selector->setState({.targets = m_options.targets,
                          .target = m_target ? std::optional<QString>(m_target->key()) : std::nullopt,
                          .sources = m_sources,
                          .provider = m_provider,
                          .source = m_source ? std::optional<QString>(m_source->key()) : std::nullopt,
                          .enabled = !m_loading});
    m_views->setChecked(m_addresses ? kAddresses : kProducts, true);
    m_progress->setVisible(m_loading);
    if (m_error) {
        m_errorLine->showStatus(LedgraStatusLine::Kind::error, *m_error);
    } else {
        m_errorLine->clearStatus();
    }
    const bool shop = m_target && m_source;
    m_noShop->setVisible(!shop);

    m_addressSlot->setVisible(shop && m_addresses);
    // The key joins target and shop, so the address panel belongs to exactly one pair. Switching
    // to the products only hides it, which keeps the panel for the way back; losing the shop
    // clears it.
    if (shop && m_addresses) {
        const InvoiceDraftTarget target = *m_target;
        const ShopMappingSource source = *m_source;
        std::shared_ptr<ShopMappingConfigurationRepository> configuration = m_configuration;
        // The builder captures locals by reference and so must be called before present() returns.
        // The panel shares ownership of the configuration repository.
        m_addressSlot->present(target.key() + QLatin1Char(':') + source.key(), [&](QWidget *parent) {
            return new ShopAddressMappingPanel(target, source, configuration, parent);
        });
    } else if (!shop) {
        m_addressSlot->clear();
    }

    m_productsPane->setVisible(shop && !m_addresses);
    m_refreshProducts->setEnabled(!m_loading);
    m_filterBox->setFilter(m_filter);
    // Any scope word other than this one, an empty one included, gets the narrower text that
    // speaks of products from orders only.
    m_scope->setText(m_inventoryScope == QLatin1String("synchronized_order_and_catalog_products")
                         ? QStringLiteral("Produits du catalogue et des commandes synchronisés. Le prix du brouillon "
                                          "reste celui de la commande.")
                         : QStringLiteral("Produits des commandes déjà synchronisées. Le prix initial du brouillon "
                                          "reste celui de la commande."));
    // Judged by the loaded links and not by the visible tiles, because the text speaks of the shop
    // and the search, not of the status filter. While loading or after an error an empty list
    // proves nothing, so the note stays hidden.
    m_noProduct->setVisible(!m_loading && m_links.empty() && !m_error);
    renderTiles();
    m_more->setVisible(m_hasMore);
    // The handler is taken away during a read, since a second press would ask with the same
    // m_nextKey and bring the same page again.
    if (m_hasMore && !m_loading) {
        m_more->setOnPressed([this] { readProducts(true); });
    } else {
        m_more->setOnPressed({});
    }
}

void ShopMappingConfigurationPage::renderTiles() {
    // Pages of 50 that change with every read: the tiles are made again.
    while (QLayoutItem *item = m_tilesLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Out of the tree at once; deleted later, as its own press may be running.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt() hands the layout item to the caller, and deleting it does not delete its
        // widget, which is why the two are disposed of separately.
        delete item;
    }
    const bool editable = m_canManage && !m_loading;
    for (const ShopProductLink &link : m_links) {
        if (!matchesMappingStatus(link, m_filter)) {
            continue;
        }
        std::function<void()> edit;
        if (editable) {
            // Captures the key by value and not the link, as m_links may be replaced before the
            // press; editLink() looks the link up again and does nothing if it is gone.
            edit = [this, key = link.key()] { editLink(key); };
        }
        m_tilesLayout->addWidget(new ShopProductLinkTile(link, std::move(edit), m_tilesHost));
    }
}

// ---------------------------------------------------------------------------

ShopProductLinksPage::ShopProductLinksPage(Options options, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("shop-product-links-page"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_slot = new KeyedSlot(this);
    layout->addWidget(m_slot);
    setOptions(std::move(options));
}

void ShopProductLinksPage::setOptions(Options options) {
    QStringList keys;
    for (const InvoiceDraftTarget &target : options.targets) {
        keys.push_back(target.key());
    }
    // Identifies a page by its repository's address in hexadecimal and its target keys in order:
    // address 0x1f40 with targets "a" and "b" gives "1f40|a,b". The same targets in another order
    // make another key, as the first one is the initial choice.
    const QString key = QString::number(quintptr(options.repository.get()), 16) + QLatin1Char('|') +
                        keys.join(QLatin1Char(','));
    m_slot->present(key, [&](QWidget *parent) { return new ShopMappingConfigurationPage(options, parent); });
    // Set again after each call, because the slot may now hold a different page than the one the
    // focus was passed to before.
    setFocusProxy(m_slot->child());
}

ShopMappingConfigurationPage *ShopProductLinksPage::page() const {
    // Yields null when the slot holds no page, so callers have to check the result.
    return qobject_cast<ShopMappingConfigurationPage *>(m_slot->child());
}

QList<InvoiceDraftTarget> ShopProductLinksPage::selectedFirst(const std::optional<InvoiceDraftTarget> &selected,
                                                              const QList<InvoiceDraftTarget> &targets) {
    // Puts the selected target first and keeps the order of the rest: B with A, B, C gives B, A,
    // C. The selected one is included even if the list lacks it, and comparing keys keeps it from
    // appearing twice. Without a selection the list is returned unchanged.
    QList<InvoiceDraftTarget> ordered;
    if (selected) {
        ordered.push_back(*selected);
    }
    for (const InvoiceDraftTarget &target : targets) {
        if (!selected || target.key() != selected->key()) {
            ordered.push_back(target);
        }
    }
    return ordered;
}

} // namespace ledgra
