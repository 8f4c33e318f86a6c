/*
 * Presents the shops as a five-column table inside a horizontally scrolling area. New shops, a
 * dragged column and a new palette all end in render(), which builds the whole content again from
 * the stored shops, widths and disabled flag. The cells are passed as functions that make their
 * widgets, and their buttons call the actions given by the owner. A changed heading tint needs a
 * new inner table from makeTable(), which starts empty and must be followed by render().
 */
#include "features/shop_operations/presentation/shop_operations_table.h"

#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_pinned_data_table.h"
#include "features/catalog/presentation/shop_store_logo.h"

#include <QEvent>

#include <algorithm>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace ledgra {

namespace {

// The two themes are built on first use and kept, so the reference stays valid after the call. The
// widget's palette is read each time, so the next call after a theme change gives the new colours.
const LedgraThemeColors &colorsOf(const QWidget *widget) {
    static const LedgraTheme light = LedgraTheme::light();
    static const LedgraTheme dark = LedgraTheme::dark();
    return (LedgraTheme::isDark(widget->palette()) ? dark : light).colors();
}

// Replaces the colour's own alpha instead of multiplying it.
QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

// Linear mix per channel. With a tint of 1.0, a base of 0.5 and a share of 0.16, a channel becomes
// 0.16 + 0.42 = 0.58. The result is opaque whatever the alpha of the two inputs.
QColor blended(const QColor &tint, const QColor &base, qreal share) {
    return QColor::fromRgbF(float(tint.redF() * share + base.redF() * (1 - share)),
                            float(tint.greenF() * share + base.greenF() * (1 - share)),
                            float(tint.blueF() * share + base.blueF() * (1 - share)));
}

// A container colour: the tint over the surface, stronger in the dark.
QColor container(const QWidget *widget, const QColor &tint) {
    // The Active group is named explicitly, so that the colour does not depend on whether the
    // window has the focus. changeEvent() compares tints made from it.
    const QColor surface = widget->palette().color(QPalette::Active, QPalette::Base);
    return blended(tint, surface, LedgraTheme::isDark(widget->palette()) ? 0.4 : 0.16);
}

// A cell as wide as its column, content on the left, a thin line on its right.
class ShopCell final : public QWidget {
public:
    explicit ShopCell(QWidget *parent = nullptr) : QWidget(parent) {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 8, 0);
        layout->setSpacing(8);
    }
    // The cast holds because the constructor installs a QHBoxLayout; giving a cell another kind of
    // layout would break it.
    QHBoxLayout *row() const { return static_cast<QHBoxLayout *>(layout()); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setPen(withAlpha(palette().color(QPalette::Mid), 0.6));
        // The line stops 6 pixels short of both ends: in a cell 44 high it runs from 6 to 38, on
        // the last pixel column.
        painter.drawLine(width() - 1, 6, width() - 1, height() - 6);
    }
};

// The state is fixed at construction; a shop that changes state gets a new badge through the next
// render. With both size policies fixed, the layout keeps the badge at its size hint.
class ShopStatusBadge final : public QWidget {
public:
    explicit ShopStatusBadge(bool active, QWidget *parent = nullptr) : QWidget(parent), m_active(active) {
        setObjectName(QStringLiteral("shop-status-badge"));
        setAccessibleName(text());
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QString text() const { return m_active ? QStringLiteral("Active") : QStringLiteral("Inactive"); }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 20, 24}; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = m_active ? colorsOf(this).primary : colorsOf(this).error;
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(color, 0.14));
        // A radius of half the height makes the ends round: 12 for the hinted height of 24.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.setPen(color);
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool m_active;
};

// The Ignored policy lets the label shrink below its text, so a long shop name is cut instead of
// widening the cell. The tooltip keeps the full text within reach.
QWidget *oneLine(const QString &text, QWidget *parent) {
    auto *label = new LedgraElidedLabel(text, parent);
    label->setToolTip(text);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace

ShopProviderLogo::ShopProviderLogo(const QString &source, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("shop-provider-logo"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const QString path = assetPath(source);
    // An unknown source and an image that fails to load both leave m_image null, and paintEvent()
    // then draws the storefront icon.
    if (!path.isEmpty()) {
        m_image.load(path);
    }
}

// The comparison is exact and case-sensitive. Any other source gives an empty path, which means
// "no logo" to the constructor.
QString ShopProviderLogo::assetPath(const QString &source) {
    if (source == QLatin1String("youcan")) {
        return QStringLiteral(":/assets/branding/youcan.png");
    }
    if (source == QLatin1String("shopify")) {
        return QStringLiteral(":/assets/branding/shopify.png");
    }
    if (source == QLatin1String("ledgra")) {
        return QStringLiteral(":/assets/branding/ledgra.png");
    }
    return {};
}

void ShopProviderLogo::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, kSide, kSide);
    if (m_image.isNull()) {
        ledgraIcon(QStringLiteral("storefront"), colorsOf(this).primary)
            .paint(&painter, QRect(1, 1, kSide - 2, kSide - 2));
        return;
    }
    QPainterPath rounded;
    rounded.addRoundedRect(box, 5, 5);
    painter.setClipPath(rounded);
    // The image is scaled to fit and centred, never stretched: one of 200 by 100 fills the width,
    // takes half the height and leaves a quarter of the side free above and below. The clip set
    // before it rounds the corners.
    const QSizeF fitted = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target((kSide - fitted.width()) / 2, (kSide - fitted.height()) / 2, fitted.width(), fitted.height());
    painter.drawPixmap(target, m_image, QRectF(m_image.rect()));
}

