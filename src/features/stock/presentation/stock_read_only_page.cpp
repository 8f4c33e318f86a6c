/*
 * Draws the stock page from the state held by a StockPageController and sends the user's choices
 * back to it. Page content is not patched in place: the controller's changed signal runs
 * rebuild(), which makes a new widget tree and swaps it into the scroll area. Loading, store and
 * location changes go through run() as tasks whose failures become messages on the page, while a
 * section change is a direct call. The free functions turn enums and records into French texts and
 * small widgets; the painted rows and metric cards take finished strings and know nothing of the
 * controller.
 */
#include "features/stock/presentation/stock_read_only_page.h"

#include "core/async/guarded_boundary.h"
#include "core/formatters/stock_quantity_formatter.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_breakpoint_switch.h"
#include "core/widgets/ledgra_busy_spinner.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_chips.h"
#include "core/widgets/ledgra_flow_layout.h"
#include "core/widgets/ledgra_horizontal_strip.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_menu_button.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_page_heading.h"
#include "core/widgets/ledgra_select_field.h"
#include "features/stock/presentation/kelvro_brand.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// The pale box of the metric icons and of the read-only chip; given colours
// that read on both themes.
const QColor kPaleBox(0xEA, 0xF4, 0xFB);
// The ink is fixed like the box it stands on. Taking it from the palette could put light text on
// the pale box in a dark theme.
const QColor kPaleBoxInk(0x17, 0x3A, 0x5E);
const QColor kMetricLabel(0x63, 0x72, 0x82);

QFont weighted(LedgraTextRole role, QFont::Weight weight) {
    QFont font = LedgraTypography::font(role);
    font.setWeight(weight);
    return font;
}

// These names end up in object names such as "stock-section-alerts" and
// "stock-section-frame-alerts", so they are identifiers and not text for the user. The switch has
// no default case, which lets a compiler warn when a new section is not handled.
QString sectionName(StockPageSection section) {
    switch (section) {
    case StockPageSection::availability: return u"availability"_s;
    case StockPageSection::reservations: return u"reservations"_s;
    case StockPageSection::movements: return u"movements"_s;
    case StockPageSection::inventories: return u"inventories"_s;
    case StockPageSection::alerts: return u"alerts"_s;
    case StockPageSection::locations: return u"locations"_s;
    }
    return {};
}

// The fixed texts of one section's card. The action is not run from the card; it selects the
// reason shown under the button.
struct SectionText {
    QString title;
    QString subtitle;
    QString button;
    StockPageAction action;
};

SectionText sectionText(StockPageSection section) {
    switch (section) {
    case StockPageSection::availability:
        return {u"Disponibilités"_s, u"Quantités en main, réservées et réellement disponibles."_s,
                u"Enregistrer une réception"_s, StockPageAction::recordReceipt};
    case StockPageSection::reservations:
        return {u"Réservations"_s, u"Engagements temporaires avant consommation ou libération."_s,
                u"Nouvelle réservation"_s, StockPageAction::createReservation};
    case StockPageSection::movements:
        return {u"Mouvements immuables"_s, u"Historique des entrées, sorties, retours et transferts."_s,
                u"Nouveau mouvement"_s, StockPageAction::recordMovement};
    case StockPageSection::inventories:
        return {u"Inventaires physiques"_s, u"Comptages, écarts et clôtures auditées."_s, u"Nouvel inventaire"_s,
                StockPageAction::createInventory};
    case StockPageSection::alerts:
        return {u"Seuils et alertes"_s, u"Ruptures et suggestions de réapprovisionnement."_s,
                u"Configurer les seuils"_s, StockPageAction::configureThresholds};
    case StockPageSection::locations:
        return {u"Emplacements"_s, u"Boutiques, entrepôts et emplacements virtuels."_s, u"Ajouter un emplacement"_s,
                StockPageAction::createLocation};
    }
    return {};
}

QString reservationStatus(StockReservationViewStatus status) {
    switch (status) {
    case StockReservationViewStatus::active: return u"Active"_s;
    case StockReservationViewStatus::released: return u"Libérée"_s;
    case StockReservationViewStatus::consumed: return u"Consommée"_s;
    case StockReservationViewStatus::cancelled: return u"Annulée"_s;
    case StockReservationViewStatus::expired: return u"Expirée"_s;
    }
    return {};
}

QString inventoryStatus(StockInventoryViewStatus status) {
    switch (status) {
    case StockInventoryViewStatus::draft: return u"Brouillon à contrôler"_s;
    case StockInventoryViewStatus::finalized: return u"Clôturé"_s;
    case StockInventoryViewStatus::cancelled: return u"Annulé"_s;
    }
    return {};
}

