/*
 * Draws a push button as a form field and runs at most one shop picker from it. A press goes to
 * pick(), which opens the picker, then to ask(), which awaits the answer and turns it into a
 * signal. Neither of them touches m_selected: the shown name changes when setShops() stores a new
 * selection and calls refresh(). Tokens from m_alive tie the waiting coroutine to the life of the
 * widget.
 */
#include "features/catalog/presentation/catalog_shop_selector.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_icon_glyph.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_message_area.h"
#include "features/catalog/presentation/catalog_elided_label.h"
#include "features/catalog/presentation/shop_picker.h"
#include "features/catalog/presentation/shop_store_logo.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace ledgra {

namespace {

const QString kAllShops = QStringLiteral("Toutes les boutiques");

} // namespace

CatalogShopSelector::CatalogShopSelector(Options options, QWidget *parent) : QPushButton(parent), m_options(options) {
    setObjectName(QStringLiteral("catalog-shop-selector"));
    setAccessibleName(QStringLiteral("Boutique"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFlat(true);
    setAutoDefault(false);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 5, 10, 7);
    column->setSpacing(1);
    m_caption = ledgraPlainLabel(QStringLiteral("Boutique"), this,
                                 {.objectName = QStringLiteral("catalog-shop-selector-label"),
                                  .role = LedgraRole::fieldFloatingLabel,
                                  .wrap = false});
    // Through the label's own sheet, as the field rows do: the theme's sheet
    // would set its font back.
    m_caption->setStyleSheet(QStringLiteral("font-size: 12px; padding-top: 0px;"));
    // Mouse events pass through the text to the button, so pressing or hovering over it counts as
    // doing so on the field.
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(m_caption);

    auto *row = new QHBoxLayout();
    row->setSpacing(8);
    m_logo = new ShopStoreLogo(m_options.images, std::nullopt, kLogoSide, this);
    row->addWidget(m_logo);
    m_name = new CatalogElidedLabel(kAllShops, this);
    m_name->setObjectName(QStringLiteral("catalog-shop-selector-name"));
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_name->setStyleSheet(QStringLiteral("padding-top: 0px;"));
    row->addWidget(m_name, 1);
    row->addWidget(new LedgraIconGlyph(ledgraIcon(QStringLiteral("expand_more")), 20, this));
    column->addLayout(row);

    connect(this, &QPushButton::clicked, this, &CatalogShopSelector::pick);
    refresh();
}

CatalogShopSelector::~CatalogShopSelector() {
    // The destructor body runs before the members are destroyed, so the token held by a waiting
    // ask() is already invalid when the shops and the pointers go away.
    m_alive.invalidate();
}

void CatalogShopSelector::setShops(std::vector<CatalogShop> shops, std::optional<CatalogShop> selected) {
    m_shops = std::move(shops);
    m_selected = std::move(selected);
    refresh();
}

QString CatalogShopSelector::shownName() const {
    return m_selected ? m_selected->name() : kAllShops;
}

void CatalogShopSelector::refresh() {
    m_logo->setIdentity(m_selected ? std::optional<ShopStoreIdentity>(m_selected->identity()) : std::nullopt);
    m_name->setFullText(shownName());
    // The tooltip takes the shop's label() while the field shows its name(), so the two texts can
    // differ.
    setToolTip(m_selected ? m_selected->label() : kAllShops);
}

// QPushButton would compute its size from its own text and icon, both unset here because child
// widgets show the content.
QSize CatalogShopSelector::sizeHint() const {
    return QSize(240, kHeight);
}

QSize CatalogShopSelector::minimumSizeHint() const {
    return QSize(120, kHeight);
}

void CatalogShopSelector::pick() {
    // m_picker is a QPointer and becomes null by itself once the picker is deleted, so nothing
    // resets it. Until then further presses do nothing.
    if (!isEnabled() || m_picker) {
        return;
    }
    auto *picker = new ShopPicker(m_shops, m_selected, m_options.offersCreation, m_options.images, this);
    m_picker = picker;
    // What follows a choice is the owner's work; its failure shows where the
    // page shows its messages.
    spawnGuarded(m_alive.token(), ask(picker), [this](const QString &message) { ledgraShowMessage(this, message); });
}

QCoro::Task<void> CatalogShopSelector::ask(ShopPicker *picker) {
    const ResumeToken alive = m_alive.token();
    // The picker can be deleted during the wait. The guard is then null and the answer counts as
    // no choice.
    const QPointer<ShopPicker> guard(picker);
    QCoro::Task<std::optional<int>> asking = LedgraDialog::ask(picker);
    QCoro::Task<std::optional<int>> guarded = resumeIn(alive, std::move(asking));
    const std::optional<int> result = co_await std::move(guarded);
    // An empty result never equals Accepted, so a picker that ends without a result takes the same
    // path as a rejected one: no choice and no signal.
    const std::optional<ShopChoice> choice =
        result == QDialog::Accepted && guard ? guard->choice() : std::optional<ShopChoice>();
    if (!choice) {
        co_return;
    }
    if (choice->isCreation()) {
        emit creationRequested();
    } else {
        emit shopChosen(choice->shop());
    }
}

void CatalogShopSelector::keyPressEvent(QKeyEvent *event) {
    // A field opens with Enter as well as with Space.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting the event keeps Enter from travelling on to a parent, such as a dialog with a
        // default button. click() then follows the same path as the mouse.
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CatalogShopSelector::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = hasFocus();
    const qreal border = focused ? 2.0 : 1.0;
    // The pen is centred on the outline, so the box shrinks by half its width: 1 px on each side
    // for the 2 px focus border, 0.5 px for the normal one. Without this the outer half of the
    // line would be clipped.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, LedgraTheme::kInputRadius, LedgraTheme::kInputRadius);
    painter.fillPath(shape, palette().color(isEnabled() ? QPalette::Base : QPalette::AlternateBase));
    // The hover tint is the highlight colour at 6 % opacity, laid over the base fill and under the
    // border. A disabled field gets none.
    if (underMouse() && isEnabled()) {
        QColor hover = palette().color(QPalette::Highlight);
        hover.setAlphaF(0.06f);
        painter.fillPath(shape, hover);
    }
    painter.setPen(QPen(palette().color(focused ? QPalette::Highlight : QPalette::Midlight), border));
    painter.drawPath(shape);
}

} // namespace ledgra
