/*
 * Shows the answers that came with an invoice's source as labelled values, and hides itself when
 * none can be shown. sync() is the way in: it ignores answers it already holds, and otherwise
 * rebuild() replaces the card with one made from details(). There displayValue() filters and
 * formats each entry, an empty string meaning that it is left out, and label() names those that
 * remain. A shop_source key marks the answers as a shop order, which changes the heading, the icon
 * and the delivery labels.
 */
#include "features/invoice_screens/presentation/invoice_quorel_details_card.h"

#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_expandable_row.h"
#include "core/widgets/ledgra_labels.h"
#include "features/invoices/domain/invoice_customer_profile.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

struct KnownLabel {
    const char *key;
    const char *label;
};

// Keys must match exactly. The labels contain accented letters, so label() decodes them as UTF-8.
constexpr std::array<KnownLabel, 19> kLabels{{
    {"first_name", "Prénom"},
    {"last_name", "Nom"},
    {"email", "Adresse e-mail"},
    {"phone", "Téléphone"},
    {"whatsapp_number", "Numéro WhatsApp"},
    {"country", "Pays de résidence"},
    {"region", "Région de résidence"},
    {"city", "Ville de résidence"},
    {"district", "Quartier de résidence"},
    {"profession", "Profession"},
    {"date_of_birth", "Date de naissance"},
    {"gender", "Sexe"},
    {"price_paid", "Montant payé"},
    {"remaining_balance", "Solde restant"},
    {"payment_method", "Mode de paiement"},
    {"shop_source", "Origine de la commande"},
    {"shop_store", "Boutique source"},
    {"shop_reference", "Numéro de commande"},
    {"shop_ordered_at", "Date de commande"},
}};

// Matched as whole keys, case included, so a key that merely contains one of these is still shown.
constexpr std::array<const char *, 6> kInternalKeys{"shop_source_discount_minor", "shop_customer",
                                                    "shop_shipping_minor",        "shop_product_comparison",
                                                    "shop_address_mapping",       "shop_currency_ready"};

// Looked for anywhere in the lowercased key, so entries here must be lowercase: "Api_Token_2" is
// dropped because of "token".
constexpr std::array<const char *, 5> kCredentialWords{"password", "secret", "token", "cookie", "authorization"};

// A string is shown without quotes; other values appear as JSON text, so the number 12 gives "12"
// and true gives "true".
QString textOf(const Json &value) {
    return value.is_string() ? jsonToQString(value) : QString::fromStdString(value.dump());
}

} // namespace

InvoiceQuorelDetailsCard::InvoiceQuorelDetailsCard(QWidget *parent) : QWidget(parent) {
    setObjectName(u"invoiceQuorelDetailsCard"_s);
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    // Stays hidden until rebuild() finds something to show.
    hide();
}

bool InvoiceQuorelDetailsCard::isShopAnswers(const InvoiceSourceAnswers &answers) {
    return answers.contains("shop_source");
}

QString InvoiceQuorelDetailsCard::displayValue(const std::string &key, const Json &value) {
    for (const char *internal : kInternalKeys) {
        if (key == internal) {
            return {};
        }
    }
    // Handled before the null test and without showing the raw value: anything but the one known
    // string reads "Shop", even null.
    if (key == "shop_source") {
        return value == Json("youcan") ? u"YouCan"_s : u"Shop"_s;
    }
    const QString lowered = QString::fromStdString(key).toLower();
    for (const char *word : kCredentialWords) {
        if (lowered.contains(QLatin1String(word))) {
            return {};
        }
    }
    QString text;
    if (value.is_null()) {
        return {};
    }
    // Items are joined into one line: ["a", 2] becomes "a, 2". An empty array gives an empty text,
    // so its entry is left out.
    if (value.is_array()) {
        QStringList items;
        for (const Json &item : value) {
            items.append(textOf(item));
        }
        text = items.join(u", "_s).trimmed();
    } else {
        text = textOf(value).trimmed();
    }
    // A credential under an innocuous key is not shown either.
    if (InvoiceCustomerProfile::isSensitive(text)) {
        return {};
    }
    // Shortening comes after the sensitivity test, which therefore sees the whole text. Joined
    // lists are not shortened, and the ellipsis is added on top of the maximum length.
    if (!value.is_array() && text.size() > kMaximumValueLength) {
        text = text.left(kMaximumValueLength) + u"…"_s;
    }
    return text;
}

QString InvoiceQuorelDetailsCard::label(const QString &key, bool shopAnswers) {
    // In a shop order these two keys hold the delivery place, so they are tested before the table,
    // which would label them as the residence.
    if (shopAnswers && key == u"city"_s) {
        return u"Ville de livraison"_s;
    }
    if (shopAnswers && key == u"district"_s) {
        return u"Adresse de livraison"_s;
    }
    for (const KnownLabel &known : kLabels) {
        if (key == QLatin1String(known.key)) {
            return QString::fromUtf8(known.label);
        }
    }
    // Unknown keys become readable words: "delivery_time_slot" gives "Delivery Time Slot".
    // Skipping empty parts also guarantees that word[0] exists below.
    QStringList words = QString(key).replace(u'_', u' ').split(u' ', Qt::SkipEmptyParts);
    for (QString &word : words) {
        word[0] = word[0].toUpper();
    }
    return words.join(u' ');
}