// One record reduced to the four strings a StockDataRow paints, so that the six record types can
// share one row widget.
struct RowText {
    QString title;
    QString subtitle;
    QString value;
    QString icon;
};

// Turns the records of the chosen section into rows, in the order the data gives them. The other
// sections' records are not read. An empty list gives no rows, and the card then shows only its
// heading, button and reason.
QList<RowText> sectionRows(StockPageSection section, const StockPageData &data) {
    QList<RowText> rows;
    switch (section) {
    case StockPageSection::availability:
        for (const StockAvailabilityView &row : data.availability()) {
            rows.append({row.label + u" · "_s + row.name,
                         u"En main "_s + formatStockQuantity(row.onHandMilliunits) + u" · Réservé "_s +
                             formatStockQuantity(row.reservedMilliunits),
                         formatStockQuantityExact(Int128(row.onHandMilliunits) - Int128(row.reservedMilliunits)) +
                             u" disponible"_s,
                         u"inventory"_s});
        }
        break;
    case StockPageSection::reservations:
        for (const StockReservationView &row : data.reservations()) {
            rows.append({row.reference + u" · "_s + row.itemName, reservationStatus(row.status),
                         formatStockQuantity(row.quantityMilliunits), u"bookmark"_s});
        }
        break;
    case StockPageSection::movements:
        for (const StockMovementView &row : data.movements()) {
            rows.append({row.reference + u" · "_s + row.itemName, row.kindLabel,
                         formatStockQuantity(row.quantityDeltaMilliunits, true), u"swap_horiz"_s});
        }
        break;
    case StockPageSection::inventories:
        for (const StockInventoryView &row : data.inventories()) {
            rows.append({row.reference, inventoryStatus(row.status), QString::number(row.lineCount) + u" lignes"_s,
                         u"checklist"_s});
        }
        break;
    case StockPageSection::alerts:
        for (const StockAlertView &row : data.alerts()) {
            rows.append({row.itemName,
                         (row.severity == StockAlertViewSeverity::stockout ? u"Rupture"_s : u"Stock faible"_s) +
                             u" · seuil "_s + formatStockQuantity(row.minimumAvailableMilliunits),
                         u"Commander "_s + formatStockQuantity(row.suggestedOrderMilliunits), u"warning"_s});
        }
        break;
    case StockPageSection::locations:
        for (const StockLocationView &row : data.locations()) {
            rows.append({row.name, row.code + u" · "_s + row.kindLabel, row.isActive ? u"Actif"_s : u"Inactif"_s,
                         u"warehouse"_s});
        }
        break;
    }
    return rows;
}

// A small fixed label with an icon: the header's chips.
QWidget *infoChip(const QString &objectName, const QString &iconName, const QString &text, bool pale,
                  QWidget *parent) {
    auto *chip = new QFrame(parent);
    chip->setObjectName(objectName);
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 4, 12, 4);
    row->setSpacing(6);
    // The colour is baked into the icon's pixmap here, so a later palette change does not reach an
    // existing chip; the next rebuild() makes a new one.
    const QColor ink = pale ? kPaleBoxInk : chip->palette().color(QPalette::WindowText);
    auto *icon = new QLabel(chip);
    icon->setPixmap(ledgraIcon(iconName, ink).pixmap(16, 16));
    row->addWidget(icon);
    QLabel *label = ledgraPlainLabel(text, chip, {.font = weighted(LedgraTextRole::labelLarge, QFont::DemiBold),
                                                  .wrap = false});
    row->addWidget(label);
    if (pale) {
        // The rules name the frame by its object name because QLabel derives from QFrame. A plain
        // QFrame rule would also give the icon and the text their own background or border. %1
        // stands twice in the string and both places are filled by the first argument.
        chip->setStyleSheet(u"QFrame#%1 { background: %2; border-radius: 8px; } QFrame#%1 QLabel { color: %3; }"_s
                                .arg(objectName, kPaleBox.name(), kPaleBoxInk.name()));
    } else {
        chip->setStyleSheet(u"QFrame#%1 { border: 1px solid palette(mid); border-radius: 8px; }"_s.arg(objectName));
    }
    return chip;
}

