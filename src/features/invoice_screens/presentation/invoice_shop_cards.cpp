/*
 * Explains a shop order's draft to the user with two cards, both read from the source answers
 * stored in the draft. One tells where each customer address field came from, and the other sets
 * the ordered price of each line against the catalogue price and the current entry. In both, a
 * static method turns the JSON into plain rows or blocks, and sync() rebuilds the widgets from
 * them when something relevant has changed. The JSON is checked member by member, and entries of
 * the wrong shape are skipped.
 */
#include "features/invoice_screens/presentation/invoice_shop_cards.h"

#include "core/formatters/currency_amount_formatter.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_expandable_row.h"
#include "core/widgets/ledgra_labels.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// One address field: its key in the mapping, the French label, and its path inside
// customer_snapshot. The labels hold accents and are decoded as UTF-8; the other two are plain
// ASCII and read as Latin-1.
struct AddressField {
    const char *key;
    const char *label;
    const char *path;
};

// The order here is the order of the rows on screen.
constexpr std::array<AddressField, 8> kAddressFields{{
    {"display_name", "Nom ou entreprise", "display_name"},
    {"phone", "Téléphone", "phone"},
    {"email", "Adresse e-mail", "email"},
    {"line1", "Adresse de livraison / quartier", "billing_address.line1"},
    {"city", "Ville", "billing_address.city"},
    {"country", "Pays", "billing_address.country"},
    {"region", "Région", "billing_address.region"},
    {"postal_code", "Code postal", "billing_address.postal_code"},
}};

// Amounts and counts cross the boundary within ±(2^53−1); beyond, the item
// is not shown (and the difference below cannot overflow).
bool isInteger(const Json &value) {
    constexpr qint64 kLimit = (qint64(1) << 53) - 1;
    // Unsigned values are tested first because is_number_integer() is true for them as well. Read
    // as qint64, 2^64−1 would become −1 and pass the range test. A number stored as floating
    // point, such as 5.0, is refused.
    if (value.is_number_unsigned()) {
        return value.get<quint64>() <= quint64(kLimit);
    }
    return value.is_number_integer() && value.get<qint64>() >= -kLimit && value.get<qint64>() <= kLimit;
}

// A member that is missing or is not a string gives an empty text, so callers only have to test
// isEmpty().
QString textMember(const Json &object, const char *key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? jsonToQString(*found) : QString();
}

