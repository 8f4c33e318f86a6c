// The tracking settings of a workspace: its advertising pixel (read, saved
// with its revision), the one-time hand-off of the conversion key through the
// edge function "ledgra-meta-connection", and the link between the shop
// product's orders and the workspace's invoices. Only the owner changes them.
// The key itself is never kept, echoed or printed: the pixel row only records
// that one was received.
#include "handlers/sample_areas.h"

#include "sample_registry.h"
#include "sample_state.h"

#include <QRegularExpression>
#include <QSet>

namespace ledgra::sample {

using namespace Qt::Literals::StringLiterals;

namespace {

// Same schema and table names as registerTrackingArea declares below. The handlers find their rows
// through these strings, so a rename has to be made in both places.
const QString kPixels = u"public.ledgra_pixel_settings"_s;
const QString kVantro = u"public.ledgra_vantro_settings"_s;
// Counted in UTF-16 units, as QString::size() does, and on the untrimmed text: 4096 passes, 4097
// is refused.
constexpr qsizetype kMaximumKeyLength = 4096;

// toStdString() yields UTF-8, the encoding the Json type expects for its strings.
Json text(const QString &value) { return Json(value.toStdString()); }

// Accepts 5 to 25 ASCII digits and nothing else: "12345" passes, "1234" and "12345 " do not. \z,
// unlike $, also refuses a trailing newline. An empty text fails, so an optional id must be tested
// for emptiness before it gets here.
bool isPixelId(const QString &value) {
    static const QRegularExpression pattern(u"\\A[0-9]{5,25}\\z"_s);
    return pattern.match(value).hasMatch();
}

// Returns a pointer to the stored row itself, so writing through it changes the state; null means
// the workspace has no row in that relation. The first match wins, which relies on one row per
// workspace. The callers use the pointer before anything is appended to the relation.
Json *rowOf(SampleCall &call, const QString &relation, const QString &workspaceId) {
    for (Json &row : call.state.rows(relation)) {
        if (valueText(row.value("workspace_id", Json())) == workspaceId) {
            return &row;
        }
    }
    return nullptr;
}

// A membership without a role falls back to null and does not count as owner.
bool isOwner(SampleCall &call, const QString &workspaceId) {
    return valueText(call.membership(workspaceId).value("role", Json())) == u"owner";
}

// The stored pixel of a workspace, or the one of a workspace that has none yet.
Json pixelRow(SampleCall &call, const QString &workspaceId) {
    // The row is returned as a copy. Callers can edit it freely, and nothing reaches the state
    // until they write it back.
    if (const Json *row = rowOf(call, kPixels, workspaceId)) {
        return *row;
    }
    // Revision 0 is what a first save must send as its expected revision; that save then stores
    // revision 1. Nothing is appended here, so reading alone creates no row.
    return Json{{"workspace_id", text(workspaceId)}, {"dataset_id", nullptr}, {"business_id", nullptr},
                {"ad_account_ids", Json::array()}, {"enabled", false}, {"revision", 0},
                {"connection_state", "not_configured"}, {"capi_key_received", false}};
}

// What the program reads: readiness follows from what is stored.
Json pixelReply(SampleCall &call, const Json &row) {
    const QString workspaceId = valueText(row.at("workspace_id"));
    // A pixel that is enabled but has a null dataset_id is not ready for the cart. Sales need the
    // verified connection as well: enabled with a dataset but "not_configured" gives cart_ready
    // true and sales_ready false.
    const bool cartReady = row.at("enabled") == Json(true) && row.at("dataset_id").is_string();
    const bool verified = row.at("connection_state") == Json("verified");
    const Json &accounts = row.at("ad_account_ids");
    // ad_account_id repeats the first entry of ad_account_ids, or is null for an empty list, so
    // the order in which the accounts were saved matters. capi_key_received stays in the row and
    // is left out of the reply.
    return Json{{"workspace_id", text(workspaceId)},
                {"can_manage", isOwner(call, workspaceId)},
                {"enabled", row.at("enabled")},
                {"cart_ready", cartReady},
                {"sales_ready", cartReady && verified},
                {"revision", row.at("revision")},
                {"connection_state", row.at("connection_state")},
                {"dataset_id", row.at("dataset_id")},
                {"business_id", row.at("business_id")},
                {"ad_account_id", accounts.empty() ? Json() : accounts.front()},
                {"ad_account_ids", accounts}};
}

void requireOwner(SampleCall &call, const QString &workspaceId) {
    if (!isOwner(call, workspaceId)) {
        throw SampleError::permissionDenied(u"ledgra_pixel_owner_required"_s);
    }
}

// Optimistic locking: the caller sends back the revision it last read. If two readers hold
// revision 3, the first save moves the row to 4 and the second, still sending 3, gets a 409
// instead of overwriting it. 40001 is the SQLSTATE for a serialization failure.
void requireRevision(const Json &row, qint64 expected, const QString &token) {
    if (row.at("revision").get<qint64>() != expected) {
        throw SampleError::rest(409, u"40001"_s, token);
    }
}

// Membership is asked for before the row is read; its result is dropped here, and pixelReply asks
// again to fill can_manage.
Json readPixel(SampleCall &call, const Json &arguments) {
    const QString workspaceId = uuidArgument(arguments, "p_workspace_id");
    call.membership(workspaceId);
    return pixelReply(call, pixelRow(call, workspaceId));
}

// Every check runs before the first write, so a refused save leaves the stored row and its
// revision as they were. Ownership comes first, ahead of the other arguments.
Json savePixel(SampleCall &call, const Json &arguments) {
    const QString workspaceId = uuidArgument(arguments, "p_workspace_id");
    requireOwner(call, workspaceId);
    const QString dataset = textArgument(arguments, "p_dataset_id");
    const QString business = textArgument(arguments, "p_business_id");
    const Json accounts = arguments.value("p_ad_account_ids", Json());
    // This comparison alone would turn a missing or non-boolean value into false; the test below
    // refuses such a value before the result is used.
    const bool enabled = arguments.value("p_enabled", Json()) == Json(true);
    if (!arguments.value("p_enabled", Json()).is_boolean()) {
        throw SampleError::invalidParameter(u"invalid p_enabled"_s);
    }
    // The dataset is mandatory, while an empty business id is allowed and stored as null below. A
    // missing account list is null, not an array, and is refused; an empty array passes, as do up
    // to 20 accounts.
    if (!isPixelId(dataset) || (!business.isEmpty() && !isPixelId(business)) || !accounts.is_array() ||
        accounts.size() > 20) {
        throw SampleError::invalidParameter(u"ledgra_pixel_invalid"_s);
    }
    QSet<QString> seen;
    for (const Json &account : accounts) {
        // An entry that is not a string becomes an empty id, which isPixelId refuses. A number
        // such as 12345 therefore fails even though its digits would fit.
        const QString id = account.is_string() ? valueText(account) : QString();
        if (!isPixelId(id) || seen.contains(id)) {
            throw SampleError::invalidParameter(u"ledgra_pixel_invalid_ad_accounts"_s);
        }
        seen.insert(id);
    }
    // For a workspace without a stored pixel this is the default row, so the same revision check
    // covers the first save and later ones.
    Json row = pixelRow(call, workspaceId);
    requireRevision(row, integerArgument(arguments, "p_expected_revision", 0, 1'000'000'000),
                    u"ledgra_pixel_revision_conflict"_s);
    row["dataset_id"] = text(dataset);
    row["business_id"] = business.isEmpty() ? Json() : text(business);
    row["ad_account_ids"] = accounts;
    row["enabled"] = enabled;
    row["revision"] = row.at("revision").get<qint64>() + 1;
    // The edits above were made on a copy, so the stored row is looked up again: replaced if it
    // exists, appended on the first save.
    if (Json *stored = rowOf(call, kPixels, workspaceId)) {
        *stored = row;
    } else {
        call.state.rows(kPixels).append(row);
    }
    call.console(u"pixel du workspace %1 enregistré (révision %2)"_s.arg(workspaceId).arg(row.at("revision").get<qint64>()));
    return pixelReply(call, row);
}

// The edge function: exactly the three keys, from the owner, on the current
// revision of a pixel ready for cart events. The key is checked for shape and
// dropped; only the fact that one came is kept.
loopback::HttpResponse connectPixel(SampleCall &call) {
    if (call.request.method != "POST") {
        throw SampleError::gateway(405, u"Method not allowed"_s);
    }
    const Json body = bodyObject(call.request);
    QStringList keys;
    for (auto it = body.begin(); it != body.end(); ++it) {
        keys << QString::fromStdString(it.key());
    }
    // Sorting makes the order of the keys in the body irrelevant, but the list below must then
    // stay in alphabetical order. Since a missing or extra key is refused here, the at() calls
    // further down find their keys.
    keys.sort();
    if (keys != QStringList{u"access_token"_s, u"expected_revision"_s, u"workspace_id"_s}) {
        throw SampleError(400, Json{{"code", "invalid_body"}, {"message", "workspace_id, expected_revision and access_token expected"}});
    }
    const QString workspaceId = uuidArgument(body, "workspace_id");
    const Json &token = body.at("access_token");
    // The string test must come first, and a key made only of blanks counts as empty.
    if (!token.is_string() || valueText(token).trimmed().isEmpty() || valueText(token).size() > kMaximumKeyLength) {
        throw SampleError(400, Json{{"code", "invalid_access_token"}, {"message", "access_token must be a text"}});
    }
    if (!isOwner(call, workspaceId)) {
        throw SampleError(403, Json{{"code", "owner_required"}, {"message", "Only the workspace owner connects CAPI"}});
    }
    Json row = pixelRow(call, workspaceId);
    const Json &expected = body.at("expected_revision");
    // The type is tested before get(), which would throw on a text. Even 3.0 is refused for
    // revision 3, because it is a floating-point number.
    if (!expected.is_number_integer() || expected.get<qint64>() != row.at("revision").get<qint64>()) {
        throw SampleError(409, Json{{"code", "stale_revision"}, {"message", "The pixel changed; reload it"}});
    }
    // Same condition as cart_ready in pixelReply. A workspace that has never saved a pixel stops
    // here, since its default row is disabled.
    if (!(row.at("enabled") == Json(true) && row.at("dataset_id").is_string())) {
        throw SampleError(409, Json{{"code", "pixel_not_ready"}, {"message", "Save an enabled pixel first"}});
    }
    // This state is what turns sales_ready on in pixelReply.
    row["connection_state"] = "verified";
    row["capi_key_received"] = true;
    // Connecting consumes a revision just as saving does. After a first save (0 to 1) and a
    // connection (1 to 2), the next save must send 2, which the reply carries.
    row["revision"] = row.at("revision").get<qint64>() + 1;
    if (Json *stored = rowOf(call, kPixels, workspaceId)) {
        *stored = row;
    } else {
        call.state.rows(kPixels).append(row);
    }
    call.console(u"clé CAPI reçue pour le workspace %1 (non conservée)"_s.arg(workspaceId));
    return jsonReply(200, pixelReply(call, row));
}

// The legal shops of the workspace with their brand's legal name and currency.
Json vantroStores(SampleCall &call, const QString &workspaceId) {
    Json stores = Json::array();
    for (const Json &store : call.state.rows(u"ledgra.stores"_s)) {
        // Only an is_active that is exactly true counts; a missing or null value leaves the shop
        // out.
        if (valueText(store.value("workspace_id", Json())) != workspaceId || store.value("is_active", Json()) != Json(true)) {
            continue;
        }
        // Stays an empty object when no profile matches, so the shop is still listed, with an
        // empty legal name and XAF. These defaults stand in for a missing key only: a null stored
        // in the profile is passed on as null.
        Json brand = Json::object();
        for (const Json &profile : call.state.rows(u"ledgra.business_profiles"_s)) {
            if (profile.value("id", Json()) == store.value("business_profile_id", Json())) {
                brand = profile;
            }
        }
        stores.push_back({{"id", store.at("id")},
                          {"name", store.at("name")},
                          {"legal_name", brand.value("legal_name", Json(""))},
                          {"currency", brand.value("default_currency_code", Json("XAF"))}});
    }
    return stores;
}

// Lists the active members who have a display name. The name is looked up in the profiles through
// user_id, but the id handed out is that of the membership, which is what saveVantro expects back.
Json vantroAuthors(SampleCall &call, const QString &workspaceId) {
    Json authors = Json::array();
    for (const Json &member : call.state.rows(QString::fromLatin1(kMembersRelation))) {
        if (valueText(member.value("workspace_id", Json())) != workspaceId || member.value("is_active", Json()) != Json(true)) {
            continue;
        }
        QString name;
        for (const Json &profile : call.state.rows(u"public.profiles"_s)) {
            if (profile.value("id", Json()) == member.value("user_id", Json())) {
                name = valueText(profile.value("display_name", Json()));
            }
        }
        // A member with no profile or an empty name is left out, and so cannot be chosen as author
        // in saveVantro either.
        if (!name.isEmpty()) {
            authors.push_back({{"membership_id", member.at("id")}, {"display_name", text(name)}});
        }
    }
    return authors;
}

// Shared by the read and the save, so both answer with the same shape. configuration stays null
// until a first save, and a client then starts from expected revision 0.
Json vantroReply(SampleCall &call, const QString &workspaceId) {
    Json reply{{"workspace_id", text(workspaceId)},
               {"can_manage", isOwner(call, workspaceId)},
               {"stores", vantroStores(call, workspaceId)},
               {"authors", vantroAuthors(call, workspaceId)},
               {"configuration", nullptr}};
    if (const Json *row = rowOf(call, kVantro, workspaceId)) {
        reply["configuration"] = {{"store_id", row->at("store_id")},
                                  {"author_membership_id", row->at("author_membership_id")},
                                  {"enabled", row->at("enabled")},
                                  {"revision", row->at("revision")}};
    }
    return reply;
}

Json readVantro(SampleCall &call, const Json &arguments) {
    const QString workspaceId = uuidArgument(arguments, "p_workspace_id");
    call.membership(workspaceId);
    return vantroReply(call, workspaceId);
}

bool listHolds(const Json &list, const char *key, const QString &value) {
    for (const Json &entry : list) {
        if (valueText(entry.value(key, Json())) == value) {
            return true;
        }
    }
    return false;
}

// Follows the same pattern as savePixel, with its own relation and error tokens: owner, arguments,
// scope, revision, then the write.
Json saveVantro(SampleCall &call, const Json &arguments) {
    const QString workspaceId = uuidArgument(arguments, "p_workspace_id");
    if (!isOwner(call, workspaceId)) {
        throw SampleError::permissionDenied(u"ledgra_vantro_owner_required"_s);
    }
    const QString storeId = uuidArgument(arguments, "p_store_id");
    const QString authorId = uuidArgument(arguments, "p_author_membership_id");
    if (!arguments.value("p_enabled", Json()).is_boolean()) {
        throw SampleError::invalidParameter(u"invalid p_enabled"_s);
    }
    // The ids are checked against the very lists that vantroReply offers. A shop of another
    // workspace, an inactive shop or a member without a name is refused, even though its id is
    // well formed.
    if (!listHolds(vantroStores(call, workspaceId), "id", storeId) ||
        !listHolds(vantroAuthors(call, workspaceId), "membership_id", authorId)) {
        throw SampleError::invalidParameter(u"ledgra_vantro_scope_invalid"_s);
    }
    const qint64 expected = integerArgument(arguments, "p_expected_revision", 0, 1'000'000'000);
    Json *stored = rowOf(call, kVantro, workspaceId);
    // No stored row counts as revision 0, so the first save sends 0 and stores 1.
    const qint64 current = stored ? stored->at("revision").get<qint64>() : 0;
    if (expected != current) {
        throw SampleError::rest(409, u"40001"_s, u"ledgra_vantro_revision_conflict"_s);
    }
    // The row is built afresh and replaces the old one whole. A column added to this table must be
    // set here too, or each save would drop it.
    const Json row{{"workspace_id", text(workspaceId)}, {"store_id", text(storeId)},
                   {"author_membership_id", text(authorId)}, {"enabled", arguments.at("p_enabled")},
                   {"revision", current + 1}};
    if (stored) {
        *stored = row;
    } else {
        call.state.rows(kVantro).append(row);
    }
    call.console(u"raccordement Vantro du workspace %1 enregistré"_s.arg(workspaceId));
    // The answer is read back from the state, so it shows the revision just stored.
    return vantroReply(call, workspaceId);
}

} // namespace

// Ties the handlers above to the names clients call. The columns match the keys the handlers
// write, and the parameter lists match the arguments they read, so a new field or argument needs a
// change on both sides.
void registerTrackingArea(SampleRegistry &registry) {
    // Read and written through the functions only.
    SampleTable pixels{u"public"_s,
                       u"ledgra_pixel_settings"_s,
                       {u"workspace_id"_s, u"dataset_id"_s, u"business_id"_s, u"ad_account_ids"_s, u"enabled"_s,
                        u"revision"_s, u"connection_state"_s, u"capi_key_received"_s}};
    pixels.primaryKey = u"workspace_id"_s;
    registry.addTable(pixels);
    SampleTable vantro{u"public"_s,
                       u"ledgra_vantro_settings"_s,
                       {u"workspace_id"_s, u"store_id"_s, u"author_membership_id"_s, u"enabled"_s, u"revision"_s}};
    vantro.primaryKey = u"workspace_id"_s;
    registry.addTable(vantro);

    const QStringList workspace{u"p_workspace_id"_s};
    registry.addRpc({u"public"_s, u"ledgra_pixel_read_v1"_s, workspace, readPixel, {}});
    registry.addRpc({u"public"_s, u"ledgra_pixel_save_v2"_s,
                     workspace + QStringList{u"p_dataset_id"_s, u"p_ad_account_ids"_s, u"p_business_id"_s,
                                             u"p_enabled"_s, u"p_expected_revision"_s},
                     savePixel, {}});
    // Access here asks only for a signed-in caller; the owner check is made by connectPixel
    // itself.
    registry.addFunction(u"ledgra-meta-connection"_s, SampleAccess::signedIn, connectPixel);
    registry.addRpc({u"public"_s, u"ledgra_vantro_settings_read_v1"_s, workspace, readVantro, {}});
    registry.addRpc({u"public"_s, u"ledgra_vantro_settings_save_v1"_s,
                     workspace + QStringList{u"p_store_id"_s, u"p_author_membership_id"_s, u"p_enabled"_s,
                                             u"p_expected_revision"_s},
                     saveVantro, {}});
}

} // namespace ledgra::sample