// A disabled entry of the operations menu: the label over its reason.
QWidget *operationEntry(const QString &label, const QString &reason, QWidget *parent) {
    constexpr int kWidth = 310;
    constexpr int kHeight = 48;
    auto *entry = new QWidget(parent);
    entry->setFixedSize(kWidth, kHeight);
    // Disabling the entry also disables the labels inside it, so they are drawn in the palette's
    // disabled colours.
    entry->setEnabled(false);
    auto *column = new QVBoxLayout(entry);
    column->setContentsMargins(16, 2, 16, 2);
    column->setSpacing(0);
    column->addWidget(ledgraPlainLabel(label, entry, {.objectName = u"stock-operation-label"_s, .wrap = false}));
    // At most two lines of small type, the rest cut with an ellipsis.
    QFont small = LedgraTypography::font(LedgraTextRole::bodySmall);
    small.setPixelSize(11);
    // The same font has to serve the line breaking, the eliding and the label below, or the
    // measured lines would not match the drawn ones.
    const QFontMetrics metrics(small);
    // The two side margins of 16 come off the fixed width: 310 - 32 leaves 278 pixels for the
    // text.
    const int width = kWidth - 32;
    QTextLayout layout(reason, small);
    layout.beginLayout();
    QStringList lines;
    // A short reason ends the loop early, since createLine() returns an invalid line once the text
    // is used up. For a reason that needs three lines, index 0 keeps its own words, and index 1
    // finds text left over and is replaced.
    for (int index = 0; index < 2; ++index) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        // The width has to be set before textStart() and textLength() are read, because it decides
        // how much text the line takes.
        line.setLineWidth(width);
        lines.append(reason.mid(line.textStart(), line.textLength()).trimmed());
        if (index == 1 && line.textStart() + line.textLength() < reason.size()) {
            // Elides everything from the start of the second line to the end of the reason, not
            // just that line's words. The line's own text fits the width, so eliding it alone
            // would add no ellipsis.
            lines.last() = metrics.elidedText(reason.mid(line.textStart()), Qt::ElideRight, width);
        }
    }
    layout.endLayout();
    // The breaks are already in the text, so wrapping is off; a second wrap could push the entry
    // past its fixed height. The tooltip keeps the full reason.
    QLabel *reasonLabel = ledgraPlainLabel(lines.join(u'\n'), entry,
                                           {.objectName = u"stock-operation-reason"_s, .font = small, .wrap = false});
    reasonLabel->setToolTip(reason);
    column->addWidget(reasonLabel);
    return entry;
}

// A card with centred content: icon or spinner, title, text, button.
QWidget *stateCard(const QString &objectName, const QString &iconName, bool spinner, const QString &title,
                   const QString &text, LedgraActionButton *button, QWidget *parent) {
    auto *card = new LedgraCard({}, parent);
    card->setObjectName(objectName);
    QVBoxLayout *body = card->body();
    body->setContentsMargins(24, 32, 24, 32);
    if (spinner) {
        body->addWidget(new LedgraBusySpinner(card), 0, Qt::AlignHCenter);
    } else {
        auto *icon = new QLabel(card);
        icon->setPixmap(ledgraIcon(iconName, card->palette().color(QPalette::Highlight)).pixmap(40, 40));
        body->addWidget(icon, 0, Qt::AlignHCenter);
    }
    body->addWidget(ledgraPlainLabel(title, card, {.objectName = objectName + u"-title"_s,
                                                   .font = weighted(LedgraTextRole::titleMedium, QFont::ExtraBold),
                                                   .alignment = Qt::AlignHCenter}));
    body->addWidget(ledgraPlainLabel(text, card, {.objectName = objectName + u"-text"_s,
                                                  .alignment = Qt::AlignHCenter,
                                                  .foreground = QPalette::PlaceholderText}));
    if (button) {
        button->setParent(card);
        body->addWidget(button, 0, Qt::AlignHCenter);
    }
    return card;
}

} // namespace

// Both limits belong to the wider layout: 980 gives four cards and 979 gives two, 560 gives two
// and 559 gives one. Three is never returned, so the four cards always fill their rows.
int stockMetricCardsPerRow(int width) {
    return width >= 980 ? 4 : width >= 560 ? 2 : 1;
}

// contextBar() passes the same 760 to its selector switch as a literal of its own, so the two
// numbers have to be changed together.
bool stockContextBarIsWide(int width) {
    return width >= 760;
}

// --- rows and cards ---

