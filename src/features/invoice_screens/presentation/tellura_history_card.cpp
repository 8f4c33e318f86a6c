/*
 * Lays out one history record as a card of four columns and holds the colour and preview rules
 * that go with it. The constructor fills the columns from the view and appends them to a list
 * whose order decides their place. There is no outer layout: place() computes the geometry from
 * width and text scale, and serves both to measure for the size hints and to move the columns on
 * resize. The width thresholds grow with the text scale, so larger text wraps sooner.
 */
#include "features/invoice_screens/presentation/tellura_history_card.h"

#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "features/invoice_screens/presentation/tellura_history_field.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Outer margin on all four sides, counted twice in the inner width.
constexpr int kPadding = 12;
constexpr int kColumnGap = 12;
constexpr int kRowGap = 10;
const QColor kRed{0xE7, 0x2B, 0x59};

// Absent answers are skipped, so no separator is left dangling: with a city and a region but no
// street the result is "city • region". If none of the keys has an answer, a dash keeps the field
// from being blank.
QString joined(const TelluraHistoryView &view, std::initializer_list<const char *> keys) {
    QStringList parts;
    for (const char *key : keys) {
        if (const std::optional<QString> value = view.record().answerText(QString::fromUtf8(key))) {
            parts << *value;
        }
    }
    return parts.isEmpty() ? u"—"_s : parts.join(u" • "_s);
}

} // namespace

// Open and suspended share one red; any category other than these and paid gets the caller's
// fallback.
QColor telluraCategoryColor(const QString &category, const QColor &fallback) {
    if (category == u"paid"_s) {
        return QColor(0x2E, 0x7D, 0x32);
    }
    if (category == u"open"_s || category == u"suspended"_s) {
        return kRed;
    }
    return fallback;
}

bool telluraCanPreview(const ConnectedImportSubmission &record) {
    const Json &answers = record.answers();
    const auto found = answers.find("history.can_preview");
    // The type is tested before the value is read, so the text "true" or the number 1 gives false.
    // The key is one flat name containing a dot, not a path into a nested object.
    return found != answers.end() && found->is_boolean() && found->get<bool>();
}

