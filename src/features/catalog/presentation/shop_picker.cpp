/*
 * Shows a brand's shops as a list narrowed by typing and turns the pressed entry into a
 * ShopChoice. The constructor builds the search field, the scrolling list and the buttons, then
 * rebuildRows() fills the list; setFilter() calls it again whenever the normalised text changes.
 * Each rebuild discards the old rows and repairs the keyboard order around the new ones. Rows and
 * the creation button end in answer(), which stores the choice before accepting the dialog,
 * whereas the close button rejects it and stores nothing.
 */
#include "features/catalog/presentation/shop_picker.h"

#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/catalog_glass_surface.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_choice_row.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_icon_glyph.h"
#include "core/widgets/ledgra_labels.h"
#include "features/catalog/presentation/catalog_elided_label.h"
#include "features/catalog/presentation/shop_store_logo.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ledgra {

namespace {

constexpr int kRowHeight = 56;
// Used both as the body's spacing and in the list height computed from it, so the two must keep
// sharing this value for the content to add up to kContentHeight.
constexpr int kGap = 8;

// The list keeps the picker at its height whatever it holds.
class PickerList final : public QScrollArea {
public:
    PickerList(int height, QWidget *parent) : QScrollArea(parent), m_height(height) {}
    QSize sizeHint() const override { return QSize(ShopPicker::kContentWidth, m_height); }
    // The preferred height is fixed, but the list may shrink to 96 pixels and scroll when the
    // window has less room. A minimum width of 0 leaves the width to the dialog.
    QSize minimumSizeHint() const override { return QSize(0, 96); }

private:
    int m_height;
};

// Lets mouse events pass through the label to the row button beneath, so hovering or pressing the
// text acts on the row.
QLabel *transparent(QLabel *label) {
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

ShopPicker::ShopPicker(std::vector<CatalogShop> shops, std::optional<CatalogShop> selected, bool offersCreation,
                       LedgraRemoteImages *images, QWidget *anchor)
    : LedgraDialog(QStringLiteral("Choisir une boutique"), anchor, kContentWidth), m_shops(std::move(shops)),
      m_selected(std::move(selected)), m_images(images) {
    setObjectName(QStringLiteral("catalog-shop-picker"));
    CatalogGlassSurface::frame(this);
    setClosesOnOutsidePress(true);

    m_search = new LedgraFieldRow({.objectName = QStringLiteral("catalog-shop-search"),
                                   .label = QStringLiteral("Rechercher une boutique"),
                                   .leadingIcon = ledgraIcon(QStringLiteral("search")),
                                   .maxLength = kMaxFilterLength},
                                  this);
    connect(m_search, &LedgraFieldRow::textEdited, this, &ShopPicker::setFilter);
    body()->setSpacing(kGap);
    body()->addWidget(m_search);

    // What remains of the content height under the search field and the gap: a field 60 pixels
    // high leaves 420 - 60 - 8 = 352. The height does not depend on the number of rows, so
    // filtering does not resize the dialog.
    const int listHeight = kContentHeight - m_search->sizeHint().height() - kGap;
    auto *list = new PickerList(listHeight, this);
    list->setObjectName(QStringLiteral("catalog-shop-list"));
    list->setWidgetResizable(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->viewport()->setAutoFillBackground(false);
    m_rows = new QWidget(list);
    m_rows->setObjectName(QStringLiteral("catalog-shop-rows"));
    m_rows->setAutoFillBackground(false);
    // The glass shows through the list as through the rest of the dialog.
    list->setStyleSheet(QStringLiteral("QScrollArea#catalog-shop-list, QWidget#catalog-shop-rows "
                                       "{ background: transparent; }"));
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    list->setWidget(m_rows);
    body()->addWidget(list, 1);

    if (offersCreation) {
        auto *create =
            new LedgraActionButton(ledgraIcon(QStringLiteral("add_business")),
                                   QStringLiteral("Créer une boutique dans Vantro"), LedgraActionStyle::text, this);
        create->setObjectName(QStringLiteral("catalog-shop-create"));
        create->setOnPressed([this] { answer(ShopChoice::creation()); });
        actions()->addWidget(create);
    }
    auto *close = new LedgraActionButton(ledgraIcon(QStringLiteral("close")), QStringLiteral("Fermer"),
                                         LedgraActionStyle::text, this);
    close->setObjectName(QStringLiteral("catalog-shop-close"));
    close->setOnPressed([this] { reject(); });
    actions()->addWidget(close);

    // Comes last because it reads the search field, fills the rows layout and links the last row
    // to the first button in actions().
    rebuildRows();
}

// Asks the widgets which shops are present instead of repeating the filter test, so the answer
// reflects the rows as built. Walking m_shops gives their order.
QStringList ShopPicker::listedKeys() const {
    QStringList keys;
    for (const CatalogShop &shop : m_shops) {
        if (m_rows->findChild<QPushButton *>(QStringLiteral("catalog-shop-") + shop.key(),
                                             Qt::FindDirectChildrenOnly)) {
            keys << shop.key();
        }
    }
    return keys;
}

void ShopPicker::setFilter(const QString &text) {
    const QString filter = text.trimmed().toLower();
    // Compares the normalised text, so typing a trailing space or changing the case of "Paris"
    // keeps the present rows and does not rebuild them.
    if (filter == m_filter) {
        return;
    }
    m_filter = filter;
    rebuildRows();
}

// The choice is stored before accept(), because whoever waits for the dialog reads choice() once
// it has closed.
void ShopPicker::answer(ShopChoice choice) {
    m_choice = std::move(choice);
    accept();
}

// Safe to call repeatedly: it starts by emptying the layout and builds from m_shops, m_selected
// and m_filter, none of which it changes.
void ShopPicker::rebuildRows() {
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        // takeAt() releases the layout item but not its widget, so both are deleted. The final
        // stretch has no widget, and deleting null does nothing. Deleting at once also keeps old
        // rows out of the child search further down.
        delete item->widget();
        delete item;
    }
    QFont nameFont = font();
    nameFont.setPixelSize(15);
    nameFont.setWeight(QFont::DemiBold);

    // All shops: never filtered.
    auto *all =
        new LedgraChoiceRow(QStringLiteral("catalog-shop-all"), QStringLiteral("Toutes les boutiques"), !m_selected,
                            kRowHeight, m_rows);
    auto *allLayout = new QHBoxLayout(all);
    allLayout->setContentsMargins(10, 0, 10, 0);
    allLayout->setSpacing(12);
    allLayout->addWidget(new LedgraIconGlyph(ledgraIcon(QStringLiteral("storefront")), 32, all));
    allLayout->addWidget(
        transparent(ledgraPlainLabel(QStringLiteral("Toutes les boutiques"), all, {.font = nameFont, .wrap = false})),
        1);
    // An empty shop is a real answer meaning all shops, distinct from m_choice staying empty when
    // the dialog is closed without one.
    connect(all, &QPushButton::clicked, this, [this] { answer(ShopChoice::of(std::nullopt)); });
    m_rowsLayout->addWidget(all);
    m_rowsLayout->addWidget(ledgraListDivider(m_rows));

    // Counts shops alone, so the row for all shops does not prevent the empty message when the
    // filter matches nothing.
    int shown = 0;
    for (const CatalogShop &shop : m_shops) {
        // Both sides are in lower case: the filter "par" keeps a shop labelled "Paris Nord". The
        // test uses the label, not the name shown in the row.
        if (!m_filter.isEmpty() && !shop.label().toLower().contains(m_filter)) {
            continue;
        }
        // Shops are matched by key, so the current one is recognised even if another detail
        // differs between the selection and the list.
        const bool current = m_selected && m_selected->key() == shop.key();
        auto *row = new LedgraChoiceRow(QStringLiteral("catalog-shop-") + shop.key(), shop.label(), current,
                                        kRowHeight, m_rows);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(10, 0, 10, 0);
        layout->setSpacing(12);
        layout->addWidget(new ShopStoreLogo(m_images, shop.identity(), 32, row));
        auto *texts = new QVBoxLayout();
        texts->setSpacing(0);
        texts->addStretch(1);
        auto *name = new CatalogElidedLabel(shop.name(), row);
        name->setObjectName(QStringLiteral("catalog-shop-name"));
        name->setFont(nameFont);
        // The name may be cut short, so the tooltip carries it whole. This label is not made
        // transparent to the mouse, unlike the provider below, because that would also stop its
        // tooltip.
        name->setToolTip(shop.name());
        texts->addWidget(name);
        auto *provider = new CatalogElidedLabel(shop.providerLabel(), row);
        provider->setObjectName(QStringLiteral("catalog-shop-provider"));
        ledgraSetRole(provider, LedgraRole::note);
        texts->addWidget(transparent(provider));
        texts->addStretch(1);
        layout->addLayout(texts, 1);
        if (current) {
            auto *check = new LedgraIconGlyph(
                ledgraIcon(QStringLiteral("check_circle"), palette().color(QPalette::Highlight)), 22, row);
            check->setObjectName(QStringLiteral("catalog-shop-current"));
            layout->addWidget(check);
        }
        // The handler holds its own copy of the shop and does not refer back to the list element.
        const CatalogShop chosen = shop;
        connect(row, &QPushButton::clicked, this, [this, chosen] { answer(ShopChoice::of(chosen)); });
        m_rowsLayout->addWidget(row);
        m_rowsLayout->addWidget(ledgraListDivider(m_rows));
        ++shown;
    }
    if (shown == 0) {
        auto *empty = ledgraPlainLabel(QStringLiteral("Aucune boutique accessible trouvée."), m_rows,
                                       {.objectName = QStringLiteral("catalog-shop-empty"),
                                        .alignment = Qt::AlignCenter,
                                        .role = LedgraRole::note});
        empty->setContentsMargins(0, 16, 0, 16);
        m_rowsLayout->addWidget(empty);
    }
    // Takes up the spare height so that a short list stays at the top with its rows at their fixed
    // height.
    m_rowsLayout->addStretch(1);

    // The rows made now go where the old ones were in the keyboard's order:
    // after the search, before the buttons.
    QWidget *previous = m_search->editor();
    // Direct children come back in the order they were created, which is the order on screen. Each
    // row is chained after the one before it, starting from the search editor.
    for (QPushButton *row : m_rows->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly)) {
        QWidget::setTabOrder(previous, row);
        previous = row;
    }
    // Links the last row to the first real button and stops there. Layout items without a widget,
    // such as stretches, are skipped.
    for (int index = 0; index < actions()->count(); ++index) {
        if (QWidget *action = actions()->itemAt(index)->widget()) {
            QWidget::setTabOrder(previous, action);
            break;
        }
    }
}

} // namespace ledgra