QList<InvoiceSourceDetail> InvoiceQuorelDetailsCard::details(const InvoiceSourceAnswers &answers) {
    QList<InvoiceSourceDetail> kept;
    const bool shop = isShopAnswers(answers);
    // The loop below needs entry.key(), which only the members of a JSON object have.
    if (!answers.json().is_object()) {
        return kept;
    }
    // The limit counts kept entries, so filtered ones do not use up places.
    for (auto entry = answers.json().begin(); entry != answers.json().end() && kept.size() < kMaximumEntries;
         ++entry) {
        const QString value = displayValue(entry.key(), entry.value());
        if (value.isEmpty()) {
            continue;
        }
        const QString key = QString::fromStdString(entry.key());
        kept.append({key, label(key, shop), value});
    }
    return kept;
}

void InvoiceQuorelDetailsCard::sync(const InvoiceSourceAnswers &answers) {
    // Repeated calls with the same answers leave the card alone, so a block the user collapsed
    // stays collapsed; a rebuild opens it again.
    if (m_answers && m_answers->isSameObject(answers)) {
        return;
    }
    m_answers = answers;
    rebuild(answers);
}

void InvoiceQuorelDetailsCard::rebuild(const InvoiceSourceAnswers &answers) {
    if (m_block) {
        // deleteLater() acts only when the event loop runs again, so the old widget is hidden at
        // once to keep it from showing beside the new card. Clearing m_block prevents a second
        // deletion on the next rebuild.
        m_block->parentWidget()->deleteLater();
        m_block->parentWidget()->hide();
        m_block = nullptr;
    }
    m_shown = details(answers);
    if (m_shown.isEmpty()) {
        hide();
        return;
    }
    const bool shop = isShopAnswers(answers);
    auto *card = new LedgraCard({}, this);
    card->setObjectName(u"invoiceQuorelDetails"_s);
    m_block = new LedgraExpandableRow(ledgraIcon(shop ? u"storefront"_s : u"fact_check"_s),
                                      shop ? u"Informations de la commande"_s
                                           : u"Informations récupérées depuis Quorel"_s,
                                      QString::number(m_shown.size()) + u" réponses disponibles pour contrôle"_s, card);
    m_block->setObjectName(u"invoiceQuorelDetailsBlock"_s);
    m_block->header()->setObjectName(u"invoiceQuorelDetailsToggle"_s);
    m_block->setExpanded(true);
    card->body()->addWidget(m_block);
    QFont titleFont = font();
    titleFont.setWeight(QFont::DemiBold);
    QString deliveryCity;
    QString deliveryAddress;
    for (const InvoiceSourceDetail &detail : std::as_const(m_shown)) {
        auto *row = new QWidget(m_block->content());
        // The name is built from the raw key, and the accessibility step below finds the city and
        // district rows by it.
        row->setObjectName(u"invoice-detail-"_s + detail.key);
        auto *texts = new QVBoxLayout(row);
        texts->setContentsMargins(0, 4, 0, 4);
        texts->setSpacing(2);
        texts->addWidget(ledgraPlainLabel(detail.label, row, {.font = titleFont}));
        QLabel *value = ledgraPlainLabel(detail.value, row, {.objectName = u"invoice-detail-value"_s, .role = LedgraRole::note});
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // A long unbroken value (a link) must not widen the composer's column.
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        value->setMinimumWidth(0);
        texts->addWidget(value);
        m_block->body()->addWidget(row);
        if (shop && detail.key == u"city"_s) {
            deliveryCity = detail.value;
        } else if (shop && detail.key == u"district"_s) {
            deliveryAddress = detail.value;
        }
    }
    // Assistive technologies read the delivery place as one block.
    if (shop && (!deliveryCity.isEmpty() || !deliveryAddress.isEmpty())) {
        QStringList parts;
        if (!deliveryCity.isEmpty()) {
            parts << u"Ville de livraison : "_s + deliveryCity;
        }
        if (!deliveryAddress.isEmpty()) {
            parts << u"Adresse de livraison : "_s + deliveryAddress;
        }
        for (const QString &key : {u"city"_s, u"district"_s}) {
            // The row is missing when its answer was filtered out. The search stays within the new
            // block, so a card awaiting deletion cannot match.
            if (auto *row = m_block->content()->findChild<QWidget *>(u"invoice-detail-"_s + key)) {
                row->setAccessibleName(parts.join(u", "_s));
            }
        }
    }
    layout()->addWidget(card);
    // Undoes the hide() of the constructor or of an earlier set of answers with nothing to show.
    show();
}

} // namespace ledgra
