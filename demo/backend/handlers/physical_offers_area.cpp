// Physical offer groupings (kelvro): a brand's proposals to group shop offers
// under one base article with a shared stock location, and the owner's
// decision on each. The sample records decisions; it moves no stock.
#include "handlers/sample_areas.h"

#include "sample_error.h"
#include "sample_registry.h"
#include "sample_state.h"

#include "core/domain/clock.h"

#include <QSet>

namespace ledgra::sample {

namespace {

// Serves three functions over one table of proposals: read the review, propose a grouping, decide
// on it. Each starts with requireBrand, and the two that write then ask for a further right. A
// proposal is appended with decided_at null, and decide fills in the answer once, in place.
// Approved proposals in turn limit what propose accepts, because an article in one of them cannot
// be proposed again. The review joins the stored proposals with the catalog and the locations as
// they stand at the time of reading.
const QString kProposals = QStringLiteral("kelvro.physical_offer_proposals");
const QString kItems = QStringLiteral("ledgra.catalog_items");
const QString kSources = QStringLiteral("ledgra.catalog_public_product_sources");
const QString kLocations = QStringLiteral("kelvro.locations");
const QString kStores = QStringLiteral("ledgra.stores");
const QString kBrands = QStringLiteral("ledgra.business_profiles");
const QString kManageCatalog = QStringLiteral("manageCatalog");

// A missing column and a stored null take the same path through valueText, so the comparisons
// below need no separate check for absence.
QString field(const Json &row, const char *key) {
    return valueText(row.value(key, Json()));
}

// Never returns, which is why decide can end on a call to it without a return statement. The code
// travels as the message of a 400 answer under P0001, the PostgreSQL state for a raised exception.
[[noreturn]] void refuse(const char *code) {
    throw SampleError::rest(400, QStringLiteral("P0001"), QString::fromLatin1(code));
}

// The brand must belong to the given workspace; a valid brand id from another one is refused. No
// role is looked at here: readReview adds nothing to this check, while propose and decide add
// their own.
void requireBrand(SampleCall &call, const QString &workspace, const QString &brand) {
    call.membership(workspace);
    for (const Json &row : call.state.rows(kBrands)) {
        if (field(row, "id") == brand && field(row, "workspace_id") == workspace) {
            return;
        }
    }
    throw SampleError::permissionDenied();
}

// The active locations of the brand's shops.
QList<Json> brandLocations(SampleCall &call, const QString &workspace, const QString &brand) {
    // A location names its shop but not its brand, so the brand's shops are gathered first and the
    // locations matched against that set.
    QSet<QString> stores;
    for (const Json &store : call.state.rows(kStores)) {
        if (field(store, "workspace_id") == workspace && field(store, "business_profile_id") == brand) {
            stores.insert(field(store, "id"));
        }
    }
    QList<Json> locations;
    for (const Json &location : call.state.rows(kLocations)) {
        // A location without an is_active value counts as inactive and is left out.
        if (field(location, "workspace_id") == workspace && stores.contains(field(location, "store_id")) &&
            location.value("is_active", false) == true) {
            locations.append(location);
        }
    }
    return locations;
}

// Finds an article only within the given workspace and brand, and gives null otherwise. The
// pointer leads into the state's list, so use it before that table is changed.
const Json *itemOf(SampleCall &call, const QString &workspace, const QString &brand, const QString &id) {
    for (const Json &item : call.state.rows(kItems)) {
        if (field(item, "id") == id && field(item, "workspace_id") == workspace &&
            field(item, "business_profile_id") == brand) {
            return &item;
        }
    }
    return nullptr;
}

// The offers as the catalog stands now, with their shops.
Json snapshotOf(SampleCall &call, const QString &workspace, const QString &brand, const Json &offers) {
    Json rows = Json::array();
    for (const Json &offer : offers) {
        const QString id = field(offer, "catalog_item_id");
        const Json *item = itemOf(call, workspace, brand, id);
        // An article no longer found under the brand is skipped, so the snapshot can hold fewer
        // rows than the offers it was built from. Match the two by catalog_item_id, not by
        // position.
        if (!item) {
            continue;
        }
        Json sources = Json::array();
        for (const Json &source : call.state.rows(kSources)) {
            if (field(source, "catalog_item_id") == id) {
                sources.push_back(Json{{"shop_name", source.value("shop_name", Json())}});
            }
        }
        rows.push_back(Json{{"catalog_item_id", id.toStdString()},
                            {"sku", item->value("sku", Json())},
                            {"name", item->value("name", Json())},
                            {"currency_code", item->value("currency_code", Json())},
                            {"sources", sources}});
    }
    return rows;
}

// Lists the brand's proposals, decided or not. The offers and article_name come back as they were
// proposed, while catalog_snapshot is rebuilt on each read, so a later renaming shows only in the
// snapshot.
Json readReview(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString brand = uuidArgument(arguments, "p_business_profile_id");
    requireBrand(call, workspace, brand);
    Json locations = Json::array();
    // Filled before the proposals are read, because each of them looks up its location's label
    // here.
    QHash<QString, QString> labels;
    for (const Json &location : brandLocations(call, workspace, brand)) {
        labels.insert(field(location, "id"), field(location, "name"));
        locations.push_back(Json{{"id", location.at("id")}, {"label", location.at("name")}});
    }
    Json proposals = Json::array();
    for (const Json &row : call.state.rows(kProposals)) {
        if (field(row, "workspace_id") != workspace || field(row, "business_profile_id") != brand) {
            continue;
        }
        // Stays null while the proposal is open. A rejected one has a decision object with
        // approved false, so test for null before reading approved.
        Json decision = nullptr;
        if (!row.value("decided_at", Json()).is_null()) {
            decision = Json{{"decided_at", row.at("decided_at")}, {"approved", row.value("approved", Json())}};
        }
        // Only active locations have a label. If the proposal's location has since been switched
        // off, its id is shown in place of the name.
        const QString location = field(row, "stock_location_id");
        proposals.push_back(Json{{"id", row.at("id")},
                                 {"article_catalog_item_id", row.at("article_catalog_item_id")},
                                 {"article_name", row.at("article_name")},
                                 {"stock_location_id", row.at("stock_location_id")},
                                 {"stock_location_label", labels.value(location, location).toStdString()},
                                 {"base_unit", row.at("base_unit")},
                                 {"proposed_at", row.at("proposed_at")},
                                 {"decision", decision},
                                 {"offers", row.at("offers")},
                                 {"catalog_snapshot", snapshotOf(call, workspace, brand, row.at("offers"))}});
    }
    return Json{{"workspace_id", workspace.toStdString()},
                {"business_profile_id", brand.toStdString()},
                {"locations", locations},
                {"proposals", proposals}};
}

// Makes every check before the single append at the end, so a refused proposal leaves the table as
// it was. Malformed input is an invalid parameter; a conflict with the catalog, the locations or
// earlier groupings goes through refuse.
Json propose(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString brand = uuidArgument(arguments, "p_business_profile_id");
    requireBrand(call, workspace, brand);
    call.requirePermission(workspace, kManageCatalog);
    const QString article = uuidArgument(arguments, "p_article_catalog_item_id");
    const QString location = uuidArgument(arguments, "p_stock_location_id");
    const QString name = textArgument(arguments, "p_article_name");
    const QString unit = textArgument(arguments, "p_base_unit");
    const QString reason = textArgument(arguments, "p_reason");
    const Json &offers = arguments.at("p_offers");
    // Lengths are taken after trimming, so a reason of "ok " counts as 2 characters and is
    // refused. A grouping needs at least 2 offers and at most 50.
    if (name.trimmed().isEmpty() || unit.trimmed().isEmpty() || reason.trimmed().size() < 3 || !offers.is_array() ||
        offers.size() < 2 || offers.size() > 50) {
        throw SampleError::invalidParameter(QStringLiteral("invalid physical offer proposal"));
    }
    // Becomes true when one offer is the base article itself at one piece. With base A, the offers
    // A of 1 and B of 6 pass, while A of 2 and B of 6 do not.
    bool holdsBase = false;
    QSet<QString> seen;
    for (const Json &offer : offers) {
        // The object test must come first, as the lookup by key needs an object. Requiring an
        // integer refuses 1.5 and "6" before the number is read below.
        if (!offer.is_object() || !offer.value("pieces_per_offer", Json()).is_number_integer()) {
            throw SampleError::invalidParameter(QStringLiteral("invalid physical offer"));
        }
        const QString id = field(offer, "catalog_item_id");
        const qint64 pieces = offer.at("pieces_per_offer").get<qint64>();
        // Each article may appear once per proposal, with 1 to 1,000,000 pieces. A repeated id is
        // refused even when its piece count differs.
        if (!isUuid(id) || seen.contains(id) || pieces < 1 || pieces > 1'000'000) {
            throw SampleError::invalidParameter(QStringLiteral("invalid physical offer"));
        }
        seen.insert(id);
        holdsBase = holdsBase || (id == article && pieces == 1);
        const Json *item = itemOf(call, workspace, brand, id);
        // An article outside the brand, an inactive one and one that is not a physical product all
        // give the same conflict. A missing is_active counts as inactive.
        if (!item || item->value("is_active", false) != true || field(*item, "kind") != u"physical_product") {
            refuse("physical_offer_status_conflict");
        }
    }
    if (!holdsBase) {
        throw SampleError::invalidParameter(QStringLiteral("the base article must be an offer of one piece"));
    }
    bool poolFound = false;
    // The stock location must be among the brand's active locations, the same list that readReview
    // offers.
    for (const Json &candidate : brandLocations(call, workspace, brand)) {
        poolFound = poolFound || field(candidate, "id") == location;
    }
    if (!poolFound) {
        refuse("pool_invalid");
    }
    for (const Json &row : call.state.rows(kProposals)) {
        // Only approved proposals hold their articles; open and rejected ones do not block. The
        // search covers the whole workspace, not just this brand.
        if (field(row, "workspace_id") != workspace || row.value("approved", Json()) != true) {
            continue;
        }
        for (const Json &grouped : row.at("offers")) {
            // One shared article is enough: with A and B already approved together, a proposal of
            // B and C is refused.
            if (seen.contains(field(grouped, "catalog_item_id"))) {
                refuse("already_grouped");
            }
        }
    }
    // The null decided_at marks the proposal as open; readReview and decide both go by it.
    call.state.rows(kProposals)
        .append(Json{{"id", newUuid().toStdString()},
                     {"workspace_id", workspace.toStdString()},
                     {"business_profile_id", brand.toStdString()},
                     {"article_catalog_item_id", article.toStdString()},
                     {"article_name", name.toStdString()},
                     {"stock_location_id", location.toStdString()},
                     {"base_unit", unit.toStdString()},
                     {"offers", offers},
                     {"reason", reason.toStdString()},
                     {"proposed_at", call.clock.now().toIso8601().toStdString()},
                     {"decided_at", nullptr},
                     {"approved", nullptr},
                     {"decision_reason", nullptr}});
    call.console(QStringLiteral("physical offers: proposal for %1 (%2 offers)").arg(name).arg(offers.size()));
    // The new id is not returned; it is found by reading the review again.
    return nullptr;
}

Json decide(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString brand = uuidArgument(arguments, "p_business_profile_id");
    requireBrand(call, workspace, brand);
    // Membership alone is not enough here, and neither is the catalog right that propose asks for:
    // the role must be owner.
    if (field(call.membership(workspace), "role") != u"owner") {
        throw SampleError::rest(403, QStringLiteral("42501"), QStringLiteral("owner_required"));
    }
    const QString proposal = uuidArgument(arguments, "p_proposal_id");
    const Json &approve = arguments.at("p_approve");
    const QString reason = textArgument(arguments, "p_reason");
    // The approval must be a real JSON boolean, so the string "true" or the number 1 is refused
    // rather than converted.
    if (!approve.is_boolean() || reason.trimmed().size() < 3) {
        throw SampleError::invalidParameter(QStringLiteral("invalid physical offer decision"));
    }
    // The loop takes a changeable reference because the decision is written into the stored row
    // itself.
    for (Json &row : call.state.rows(kProposals)) {
        if (field(row, "id") != proposal || field(row, "workspace_id") != workspace ||
            field(row, "business_profile_id") != brand) {
            continue;
        }
        // A decision is final: a second one is refused whether it agrees with the first or not. A
        // proposal that is not found gives the same code after the loop.
        if (!row.value("decided_at", Json()).is_null()) {
            refuse("review_stale");
        }
        // The three decision fields change together. The reason is kept in the table but is not
        // part of what readReview returns.
        row["approved"] = approve;
        row["decided_at"] = call.clock.now().toIso8601().toStdString();
        row["decision_reason"] = reason.toStdString();
        return nullptr;
    }
    refuse("review_stale");
}

QStringList columns(std::initializer_list<const char *> names) {
    QStringList list;
    for (const char *name : names) {
        list << QString::fromLatin1(name);
    }
    return list;
}

} // namespace

void registerPhysicalOffersArea(SampleRegistry &registry) {
    // Read and written only through the three functions.
    registry.addTable({QStringLiteral("kelvro"), QStringLiteral("physical_offer_proposals"),
                       columns({"id", "workspace_id", "business_profile_id", "article_catalog_item_id", "article_name",
                                "stock_location_id", "base_unit", "offers", "reason", "proposed_at", "decided_at",
                                "approved", "decision_reason"})});
    // The two arguments that requireBrand needs, shared by all three functions; the other two add
    // their own after them.
    const QStringList scope = columns({"p_workspace_id", "p_business_profile_id"});
    registry.addRpc({QStringLiteral("kelvro"), QStringLiteral("read_physical_offer_review_v1"), scope, readReview, {}});
    // The only function here that names an idempotency argument to the registry. The handler does
    // not read that key itself, and each run of it appends another proposal.
    registry.addRpc({QStringLiteral("kelvro"),
                     QStringLiteral("propose_physical_offers_v1"),
                     scope + columns({"p_article_catalog_item_id", "p_stock_location_id", "p_article_name",
                                      "p_base_unit", "p_offers", "p_reason", "p_idempotency_key"}),
                     propose,
                     QStringLiteral("p_idempotency_key")});
    registry.addRpc({QStringLiteral("kelvro"),
                     QStringLiteral("decide_physical_offers_v1"),
                     scope + columns({"p_proposal_id", "p_approve", "p_reason"}),
                     decide,
                     {}});
}

} // namespace ledgra::sample