// The clamp keeps the text scale between 1 and 2, the same range arrangementFor() applies, so a
// scale of 0.8 lays out like 1.
TelluraHistoryCard::TelluraHistoryCard(const TelluraHistoryView &view, std::function<void()> open,
                                       LedgraClipboard *clipboard, qreal textScale, QWidget *parent)
    : QFrame(parent), m_scale(std::clamp(textScale, 1.0, 2.0)) {
    setObjectName(u"telluraHistoryCard"_s);
    setFrameShape(QFrame::StyledPanel);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A record without a category becomes "other", which takes the muted colour below.
    const QString category = view.text(u"history.category"_s, u"other"_s);
    const QColor muted = palette().color(QPalette::PlaceholderText);
    const QColor statusColor = telluraCategoryColor(category, muted);
    const bool open_ = category == u"open"_s;

    // Creates a column as a direct child of the card and registers it. The order of these calls
    // matters: place() looks up share and row by index, so swapping two blocks would give them
    // each other's width.
    auto column = [this] {
        auto *widget = new QWidget(this);
        auto *layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        m_columns << widget;
        return layout;
    };
    // Sets the compact font size over whatever the options carry. Fields built without this
    // helper, such as the id and the amount paid, keep the size from their own options.
    auto field = [clipboard](QVBoxLayout *into, TelluraHistoryField::Options options) {
        options.fontSize = 12;
        into->addWidget(new TelluraHistoryField(std::move(options), clipboard));
    };

    QVBoxLayout *first = column();
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new TelluraHistoryField({.value = view.record().id(),
                                               .copyTooltip = u"Copier le numéro de facture"_s,
                                               .copyable = true,
                                               .bold = true},
                                              clipboard));
    auto *chip = new QLabel(view.statusLabel());
    chip->setObjectName(u"telluraStatusChip"_s);
    // Plain text, so that a status label with markup characters is shown literally.
    chip->setTextFormat(Qt::PlainText);
    QColor tint = statusColor;
    tint.setAlphaF(0.12);
    // Suspended has the same red text as open, and the black background is what tells them apart.
    // The other categories get their own text colour at 12 % opacity.
    const QString background = category == u"suspended"_s ? u"black"_s : tint.name(QColor::HexArgb);
    chip->setStyleSheet(u"QLabel { color: %1; background: %2; border-radius: 8px; padding: 1px 8px;"
                        u" font-size: 11px; font-weight: 600; }"_s.arg(statusColor.name(), background));
    header->addWidget(chip);
    header->addStretch(1);
    first->addLayout(header);
    field(first, {.value = view.name().isEmpty() ? u"—"_s : view.name(),
                  .copyTooltip = u"Copier le nom"_s,
                  .iconName = u"person"_s,
                  .copyable = true});
    field(first, {.value = u"Sexe : "_s + view.text(u"customer.gender"_s) + u"  Âge : "_s + view.age() + u" ans"_s});
    field(first, {.value = view.text(u"customer.education_level"_s), .label = u"Niveau d’études"_s});
    field(first, {.value = view.text(u"whatsapp_number"_s), .label = u"Téléphone"_s, .iconName = u"phone"_s,
                  .copyable = true});
    field(first, {.value = view.text(u"email"_s), .label = u"E-mail"_s, .iconName = u"email"_s, .copyable = true});

    QVBoxLayout *second = column();
    field(second, {.value = view.text(u"country"_s), .iconName = u"location_on"_s});
    // Three answers become one line here, with the missing ones left out.
    field(second, {.value = joined(view, {"city", "street", "region"})});
    field(second, {.value = view.text(u"customer.occupation"_s), .label = u"Profession"_s});
    const std::optional<QDateTime> registered = view.date(u"member.registered_at"_s);
    field(second, {.value = TelluraHistoryView::displayDate(registered), .label = u"Inscription"_s});
    field(second, {.value = view.relativeDuration(registered), .label = u"Ancienneté"_s});
    field(second, {.value = view.activity(), .label = u"Activité récente"_s});

    QVBoxLayout *third = column();
    field(third, {.value = joined(view, {"payment.method", "payment.provider"}), .iconName = u"credit_card"_s});
    // The balance is always listed but stands out in bold red only while the invoice is open;
    // otherwise no colour is passed and the field keeps its default.
    field(third, {.value = view.money(u"remaining_balance"_s),
                  .label = u"Reste"_s,
                  .bold = open_,
                  .color = open_ ? std::optional<QColor>(kRed) : std::nullopt});
    // Needs both an open invoice and a recorded amount, so a settled record shows no upcoming
    // payment even if the answer is still there.
    if (open_ && view.record().answerText(u"payment.next_installment_amount"_s)) {
        field(third, {.value = view.money(u"payment.next_installment_amount"_s),
                      .label = u"Prochain paiement"_s,
                      .bold = true,
                      .color = kRed});
    }
    // Depends on the answer alone and not on the category, unlike the amount above.
    if (view.record().answerText(u"next_payment_date"_s)) {
        field(third, {.value = TelluraHistoryView::displayDate(view.date(u"next_payment_date"_s)),
                      .label = u"Prochaine date"_s});
    }
    field(third, {.value = view.text(u"legacy_quantity"_s), .label = u"Qté / tranches"_s});
    field(third, {.value = view.text(u"legacy_author"_s), .label = u"Auteur facture"_s});
    field(third, {.value = view.products().isEmpty() ? u"—"_s : view.products(), .label = u"Produits"_s});

    QVBoxLayout *fourth = column();
    fourth->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto *paid = new TelluraHistoryField({.value = view.money(u"price_paid"_s), .bold = true, .color = kTelluraBlue, .maximumLines = 1},
                                         clipboard);
    fourth->addWidget(paid, 0, Qt::AlignRight);
    auto *day = new TelluraHistoryField({.value = TelluraHistoryView::displayDate(view.date(u"payment_date"_s)) +
                                                  u" • "_s + view.text(u"payment_time"_s),
                                         .iconName = u"event"_s,
                                         .maximumLines = 1},
                                        clipboard);
    fourth->addWidget(day, 0, Qt::AlignRight);
    // An empty callback leaves the button out altogether instead of showing one that does nothing.
    if (open) {
        auto *preview = new LedgraActionButton(ledgraIcon(LedgraAppIcon::visibility), u"Aperçu"_s,
                                               LedgraActionStyle::text);
        preview->setObjectName(u"telluraPreview"_s);
        preview->setOnPressed(std::move(open));
        fourth->addWidget(preview, 0, Qt::AlignRight);
    }
    for (QWidget *each : m_columns) {
        qobject_cast<QVBoxLayout *>(each->layout())->addStretch(1);
    }
}

