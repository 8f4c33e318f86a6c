/*
 * Lists, saves and assigns article categories through remote functions, and checks each reply
 * against what was asked. Listing and saving share decodeCategory, which refuses a row of another
 * workspace. assignCategory works out beforehand which revision each article should reach and
 * accepts the reply only if it confirms exactly that. Ids are compared in one normalised form
 * throughout, so a difference in letter case is not taken for a different id.
 */
#include "features/catalog/data/supabase_catalog_categories_repository.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"
#include "features/catalog/data/catalog_administration_codec.h"

#include <QHash>
#include <QSet>

namespace ledgra {

namespace {

using Codec = CatalogAdministrationCodec;

const QString kLedgra = QStringLiteral("ledgra");
const QString kLabel = QStringLiteral("category");

[[noreturn]] void fail(const QString &message) {
    throw FormatException(message);
}

qint64 categoryInteger(const Json &value) {
    return Codec::integer(value, QStringLiteral("Entier exact requis."), QStringLiteral("Entier hors précision."));
}

const Json &requiredObject(const Json &value) {
    if (!value.is_object()) {
        fail(QStringLiteral("Objet requis."));
    }
    return value;
}

// The comparisons in assignCategory rely on the returned form being trimmed and in lower case,
// because they set it against ids trimmed and lowered by hand.
QString categoryUuid(const QString &text) {
    return LedgraRemoteValueCodec::uuid(text, kLabel);
}

// The comparable form of a category id held by an article: none stays none.
std::optional<QString> normalisedCategory(const std::optional<QString> &id) {
    if (!id) {
        return std::nullopt;
    }
    // Only the form is changed, nothing is validated: a malformed id held by an article simply
    // differs from the target category and does not stop the assignment.
    return id->trimmed().toLower();
}

} // namespace

// workspaceId must already be in the form given by categoryUuid, as both callers ensure; it is
// compared as it stands.
CatalogCategory SupabaseCatalogCategoriesRepository::decodeCategory(const Json &row, const QString &workspaceId) {
    const Json &r = requiredObject(row);
    const Json &isActive = Codec::field(r, "is_active");
    if (!Codec::isText(Codec::field(r, "workspace_id"), workspaceId) || !isActive.is_boolean()) {
        fail(QStringLiteral("Catégorie hors périmètre."));
    }
    const qint64 revision = categoryInteger(Codec::field(r, "revision"));
    if (revision < 1) {
        fail(QStringLiteral("Révision invalide."));
    }
    const QString id = categoryUuid(Codec::text(Codec::field(r, "id")));
    const QString name =
        LedgraRemoteValueCodec::requiredText(Codec::text(Codec::field(r, "name")), kLabel, kMaxNameLength);
    const qint64 productCount = categoryInteger(Codec::field(r, "product_count"));
    return CatalogCategory(id, name, isActive.get<bool>(), revision, productCount);
}

QCoro::Task<std::vector<CatalogCategory>> SupabaseCatalogCategoriesRepository::listCategories(WorkspaceId workspaceId) {
    const QString workspace = categoryUuid(workspaceId.value());
    Json parameters{{"p_workspace_id", workspace.toStdString()}};
    QCoro::Task<Json> call =
        m_transport.rpc(RemoteFunction{kLedgra, QStringLiteral("list_catalog_categories_v1")}, std::move(parameters));
    const Json reply = co_await std::move(call);

    requiredObject(reply);
    const Json &items = Codec::field(reply, "items");
    if (!Codec::isTrue(Codec::field(reply, "can_manage")) || !items.is_array()) {
        fail(QStringLiteral("Catégories indisponibles."));
    }
    // Exactly kMaxCategories entries pass; one more refuses the register as a whole instead of
    // shortening it.
    if (items.size() > std::size_t(kMaxCategories)) {
        fail(QStringLiteral("Registre trop grand."));
    }
    std::vector<CatalogCategory> categories;
    categories.reserve(items.size());
    QSet<QString> seen;
    for (const Json &item : items) {
        CatalogCategory category = decodeCategory(item, workspace);
        // The ids compared are those normalised by decodeCategory, so two spellings of one UUID
        // count as a duplicate.
        if (seen.contains(category.id())) {
            fail(QStringLiteral("Identité catégorie dupliquée."));
        }
        seen.insert(category.id());
        categories.push_back(std::move(category));
    }
    co_return categories;
}

QCoro::Task<CatalogCategory> SupabaseCatalogCategoriesRepository::saveCategory(std::optional<qint64> expectedRevision,
                                                                               QString categoryId, bool isActive,
                                                                               QString name, WorkspaceId workspaceId) {
    // The name is sent in the form this call returns, not as it was typed.
    const QString trimmedName = LedgraRemoteValueCodec::requiredText(name, kLabel, kMaxNameLength);
    if (expectedRevision && *expectedRevision < 1) {
        fail(QStringLiteral("Révision invalide."));
    }
    const QString workspace = categoryUuid(workspaceId.value());
    const QString category = categoryUuid(categoryId);
    Json parameters{{"p_workspace_id", workspace.toStdString()},
                    {"p_category_id", category.toStdString()},
                    {"p_expected_revision", expectedRevision ? Json(std::to_string(*expectedRevision)) : Json(nullptr)},
                    {"p_name", trimmedName.toStdString()},
                    {"p_is_active", isActive}};
    QCoro::Task<Json> call =
        m_transport.rpc(RemoteFunction{kLedgra, QStringLiteral("save_catalog_category_v1")}, std::move(parameters));
    const Json reply = co_await std::move(call);

    CatalogCategory saved = decodeCategory(reply, workspace);
    // The reply must describe the category that was sent. The write may already have happened, so
    // after this refusal the stored state is unknown to the caller.
    if (saved.id() != category) {
        fail(QStringLiteral("Identité catégorie invalide."));
    }
    co_return saved;
}

QCoro::Task<void> SupabaseCatalogCategoriesRepository::assignCategory(BusinessProfileId businessProfileId,
                                                                      std::optional<QString> categoryId,
                                                                      std::vector<CatalogRecord> records,
                                                                      WorkspaceId workspaceId) {
    const QString workspace = categoryUuid(workspaceId.value());
    const QString brand = categoryUuid(businessProfileId.value());
    // Checked before the loops below, so an empty selection never turns into a remote call.
    if (records.empty() || records.size() > std::size_t(kMaxAssignedRecords)) {
        fail(QStringLiteral("Sélection invalide."));
    }
    QSet<QString> distinct;
    for (const CatalogRecord &record : records) {
        distinct.insert(record.item().id().value().trimmed().toLower());
    }
    // A repeated article makes the set smaller than the list: ids A1, a1 and b2 give 2 distinct
    // values for 3 records, and the selection is refused. The check on the reply further down
    // depends on this uniqueness.
    if (distinct.size() != qsizetype(records.size())) {
        fail(QStringLiteral("Sélection invalide."));
    }
    for (const CatalogRecord &record : records) {
        if (record.item().workspaceId().value().trimmed().toLower() != workspace ||
            record.item().businessProfileId().value().trimmed().toLower() != brand || record.revision() < 1) {
            fail(QStringLiteral("Produit hors périmètre."));
        }
    }
    // None is a valid target and is sent as null, leaving the articles without a category.
    std::optional<QString> category;
    if (categoryId) {
        category = categoryUuid(*categoryId);
    }

    // What each article's revision must become: raised only where the category changes.
    QHash<QString, qint64> expected;
    Json items = Json::array();
    for (const CatalogRecord &record : records) {
        const QString id = record.item().id().value().trimmed().toLower();
        // With target X, an article at revision 4 already in X is expected to stay at 4, while one
        // at revision 4 in another category, or in none, is expected at 5.
        const bool changes = normalisedCategory(record.item().categoryId()) != category;
        expected.insert(id, record.revision() + (changes ? 1 : 0));
        // The id is sent as the record spells it, while expected is keyed by the lowered form; the
        // ids in the reply are normalised before the lookup.
        items.push_back(Json{{"item_id", record.item().id().value().toStdString()},
                             {"expected_revision", std::to_string(record.revision())}});
    }
    // Used both for the request and for the comparison with the reply, so a null target is
    // confirmed only by null.
    const Json categoryJson = category ? Json(category->toStdString()) : Json(nullptr);
    Json parameters{{"p_workspace_id", workspace.toStdString()},
                    {"p_business_profile_id", brand.toStdString()},
                    {"p_category_id", categoryJson},
                    {"p_items", std::move(items)}};
    QCoro::Task<Json> call =
        m_transport.rpc(RemoteFunction{kLedgra, QStringLiteral("assign_catalog_category_v1")}, std::move(parameters));
    const Json reply = co_await std::move(call);

    requiredObject(reply);
    const Json &answered = Codec::field(reply, "items");
    if (!answered.is_array()) {
        fail(QStringLiteral("Affectation non confirmée."));
    }
    // The equal count completes the proof made in the loop: as many answers as records, each one
    // expected and none repeated, means that no article was left out.
    if (answered.size() != records.size()) {
        fail(QStringLiteral("Affectation incomplète."));
    }
    const auto outOfScope = [] { fail(QStringLiteral("Affectation hors périmètre.")); };
    QSet<QString> confirmed;
    for (const Json &element : answered) {
        requiredObject(element);
        const Json &idValue = Codec::field(element, "id");
        if (!idValue.is_string()) {
            outOfScope();
        }
        QString id;
        // A malformed id is reported with the same message as an unknown one, instead of the
        // codec's own.
        try {
            id = LedgraRemoteValueCodec::uuid(jsonToQString(idValue), kLabel);
        } catch (const FormatException &) {
            outOfScope();
        }
        // Membership is tested first because QHash::value returns 0 for an unknown key, which
        // would blur the revision check below.
        if (!expected.contains(id) || confirmed.contains(id) ||
            !Codec::isText(Codec::field(element, "workspace_id"), workspace) ||
            !Codec::isText(Codec::field(element, "business_profile_id"), brand) ||
            Codec::field(element, "category_id") != categoryJson) {
            outOfScope();
        }
        confirmed.insert(id);
        // A revision other than the expected one, such as 6 where 5 was due, shows that the
        // article did not go through just this change.
        if (categoryInteger(Codec::field(element, "revision")) != expected.value(id)) {
            outOfScope();
        }
    }
}

} // namespace ledgra