// Deleting a layout item does not delete its widget, hence the two steps. The widget is hidden at
// once because deleteLater() waits for the event loop, and the old card would otherwise stay
// visible beside the new one.
void clearLayout(QLayout *layout) {
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace

// ---- InvoiceShopAddressMapping ----

InvoiceShopAddressMapping::InvoiceShopAddressMapping(QWidget *parent) : QWidget(parent) {
    setObjectName(u"invoiceShopAddressMapping"_s);
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    hide();
}

QString InvoiceShopAddressMapping::modeLabel(const QString &mode) {
    if (mode == u"custom"_s) {
        return u"Personnalisée"_s;
    }
    // Both spellings have been stored for the ignored mode.
    if (mode == u"ignore"_s || mode == u"ignored"_s) {
        return u"Laisser vide"_s;
    }
    return u"Automatique"_s;
}

QList<InvoiceShopAddressRow> InvoiceShopAddressMapping::rows(const InvoiceSourceAnswers &answers) {
    QList<InvoiceShopAddressRow> found;
    const Json &mapping = answers.value("shop_address_mapping");
    if (!mapping.is_object()) {
        return found;
    }
    // Walks the fixed table and not the mapping, so keys the table lacks are left out. A field the
    // mapping lacks simply has no row.
    for (const AddressField &field : kAddressFields) {
        const auto entry = mapping.find(field.key);
        if (entry == mapping.end() || !entry->is_object()) {
            continue;
        }
        const auto hasValue = entry->find("has_value");
        // Only the JSON value true counts; 1 or the text "true" reads as absent.
        const bool present = hasValue != entry->end() && *hasValue == Json(true);
        // For "phone" with mode "custom", source_path "billing.phone" and has_value true, the
        // subtitle is "Personnalisée · billing.phone", then on a second line "Valeur récupérée →
        // customer_snapshot.phone".
        found.append({QString::fromLatin1(field.key), QString::fromUtf8(field.label),
                      modeLabel(textMember(*entry, "mode")) + u" · "_s + textMember(*entry, "source_path") + u'\n' +
                          (present ? u"Valeur récupérée"_s : u"Valeur absente"_s) + u" → customer_snapshot."_s +
                          QString::fromLatin1(field.path)});
    }
    return found;
}

void InvoiceShopAddressMapping::sync(const InvoiceDraft &draft) {
    // Compares the identity of the answers, not their content. Edits to the draft that keep the
    // same answers object therefore leave the card alone, including whether the user has opened
    // it.
    if (m_answers && m_answers->isSameObject(draft.sourceAnswers())) {
        return;
    }
    m_answers = draft.sourceAnswers();
    clearLayout(layout());
    // The old block goes away with its card, so block() must not return it any longer.
    m_block = nullptr;
    // An empty mapping object still shows the card, with no rows in it.
    if (!draft.sourceAnswers().value("shop_address_mapping").is_object()) {
        hide();
        return;
    }
    auto *card = new LedgraCard({}, this);
    m_block = new LedgraExpandableRow(ledgraIcon(u"location_on"_s), u"Correspondances d’adresses appliquées"_s,
                                      u"Origine des champs de ce brouillon"_s, card);
    m_block->setObjectName(u"invoiceShopAddressMappingBlock"_s);
    m_block->header()->setObjectName(u"invoiceShopAddressMappingToggle"_s);
    card->body()->addWidget(m_block);
    QFont titleFont = font();
    titleFont.setWeight(QFont::DemiBold);
    for (const InvoiceShopAddressRow &row : rows(draft.sourceAnswers())) {
        auto *item = new QWidget(m_block->content());
        item->setObjectName(u"invoice-address-"_s + row.key);
        auto *texts = new QVBoxLayout(item);
        texts->setContentsMargins(0, 4, 0, 4);
        texts->setSpacing(2);
        texts->addWidget(ledgraPlainLabel(row.title, item, {.font = titleFont}));
        texts->addWidget(ledgraPlainLabel(row.subtitle, item, {.role = LedgraRole::note}));
        m_block->body()->addWidget(item);
    }
    layout()->addWidget(card);
    show();
}

// ---- InvoiceShopProductComparison ----

InvoiceShopProductComparison::InvoiceShopProductComparison(QWidget *parent) : QWidget(parent) {
    setObjectName(u"invoiceShopProductComparison"_s);
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    hide();
}

// The target is required because its currency is the one the prices are shown in. An empty array
// is enough to apply, and then gives a card without blocks.
bool InvoiceShopProductComparison::applies(const InvoiceDraft &draft) {
    return draft.sourceAnswers().value("shop_product_comparison").is_array() && draft.target().has_value();
}

QList<InvoiceShopComparisonBlock> InvoiceShopProductComparison::blocks(const InvoiceDraft &draft) {
    QList<InvoiceShopComparisonBlock> found;
    if (!applies(draft)) {
        return found;
    }
    const QString shopCurrency = draft.target()->currencyCode();
    int taken = 0;
    for (const Json &item : draft.sourceAnswers().value("shop_product_comparison")) {
        if (!item.is_object()) {
            continue;
        }
        // Objects are counted before their content is checked, so one that is skipped below still
        // uses up a place. Entries that are not objects do not count.
        if (++taken > kMaximumBlocks) {
            break;
        }
        // A missing member becomes JSON null, which isInteger() refuses, so all four numbers must
        // be there for a block.
        const Json &lineId = item.value("line_id", Json());
        const Json &quantity = item.value("quantity", Json());
        const Json &price = item.value("unit_price_minor", Json());
        const Json &catalogPrice = item.value("catalog_unit_price_minor", Json());
        if (!isInteger(lineId) || !isInteger(quantity) || !isInteger(price) || !isInteger(catalogPrice)) {
            continue;
        }
        const InvoiceLineDraft *line = nullptr;
        for (const InvoiceLineDraft &candidate : draft.lines()) {
            if (candidate.id() == lineId.get<qint64>()) {
                line = &candidate;
                break;
            }
        }
        // An item whose line is no longer in the draft gets no block.
        if (!line) {
            continue;
        }
        const QString catalogCode = textMember(item, "catalog_currency_code");
        // An item without a currency code has its catalogue price read in the shop's currency.
        const QString catalogCurrency = catalogCode.isEmpty() ? shopCurrency : catalogCode;
        const QString sourceName = textMember(item, "source_name");
        const qint64 orderQuantity = quantity.get<qint64>();
        const qint64 orderPrice = price.get<qint64>();
        const qint64 catalogMinor = catalogPrice.get<qint64>();
        InvoiceShopComparisonBlock block;
        block.lineId = line->id();
        // Without a source name, the line's description stands on both sides of the arrow.
        block.heading = (sourceName.isEmpty() ? line->description() : sourceName) + u" → "_s + line->description();
        block.prices = u"Commande : "_s + QString::number(orderQuantity) + u" × "_s +
                       formatCurrencyMinor(orderPrice, shopCurrency) + u" · Catalogue : "_s +
                       formatCurrencyMinor(catalogMinor, catalogCurrency);
        if (!catalogCode.isEmpty() && catalogCode != shopCurrency) {
            block.prices += u" ("_s + catalogCode + u")"_s;
        }
        // Amounts are subtracted only within one currency, as nothing here converts them. An order
        // price of 1500 against a catalogue price of 1200 gives 300 per unit, in minor units; a
        // negative result means the order was cheaper.
        if (catalogCurrency == shopCurrency) {
            block.difference = u"Écart commande / catalogue : "_s +
                               formatCurrencyMinor(orderPrice - catalogMinor, shopCurrency) + u" par unité"_s;
        }
        // The line is compared with the order, not with the catalogue, so this text appears once
        // the quantity or the unit price differs from what was ordered.
        if (line->quantity() != orderQuantity || line->unitPriceMinor() != orderPrice) {
            block.currentEntry = u"Saisie actuelle : "_s + QString::number(line->quantity()) + u" × "_s +
                                 formatCurrencyMinor(line->unitPriceMinor(), shopCurrency);
        }
        found.append(block);
    }
    return found;
}

void InvoiceShopProductComparison::sync(const InvoiceDraft &draft) {
    const bool applied = applies(draft);
    QList<InvoiceShopComparisonBlock> next = blocks(draft);
    // Only an explicit false raises the warning; a missing flag does not.
    const bool warning = applied && draft.sourceAnswers().value("shop_currency_ready") == Json(false);
    // The content is compared here, because the blocks also depend on the draft's lines, which
    // change while the answers stay the same. The test on m_card catches a change in whether the
    // card applies when both lists are empty, and m_built lets the first call through.
    if (m_built && next == m_shown && warning == m_warning && applied == (m_card != nullptr)) {
        return;
    }
    m_built = true;
    m_shown = std::move(next);
    m_warning = warning;
    clearLayout(layout());
    // Must follow clearLayout(), which has just scheduled the old card for deletion; the test
    // above relies on null meaning that no card is shown.
    m_card = nullptr;
    if (!applied) {
        hide();
        return;
    }
    auto *card = new LedgraCard(u"Commande et catalogue"_s, this);
    card->setObjectName(u"invoiceShopComparisonCard"_s);
    m_card = card;
    if (warning) {
        QLabel *notice = ledgraPlainLabel(kCurrencyWarning, card, {.objectName = u"invoiceShopCurrencyWarning"_s});
        ledgraSetRole(notice, LedgraRole::warningNotice);
        notice->setContentsMargins(12, 8, 12, 8);
        card->body()->addWidget(notice);
    }
    card->body()->addWidget(ledgraPlainLabel(
        u"Le prix initial vient de la commande. Les ajustements de quantité, prix et remise suivent vos droits habituels."_s,
        card, {.role = LedgraRole::note}));
    QFont heading = font();
    heading.setWeight(QFont::DemiBold);
    for (const InvoiceShopComparisonBlock &block : std::as_const(m_shown)) {
        auto *item = new QWidget(card);
        item->setObjectName(u"invoice-comparison-"_s + QString::number(block.lineId));
        auto *texts = new QVBoxLayout(item);
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(2);
        texts->addWidget(ledgraPlainLabel(block.heading, item, {.font = heading}));
        texts->addWidget(ledgraPlainLabel(block.prices, item));
        // Either text may be empty, and then gets no label, so it leaves no gap.
        for (const QString &text : {block.difference, block.currentEntry}) {
            if (!text.isEmpty()) {
                texts->addWidget(ledgraPlainLabel(text, item, {.role = LedgraRole::note}));
            }
        }
        card->body()->addWidget(item);
    }
    layout()->addWidget(card);
    show();
}

} // namespace ledgra