StockDataRow::StockDataRow(QString title, QString subtitle, QString value, QString iconName, QWidget *parent)
    : QWidget(parent), m_title(std::move(title)), m_subtitle(std::move(subtitle)), m_value(std::move(value)),
      m_iconName(std::move(iconName)) {
    // The row paints its text itself and has no child labels, so the accessible name is what a
    // screen reader has to go by.
    setAccessibleName(m_title + u", "_s + m_subtitle + u", "_s + m_value);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// With the fixed vertical policy a layout keeps the row at 60 pixels high. The width is only a
// preference: the row may grow, or shrink until its texts are elided.
QSize StockDataRow::sizeHint() const {
    return {320, 60};
}

void StockDataRow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    // Centres a circle of 40 pixels vertically: in a row 60 high it starts at 10. The icon is
    // inset by 10 on each side and so gets 20 by 20.
    const QRectF avatar(0, (height() - 40) / 2.0, 40, 40);
    QColor tint = colours.color(QPalette::Highlight);
    tint.setAlphaF(0.14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawEllipse(avatar);
    ledgraIcon(m_iconName, colours.color(QPalette::Highlight)).paint(&painter, avatar.adjusted(10, 10, -10, -10).toRect());

    const QFont valueFont = weighted(LedgraTextRole::bodyMedium, QFont::ExtraBold);
    const QFont titleFont = weighted(LedgraTextRole::bodyMedium, QFont::Bold);
    const QFont subtitleFont = LedgraTypography::font(LedgraTextRole::bodySmall);
    // Each font is set on the painter before its metrics are read, so the measurements are those
    // of the device being painted.
    painter.setFont(valueFont);
    const QFontMetrics valueMetrics = painter.fontMetrics();
    painter.setFont(titleFont);
    const QFontMetrics titleMetrics = painter.fontMetrics();
    painter.setFont(subtitleFont);
    const QFontMetrics subtitleMetrics = painter.fontMetrics();
    // The value is measured first and may take at most half the row; the title and subtitle share
    // what is left. In a row 400 wide, a value 100 wide takes 102, and the texts get 400 - 56 -
    // 102 - 16 = 226.
    const int valueWidth = qMin(valueMetrics.horizontalAdvance(m_value) + 2, width() / 2);
    const int textLeft = 56;
    // In a very narrow row the subtraction goes below zero, and the lower bound keeps the width
    // usable for the rectangles and the eliding.
    const int textWidth = qMax(0, width() - textLeft - valueWidth - 16);
    const int block = titleMetrics.height() + 2 + subtitleMetrics.height();
    const int top = (height() - block) / 2;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    painter.setPen(colours.color(QPalette::WindowText));
    painter.setFont(titleFont);
    // The rectangle is only as high as the font's line, so clipping is off to keep glyphs that
    // reach past it whole. The width is already respected by the elided text.
    painter.drawText(QRect(textLeft, top, textWidth, titleMetrics.height()), int(left) | Qt::TextDontClip,
                     titleMetrics.elidedText(m_title, Qt::ElideRight, textWidth));
    painter.setPen(colours.color(QPalette::PlaceholderText));
    painter.setFont(subtitleFont);
    painter.drawText(QRect(textLeft, top + titleMetrics.height() + 2, textWidth, subtitleMetrics.height()),
                     int(left) | Qt::TextDontClip, subtitleMetrics.elidedText(m_subtitle, Qt::ElideRight, textWidth));
    painter.setPen(colours.color(QPalette::WindowText));
    painter.setFont(valueFont);
    // Elided on the left, so a value that is too long keeps its end, as with the word "disponible"
    // after a quantity.
    painter.drawText(QRect(width() - valueWidth, 0, valueWidth, height()), Qt::AlignRight | Qt::AlignVCenter,
                     valueMetrics.elidedText(m_value, Qt::ElideLeft, valueWidth));
}

StockMetricCard::StockMetricCard(QString label, QString value, QString iconName, QWidget *parent)
    : QWidget(parent), m_label(std::move(label)), m_value(std::move(value)), m_iconName(std::move(iconName)) {
    // The visible label is part of the object name, as in "stock-metric-Alertes", so rewording a
    // label also changes the name the card is found by.
    setObjectName(u"stock-metric-"_s + m_label);
    setAccessibleName(m_label + u", "_s + m_value);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The height of 82 is repeated in minimumSizeHint() and in StockMetricCards, which computes its
// own height and the card positions from it. All of them have to change together.
QSize StockMetricCard::sizeHint() const {
    return {220, 82};
}

QSize StockMetricCard::minimumSizeHint() const {
    return {120, 82};
}

void StockMetricCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    QPainterPath card;
    // Half a pixel is taken off each side because a line one pixel wide is centred on its path;
    // without it the outer half of the border would fall outside the widget.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), LedgraTheme::kCardRadius,
                        LedgraTheme::kCardRadius);
    painter.fillPath(card, colours.color(QPalette::Base));
    painter.setPen(QPen(colours.color(QPalette::Mid), 1));
    painter.drawPath(card);
    const QRectF box(16, (height() - 42) / 2.0, 42, 42);
    QPainterPath boxPath;
    boxPath.addRoundedRect(box, 12, 12);
    painter.fillPath(boxPath, kPaleBox);
    ledgraIcon(m_iconName, kPaleBoxInk).paint(&painter, box.adjusted(10, 10, -10, -10).toRect());
    // The text starts after the margin, the icon box and a gap: 16 + 42 + 12 = 70. A card 220 wide
    // leaves 220 - 70 - 16 = 134 pixels for the label and the value.
    const int left = 16 + 42 + 12;
    // The local variable hides the method of the same name, even inside its own initialiser, hence
    // this->width().
    const int width = qMax(0, this->width() - left - 16);
    painter.setFont(LedgraTypography::font(LedgraTextRole::bodyMedium));
    const QFontMetrics labelMetrics = painter.fontMetrics();
    painter.setFont(weighted(LedgraTextRole::titleLarge, QFont::ExtraBold));
    const QFontMetrics valueMetrics = painter.fontMetrics();
    // Centres the label and the value as one block with 2 pixels between them.
    const int top = (height() - labelMetrics.height() - 2 - valueMetrics.height()) / 2;
    painter.setPen(kMetricLabel);
    painter.setFont(LedgraTypography::font(LedgraTextRole::bodyMedium));
    painter.drawText(QRect(left, top, width, labelMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                     labelMetrics.elidedText(m_label, Qt::ElideRight, width));
    painter.setPen(colours.color(QPalette::WindowText));
    painter.setFont(weighted(LedgraTextRole::titleLarge, QFont::ExtraBold));
    painter.drawText(QRect(left, top + labelMetrics.height() + 2, width, valueMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                     valueMetrics.elidedText(m_value, Qt::ElideRight, width));
}

// The four cards are children of this widget but sit in no layout; place() sets their geometry.
// The values are formatted once here, so new data needs a new StockMetricCards, which rebuild()
// makes.
StockMetricCards::StockMetricCards(const StockPageData &data, QWidget *parent) : QWidget(parent) {
    setObjectName(u"stock-metric-cards"_s);
    m_cards = {
        new StockMetricCard(u"En main"_s, formatStockQuantityExact(data.onHandMilliunits()), u"inventory"_s, this),
        new StockMetricCard(u"Réservé"_s, formatStockQuantityExact(data.reservedMilliunits()), u"bookmark"_s, this),
        new StockMetricCard(u"Disponible"_s, formatStockQuantityExact(data.availableMilliunits()),
                            u"check_circle"_s, this),
        new StockMetricCard(u"Alertes"_s, QString::number(data.alerts().size()), u"warning"_s, this),
    };
    // The height depends on how many cards fit in a row, so the policy tells the parent layout to
    // ask heightForWidth().
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    place();
}

int StockMetricCards::heightForWidth(int width) const {
    const int perRow = stockMetricCardsPerRow(width);
    // Division rounded up. Four cards at four per row give (4 + 3) / 4 = 1 row, at two per row 5 /
    // 2 = 2 rows, and at one per row 4 rows.
    const int rows = (int(m_cards.size()) + perRow - 1) / perRow;
    // Has to agree with the positions set in place(): a gap stands between rows but not after the
    // last one, so two rows need 164 pixels and one gap.
    return rows * 82 + (rows - 1) * kGap;
}

QSize StockMetricCards::sizeHint() const {
    // Before the widget has a width, the hint assumes 980, the smallest width that holds all the
    // cards in one row.
    return {980, heightForWidth(width() > 0 ? width() : 980)};
}

void StockMetricCards::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    place();
}

// Runs from the constructor and again on each resize. Cards fill the rows from left to right: at
// two per row, index 3 lands in row 1, column 1.
void StockMetricCards::place() {
    const int perRow = stockMetricCardsPerRow(width());
    const bool changed = perRow != m_perRow;
    m_perRow = perRow;
    // The gaps come off before the width is shared. The integer division can leave up to perRow -
    // 1 pixels unused at the right edge.
    const int cardWidth = (width() - kGap * (perRow - 1)) / perRow;
    for (int index = 0; index < m_cards.size(); ++index) {
        const int row = index / perRow;
        const int column = index % perRow;
        m_cards[index]->setGeometry(column * (cardWidth + kGap), row * (82 + kGap), cardWidth, 82);
    }
    // The needed height changes only with the number of cards per row, so the parent layout is
    // asked to measure again only then and not on each pixel of a resize.
    if (changed) {
        updateGeometry();
    }
}

// --- the page ---

StockReadOnlyPage::StockReadOnlyPage(std::unique_ptr<StockPageController> controller, QWidget *parent)
    : QWidget(parent), m_owned(std::move(controller)), m_controller(m_owned.get()) {
    setUp();
    // Runs after setUp(), so that changed is already connected and the steps of the loading reach
    // rebuild().
    run(m_controller->initialize());
}

// Borrows the controller: the page neither initialises nor disposes of it, and it has to outlive
// the page. The first rebuild() shows the state it has at that moment.
StockReadOnlyPage::StockReadOnlyPage(StockPageController &controller, QWidget *parent)
    : QWidget(parent), m_controller(&controller) {
    setUp();
}

void StockReadOnlyPage::setUp() {
    setObjectName(u"stock-read-only-page"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"stock-page-scroll"_s);
    // The content follows the width of the viewport. With the horizontal bar switched off, the
    // parts of the page have to wrap or elide to fit.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_scroll);
    connect(m_controller, &StockPageController::changed, this, &StockReadOnlyPage::rebuild);
    rebuild();
}

// The token is invalidated first, so that a task still running when the controller is disposed of
// no longer counts the page as alive. A borrowed controller is left as it is.
StockReadOnlyPage::~StockReadOnlyPage() {
    m_alive.invalidate();
    if (m_owned) {
        m_owned->dispose();
    }
}

// Common path for the controller's tasks. The failure handler captures this, which is why the task
// is tied to the page's alive token.
void StockReadOnlyPage::run(QCoro::Task<void> task) {
    spawnGuarded(m_alive.token(), std::move(task), [this](const QString &message) {
        ledgraShowMessage(this, message);
    });
}

// Builds the whole content again from the current state. The selectors and the operations menu
// need a selection; the metric cards, the navigation and the section need the ready status
// together with data. Otherwise statePanel() takes their place.
void StockReadOnlyPage::rebuild() {
    const StockPageState &state = m_controller->state();
    // Read before the swap, as the scroll bar will then belong to the new content. When this is
    // put back, the bar limits it to its range, so shorter content ends up at its own bottom.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    auto *content = new QWidget(m_scroll);
    content->setObjectName(u"stock-page-content"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);
    column->addWidget(header(state, content));
    if (state.selection()) {
        column->addWidget(contextBar(state, content));
        column->addWidget(operations(content), 0, Qt::AlignRight);
    }
    if (state.status() == StockPageStatus::ready && state.data()) {
        // The totals have a permission of their own; without it the section and its rows are still
        // shown.
        if (state.data()->canViewSummary()) {
            column->addWidget(new StockMetricCards(*state.data(), content));
        }
        column->addWidget(navigation(state, content));
        column->addWidget(section(state, content));
    } else {
        column->addWidget(statePanel(state, content));
    }
    column->addStretch(1);
    // Taking the old content out first matters, because setWidget() deletes the widget it
    // replaces. A rebuild can start inside a signal of that content, as when a section chip is
    // clicked, and the sender must survive until its handler returns. Hence it is hidden at once
    // and deleted later.
    QWidget *old = m_scroll->takeWidget();
    m_scroll->setWidget(content);
    m_content = content;
    m_scroll->verticalScrollBar()->setValue(scrolled);
    if (old) {
        old->hide();
        old->deleteLater();
    }
}

QWidget *StockReadOnlyPage::header(const StockPageState &state, QWidget *parent) {
    auto *row = new QWidget();
    // Wraps in a narrow window rather than pushing the page wider.
    auto *layout = new LedgraFlowLayout(row, 12);
    layout->addWidget(new KelvroBrand(false, 36, row));
    layout->addWidget(infoChip(u"stock-chip-integrated"_s, u"hub"_s, u"Domaine Kelvro intégré"_s, false, row));
    if (state.policy().isReadOnly()) {
        layout->addWidget(infoChip(u"stock-chip-read-only"_s, u"visibility"_s, u"Consultation uniquement"_s, true, row));
    }
    auto *heading = new LedgraPageHeading(row, parent);
    heading->setObjectName(u"stock-page-header"_s);
    return heading;
}

// Needs a selection: the optional is dereferenced without a test, and rebuild() calls this only
// when one is present.
QWidget *StockReadOnlyPage::contextBar(const StockPageState &state, QWidget *parent) {
    auto *card = new LedgraCard({}, parent);
    card->setObjectName(u"stock-context-bar"_s);
    const StockPageSelection &selection = *state.selection();
    auto *store = new LedgraSelectField({.objectName = u"stock-store-selector"_s, .label = u"Boutique"_s});
    QList<LedgraSelectField::Entry> stores;
    for (const StockStoreOption &option : state.stores()) {
        stores.append({option.id, option.name});
    }
    store->setEntries(stores);
    store->setCurrentValue(selection.storeId);
    auto *location = new LedgraSelectField({.objectName = u"stock-location-selector"_s, .label = u"Emplacement"_s});
    QList<LedgraSelectField::Entry> locations;
    for (const StockLocationOption &option : state.locations()) {
        locations.append({option.id, option.name + u" · "_s + option.kindLabel});
    }
    location->setEntries(locations);
    location->setCurrentValue(selection.locationId);
    // A combo box shows its placeholder while no entry is current, for example when the store has
    // no locations.
    location->comboBox()->setPlaceholderText(u"Aucun emplacement"_s);
    // Connected after the current value is set, so filling the field cannot start a store change.
    connect(store, &LedgraSelectField::chosen, this, [this](const QString &id) {
        // The state is read at the moment of the choice, not captured when the bar was built.
        // Choosing the store that is already selected does nothing, which avoids a needless load.
        const auto &current = m_controller->state().selection();
        if (current && current->storeId == id) {
            return;
        }
        run(m_controller->selectStore(id));
    });
    connect(location, &LedgraSelectField::chosen, this, [this](const QString &id) {
        const auto &current = m_controller->state().selection();
        if (current && current->locationId == id) {
            return;
        }
        run(m_controller->selectLocation(id));
    });
    // Wide, the two selectors share one row in equal parts; narrow, they stand one above the
    // other. The order of the list matters, as parts[0] is the store and parts[1] the location.
    auto *selectors = new LedgraBreakpointSwitch(
        760, {store, location},
        [](QVBoxLayout *root, const QList<QWidget *> &parts) {
            auto *row = new QHBoxLayout();
            row->setSpacing(12);
            row->addWidget(parts[0], 1);
            row->addWidget(parts[1], 1);
            root->addLayout(row);
        },
        [](QVBoxLayout *root, const QList<QWidget *> &parts) {
            root->setSpacing(12);
            root->addWidget(parts[0]);
            root->addWidget(parts[1]);
        },
        card);
    selectors->setObjectName(u"stock-context-selectors"_s);
    card->body()->addWidget(selectors);
    return card;
}

// Lists all the operations with the reason each is unavailable. The menu is filled when it is
// built, so the reasons are renewed only by the next rebuild().
QWidget *StockReadOnlyPage::operations(QWidget *parent) {
    int enabled = 0; // no operation runs from this page
    auto *menu = new LedgraMenuButton(ledgraIcon(u"checklist"_s), u"Opérations Kelvro (%1)"_s.arg(enabled),
                                      u"Toutes les opérations Kelvro"_s, parent);
    menu->setObjectName(u"stock-operations"_s);
    menu->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    menu->setStyleSheet(u"QToolButton#stock-operations { background: palette(alternate-base); border-radius: 12px;"
                        " padding: 8px 14px; }"_s);
    // One column that scrolls on a short screen, never a grid of columns.
    menu->entriesMenu()->setStyleSheet(u"QMenu { menu-scrollable: 1; }"_s);
    for (StockPageAction action : kAllStockPageActions) {
        auto *entry = new QWidgetAction(menu->entriesMenu());
        const QString label = stockPageActionLabel(action);
        entry->setText(label);
        entry->setObjectName(u"stock-operation-"_s + label);
        // Made without a parent because QWidgetAction takes ownership of its default widget.
        entry->setDefaultWidget(operationEntry(label, m_controller->actionDisabledReason(action), nullptr));
        // The action is disabled as well as the widget it shows, so choosing the entry does not
        // emit triggered.
        entry->setEnabled(false);
        connect(entry, &QAction::triggered, this, [this, action] { m_controller->executeAction(action); });
        menu->entriesMenu()->addAction(entry);
    }
    return menu;
}

QWidget *StockReadOnlyPage::navigation(const StockPageState &state, QWidget *parent) {
    auto *strip = new LedgraHorizontalStrip(parent, 8);
    strip->setObjectName(u"stock-section-navigation"_s);
    for (StockPageSection section : kAllStockPageSections) {
        auto *chip = new LedgraChip(stockPageSectionTitle(section));
        chip->setObjectName(u"stock-section-"_s + sectionName(section));
        // The mark comes from the controller's state, not from the click, so the chips show the
        // section that is really drawn.
        chip->setChecked(section == state.section());
        connect(chip, &QPushButton::clicked, this, [this, section] {
            // A direct call and not a task, so it does not go through run().
            m_controller->selectSection(section);
        });
        strip->addWidget(chip);
    }
    return strip;
}

// Needs data as well as a section: state.data() is dereferenced for the rows, and rebuild() makes
// sure of it first.
QWidget *StockReadOnlyPage::section(const StockPageState &state, QWidget *parent) {
    const SectionText text = sectionText(state.section());
    auto *card = new LedgraCard({}, parent);
    card->setObjectName(u"stock-section-frame-"_s + sectionName(state.section()));
    auto *top = new QHBoxLayout();
    top->setSpacing(12);
    auto *titles = new QVBoxLayout();
    titles->setSpacing(2);
    titles->addWidget(ledgraPlainLabel(text.title, card, {.objectName = u"stock-section-title"_s,
                                                          .font = weighted(LedgraTextRole::titleMedium,
                                                                           QFont::ExtraBold)}));
    QLabel *subtitle = ledgraPlainLabel(text.subtitle, card, {.objectName = u"stock-section-subtitle"_s,
                                                              .foreground = QPalette::PlaceholderText});
    subtitle->setMaximumWidth(620);
    titles->addWidget(subtitle);
    top->addLayout(titles, 1);
    // No press handler is set on this button; the line under the heading gives the controller's
    // reason for the action being unavailable.
    auto *button = new LedgraActionButton(ledgraIcon(u"add"_s), text.button, LedgraActionStyle::tonal, card);
    button->setObjectName(u"stock-action-"_s + text.button);
    top->addWidget(button, 0, Qt::AlignTop | Qt::AlignRight);
    card->body()->addLayout(top);
    QFont reasonFont = LedgraTypography::font(LedgraTextRole::bodySmall);
    reasonFont.setPixelSize(12);
    card->body()->addWidget(ledgraPlainLabel(m_controller->actionDisabledReason(text.action), card,
                                             {.objectName = u"stock-section-reason"_s, .font = reasonFont,
                                              .foreground = QPalette::PlaceholderText}));
    const QList<RowText> rows = sectionRows(state.section(), *state.data());
    for (qsizetype index = 0; index < rows.size(); ++index) {
        // Dividers go between rows only, so three rows get two of them and a single row gets none.
        if (index > 0) {
            auto *divider = new QFrame(card);
            divider->setFrameShape(QFrame::HLine);
            divider->setFixedHeight(1);
            divider->setStyleSheet(u"background: palette(mid); border: none;"_s);
            card->body()->addWidget(divider);
        }
        auto *row = new StockDataRow(rows[index].title, rows[index].subtitle, rows[index].value, rows[index].icon, card);
        row->setObjectName(u"stock-row"_s);
        card->body()->addWidget(row);
    }
    return card;
}

// Chooses the card shown in place of the stock data. A message from the controller takes
// precedence over the default text, except while loading, when it is not read.
QWidget *StockReadOnlyPage::statePanel(const StockPageState &state, QWidget *parent) {
    switch (state.status()) {
    case StockPageStatus::initial:
    case StockPageStatus::loading:
        return stateCard(u"stock-loading"_s, {}, true, u"Chargement du stock…"_s,
                         u"Les projections locales sont en cours de préparation."_s, nullptr, parent);
    // Offers no button, unlike the error and empty cards, which can both reload.
    case StockPageStatus::denied:
        return stateCard(u"stock-denied"_s, u"lock"_s, false, u"Accès au stock refusé"_s,
                         state.errorMessage().value_or(u"Permission manquante."_s), nullptr, parent);
    case StockPageStatus::error: {
        auto *retry = new LedgraActionButton(ledgraIcon(u"refresh"_s), u"Réessayer"_s, LedgraActionStyle::tonal);
        retry->setObjectName(u"stock-retry"_s);
        retry->setOnPressed([this] { run(m_controller->reload()); });
        return stateCard(u"stock-error"_s, u"error_outline"_s, false, u"Stock indisponible"_s,
                         state.errorMessage().value_or(u"Erreur locale."_s), retry, parent);
    }
    case StockPageStatus::empty:
    // The ready status gets here only when it comes without data, and is then shown like an empty
    // location.
    case StockPageStatus::ready: {
        auto *refresh = new LedgraActionButton(ledgraIcon(u"refresh"_s), u"Actualiser"_s, LedgraActionStyle::outlined);
        refresh->setObjectName(u"stock-refresh"_s);
        refresh->setOnPressed([this] { run(m_controller->reload()); });
        return stateCard(u"stock-empty"_s, u"inventory"_s, false,
                         state.selection() ? u"Aucune donnée dans cet emplacement"_s : u"Aucun workspace Kelvro"_s,
                         state.errorMessage().value_or(
                             u"Enregistrez un premier mouvement ou changez d’emplacement."_s),
                         refresh, parent);
    }
    }
    // Reached only by a status outside the enumerators above; an empty widget keeps the result
    // non-null for the layout.
    return new QWidget(parent);
}

} // namespace ledgra
