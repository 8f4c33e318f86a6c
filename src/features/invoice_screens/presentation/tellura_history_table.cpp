/*
 * Turns a list of history views into one wide table whose height follows its content. The
 * constructor does the work: it styles the inner table, pairs the headings with columnWidths(),
 * then builds a row per view, its text cells made mainly through TelluraHistoryField factories.
 * The last cell holds either a preview button that hands its view to the open callback or a
 * padlock. Headings, widths and the cells streamed into a row are matched by position alone, so a
 * column must be added, moved or removed in all three, and kColumnCount kept in step.
 */
#include "features/invoice_screens/presentation/tellura_history_table.h"

#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_icon_glyph.h"
#include "core/widgets/ledgra_pinned_data_table.h"
#include "features/invoice_screens/presentation/tellura_history_card.h"
#include "features/invoice_screens/presentation/tellura_history_field.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Used for the remaining balance and the next instalment when the record's category is "open";
// other records pass no colour for them.
const QColor kRed{0xE7, 0x2B, 0x59};

// Adds no fallback of its own: what appears for a missing value is whatever text() returns when
// called with the key alone.
QString orDash(const TelluraHistoryView &view, const QString &key) { return view.text(key); }

} // namespace

// Widths in heading order, 3648 in total. The final 60 belongs to the column without a heading,
// which carries the preview button or the padlock.
QList<int> TelluraHistoryTable::columnWidths() {
    return {120, 110, 254, 160, 259, 114, 150, 150, 155, 135, 214, 130,
            150, 199, 150, 244, 120, 190, 214, 100, 170, 100, 60};
}

