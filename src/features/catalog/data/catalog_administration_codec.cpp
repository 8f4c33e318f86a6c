/*
 * Turns catalog rows received as JSON into typed records and checks pages of them. decode()
 * confirms the row's scope first, then reads each value through the small field readers, which
 * treat a missing key as null and leave it to the caller whether null is acceptable. keysetPage()
 * works on records already decoded: it verifies their order, cuts the surplus row and derives the
 * next cursor. No state is shared between calls apart from one constant null value.
 */
#include "features/catalog/data/catalog_administration_codec.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "core/domain/money.h"
#include "core/persistence/ledgra_remote_value_codec.h"

namespace ledgra {

namespace {

using Codec = CatalogAdministrationCodec;

[[noreturn]] void fail(const QString &message) {
    throw FormatException(message);
}

[[noreturn]] void typeFailure() {
    // Not a phrase for the user: screens show their general message for it.
    throw TypeException(QStringLiteral("Une erreur inattendue est survenue."));
}

// Null, and so a missing key, gives none. An empty string is not null: it goes through the UUID
// check like other text.
std::optional<QString> optionalUuid(const Json &value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    return Codec::uuid(Codec::text(value));
}

} // namespace

const Json &CatalogAdministrationCodec::object(const Json &value) {
    if (!value.is_object()) {
        fail(QStringLiteral("Objet attendu"));
    }
    return value;
}

QString CatalogAdministrationCodec::uuid(const QString &text) {
    return LedgraRemoteValueCodec::uuid(text, QStringLiteral("catalog"));
}

qint64 CatalogAdministrationCodec::integer(const Json &value) {
    return integer(value, QStringLiteral("Entier exact attendu"), QStringLiteral("Entier trop grand"));
}

// Amounts and revisions travel as strings here, so a JSON number is refused too. Signs, spaces and
// decimal points fail as non-digits, which means the result is never negative; leading zeros pass,
// so "007" gives 7.
qint64 CatalogAdministrationCodec::integer(const Json &value, const QString &notExactMessage,
                                           const QString &tooLargeMessage) {
    if (!value.is_string()) {
        fail(notExactMessage);
    }
    const std::string &digits = value.get_ref<const std::string &>();
    if (digits.empty()) {
        fail(notExactMessage);
    }
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            fail(notExactMessage);
        }
    }
    // Digit by digit against the bound, so that no text overflows on the way.
    qint64 result = 0;
    // Testing after each digit keeps the product far below the qint64 limit. For
    // "9007199254740992" the first fifteen digits give 900719925474099, and the last makes
    // 9007199254740992, one above the bound, so it is refused.
    for (const char c : digits) {
        result = result * 10 + (c - '0');
        if (result > kMaxExactInteger) {
            fail(tooLargeMessage);
        }
    }
    return result;
}

RepositoryPage<CatalogRecord> CatalogAdministrationCodec::keysetPage(std::vector<CatalogRecord> records,
                                                                     const std::optional<QString> &after, int pageSize,
                                                                     const QString &orderMessage) {
    // Starting from the cursor makes the first row obey the same rule as the others. The
    // comparison is strict, so a repeated id fails as well: after "b", the ids "c", "c" stop at
    // the second one. The surplus row is checked too, as the cut comes later.
    std::optional<QString> previous = after;
    for (const CatalogRecord &record : records) {
        const QString &id = record.item().id().value();
        if (previous && !(*previous < id)) {
            fail(orderMessage);
        }
        previous = id;
    }
    // With a page size of 50 and 51 rows, the row at index 50 is erased and the id of the fiftieth
    // becomes the cursor; with exactly 50 there is no cursor. The page size must be at least 1,
    // since back() needs a row that was kept.
    const bool hasMore = records.size() > std::size_t(pageSize);
    std::optional<QString> nextCursor;
    if (hasMore) {
        records.erase(records.begin() + pageSize, records.end());
        nextCursor = records.back().item().id().value();
    }
    return RepositoryPage<CatalogRecord>(std::move(records), hasMore, std::move(nextCursor));
}