// One width per column, in the order of the labels in render(). They add up to 920; a sixth column
// would also need a label there and a higher bound in both loops.
const QList<int> ShopOperationsTable::kInitialWidths{250, 150, 110, 160, 250};

ShopOperationsTable::ShopOperationsTable(Actions actions, LedgraRemoteImages *images, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions)), m_images(images),
      m_widths(kInitialWidths, kMinimumColumn, kMaximumColumn) {
    setObjectName(QStringLiteral("shop-operations-table"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("shop-operations-table-scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The table grows with the viewport but not below the minimum width set in render(), and past
    // that point the area scrolls sideways.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // No vertical bar is needed because render() fixes the area's height to that of the table.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll);
    makeTable();
    render();
}

void ShopOperationsTable::makeTable() {
    // The heading's tint is part of the table's fixed style: a new theme
    // makes a new table.
    m_table = new LedgraPinnedDataTable({.headingHeight = 42,
                                         .rowMinHeight = 44,
                                         .rowMaxHeight = 44,
                                         .headingColor = withAlpha(container(this, colorsOf(this).primary), 0.35)},
                                        QStringLiteral("pinned-table-body"), nullptr);
    m_scroll->setWidget(m_table); // deletes the table it held
    // A widget put into a scroll area that is already visible stays hidden until it is shown,
    // which is the case when a theme change replaces the table.
    m_table->show();
}

// The source is part of the key because two platforms may use the same store number:
// "w1:shopify:42" and "w1:youcan:42" are different rows.
QString ShopOperationsTable::rowKey(const ShopOperation &shop) {
    return shop.workspaceId + QLatin1Char(':') + shop.source + QLatin1Char(':') + shop.sourceStoreId;
}

// The list and the flag are kept, since a resize or a theme change renders again without a new
// call from the owner.
void ShopOperationsTable::setShops(const QList<ShopOperation> &shops, bool actionsDisabled) {
    m_shops = shops;
    m_actionsDisabled = actionsDisabled;
    render();
}

void ShopOperationsTable::resizeColumn(int index, int delta) {
    // resized() returns the new widths, so the result has to be stored before rendering.
    m_widths = m_widths.resized(index, delta);
    render();
}

void ShopOperationsTable::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) && m_table &&
        !m_restyling) {
        // After the turn: a theme change is still walking every widget, and
        // the old table must not go while it does.
        m_restyling = true;
        // The flag lets several palette events of one turn share a single pass. With this widget
        // as context, the timer's call is dropped if the widget is destroyed first.
        QTimer::singleShot(0, this, [this] {
            // Lowered before the work, so that a palette event arriving during it can schedule
            // another pass.
            m_restyling = false;
            // The expression must match the one in makeTable(); if they differed, each palette
            // event would replace the table. render() runs in either case, because row tints and
            // button palettes were computed from the old colours.
            if (m_table->tableStyle().headingColor != withAlpha(container(this, colorsOf(this).primary), 0.35)) {
                makeTable();
            }
            render();
        });
    }
}

QWidget *ShopOperationsTable::actionsCell(const ShopOperation &shop) {
    auto *cell = new ShopCell();
    const bool active = shop.active;
    auto *toggle = new LedgraActionButton(ledgraIcon(active ? QStringLiteral("pause") : QStringLiteral("play_arrow")),
                                          active ? QStringLiteral("Désactiver") : QStringLiteral("Réactiver"),
                                          LedgraActionStyle::outlined, cell);
    toggle->setObjectName(QStringLiteral("shop-toggle:") + shop.key());
    toggle->setTooltipText(active ? QStringLiteral("Exclure les offres des nouvelles opérations Ledgra et Nuvrel, "
                                                   "sans effacer l’historique.")
                                  : QStringLiteral("Rendre les offres disponibles dans Ledgra et Nuvrel."));
    // A changed copy of the palette is set on this button alone: the error colour for switching a
    // shop off, the primary colour for switching it on.
    QPalette tinted = toggle->palette();
    tinted.setColor(QPalette::Highlight, active ? colorsOf(this).error : colorsOf(this).primary);
    toggle->setPalette(tinted);
    toggle->setFixedHeight(36);
    auto *history = new QToolButton(cell);
    history->setObjectName(QStringLiteral("shop-history:") + shop.key());
    history->setIcon(ledgraIcon(QStringLiteral("history")));
    history->setToolTip(QStringLiteral("Historique du stock"));
    history->setAccessibleName(QStringLiteral("Historique du stock"));
    history->setAutoRaise(true);
    if (!m_actionsDisabled) {
        // The handlers carry their own copy of the shop, since the next setShops() replaces
        // m_shops, and a guarded pointer to the table. An action the owner left empty is skipped.
        const QPointer<ShopOperationsTable> table(this);
        toggle->setOnPressed([table, shop] {
            if (table && table->m_actions.toggle) {
                table->m_actions.toggle(shop);
            }
        });
        connect(history, &QToolButton::clicked, this, [table, shop] {
            if (table && table->m_actions.history) {
                table->m_actions.history(shop);
            }
        });
    } else {
        toggle->setOnPressed({});
        history->setEnabled(false);
    }
    cell->row()->addWidget(toggle);
    cell->row()->addWidget(history);
    cell->row()->addStretch(1);
    return cell;
}

