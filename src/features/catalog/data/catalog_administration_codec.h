#pragma once

#include "core/domain/entity_id.h"
#include "core/json/canonical_json.h"
#include "core/persistence/repository_page.h"
#include "features/catalog/application/catalog_administration_repository.h"

#include <QString>

#include <optional>
#include <string_view>

namespace ledgra {

// The strict reader of catalog rows. Pure functions of their input: format
// failures are FormatException with a short French phrase, a value of the
// wrong JSON type is a TypeException, an article's own checks ArgumentException.
class CatalogAdministrationCodec {
public:
    CatalogAdministrationCodec() = delete;

    // The value itself when it is a JSON object, else "Objet attendu".
    static const Json &object(const Json &value);
    // Trimmed and lower-cased 8-4-4-4-12 text, else "UUID invalide pour catalog".
    static QString uuid(const QString &text);
    // A JSON string of ASCII digits up to 2^53−1: "Entier exact attendu" for
    // anything else, "Entier trop grand" beyond the bound.
    static qint64 integer(const Json &value);
    // The same rule with another pair of messages.
    static qint64 integer(const Json &value, const QString &notExactMessage, const QString &tooLargeMessage);

    // One catalog row of the requested workspace and brand. Purchase price and
    // supplier link are read only with `canViewCosts`; otherwise they are dropped.
    static CatalogRecord decode(const Json &row, const WorkspaceId &workspaceId,
                                const BusinessProfileId &businessProfileId, bool canViewCosts);

    // A page of at most `pageSize` decoded rows out of at most one more: the
    // ids must rise strictly above `after` (else `orderMessage`); the extra
    // row only says that more follow, with the last kept id as cursor.
    static RepositoryPage<CatalogRecord> keysetPage(std::vector<CatalogRecord> records,
                                                    const std::optional<QString> &after, int pageSize,
                                                    const QString &orderMessage);

    // Field readers shared by the catalog's decoders. A missing key reads as
    // null; a value of another JSON type is a TypeException.
    static const Json &field(const Json &object, std::string_view key);
    static QString text(const Json &value);
    static std::optional<QString> optionalText(const Json &value); // null gives none; kept as sent
    static std::optional<bool> optionalBoolean(const Json &value);
    // Whether the value is the JSON truth value true (anything else is not).
    static bool isTrue(const Json &value) { return value.is_boolean() && value.get<bool>(); }
    // Whether the value is a JSON text equal to `expected` (an echo check).
    static bool isText(const Json &value, const QString &expected) {
        return value.is_string() && jsonToQString(value) == expected;
    }
};

} // namespace ledgra