TelluraHistoryTable::TelluraHistoryTable(std::vector<TelluraHistoryView> views, Open open, LedgraClipboard *clipboard,
                                         QWidget *parent)
    : QScrollArea(parent), m_views(std::move(views)) {
    setObjectName(u"telluraHistoryTable"_s);
    setFrameShape(QFrame::NoFrame);
    // The table scrolls its own rows sideways under its pinned heading.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No vertical bar is needed because the constructor ends by fixing this widget's height from
    // the table's size hint.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont heading = font();
    heading.setPixelSize(11);
    heading.setWeight(QFont::DemiBold);
    QFont cell = font();
    cell.setPixelSize(11);
    // Equal minimum and maximum heights pin a row at 28, so a long value cannot stretch it; this
    // goes with the one-line limit that the field helper below sets.
    LedgraPinnedDataTableStyle style{.headingHeight = 28,
                                     .rowMinHeight = 28,
                                     .rowMaxHeight = 28,
                                     .dividerThickness = 1,
                                     .headingFont = heading,
                                     .cellFont = cell};
    m_table = new LedgraPinnedDataTable(style, u"pinned-table-body"_s);

    // The empty last entry is a real column: it keeps the headings at 23, level with the widths
    // and with the cells of a row.
    static const QStringList kHeadings{
        u"Date"_s,       u"Facture"_s,        u"Clients"_s,        u"Téléphone"_s,   u"E-mail"_s,
        u"Produits"_s,   u"Montant"_s,        u"Reste"_s,          u"Prochain paiement"_s,
        u"Prochaine date"_s, u"Profession"_s, u"Inscription"_s,    u"Ancienneté"_s,  u"Activité récente"_s,
        u"État"_s,       u"Pays / ville / région"_s, u"Sexe / âge"_s, u"Études"_s,   u"Paiement"_s,
        u"Qté"_s,        u"Auteur"_s,         u"Heure"_s,          QString()};
    LedgraPinnedDataTableContent content;
    for (const QString &label : kHeadings) {
        content.columns << LedgraTableColumn{.label = label};
    }
    content.columnWidths = columnWidths();

    // Overrides font size and line limit whatever the caller passed, so the cells differ only in
    // value, label, copying, weight and colour. The cell receives a factory that holds its own
    // copy of the options but only a pointer to the clipboard, which must therefore still exist
    // whenever a field is built or copies.
    auto field = [clipboard](TelluraHistoryField::Options options) {
        options.fontSize = 11;
        options.maximumLines = 1;
        return LedgraTableCell::widget([options, clipboard] { return new TelluraHistoryField(options, clipboard); });
    };
    // Every cell is one line cut with an ellipsis.
    auto line = [field](const QString &value) { return field({.value = value}); };
    // Reads m_views, not the views parameter, which was moved from in the initialiser list.
    for (std::size_t index = 0; index < m_views.size(); ++index) {
        const TelluraHistoryView &view = m_views[index];
        // Passing "other" as the fallback means a record without a category is treated as not
        // open, so it gets no red and no next instalment.
        const bool isOpen = view.text(u"history.category"_s, u"other"_s) == u"open"_s;
        const std::optional<QColor> red = isOpen ? std::optional<QColor>(kRed) : std::nullopt;
        const std::optional<QDateTime> registered = view.date(u"member.registered_at"_s);
        const std::optional<QDateTime> active = view.date(u"member.last_active_at"_s);
        LedgraTableRow row;
        // The position makes the key unique even when two records share an id: two records "A12"
        // in first and third place become "0:A12" and "2:A12".
        row.key = QString::number(index) + u":"_s + view.record().id();
        // The order here must follow the headings. These are the first 22 cells; the 23rd is added
        // below. The next instalment needs both an open record and an answered amount, otherwise
        // the cell is a plain dash. The recent activity joins date and elapsed time only when a
        // date exists, which avoids empty brackets.
        row.cells << line(TelluraHistoryView::displayDate(view.date(u"payment_date"_s)))
                  << field({.value = view.record().id(),
                            .copyTooltip = u"Copier le numéro de facture"_s,
                            .copyable = true,
                            .bold = true})
                  << field({.value = view.name().isEmpty() ? u"—"_s : view.name(),
                            .copyTooltip = u"Copier le nom"_s,
                            .copyable = true})
                  << field({.value = orDash(view, u"whatsapp_number"_s), .copyable = true})
                  << field({.value = orDash(view, u"email"_s), .copyable = true})
                  << line(view.products())
                  << field({.value = view.money(u"price_paid"_s), .bold = true, .color = kTelluraBlue})
                  << field({.value = view.money(u"remaining_balance"_s), .color = red})
                  << (isOpen && view.record().answerText(u"payment.next_installment_amount"_s)
                          ? field({.value = view.money(u"payment.next_installment_amount"_s), .color = red})
                          : LedgraTableCell(u"—"_s))
                  << line(TelluraHistoryView::displayDate(view.date(u"next_payment_date"_s)))
                  << line(orDash(view, u"customer.occupation"_s))
                  << line(TelluraHistoryView::displayDate(registered))
                  << line(view.relativeDuration(registered))
                  << line(active ? TelluraHistoryView::displayDate(active) + u" ("_s +
                                                  view.relativeDuration(active) + u")"_s
                                            : u"—"_s)
                  << line(view.statusLabel())
                  << line(orDash(view, u"country"_s) + u" • "_s + orDash(view, u"city"_s) + u" • "_s +
                                     orDash(view, u"region"_s))
                  << line(orDash(view, u"customer.gender"_s) + u" / "_s + view.age())
                  << line(orDash(view, u"customer.education_level"_s))
                  << line(orDash(view, u"payment.method"_s) + u" • "_s +
                                     orDash(view, u"payment.provider"_s))
                  << line(orDash(view, u"legacy_quantity"_s))
                  << line(orDash(view, u"legacy_author"_s))
                  << line(orDash(view, u"payment_time"_s));
        // Both conditions are needed: a callback to call and a record that can be previewed.
        // Either branch adds exactly one cell, which keeps the row at 23.
        if (open && telluraCanPreview(view.record())) {
            // The view is captured by value, here and in the click handler, so the button does not
            // depend on the loop's reference or on m_views.
            row.cells << LedgraTableCell::widget([open, view] {
                auto *button = new QToolButton;
                button->setObjectName(u"telluraRowPreview"_s);
                button->setAutoRaise(true);
                button->setIcon(ledgraIcon(LedgraAppIcon::visibility));
                button->setIconSize(QSize(15, 15));
                button->setFixedSize(24, 24);
                button->setToolTip(u"Aperçu"_s);
                button->setAccessibleName(u"Aperçu"_s);
                QObject::connect(button, &QToolButton::clicked, button, [open, view] { open(view); });
                return button;
            });
        } else {
            row.cells << LedgraTableCell::widget([] {
                auto *lock = new LedgraIconGlyph(ledgraIcon(u"lock"_s), 13);
                lock->setObjectName(u"telluraRowLocked"_s);
                return lock;
            });
        }
        content.rows << row;
    }
    m_table->setContent(std::move(content));
    setWidget(m_table);
    // Must come after setContent(), since the size hint depends on the rows. With the vertical bar
    // off, rows beyond this height would be cut off.
    setFixedHeight(m_table->sizeHint().height() + 16);
}

} // namespace ledgra
