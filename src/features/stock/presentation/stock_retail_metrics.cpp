/*
 * Sums the summary rows into six figures and shows them as tinted cards. The static metrics()
 * prepares labels, totals and texts; the constructor makes a card for each, and place() sets their
 * geometry by hand on resize. Within a card, the label wraps itself to two lines and
 * StockFittedValue paints the number, shrinking its font to the width. The column count comes from
 * cardsPerRow() both for placing and for the height, so the two agree.
 */
#include "features/stock/presentation/stock_retail_metrics.h"

#include "core/formatters/stock_quantity_formatter.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor kBlue{0x21, 0x96, 0xF3};
const QColor kGreen{0x4C, 0xAF, 0x50};
const QColor kRed{0xF4, 0x43, 0x36};
const QColor kOrange{0xFF, 0x98, 0x00};
const QString kUnknown = u"Non renseigné"_s;

// Measuring and painting both go through this font; a difference between them would make the
// fitted size wrong.
QFont valueFont(const QFont &base, int pixelSize) {
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

// One tinted card: the label on at most two lines, then the value.
class MetricCard final : public QWidget {
public:
    MetricCard(const StockRetailMetrics::Metric &metric, QWidget *parent)
        : QWidget(parent), m_color(metric.color), m_text(metric.label) {
        setObjectName(u"retail-metric-card-"_s + metric.label);
        setToolTip(metric.help);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(14, 12, 14, 12);
        column->setSpacing(6);
        m_label = new QLabel(this);
        m_label->setObjectName(u"retail-metric-label-"_s + metric.label);
        m_label->setTextFormat(Qt::PlainText);
        // Ignoring the label's own width lets a card become narrower than its text; resizeEvent
        // then cuts the text to fit.
        m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QFont small = font();
        small.setPixelSize(13);
        m_label->setFont(small);
        m_label->setText(metric.label);
        column->addWidget(m_label);
        column->addStretch(1);
        auto *value = new StockFittedValue(metric.value, metric.color, this);
        value->setObjectName(u"retail-metric-"_s + metric.label);
        column->addWidget(value);
    }

protected:
    // Two lines at most: the words that fit on the first, the rest cut with
    // an ellipsis on the second.
    void resizeEvent(QResizeEvent *) override {
        // 28 is the left and right margins of the card, 14 each. It must follow a change of the
        // margins set in the constructor.
        const int available = width() - 28;
        const QFontMetrics metrics(m_label->font());
        const QStringList words = m_text.split(u' ');
        QString first;
        qsizetype used = 0;
        for (; used < words.size(); ++used) {
            const QString longer = first.isEmpty() ? words[used] : first + u' ' + words[used];
            // The first word is taken whatever its width, so the first line is not left empty. If
            // "Actuel en fin" fits but adding "de" does not, the second line receives "de
            // période".
            if (!first.isEmpty() && metrics.horizontalAdvance(longer) > available) {
                break;
            }
            first = longer;
        }
        const QString rest = words.mid(used).join(u' ');
        m_label->setText(rest.isEmpty() ? metrics.elidedText(first, Qt::ElideRight, available)
                                        : first + u'\n' + metrics.elidedText(rest, Qt::ElideRight, available));
    }

    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tint = m_color;
        tint.setAlphaF(0.12);
        QPainterPath path;
        // The half-pixel inset keeps the smoothed edge of the rounded shape inside the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        painter.fillPath(path, tint);
    }

private:
    QColor m_color;
    QString m_text;
    QLabel *m_label = nullptr;
};

} // namespace