// The result refers either into the given object or to the static null, so the object must outlive
// it. A value that is not an object also reads as null, which lets callers fetch fields before
// they check the shape.
const Json &CatalogAdministrationCodec::field(const Json &object, std::string_view key) {
    static const Json missing;
    if (!object.is_object()) {
        return missing;
    }
    const auto found = object.find(std::string(key));
    return found == object.end() ? missing : *found;
}

// Null is refused like other non-strings, so a required text that is missing ends in a
// TypeException, not a FormatException.
QString CatalogAdministrationCodec::text(const Json &value) {
    if (!value.is_string()) {
        typeFailure();
    }
    return jsonToQString(value);
}

std::optional<QString> CatalogAdministrationCodec::optionalText(const Json &value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    return text(value);
}

std::optional<bool> CatalogAdministrationCodec::optionalBoolean(const Json &value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_boolean()) {
        typeFailure();
    }
    return value.get<bool>();
}

CatalogRecord CatalogAdministrationCodec::decode(const Json &row, const WorkspaceId &workspaceId,
                                                 const BusinessProfileId &businessProfileId, bool canViewCosts) {
    const Json &r = object(row);
    // The scope comes first: nothing of another brand's row is read.
    if (!Codec::isText(field(r, "workspace_id"), workspaceId.value()) ||
        !Codec::isText(field(r, "business_profile_id"), businessProfileId.value())) {
        fail(QStringLiteral("Catalogue hors périmètre"));
    }

    // An absent kind goes on as a null string instead of through text(), which would raise a
    // TypeException for it.
    const Json &kindValue = field(r, "kind");
    const std::optional<CatalogItemKind> kind =
        catalogItemKindFromWireName(kindValue.is_null() ? QString() : text(kindValue));
    const Json &trackStock = field(r, "track_stock");
    const Json &isActive = field(r, "is_active");
    if (!kind || !trackStock.is_boolean() || !isActive.is_boolean()) {
        fail(QStringLiteral("Article invalide"));
    }

    // The currency is settled before the prices because both amounts are built with it.
    const Currency currency = currencyForCode(text(field(r, "currency_code")));
    const qint64 revision = integer(field(r, "revision"));
    // integer() accepts zero, but revisions count from 1.
    if (revision < 1) {
        fail(QStringLiteral("Révision invalide"));
    }
    CatalogItemId id(uuid(text(field(r, "id"))));
    const QString name = text(field(r, "name"));
    Money salePrice(integer(field(r, "sale_price_minor")), currency);

    std::optional<Money> purchasePrice;
    // Without the right to see costs the price is not even parsed, so a malformed one cannot
    // reject the row.
    if (const Json &purchase = field(r, "purchase_price_minor"); canViewCosts && !purchase.is_null()) {
        purchasePrice = Money(integer(purchase), currency);
    }
    std::optional<QString> sku = optionalText(field(r, "sku"));
    std::optional<QString> sourceUrl;
    // Two conditions must hold: the caller's right and the row's own flag. A null flag counts as
    // false; a flag of another type is a TypeException, though only when the caller may see costs.
    if (canViewCosts && optionalBoolean(field(r, "can_view_supplier")).value_or(false)) {
        sourceUrl = optionalText(field(r, "source_url"));
    }
    std::optional<QString> category = optionalText(field(r, "category"));
    std::optional<QString> categoryId = optionalUuid(field(r, "category_id"));

    CatalogItem item(std::move(id), workspaceId, businessProfileId, name, *kind, std::move(salePrice),
                     std::move(purchasePrice), trackStock.get<bool>(), isActive.get<bool>(), std::move(sku),
                     std::move(sourceUrl), std::move(category), std::move(categoryId));

    std::optional<QString> physicalArticleId = optionalUuid(field(r, "physical_article_id"));
    std::optional<QString> physicalArticleName = optionalText(field(r, "physical_article_name"));
    std::optional<QString> physicalProductCode = optionalText(field(r, "physical_product_code"));
    return CatalogRecord(std::move(item), revision, std::move(physicalArticleId), std::move(physicalArticleName),
                         std::move(physicalProductCode));
}

} // namespace ledgra