// Limits are inclusive and scale with the text: at scale 1 one row needs 756 pixels and two rows
// 480, at scale 1.5 they need 1134 and 720. A card 800 wide is thus one row at scale 1 but two
// rows at 1.5.
TelluraHistoryCard::Arrangement TelluraHistoryCard::arrangementFor(int width, qreal textScale) {
    const qreal s = std::clamp(textScale, 1.0, 2.0);
    if (width >= 756 * s) {
        return Arrangement::oneRow;
    }
    return width >= 480 * s ? Arrangement::twoRows : Arrangement::stacked;
}

TelluraHistoryCard::Arrangement TelluraHistoryCard::arrangement() const {
    return arrangementFor(width(), m_scale);
}

// One routine for measuring and placing, so the announced height cannot drift from the real
// geometry. With apply false no widget is moved, which lets the size queries call it freely.
int TelluraHistoryCard::place(int width, bool apply) const {
    const Arrangement arrangement = arrangementFor(width, m_scale);
    // At least 1, so a card narrower than its own margins still yields a usable width.
    const int inner = std::max(1, width - 2 * kPadding);
    // Shares of the inner width by column index. The four add up to 1 in a single row; in two rows
    // each pair does, 0.44 + 0.56 and 0.68 + 0.32.
    static constexpr std::array<qreal, 4> kOneRow{0.28, 0.28, 0.26, 0.18};
    static constexpr std::array<qreal, 4> kTwoRows{0.44, 0.56, 0.68, 0.32};
    const std::array<int, 4> rowOf = arrangement == Arrangement::oneRow    ? std::array<int, 4>{0, 0, 0, 0}
                                     : arrangement == Arrangement::twoRows ? std::array<int, 4>{0, 0, 1, 1}
                                                                           : std::array<int, 4>{0, 1, 2, 3};
    int y = kPadding;
    int x = kPadding;
    int rowHeight = 0;
    int row = 0;
    for (int index = 0; index < m_columns.size(); ++index) {
        // A new row starts below the tallest column of the previous one. In two rows with heights
        // 100, 120, 90 and 60, the second row begins at 12 + 120 + 10 = 142 and the card ends at
        // 142 + 90 + 12 = 244.
        if (rowOf[index] != row) {
            y += rowHeight + kRowGap;
            x = kPadding;
            rowHeight = 0;
            row = rowOf[index];
        }
        const qreal share = arrangement == Arrangement::oneRow    ? kOneRow[index]
                            : arrangement == Arrangement::twoRows ? kTwoRows[index]
                                                                  : 1.0;
        // The slot includes the gap that follows the column. At width 924 the inner width is 900
        // and the one-row slots are 252, 252, 234 and 162; the first three columns lose 12 and
        // become 240, 240 and 222, the last keeps 162.
        const int slot = int(inner * share);
        const int columnWidth = std::max(1, slot - (index < 3 && arrangement != Arrangement::stacked ? kColumnGap : 0));
        QWidget *column = m_columns[index];
        // Wrapped labels grow taller as the column narrows, so the height must be asked for this
        // exact width; the size hint serves only layouts without that dependency.
        const int height = column->layout()->hasHeightForWidth() ? column->layout()->heightForWidth(columnWidth)
                                                                  : column->sizeHint().height();
        if (apply) {
            column->setGeometry(x, y, columnWidth, height);
        }
        // Advances by the slot and not by the column width, which is what leaves the gap between
        // neighbours.
        x += slot;
        rowHeight = std::max(rowHeight, height);
    }
    return y + rowHeight + kPadding;
}

int TelluraHistoryCard::heightForWidth(int width) const { return place(width, false); }

QSize TelluraHistoryCard::sizeHint() const {
    // A nominal width for the hint. It does not guarantee one row: at scale 2 even two rows need
    // 960, so the hint is then the stacked height.
    const int width = 900;
    return {width, place(width, false)};
}

void TelluraHistoryCard::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    place(width(), true);
    // The minimum height follows the new width, so a card that becomes narrower and wraps claims
    // the extra room its columns need. It is touched only when the value differs.
    const int wanted = place(width(), false);
    if (minimumHeight() != wanted) {
        setMinimumHeight(wanted);
    }
}

} // namespace ledgra
