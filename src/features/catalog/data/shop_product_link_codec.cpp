/*
 * Reads one row of a shop product and its catalog link from JSON, and refuses rows whose parts
 * contradict each other. row() checks the identity and status first, then the product's own
 * values, and reads the linked article's values only when the status is "linked". Its helpers
 * raise FormatException for a wrong JSON type as well, unlike the catalog codec's text readers,
 * which raise TypeException. Numbers may arrive as JSON integers or as digit strings.
 */
#include "features/catalog/data/shop_product_link_codec.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "core/formatters/orvane_currencies.h"
#include "core/persistence/ledgra_remote_value_codec.h"
#include "features/catalog/data/catalog_administration_codec.h"

#include <QRegularExpression>

namespace ledgra {

namespace {

using Codec = ShopProductLinkCodec;

// The noreturn mark lets currency() and the branches of integer() end in this call without
// returning a value.
[[noreturn]] void fail(const QString &message) {
    throw FormatException(message);
}

const Json &field(const Json &object, std::string_view key) {
    return CatalogAdministrationCodec::field(object, key);
}

// A missing key reads as null and gives none; a value that is present must be a valid UUID string.
std::optional<QString> optionalUuid(const Json &value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    return Codec::uuid(value);
}

} // namespace

const Json &ShopProductLinkCodec::object(const Json &value) {
    if (!value.is_object()) {
        fail(QStringLiteral("Correspondance invalide."));
    }
    return value;
}

// The limit counts UTF-16 units and includes its bound: with 64, a text of 64 passes and one of 65
// fails. Blank text is refused, but surrounding spaces in accepted text are kept, since trimming
// serves only the test.
QString ShopProductLinkCodec::text(const Json &value, qsizetype max) {
    if (!value.is_string()) {
        fail(QStringLiteral("Texte de correspondance invalide."));
    }
    const QString text = jsonToQString(value);
    if (text.size() > max || text.trimmed().isEmpty()) {
        fail(QStringLiteral("Texte de correspondance invalide."));
    }
    return text;
}

// Empty or blank text is accepted here, but null or a missing key still fails.
QString ShopProductLinkCodec::textOrEmpty(const Json &value, qsizetype max) {
    if (!value.is_string() || jsonToQString(value).size() > max) {
        fail(QStringLiteral("Texte de correspondance invalide."));
    }
    return jsonToQString(value);
}

QString ShopProductLinkCodec::uuid(const Json &value) {
    if (!value.is_string()) {
        fail(QStringLiteral("Identifiant manquant."));
    }
    return LedgraRemoteValueCodec::uuid(jsonToQString(value), QStringLiteral("shop_product_link"));
}

qint64 ShopProductLinkCodec::integer(const Json &value, bool positive) {
    const QString outOfRange = QStringLiteral("Montant ou révision hors limites.");
    qint64 result = 0;
    // Unsigned values come first because the JSON library also reports them as integers. Compared
    // as uint64_t, a value such as 2^63 is refused before the cast, which could not represent it
    // as a qint64.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > std::uint64_t(kMaxExactInteger)) {
            fail(outOfRange);
        }
        result = qint64(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        result = value.get<std::int64_t>();
    } else if (value.is_string()) {
        // Strings follow the digits-only rule, so "-1" is reported as not exact, while the number
        // -1 reaches the range check below and is reported as out of range.
        result =
            CatalogAdministrationCodec::integer(value, QStringLiteral("Montant ou révision non exact."), outOfRange);
    } else {
        // Floating-point numbers end here even when whole: 12.0 is refused, 12 is accepted.
        fail(QStringLiteral("Montant ou révision non exact."));
    }
    // The lower bound is 1 for revisions and 0 for amounts, so a price of zero is valid but a
    // revision of zero is not.
    if (result < (positive ? 1 : 0) || result > kMaxExactInteger) {
        fail(outOfRange);
    }
    return result;
}

QString ShopProductLinkCodec::currency(const Json &value) {
    if (value.is_string()) {
        const QString code = jsonToQString(value);
        // The code must already be in normalized form: one that normalize() would alter is
        // refused, not corrected.
        if (OrvaneCurrencies::normalize(std::optional<QString>(code)) == code) {
            return code;
        }
    }
    fail(QStringLiteral("Devise de correspondance invalide."));
}

ShopProductLink ShopProductLinkCodec::row(const Json &value) {
    // The \A and \z anchors cover the whole text; a $ in place of \z would also let a trailing
    // newline through.
    static const QRegularExpression keyPattern(QStringLiteral("\\A[a-f0-9]{64}\\z"));
    const Json &r = object(value);
    ShopProductLink::Fields fields;
    fields.key = text(field(r, "key"), 64);
    fields.source = text(field(r, "source"));
    fields.mappingStatus = text(field(r, "mapping_status"));
    static const QStringList statuses{QStringLiteral("linked"), QStringLiteral("unlinked"), QStringLiteral("inactive"),
                                      QStringLiteral("catalog_unavailable"), QStringLiteral("source_changed")};
    if (!keyPattern.match(fields.key).hasMatch() ||
        (fields.source != QLatin1String("youcan") && fields.source != QLatin1String("vantro")) ||
        !statuses.contains(fields.mappingStatus)) {
        fail(QStringLiteral("Identité de correspondance invalide."));
    }

    fields.catalogItemId = optionalUuid(field(r, "catalog_item_id"));
    const bool linked = fields.mappingStatus == QLatin1String("linked");
    // An article id must be present exactly when the status is "linked". "inactive" with an id
    // fails, and so does "linked" without one.
    if (fields.catalogItemId.has_value() != linked) {
        fail(QStringLiteral("État de correspondance incohérent."));
    }

    fields.sourceStoreId = uuid(field(r, "source_store_id"));
    fields.storeName = text(field(r, "store_name"));
    fields.name = text(field(r, "name"));
    fields.externalProductId = text(field(r, "external_product_id"));
    // A product without variants can send an empty text here, but the key itself must be there.
    fields.externalVariantId = textOrEmpty(field(r, "external_variant_id"));
    fields.currencyCode = currency(field(r, "currency_code"));
    if (const Json &sku = field(r, "sku"); !sku.is_null()) {
        fields.sku = textOrEmpty(sku, 128);
    }
    // Null leaves the revision unset, so a product with no link revision stays distinct from one
    // at revision 1.
    if (const Json &revision = field(r, "link_revision"); !revision.is_null()) {
        fields.linkRevision = integer(revision, true);
    }
    // Not tied to the status: a row that is not linked may still carry a selected article.
    fields.selectedCatalogItemId = optionalUuid(field(r, "selected_catalog_item_id"));

    // For other statuses these fields are not read at all, so whatever the row holds there is
    // ignored.
    if (linked) {
        fields.catalogName = text(field(r, "catalog_name"));
        fields.catalogSku = text(field(r, "catalog_sku"));
        fields.catalogUnitPriceMinor = integer(field(r, "catalog_unit_price_minor"));
        const Json &catalogCurrency = field(r, "catalog_currency_code");
        // A null catalog currency takes the product's own: a null beside a product in EUR gives
        // EUR.
        fields.catalogCurrencyCode = catalogCurrency.is_null() ? fields.currencyCode : currency(catalogCurrency);
    }
    return ShopProductLink(std::move(fields));
}

} // namespace ledgra