// The labels, the widths and the cells appended for each row must keep the same order and number,
// as they are matched by position.
void ShopOperationsTable::render() {
    static const char *const kLabels[] = {"Boutique", "Source", "Statut", "Connexion", "Actions"};
    LedgraPinnedDataTableContent content;
    for (int index = 0; index < 5; ++index) {
        LedgraTableColumn column;
        column.label = QString::fromUtf8(kLabels[index]);
        const QPointer<ShopOperationsTable> table(this);
        column.onResize = [table, index](int delta) {
            if (table) {
                table->resizeColumn(index, delta);
            }
        };
        content.columns.append(column);
        // kColumnExtra is added for display only; m_widths keeps the plain width, so the extra
        // does not build up over repeated renders.
        content.columnWidths.append(m_widths.at(index) + kColumnExtra);
    }
    const QColor inactiveTint = withAlpha(container(this, colorsOf(this).error), 0.12);
    for (const ShopOperation &shop : m_shops) {
        LedgraTableRow row;
        row.key = rowKey(shop);
        if (!shop.active) {
            row.color = inactiveTint;
        }
        // Each cell function holds its own copy of what it shows, so it can run later without
        // reading m_shops. This one captures the table widget as well, to reach m_images.
        row.cells.append(LedgraTableCell::widget([this, shop] {
            auto *cell = new ShopCell();
            cell->row()->addWidget(new ShopStoreLogo(m_images, shop.storeIdentity, 28, cell));
            cell->row()->addWidget(oneLine(shop.name, cell), 1);
            return cell;
        }));
        QString provider;
        // Resolved here and not inside the cell function, so that an exception from provider() is
        // dealt with before the inner table builds any cell.
        try {
            provider = shop.provider();
        } catch (...) {
            provider = shop.source;
        }
        row.cells.append(LedgraTableCell::widget([shop, provider] {
            auto *cell = new ShopCell();
            cell->row()->addWidget(new ShopProviderLogo(shop.source, cell));
            cell->row()->addWidget(oneLine(provider, cell), 1);
            return cell;
        }));
        row.cells.append(LedgraTableCell::widget([shop] {
            auto *cell = new ShopCell();
            cell->row()->addWidget(new ShopStatusBadge(shop.active, cell));
            cell->row()->addStretch(1);
            return cell;
        }));
        const QString connection = shop.available ? QStringLiteral("Disponible") : QStringLiteral("Indisponible");
        row.cells.append(LedgraTableCell::widget([connection] {
            auto *cell = new ShopCell();
            cell->row()->addWidget(oneLine(connection, cell), 1);
            return cell;
        }));
        row.cells.append(LedgraTableCell::widget([this, shop] { return actionsCell(shop); }));
        content.rows.append(row);
    }
    m_table->setContent(std::move(content));
    int total = 0;
    for (int index = 0; index < 5; ++index) {
        total += m_widths.at(index);
        // The heading cells are looked up after setContent(), which hands over the columns. A
        // missing cell or grip is skipped; the others are named by column index, such as
        // "shop-column-resize:0".
        if (LedgraTableHeadingCell *cell = m_table->headingCell(index)) {
            if (LedgraColumnResizeGrip *grip = cell->resizeGrip()) {
                grip->setObjectName(QStringLiteral("shop-column-resize:") + QString::number(index));
            }
        }
    }
    // The widths plus 120, and the outline and the rows' scroll bar beside
    // them, so that the table never scrolls sideways inside itself.
    m_table->setMinimumWidth(std::max(total + 120, m_table->sizeHint().width()));
    // As tall as the table wants, with the always shown scroll bar below it.
    const int tableHeight = std::max(m_table->sizeHint().height(), m_table->tableStyle().headingHeight + 2);
    // Set again on each render, because the height follows the number of rows. Without rows the
    // heading still counts for at least 42 + 2 = 44 pixels, plus the scroll bar.
    m_scroll->setFixedHeight(tableHeight + m_scroll->horizontalScrollBar()->sizeHint().height());
}

} // namespace ledgra