StockFittedValue::StockFittedValue(QString text, QColor color, QWidget *parent)
    : QWidget(parent), m_text(std::move(text)), m_color(std::move(color)) {
    // The text is painted, not held by a label, so assistive tools get it from the accessible
    // name.
    setAccessibleName(m_text);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

// Steps down from the full size one pixel at a time until the text fits or the minimum is reached.
// At the minimum it stops even if the text is still too wide. A width of zero counts as one, which
// leads to the minimum for ordinary text.
int StockFittedValue::fittedPixelSize() const {
    const int available = qMax(1, width());
    int size = kPixelSize;
    while (size > kMinimumPixelSize &&
           QFontMetrics(valueFont(font(), size)).horizontalAdvance(m_text) > available) {
        --size;
    }
    return size;
}

QSize StockFittedValue::sizeHint() const {
    // Measured at the full size, not the fitted one, so the height stays the same when the number
    // shrinks and the values in a row of cards stay aligned.
    const QFontMetrics metrics(valueFont(font(), kPixelSize));
    return {metrics.horizontalAdvance(m_text), metrics.height()};
}

QSize StockFittedValue::minimumSizeHint() const { return {0, sizeHint().height()}; }

void StockFittedValue::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setFont(valueFont(font(), fittedPixelSize()));
    painter.setPen(m_color);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

QList<StockRetailMetrics::Metric> StockRetailMetrics::metrics(const QList<StockRetailSummary> &summary,
                                                            bool currentKnown, bool closingKnown) {
    // Takes the field as a member pointer, so the same sum serves the six figures.
    const auto total = [&summary](qint64 StockRetailSummary::*field) {
        return wideSum(summary, [field](const StockRetailSummary &row) { return row.*field; });
    };
    QList<Metric> all{
        {u"Initial"_s, total(&StockRetailSummary::openingMilliunits), kBlue,
         u"Solde à l’ouverture de la période filtrée, incluant les opérations antérieures. Ce n’est pas toujours "
         u"le premier comptage."_s, {}},
        {u"Entrées"_s, total(&StockRetailSummary::receiptsMilliunits), kGreen,
         u"Quantités reçues par approvisionnement aux dates effectives comprises dans la période."_s, {}},
        {u"Vendu"_s, total(&StockRetailSummary::soldMilliunits), kRed,
         u"Sorties des factures Ledgra émises éligibles sur la période. Les ventes hors Ledgra doivent être "
         u"rapprochées par un comptage."_s, {}},
        {u"Ajustements"_s, total(&StockRetailSummary::otherMilliunits), kOrange,
         u"Retours, transferts et écarts des recomptages ou nouvelles bases. L’historique reste conservé."_s, {}},
        {u"Actuel en fin de période"_s, total(&StockRetailSummary::closingMilliunits), kBlue,
         u"Initial + entrées − vendu + ajustements, jusqu’à la fin de la période sélectionnée."_s, {}},
        {u"Disponible maintenant"_s, total(&StockRetailSummary::currentAvailableMilliunits), kGreen,
         u"Stock physique actuel moins réservations, indépendamment de la fin de période. Produits affiche le "
         u"stock physique actuel."_s, {}},
    };
    for (int index = 0; index < all.size(); ++index) {
        // 4 and 5 are positions in the list above: the closing figure and the one available now.
        // Reordering the list means changing them too. An unknown figure changes the text alone;
        // its total is still stored.
        const bool unknown = (index == 4 && !closingKnown) || (index == 5 && !currentKnown);
        all[index].value = unknown ? kUnknown : formatStockQuantityExact(all[index].total);
    }
    return all;
}

// 1080 gives six cards in a row, 1079 gives three and 649 gives two. Six cards divide evenly by
// each of these, so no row is left partly filled.
int StockRetailMetrics::cardsPerRow(int width) { return width >= 1080 ? 6 : width >= 650 ? 3 : 2; }

StockRetailMetrics::StockRetailMetrics(QList<StockRetailSummary> summary, bool currentKnown, bool closingKnown,
                                       QWidget *parent)
    : QWidget(parent), m_metrics(metrics(summary, currentKnown, closingKnown)) {
    setObjectName(u"retail-metrics"_s);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const Metric &metric : m_metrics) {
        m_cards.append(new MetricCard(metric, this));
    }
    m_perRow = cardsPerRow(width());
}

int StockRetailMetrics::heightForWidth(int width) const {
    const int perRow = cardsPerRow(width);
    // Division rounded up. With six cards at a width of 700, three fit in a row and (6 + 2) / 3
    // gives 2 rows, hence two card heights and one gap.
    const int rows = int((m_cards.size() + perRow - 1) / perRow);
    return rows * kCardHeight + qMax(0, rows - 1) * kGap;
}

QSize StockRetailMetrics::sizeHint() const { return {1080, heightForWidth(1080)}; }

QSize StockRetailMetrics::minimumSizeHint() const { return {0, heightForWidth(width())}; }

void StockRetailMetrics::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    place();
}

void StockRetailMetrics::place() {
    m_perRow = cardsPerRow(width());
    // The gaps are taken off before the width is shared out. Integer division can leave a few
    // pixels unused at the right.
    const int cardWidth = qMax(0, (width() - (m_perRow - 1) * kGap) / m_perRow);
    for (int index = 0; index < m_cards.size(); ++index) {
        // Cards fill row by row: with three in a row, index 4 lands in row 1, column 1, counting
        // from zero.
        const int row = index / m_perRow;
        const int column = index % m_perRow;
        m_cards[index]->setGeometry(column * (cardWidth + kGap), row * (kCardHeight + kGap), cardWidth, kCardHeight);
    }
    // The cards are in no layout, so the minimum height is what reserves room for their rows. A
    // new minimum can cause another resize and bring control back here; the test stops that once
    // the height matches.
    if (minimumHeight() != heightForWidth(width())) {
        setMinimumHeight(heightForWidth(width()));
    }
}

} // namespace ledgra
