/*
 * Turns one shop order snapshot, held as loosely typed JSON, into a card of plain labels. The
 * helper functions read each field by its actual JSON type and give an empty result when it is
 * missing or of an unusable type. The constructor then shows "à vérifier" wording for a missing
 * reference, shop name or total, instead of failing. All the work happens in the constructor, from
 * top to bottom: each label goes through add(), so the layout order and the recorded texts stay
 * the same. Nothing is read from the snapshot afterwards.
 */
#include "features/imports/presentation/shop_order_review_card.h"

#include "core/formatters/currency_amount_formatter.h"
#include "core/formatters/orvane_currencies.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_labels.h"
#include "features/imports/presentation/shop_invoice_preparation.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// A missing key, a value that is not a string and a map that is not an object all give an empty
// string, so callers need only isEmpty().
QString textOf(const Json &map, const char *key) {
    if (!map.is_object()) {
        return {};
    }
    const auto found = map.find(key);
    return found != map.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

// Whole numbers are tested first so that they print through qint64; the last number test then sees
// only fractions. 3 gives "3", "2 kg" stays as it is, 1.5 gives "1.5", and null or a missing key
// gives nothing.
QString quantityText(const Json &line) {
    const auto found = line.find("quantity");
    if (found == line.end()) {
        return {};
    }
    if (found->is_number_integer()) {
        return QString::number(found->get<qint64>());
    }
    if (found->is_string()) {
        return QString::fromStdString(found->get<std::string>());
    }
    if (found->is_number()) {
        return QString::number(found->get<double>());
    }
    return {};
}

// The integer part of `total_minor`, whatever form it came in.
std::optional<qint64> totalMinor(const Json &snapshot) {
    const auto found = snapshot.find("total_minor");
    if (found == snapshot.end()) {
        return std::nullopt;
    }
    if (found->is_number_integer()) {
        return found->get<qint64>();
    }
    if (found->is_number_float()) {
        const double value = found->get<double>();
        // The cast is undefined for a double outside the qint64 range, so the bound must come
        // first; NaN fails both comparisons and is refused too. The cast drops the fraction:
        // 1999.9 becomes 1999.
        if (value > -9.0e15 && value < 9.0e15) {
            return static_cast<qint64>(value);
        }
        return std::nullopt;
    }
    if (found->is_string()) {
        const QString text = QString::fromStdString(found->get<std::string>());
        bool ok = false;
        // Only the text before the first point is parsed: "1250.00" gives 1250, while "abc" or an
        // empty string leaves ok false and yields no total.
        const qint64 value = text.section(QLatin1Char('.'), 0, 0).toLongLong(&ok);
        if (ok) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

QString ShopOrderReviewCard::lineText(const Json &line) {
    // The shop's own wording wins over the general description. A line with quantity 2 and
    // description "Savon" reads "2 × Savon".
    QString description = textOf(line, "source_description");
    if (description.isEmpty()) {
        description = textOf(line, "description");
    }
    return quantityText(line) + u" × "_s + description;
}

ShopOrderReviewCard::ShopOrderReviewCard(const Json &snapshot, QWidget *parent) : LedgraCard({}, parent) {
    setObjectName(u"shopOrderReviewCard"_s);
    const QString reference = textOf(snapshot, "reference");
    QLabel *title = ledgraPlainLabel(u"Commande "_s + (reference.isEmpty() ? u"à vérifier"_s : reference), this,
                                     {.objectName = u"shopOrderReviewTitle"_s});
    QFont bold = title->font();
    bold.setWeight(QFont::ExtraBold);
    bold.setPixelSize(16);
    title->setFont(bold);
    add(title);

    const QString storeName = textOf(snapshot, "store_name");
    add(ledgraPlainLabel(shopSummaryProviderLabel(textOf(snapshot, "source")) + u" · "_s +
                                           (storeName.isEmpty() ? u"Boutique à vérifier"_s : storeName),
                                       this, {.objectName = u"shopOrderReviewStore"_s, .role = LedgraRole::note}));

    const auto lines = snapshot.find("lines");
    // Missing lines, or a value that is not an array, count as zero, which keeps the indexing
    // below valid. With five lines, three are shown and the count label reads "+ 2 autres lignes".
    const qsizetype count = lines != snapshot.end() && lines->is_array() ? qsizetype(lines->size()) : 0;
    for (qsizetype i = 0; i < qMin<qsizetype>(count, 3); ++i) {
        QLabel *label = ledgraPlainLabel(lineText((*lines)[std::size_t(i)]), this,
                                         {.objectName = u"shopOrderReviewLine"_s});
        // At most two text lines each.
        label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
        add(label);
    }
    if (count > 3) {
        add(ledgraPlainLabel(u"+ "_s + QString::number(count - 3) + u" autres lignes"_s, this,
                                           {.objectName = u"shopOrderReviewMore"_s, .role = LedgraRole::note}));
    }

    const std::optional<qint64> total = totalMinor(snapshot);
    // Shops write the franc CFA in several ways ("FCFA", "XAF").
    const auto found = snapshot.find("currency");
    // An amount in minor units means nothing without its currency, so the total is printed only
    // when both could be read.
    const std::optional<QString> currency =
        found != snapshot.end() ? OrvaneCurrencies::normalize(*found) : std::nullopt;
    const QString totalText = total && currency ? u"Total source : "_s + formatCurrencyMinor(*total, *currency)
                                                : u"Total source à vérifier"_s;
    QLabel *totalLabel = ledgraPlainLabel(totalText, this, {.objectName = u"shopOrderReviewTotal"_s});
    QFont strong = totalLabel->font();
    strong.setWeight(QFont::Bold);
    totalLabel->setFont(strong);
    add(totalLabel);

    // Only an explicit true hides the warning; a missing value, a false or another type is treated
    // as incomplete.
    const auto complete = snapshot.find("catalog_complete");
    if (complete == snapshot.end() || !complete->is_boolean() || !complete->get<bool>()) {
        add(ledgraPlainLabel(u"Correspondances produits à compléter."_s, this,
                                           {.objectName = u"shopOrderReviewMissing"_s, .role = LedgraRole::error}));
    }
    add(ledgraPlainLabel(u"NON ÉMIS · aucun numéro réservé"_s, this,
                                       {.objectName = u"shopOrderReviewUnissued"_s, .role = LedgraRole::note}));
}

// Records the text as it is at this moment, so a label's text must be final before it is passed
// in.
QLabel *ShopOrderReviewCard::add(QLabel *label) {
    m_texts.append(label->text());
    body()->addWidget(label);
    return label;
}

} // namespace ledgra
