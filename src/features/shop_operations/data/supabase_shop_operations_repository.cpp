/*
 * Sends shop operations to the backend and reads the replies strictly, so that a reply that cannot
 * be tied to its request ends in an exception instead of a result. Requests other than version()
 * pass through call(), which adds the workspace id and checks the reply's envelope; the calling
 * method then checks the fields of its own function. version() goes to the transport directly and
 * leaves the same envelope check to readVersion(). list() makes two requests in turn, the shops
 * first and then the directory that supplies their identities.
 */
#include "features/shop_operations/data/supabase_shop_operations_repository.h"

#include "core/domain/entity_id.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"
#include "core/persistence/repository_errors.h"
#include "features/catalog/data/shop_store_catalog_repository.h"

#include <QRegularExpression>
#include <QSet>

namespace ledgra {

namespace {

// 2^53 - 1 = 9007199254740991, the end of the range in which a double holds each integer exactly.
// A larger revision could be altered by JSON software that reads numbers as doubles.
constexpr qint64 kMaxRevision = (qint64(1) << 53) - 1;

// Being noreturn, it lets callers dereference a value right after the check that guards it. The
// messages carry accents, hence the UTF-8 decoding.
[[noreturn]] void fail(const char *message) {
    throw FormatException(QString::fromUtf8(message));
}

// The label "shop" is also passed for workspace, brand and request ids, so an error that names a
// shop can be about one of those.
QString shopId(const QString &text) {
    return LedgraRemoteValueCodec::uuid(text, QStringLiteral("shop"));
}

std::string utf8(const QString &text) {
    return text.toStdString();
}

// Looks a key up without throwing: a missing key, or a value that is not an object, reads as null.
// The reference points into the given object or to the static null, so the object must outlive it.
const Json &at(const Json &object, const char *key) {
    static const Json none;
    if (!object.is_object()) {
        return none;
    }
    const auto found = object.find(key);
    return found == object.end() ? none : *found;
}

bool isText(const Json &value, const QString &expected) {
    return value.is_string() && jsonToQString(value) == expected;
}

// Accepts integers from 0 to kMaxRevision and nothing else: -1, 9007199254740992, 3.0 and "3" all
// give no value.
std::optional<qint64> revisionOf(const Json &value) {
    // Tested first because is_number_integer() is also true for unsigned numbers. The comparison
    // is made before the cast, so a number beyond the signed range is refused rather than wrapped
    // to a negative one.
    if (value.is_number_unsigned()) {
        const auto number = value.get<quint64>();
        return number <= quint64(kMaxRevision) ? std::optional<qint64>(qint64(number)) : std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<qint64>();
        return number >= 0 && number <= kMaxRevision ? std::optional<qint64>(number) : std::nullopt;
    }
    return std::nullopt;
}

// Throws RepositoryValidationFailure, not the FormatException of fail(): a reply that is no object
// at all is told apart from one with wrong contents.
Json object(const Json &reply) {
    if (!reply.is_object()) {
        throw RepositoryValidationFailure(QStringLiteral("Réponse distante invalide pour opération stock."));
    }
    return reply;
}

// An absent text becomes an explicit null, which lets setActive() use the same value for the
// request and for comparing the echo.
Json nullableText(const std::optional<QString> &text) {
    return text ? Json(utf8(*text)) : Json(nullptr);
}

} // namespace

// The workspace id is written into the parameters last, so it replaces a p_workspace_id that a
// caller might have put there. An id that does not pass shopId() throws before the transport is
// used.
QCoro::Task<Json> SupabaseShopOperationsRepository::call(QString workspaceId, QString function, Json parameters) {
    Json sent = std::move(parameters);
    sent["p_workspace_id"] = utf8(shopId(workspaceId));
    QCoro::Task<Json> calling = m_transport.rpc(RemoteFunction{QStringLiteral("ledgra"), function}, std::move(sent));
    const Json reply = object(co_await std::move(calling));
    // The echo is compared with the id as the caller gave it, character by character. no_send must
    // be the boolean true; a missing key reads as null and fails here too.
    if (!isText(at(reply, "workspace_id"), workspaceId) || at(reply, "no_send") != Json(true)) {
        fail("Réponse boutiques hors workspace.");
    }
    co_return reply;
}

// Builds the list row by row and throws at the first bad row, so a caller gets all the shops or
// none. The envelope is not looked at here; list() has that done by call().
QList<ShopOperation> SupabaseShopOperationsRepository::readShops(const Json &reply, const QString &workspaceId,
                                                                 const ShopStoreDirectory &directory) {
    const Json &shops = at(reply, "shops");
    if (!shops.is_array()) {
        fail("État de boutique invalide.");
    }
    QList<ShopOperation> result;
    QSet<QString> seen;
    for (const Json &row : shops) {
        if (!row.is_object() || !at(row, "source").is_string() || !at(row, "source_store_id").is_string()) {
            fail("État de boutique invalide.");
        }
        ShopOperation shop;
        shop.workspaceId = workspaceId;
        shop.source = jsonToQString(at(row, "source"));
        shop.sourceStoreId = shopId(jsonToQString(at(row, "source_store_id")));
        const std::optional<qint64> revision = revisionOf(at(row, "revision"));
        // key() joins source and sourceStoreId, so both must be set before this test. A second row
        // with the same pair fails the list, as do flags that are not booleans; the flags are read
        // only after this point.
        if (seen.contains(shop.key()) || !at(row, "is_active").is_boolean() || !at(row, "available").is_boolean() ||
            !revision) {
            fail("État de boutique invalide.");
        }
        seen.insert(shop.key());
        shop.active = at(row, "is_active").get<bool>();
        shop.available = at(row, "available").get<bool>();
        shop.revision = *revision;
        // Missing and null both mean no identity key; another type that is not text is an error.
        const Json &identityKey = at(row, "identity_key");
        if (!identityKey.is_null()) {
            if (!identityKey.is_string()) {
                fail("État de boutique invalide.");
            }
            shop.identityKey = jsonToQString(identityKey);
        }
        if (!at(row, "name").is_string()) {
            fail("État de boutique invalide.");
        }
        shop.name = jsonToQString(at(row, "name"));
        // A shop that the directory does not know is still listed, just without a store identity.
        if (const ShopStoreIdentity *identity = directory.find(shop.key())) {
            shop.storeIdentity = *identity;
        }
        shop.provider(); // an unknown source fails the whole list
        result.append(std::move(shop));
    }
    return result;
}

QString SupabaseShopOperationsRepository::readVersion(const Json &reply, const QString &workspaceId) {
    // \A and \z bind the match to the whole text. With $ instead of \z, a version followed by a
    // line break would pass.
    static const QRegularExpression kVersion(QStringLiteral("\\A[0-9a-f]{32}\\z"));
    const Json checked = object(reply);
    const Json &version = at(checked, "version");
    if (!isText(at(checked, "workspace_id"), workspaceId) || at(checked, "no_send") != Json(true) ||
        !version.is_string() || !kVersion.match(jsonToQString(version)).hasMatch()) {
        fail("Version des boutiques non confirmée.");
    }
    return jsonToQString(version);
}

QCoro::Task<QList<ShopOperation>> SupabaseShopOperationsRepository::list(QString workspaceId) {
    QCoro::Task<Json> calling = call(workspaceId, QStringLiteral("list_shop_operations_v1"), Json::object());
    const Json reply = co_await std::move(calling);
    // Checked before the directory is requested, so a user who may not manage the shops costs no
    // second call.
    if (at(reply, "can_manage") != Json(true)) {
        fail("Gestion réservée au propriétaire autorisé.");
    }
    ShopStoreCatalogRepository catalog(m_transport);
    QCoro::Task<ShopStoreDirectory> reading = catalog.readWorkspace(WorkspaceId(shopId(workspaceId)));
    const ShopStoreDirectory directory = co_await std::move(reading);
    co_return readShops(reply, workspaceId, directory);
}

QCoro::Task<bool> SupabaseShopOperationsRepository::completed(QString workspaceId, QString requestId) {
    Json parameters{{"p_request_id", utf8(shopId(requestId))}};
    QCoro::Task<Json> calling = call(workspaceId, QStringLiteral("shop_operation_receipt_v1"), std::move(parameters));
    const Json reply = co_await std::move(calling);
    // completed must be a boolean, so false means that the backend said so; a missing field throws
    // and is not taken for "not done".
    if (!isText(at(reply, "request_id"), requestId) || !at(reply, "completed").is_boolean()) {
        fail("Reçu non confirmé.");
    }
    co_return at(reply, "completed").get<bool>();
}

// The revision held by the given shop goes out as the expected one. The shop itself is not
// updated: the caller has to reload it to get the new state and revision.
QCoro::Task<void> SupabaseShopOperationsRepository::setActive(ShopOperation operation, bool active,
                                                              QString requestId) {
    Json parameters{{"p_source", utf8(operation.source)},
                    {"p_source_store_id", utf8(shopId(operation.sourceStoreId))},
                    {"p_identity_key", nullableText(operation.identityKey)},
                    {"p_is_active", active},
                    {"p_expected_revision", operation.revision},
                    {"p_request_id", utf8(shopId(requestId))}};
    QCoro::Task<Json> calling =
        call(operation.workspaceId, QStringLiteral("set_shop_operation_v1"), std::move(parameters));
    const Json reply = co_await std::move(calling);
    // A real switch adds one to the revision, a repeat of the present state adds none: from
    // revision 7 and inactive, activating must answer 8 and deactivating 7.
    const qint64 expected = operation.revision + (active != operation.active ? 1 : 0);
    const std::optional<qint64> revision = revisionOf(at(reply, "revision"));
    // All parts of the echo must match. An unreadable revision is an empty optional, which equals
    // no number and so fails here as well.
    if (!isText(at(reply, "source"), operation.source) || !isText(at(reply, "source_store_id"), operation.sourceStoreId) ||
        at(reply, "identity_key") != nullableText(operation.identityKey) || at(reply, "is_active") != Json(active) ||
        !isText(at(reply, "request_id"), requestId) || revision != expected) {
        fail("Changement non confirmé. Rechargez les boutiques.");
    }
}

QCoro::Task<QString> SupabaseShopOperationsRepository::version(QString workspaceId) {
    // Sent without call() because this function lives under "public" and call() addresses "ledgra"
    // only; the workspace id is therefore added by hand.
    Json parameters{{"p_workspace_id", utf8(shopId(workspaceId))}, {"p_product", "ledgra"}};
    QCoro::Task<Json> calling = m_transport.rpc(
        RemoteFunction{QStringLiteral("public"), QStringLiteral("shop_operation_version_v1")}, std::move(parameters));
    const Json reply = co_await std::move(calling);
    co_return readVersion(reply, workspaceId);
}

QCoro::Task<void> SupabaseShopOperationsRepository::create(QString brandId, QString code, QString storeId,
                                                           QString name, QString timezone, QString workspaceId) {
    Json parameters{{"p_business_profile_id", utf8(shopId(brandId))},
                    {"p_store_id", utf8(shopId(storeId))},
                    {"p_code", utf8(code)},
                    {"p_name", utf8(name)},
                    {"p_timezone", utf8(timezone)}};
    QCoro::Task<Json> calling = call(workspaceId, QStringLiteral("create_local_shop_v1"), std::move(parameters));
    const Json reply = co_await std::move(calling);
    // created may be true or false, since a shop that already exists is accepted too; only its
    // being a boolean is required. The store id in the echo ties the answer to this request.
    if (!isText(at(reply, "store_id"), storeId) || !isText(at(reply, "source"), QStringLiteral("ledgra")) ||
        !at(reply, "created").is_boolean()) {
        fail("Création de boutique non confirmée.");
    }
}

QCoro::Task<Json> SupabaseShopOperationsRepository::history(ShopOperation operation, Instant from, Instant to,
                                                            std::optional<Json> cursor) {
    // Without a cursor both values are null, which asks for the first page. The temporary Json()
    // is harmless: at() answers a non-object with its static null, so no reference to the
    // temporary remains.
    const Json &after = cursor ? at(*cursor, "occurred_at") : at(Json(), "occurred_at");
    const Json &afterId = cursor ? at(*cursor, "id") : at(Json(), "id");
    Json parameters{{"p_source", utf8(operation.source)},
                    {"p_source_store_id", utf8(shopId(operation.sourceStoreId))},
                    {"p_from", utf8(from.toIso8601())},
                    {"p_to", utf8(to.toIso8601())},
                    {"p_after_occurred_at", after},
                    {"p_after_id", afterId}};
    QCoro::Task<Json> calling =
        call(operation.workspaceId, QStringLiteral("shop_operation_stock_history_v1"), std::move(parameters));
    const Json reply = co_await std::move(calling);
    // Checks only that the page belongs to the shop. history_available false is a valid answer and
    // is returned; the movements are read later by ShopOperationHistoryPage::read().
    if (!isText(at(reply, "source"), operation.source) || !isText(at(reply, "source_store_id"), operation.sourceStoreId) ||
        !at(reply, "history_available").is_boolean()) {
        fail("Historique hors boutique.");
    }
    co_return reply;
}

} // namespace ledgra
