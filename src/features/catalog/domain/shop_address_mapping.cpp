/*
 * Holds the fixed table of customer address fields, the texts that describe their automatic rules,
 * and the check for a custom path. The table is built once and shared: all() hands out the whole
 * list and find() a pointer into it. The descriptions depend on the source and the field key alone
 * and read no order. The path check works on the text of the pointer, without testing whether an
 * order holds a value there.
 */
#include "features/catalog/domain/shop_address_mapping.h"

#include <QRegularExpression>
#include <QStringList>

namespace ledgra {

namespace {

const QString kNotProvided = QStringLiteral("Non fourni : reste vide");

} // namespace

const std::vector<ShopAddressField> &ShopAddressField::all() {
    // Built on the first call and constant afterwards, so references from all() and pointers from
    // find() stay valid while the program runs.
    static const std::vector<ShopAddressField> fields{
        {QStringLiteral("display_name"), QStringLiteral("Nom ou entreprise"), QStringLiteral("customer-name"),
         QStringLiteral("display_name"), true},
        {QStringLiteral("phone"), QStringLiteral("Téléphone"), QStringLiteral("customer-phone"),
         QStringLiteral("phone"), false},
        {QStringLiteral("email"), QStringLiteral("Adresse e-mail"), QStringLiteral("customer-email"),
         QStringLiteral("email"), false},
        {QStringLiteral("line1"), QStringLiteral("Adresse de livraison / quartier"),
         QStringLiteral("sourceAnswers.district"), QStringLiteral("billing_address.line1"), true},
        {QStringLiteral("city"), QStringLiteral("Ville"), QStringLiteral("sourceAnswers.city"),
         QStringLiteral("billing_address.city"), false},
        {QStringLiteral("country"), QStringLiteral("Pays"), QStringLiteral("sourceAnswers.country"),
         QStringLiteral("billing_address.country"), false},
        {QStringLiteral("region"), QStringLiteral("Région"), QStringLiteral("sourceAnswers.region"),
         QStringLiteral("billing_address.region"), false},
        {QStringLiteral("postal_code"), QStringLiteral("Code postal"), QStringLiteral("sourceAnswers.postal_code"),
         QStringLiteral("billing_address.postal_code"), false},
    };
    return fields;
}

// Exact, case-sensitive search; an unknown key gives null, which the caller has to test.
const ShopAddressField *ShopAddressField::find(const QString &key) {
    for (const ShopAddressField &field : all()) {
        if (field.key() == key) {
            return &field;
        }
    }
    return nullptr;
}

QString ShopAddressField::automaticDescription(const QString &source) const {
    if (source == QLatin1String("vantro")) {
        if (m_key == QLatin1String("line1")) {
            return QStringLiteral("/order/address");
        }
        if (m_key == QLatin1String("city")) {
            return QStringLiteral("/order/city");
        }
        if (m_key == QLatin1String("display_name")) {
            return QStringLiteral("/order/customer_name");
        }
        if (m_key == QLatin1String("phone")) {
            return QStringLiteral("/order/phone");
        }
        // Reached for the e-mail, country, region and postal code of a vantro order.
        return kNotProvided;
    }
    // Every source other than vantro shares the descriptions below, including a word that is not
    // known here.
    if (m_key == QLatin1String("line1")) {
        return QStringLiteral("shipping_address → shipping.address → customer.address → champs checkout Adresse de "
                              "livraison / Lieu précis de livraison (accord obligatoire)");
    }
    if (m_key == QLatin1String("city")) {
        return QStringLiteral("Même adresse → /order/shipping_city → champ checkout Ville → /payload/customer/city");
    }
    if (m_key == QLatin1String("display_name")) {
        return QStringLiteral("/contact/first_name + /contact/last_name");
    }
    if (m_key == QLatin1String("phone")) {
        return QStringLiteral("/contact/phone (numéro normalisé valide)");
    }
    if (m_key == QLatin1String("email")) {
        return QStringLiteral("/contact/email");
    }
    return kNotProvided;
}

namespace shop_address_rule {

bool isValidPath(const QString &path) {
    // At least one character must follow the root: "/order/" and "/orders/x" both fail. The dot
    // also matches a line feed, which the character loop below then refuses.
    static const QRegularExpression prefix(QStringLiteral("\\A/(?:payload|order|contact)/."),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QStringList secretWords{QStringLiteral("password"), QStringLiteral("secret"), QStringLiteral("token"),
                                         QStringLiteral("cookie"), QStringLiteral("authorization")};
    constexpr qsizetype kMaximumSegments = 7;
    constexpr qsizetype kMaximumSegmentLength = 180;
    if (!prefix.match(path).hasMatch() || path.size() > kMaximumLength) {
        return false;
    }
    for (qsizetype index = 0; index < path.size(); ++index) {
        const char16_t c = path.at(index).unicode();
        if (c <= 0x1F) {
            return false;
        }
        // JSON Pointer writes "~" as "~0" and "/" as "~1". A "~" at the very end or before another
        // character, as in "a~2", is refused; the bound is tested first so that at() is never
        // called past the end.
        if (c == u'~' && (index + 1 >= path.size() || (path.at(index + 1) != u'0' && path.at(index + 1) != u'1'))) {
            return false;
        }
    }
    for (const QString &word : secretWords) {
        // Looks for the word anywhere and in any case, so "/order/Token_id" is refused, and
        // "/order/tokenized" too.
        if (path.contains(word, Qt::CaseInsensitive)) {
            return false;
        }
    }
    // Dropping the leading slash avoids an empty first segment: "/order/city" gives "order" and
    // "city", so the root counts among the seven. A doubled or final slash does leave an empty
    // segment, which the loop below refuses.
    const QStringList segments = path.mid(1).split(QLatin1Char('/'));
    if (segments.size() > kMaximumSegments) {
        return false;
    }
    for (const QString &segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String("*") || segment == QLatin1String("..") ||
            segment.size() > kMaximumSegmentLength) {
            return false;
        }
    }
    return true;
}

} // namespace shop_address_rule

} // namespace ledgra
