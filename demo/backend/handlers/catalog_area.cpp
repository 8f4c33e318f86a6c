// Catalog: a brand's articles and the workspace's categories, the shops of a
// brand with their own catalogs, the directory of connected stores, stock at a
// point of sale, the links between shop products and articles, and the
// mapping configuration of a target's source shops (sources, product pages,
// address rules). Amounts and revisions are kept as integers and answered as
// digit texts, as the service does.
#include "handlers/sample_areas.h"

#include "sample_registry.h"
#include "sample_state.h"

#include <QSet>

#include <algorithm>

namespace ledgra::sample {

namespace {

// Answers the catalog's remote functions from lists of JSON rows, one list per relation name in
// call.state. A handler reads its arguments, checks the workspace, brand or permission, then reads
// or changes rows and builds its reply. Saves of articles, categories, product links and address
// rules compare an expected revision with the stored one: null stands for a first save, a mismatch
// ends in conflict(), and a save that passes adds one. registerCatalogArea declares the tables and
// binds each function name and its parameters to a handler.
const QString kItems = QStringLiteral("ledgra.catalog_items");
const QString kCategories = QStringLiteral("ledgra.catalog_categories");
const QString kShops = QStringLiteral("ledgra.catalog_shops");
const QString kShopItems = QStringLiteral("ledgra.catalog_shop_items");
const QString kSources = QStringLiteral("ledgra.catalog_public_product_sources");
const QString kConnections = QStringLiteral("public.shop_store_connections");
const QString kStock = QStringLiteral("kelvro.stock_products");
const QString kLinks = QStringLiteral("ledgra.shop_product_links");
const QString kBrands = QStringLiteral("ledgra.business_profiles");
const QString kStores = QStringLiteral("ledgra.stores");
const QString kManageCatalog = QStringLiteral("manageCatalog");
const QString kMappingSources = QStringLiteral("ledgra.shop_mapping_sources");
const QString kAddressMappings = QStringLiteral("ledgra.shop_address_mappings");

// creationCurrency passes over brands whose default currency is not in this list.
const QStringList kSupportedCurrencies{
    QStringLiteral("USD"), QStringLiteral("XAF"), QStringLiteral("XOF"), QStringLiteral("CDF"), QStringLiteral("GNF"),
    QStringLiteral("MGA"), QStringLiteral("CNY"), QStringLiteral("AUD"), QStringLiteral("EUR"), QStringLiteral("MAD"),
    QStringLiteral("AED"), QStringLiteral("JPY"), QStringLiteral("CAD"), QStringLiteral("GBP"), QStringLiteral("RUB")};

// A missing key is passed on as JSON null, where at() would throw, so rows may lack optional
// columns.
QString field(const Json &row, const char *key) {
    return valueText(row.value(key, Json()));
}

// 1500 becomes "1500". Null and values that are not integers become null, so an unknown price
// stays unknown and does not turn into "0".
Json digits(const Json &value) {
    return value.is_number_integer() ? Json(std::to_string(value.get<qint64>())) : Json();
}

std::string utf8(const QString &text) {
    return text.toStdString();
}

// Marked noreturn because callers go on as if the revision matched: storeItem and the others have
// no branch after the call.
[[noreturn]] void conflict() {
    throw SampleError::rest(409, QStringLiteral("40001"), QStringLiteral("catalog_revision_conflict"));
}

// A digit text (the program's amounts and revisions), or null when allowed.
std::optional<qint64> digitArgument(const Json &value, bool allowNull) {
    // Null has a meaning where it is allowed: no revision read yet, or no purchase price. The
    // caller gets nullopt, distinct from zero.
    if (value.is_null() && allowNull) {
        return std::nullopt;
    }
    bool ok = false;
    // Only text is accepted. "1500" gives 1500, while a JSON number 1500, an empty text or a
    // number too large for 64 bits leaves ok false and is refused. "-1" parses but fails the sign
    // test.
    const qint64 number = value.is_string() ? QString::fromStdString(value.get<std::string>()).toLongLong(&ok) : 0;
    if (!ok || number < 0) {
        throw SampleError::invalidParameter(QStringLiteral("invalid amount or revision"));
    }
    return number;
}

// The role is read from the caller's membership on each call, so owner rights follow the workspace
// asked about and not the user in general.
bool isOwner(SampleCall &call, const QString &workspace) {
    return field(call.membership(workspace), "role") == u"owner";
}

// Answers yes or no where requirePermission would refuse, so that listings can report can_manage
// to members without the right.
bool mayManage(SampleCall &call, const QString &workspace) {
    return call.state.roleAllows(field(call.membership(workspace), "role"), kManageCatalog);
}

// The brand must be one of the workspace's; members see nothing of other brands.
void requireBrand(SampleCall &call, const QString &workspace, const QString &brand) {
    call.membership(workspace);
    // Both the id and the workspace must match. A brand of another workspace gets the same refusal
    // as an unknown id, so the reply does not reveal that it exists.
    for (const Json &row : call.state.rows(kBrands)) {
        if (field(row, "id") == brand && field(row, "workspace_id") == workspace) {
            return;
        }
    }
    throw SampleError::permissionDenied();
}

// Takes the list by value and sorts that copy, leaving the stored order alone. Ids are compared as
// text, the same way the paged listings compare them with their cursor; another order here would
// make pages skip or repeat rows.
QList<Json> byId(QList<Json> rows) {
    std::sort(rows.begin(), rows.end(), [](const Json &a, const Json &b) { return field(a, "id") < field(b, "id"); });
    return rows;
}

// The pointer leads into the list itself, so writing through it changes the stored row. Appending
// to the same list can move its rows, so the pointer must not be used after that.
Json *findRow(QList<Json> &rows, const QString &id) {
    for (Json &row : rows) {
        if (field(row, "id") == id) {
            return &row;
        }
    }
    return nullptr;
}

// A null category or an id without a row gives an empty name, which itemReply answers as null.
QString categoryName(SampleCall &call, const Json &categoryId) {
    for (const Json &category : call.state.rows(kCategories)) {
        if (!categoryId.is_null() && field(category, "id") == valueText(categoryId)) {
            return field(category, "name");
        }
    }
    return {};
}

// An article as the catalog functions answer it.
Json itemReply(SampleCall &call, const Json &item, bool costs) {
    const QString category = categoryName(call, item.value("category_id", Json()));
    // Columns read with at() must be present in each row, or the call throws; those read with
    // value() may be missing and are answered as null. Without the right to see costs, the
    // purchase price and the source address are null whatever is stored.
    return Json{{"id", item.at("id")},
                {"workspace_id", item.at("workspace_id")},
                {"business_profile_id", item.at("business_profile_id")},
                {"name", item.at("name")},
                {"kind", item.at("kind")},
                {"currency_code", item.at("currency_code")},
                {"revision", digits(item.at("revision"))},
                {"sale_price_minor", digits(item.at("sale_price_minor"))},
                {"purchase_price_minor", costs ? digits(item.value("purchase_price_minor", Json())) : Json()},
                {"can_view_supplier", costs},
                {"source_url", costs ? item.value("source_url", Json()) : Json()},
                {"sku", item.value("sku", Json())},
                {"track_stock", item.at("track_stock")},
                {"is_active", item.at("is_active")},
                {"category", category.isEmpty() ? Json() : Json(utf8(category))},
                {"category_id", item.value("category_id", Json())},
                {"physical_article_id", item.value("physical_article_id", Json())},
                {"physical_article_name", item.value("physical_article_name", Json())},
                {"physical_product_code", item.value("physical_product_code", Json())}};
}

// A page of the brand's articles that `keep` lets through: one row more than
// the limit tells that more follow.
Json itemPage(SampleCall &call, const QString &workspace, const QString &brand, const Json &arguments,
              const std::function<bool(const Json &)> &keep) {
    const QString query = textArgument(arguments, "p_query").trimmed();
    const std::optional<QString> after = optionalUuidArgument(arguments, "p_after_id");
    const qint64 limit = integerArgument(arguments, "p_limit", 1, 100);
    // Looked up once for the page, since the answer is the same for each of its rows.
    const bool costs = isOwner(call, workspace);
    Json items = Json::array();
    for (const Json &item : byId(call.state.rows(kItems))) {
        const QString id = field(item, "id");
        // The ids are sorted, so skipping those up to and including the cursor resumes right after
        // the last row the caller kept.
        if (field(item, "workspace_id") != workspace || field(item, "business_profile_id") != brand ||
            (after && id <= *after) || !keep(item)) {
            continue;
        }
        // The search looks for the text in the name or the SKU, ignoring case. It comes before the
        // count, so the limit counts matches and not rows looked at.
        if (!query.isEmpty() && !field(item, "name").contains(query, Qt::CaseInsensitive) &&
            !field(item, "sku").contains(query, Qt::CaseInsensitive)) {
            continue;
        }
        items.push_back(itemReply(call, item, costs));
        // With a limit of 2 and articles a, b, c and d, the loop stops after adding c. The caller
        // shows a and b, knows that more follow, and asks again after b.
        if (qint64(items.size()) > limit) {
            break;
        }
    }
    // Can be fixed to true because both callers check the right first: listCatalog with mayManage,
    // listShopCatalog with requirePermission.
    return Json{{"can_manage", true}, {"can_view_costs", costs}, {"items", items}};
}

Json listCatalog(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString brand = uuidArgument(arguments, "p_business_profile_id");
    requireBrand(call, workspace, brand);
    // A member without the right gets a normal, empty reply here and not an error, so the screen
    // can tell "may not manage" from a failed call.
    if (!mayManage(call, workspace)) {
        return Json{{"can_manage", false}, {"can_view_costs", false}, {"items", Json::array()}};
    }
    return itemPage(call, workspace, brand, arguments, [](const Json &) { return true; });
}

Json publicSources(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString brand = uuidArgument(arguments, "p_business_profile_id");
    requireBrand(call, workspace, brand);
    const Json ids = arguments.value("p_item_ids", Json());
    if (!ids.is_array()) {
        throw SampleError::invalidParameter(QStringLiteral("invalid p_item_ids"));
    }
    // A set makes repeated ids harmless: a source row is answered once however often its article
    // was asked for. The reply's item_ids still echo the list as it was sent.
    QSet<QString> asked;
    for (const Json &id : ids) {
        asked.insert(valueText(id));
    }
    Json sources = Json::array();
    for (const Json &source : call.state.rows(kSources)) {
        if (field(source, "workspace_id") == workspace && asked.contains(field(source, "catalog_item_id"))) {
            Json answered = source;
            // The row's own id is internal, and the workspace already stands in the reply's
            // envelope.
            answered.erase("id");
            answered.erase("workspace_id");
            sources.push_back(answered);
        }
    }
    return Json{{"workspace_id", utf8(workspace)},
                {"business_profile_id", utf8(brand)},
                {"no_send", true},
                {"item_ids", ids},
                {"sources", sources}};
}

// Creates or changes an article from the save's fields (the keys of a shop save's item).
Json storeItem(SampleCall &call, const QString &workspace, const QString &brand, const Json &fields,
               const std::optional<qint64> &expectedRevision) {
    call.requirePermission(workspace, kManageCatalog);
    requireBrand(call, workspace, brand);
    const bool owner = isOwner(call, workspace);
    // Cost and source address change only when their flag is set. That lets a manager who cannot
    // see them save the other fields without wiping them, while setting a flag without being the
    // owner is refused.
    const bool updatePurchase = fields.value("update_purchase_price", false);
    const bool updateSource = fields.value("update_source_url", false);
    if (!owner && (updatePurchase || updateSource)) {
        throw SampleError::permissionDenied(QStringLiteral("ledgra_private_financials_owner_only"));
    }
    const QString id = uuidArgument(fields, "id");
    QList<Json> &items = call.state.rows(kItems);
    // Points into the stored list. Nothing is appended before its last use, so it stays valid
    // throughout the save.
    Json *existing = findRow(items, id);
    // An id already used in another workspace or brand is refused, so a save cannot overwrite or
    // move an article it should not reach.
    if (existing &&
        (field(*existing, "workspace_id") != workspace || field(*existing, "business_profile_id") != brand)) {
        throw SampleError::permissionDenied();
    }
    // No row and no revision creates. A row at revision 3 with "3" updates. A row without a
    // revision, a revision without a row, or "2" against 3 is a conflict. The row is known to
    // exist with a revision given by the time the two numbers are compared.
    if (bool(existing) != expectedRevision.has_value() ||
        (existing && existing->at("revision").get<qint64>() != *expectedRevision)) {
        conflict();
    }
    // The changes go into a copy, because a field read further down can still be refused; the
    // stored row then stays as it was. A new row starts with its optional columns as null, and the
    // physical article columns are not set by this save.
    Json row = existing ? *existing
                        : Json{{"id", utf8(id)},
                               {"workspace_id", utf8(workspace)},
                               {"business_profile_id", utf8(brand)},
                               {"purchase_price_minor", nullptr},
                               {"source_url", nullptr},
                               {"physical_article_id", nullptr},
                               {"physical_article_name", nullptr},
                               {"physical_product_code", nullptr}};
    row["name"] = utf8(textArgument(fields, "name").trimmed());
    row["kind"] = utf8(textArgument(fields, "kind"));
    row["currency_code"] = utf8(textArgument(fields, "currency_code"));
    // Safe to dereference: with null disallowed, digitArgument returns a number or throws.
    row["sale_price_minor"] = *digitArgument(fields.value("sale_price_minor", Json()), false);
    row["sku"] = fields.value("sku", Json());
    row["category_id"] = fields.value("category_id", Json());
    row["track_stock"] = fields.value("track_stock", false);
    row["is_active"] = fields.value("is_active", true);
    if (updatePurchase) {
        // With the flag set, a null price clears the stored one; a price left out without the flag
        // keeps it.
        const std::optional<qint64> cost = digitArgument(fields.value("purchase_price_minor", Json()), true);
        row["purchase_price_minor"] = cost ? Json(*cost) : Json();
    }
    if (updateSource) {
        row["source_url"] = fields.value("source_url", Json());
    }
    // Starts at 1 and grows by one per save, so the caller must send the new number with its next
    // save.
    row["revision"] = existing ? existing->at("revision").get<qint64>() + 1 : 1;
    if (existing) {
        *existing = row;
    } else {
        items.append(row);
    }
    return row;
}

Json saveItem(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString brand = uuidArgument(arguments, "p_business_profile_id");
    Json fields = Json::object();
    // Drops the "p_" prefix, so "p_name" becomes "name" and storeItem sees the same keys as in the
    // item object of saveInShop.
    for (const char *key :
         {"name", "kind", "currency_code", "sale_price_minor", "purchase_price_minor", "update_purchase_price", "sku",
          "source_url", "update_source_url", "category_id", "track_stock", "is_active"}) {
        fields[key] = arguments.value(std::string("p_") + key, Json());
    }
    // Set apart from the loop because the argument is called p_item_id, not p_id.
    fields["id"] = arguments.value("p_item_id", Json());
    const Json row =
        storeItem(call, workspace, brand, fields, digitArgument(arguments.value("p_expected_revision", Json()), true));
    const bool costs = isOwner(call, workspace);
    Json reply = itemReply(call, row, costs);
    // Repeats the cost right beside the article's own fields, where the listings give it once for
    // the whole page.
    reply["can_view_costs"] = costs;
    return reply;
}

Json creationCurrency(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    call.membership(workspace);
    // The owner's country is not kept here: the currency of the workspace's first active brand stands for it.
    Json code;
    // Going through the brands by id makes "first" the smallest id, whatever order they are stored
    // in. Inactive brands and unsupported currencies are passed over.
    for (const Json &brand : byId(call.state.rows(kBrands))) {
        if (field(brand, "workspace_id") == workspace && brand.value("is_active", false) &&
            kSupportedCurrencies.contains(field(brand, "default_currency_code"))) {
            code = brand.at("default_currency_code");
            break;
        }
    }
    // When no brand qualifies, the code stays null and configured is false, so the caller can tell
    // this from a real choice.
    return Json{{"workspace_id", utf8(workspace)},
                {"source", "workspace_owner_country"},
                {"no_send", true},
                {"configured", !code.is_null()},
                {"currency_code", code}};
}

Json categoryReply(SampleCall &call, const Json &category) {
    qint64 count = 0;
    for (const Json &item : call.state.rows(kItems)) {
        // Counts inactive articles as well, since only the category is compared. The total is
        // answered as text, like the revision.
        count += field(item, "category_id") == field(category, "id") ? 1 : 0;
    }
    return Json{{"id", category.at("id")},
                {"workspace_id", category.at("workspace_id")},
                {"name", category.at("name")},
                {"is_active", category.at("is_active")},
                {"revision", digits(category.at("revision"))},
                {"product_count", std::to_string(count)}};
}

Json listCategories(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    // Asked once before the loop. Without the right the loop adds nothing, and the member gets an
    // empty list with can_manage false.
    const bool manage = mayManage(call, workspace);
    Json items = Json::array();
    for (const Json &category : call.state.rows(kCategories)) {
        if (manage && field(category, "workspace_id") == workspace) {
            items.push_back(categoryReply(call, category));
        }
    }
    return Json{{"can_manage", manage}, {"items", items}};
}

Json saveCategory(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    call.requirePermission(workspace, kManageCatalog);
    const QString id = uuidArgument(arguments, "p_category_id");
    const std::optional<qint64> expected = digitArgument(arguments.value("p_expected_revision", Json()), true);
    QList<Json> &categories = call.state.rows(kCategories);
    Json *existing = findRow(categories, id);
    // Checked before the revision, so a category of another workspace is answered as a refusal and
    // not as a conflict that would reveal its state.
    if (existing && field(*existing, "workspace_id") != workspace) {
        throw SampleError::permissionDenied();
    }
    // The same rule as for articles: a revision must be sent exactly when the category exists, and
    // must equal the stored one.
    if (bool(existing) != expected.has_value() || (existing && existing->at("revision").get<qint64>() != *expected)) {
        conflict();
    }
    // Built afresh from the arguments, not from the stored row, so a column added to categories
    // later would be lost on each update unless it is carried over here. A category saved without
    // p_is_active becomes active.
    Json row{{"id", utf8(id)},
             {"workspace_id", utf8(workspace)},
             {"name", utf8(textArgument(arguments, "p_name"))},
             {"is_active", arguments.value("p_is_active", true)},
             {"revision", existing ? existing->at("revision").get<qint64>() + 1 : 1}};
    if (existing) {
        *existing = row;
    } else {
        categories.append(row);
    }
    return categoryReply(call, row);
}

Json assignCategory(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString brand = uuidArgument(arguments, "p_business_profile_id");
    call.requirePermission(workspace, kManageCatalog);
    requireBrand(call, workspace, brand);
    const std::optional<QString> category = optionalUuidArgument(arguments, "p_category_id");
    // Null is a valid choice: it takes the articles out of their category. A category that is
    // named must belong to the same workspace.
    if (category) {
        const Json *known = findRow(call.state.rows(kCategories), *category);
        if (!known || field(*known, "workspace_id") != workspace) {
            throw SampleError::permissionDenied();
        }
    }
    const Json entries = arguments.value("p_items", Json());
    if (!entries.is_array()) {
        throw SampleError::invalidParameter(QStringLiteral("invalid p_items"));
    }
    QList<Json> &items = call.state.rows(kItems);
    // Every revision is checked before anything changes.
    QList<Json *> targets;
    for (const Json &entry : entries) {
        // The pointers collected here stay valid because this function appends nothing to the
        // article list. A refusal for a later entry leaves the earlier ones unchanged, as the
        // writing starts only after this loop.
        Json *item = findRow(items, uuidArgument(entry, "item_id"));
        if (!item || field(*item, "workspace_id") != workspace || field(*item, "business_profile_id") != brand) {
            throw SampleError::permissionDenied();
        }
        if (item->at("revision").get<qint64>() != *digitArgument(entry.value("expected_revision", Json()), false)) {
            conflict();
        }
        targets.append(item);
    }
    const Json categoryJson = category ? Json(utf8(*category)) : Json();
    Json answered = Json::array();
    for (Json *item : targets) {
        // An article already in the category keeps its revision, so other editors of it get no
        // needless conflict. If an article at revision 4 is listed twice, both entries pass the
        // check, the first raises it to 5 and the second changes nothing; both answers then say
        // "5".
        if (item->value("category_id", Json()) != categoryJson) {
            (*item)["category_id"] = categoryJson;
            (*item)["revision"] = item->at("revision").get<qint64>() + 1;
        }
        answered.push_back(Json{{"id", item->at("id")},
                                {"workspace_id", utf8(workspace)},
                                {"business_profile_id", utf8(brand)},
                                {"category_id", categoryJson},
                                {"revision", digits(item->at("revision"))}});
    }
    return Json{{"items", answered}};
}

Json listShops(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString brand = uuidArgument(arguments, "p_business_profile_id");
    requireBrand(call, workspace, brand);
    Json shops = Json::array();
    for (const Json &shop : call.state.rows(kShops)) {
        const Json shopBrand = shop.value("business_profile_id", Json());
        // A shop without a brand is shared: it is listed for each brand of its workspace.
        if (field(shop, "workspace_id") == workspace && (shopBrand.is_null() || valueText(shopBrand) == brand)) {
            // The reply is edited as a copy, so erasing keys leaves the stored shop intact. The
            // two logo fields have no column in the shops table and are answered as null.
            Json answered = shop;
            answered.erase("id");
            answered.erase("workspace_id");
            answered["logo_mime_type"] = nullptr;
            answered["logo_animated"] = nullptr;
            shops.push_back(answered);
        }
    }
    return Json{{"workspace_id", utf8(workspace)}, {"no_send", true}, {"shops", shops}};
}

// The shop of the brand by its source and store id, else the 42501 refusal.
const Json &shopOf(SampleCall &call, const QString &workspace, const QString &brand, const QString &source,
                   const QString &storeId) {
    // Returns a reference into the stored list, valid while that list is not changed. saveInShop
    // takes a copy, listShopCatalog uses it at once. The brand rule is that of listShops: a shop
    // without a brand matches.
    for (const Json &shop : call.state.rows(kShops)) {
        const Json shopBrand = shop.value("business_profile_id", Json());
        if (field(shop, "workspace_id") == workspace && field(shop, "source") == source &&
            field(shop, "source_store_id") == storeId && (shopBrand.is_null() || valueText(shopBrand) == brand)) {
            return shop;
        }
    }
    throw SampleError::permissionDenied();
}

QSet<QString> itemsOfShop(SampleCall &call, const Json &shop) {
    // Built once per call, so the page filter looks ids up in a set and does not scan the links
    // again for each article.
    QSet<QString> ids;
    for (const Json &link : call.state.rows(kShopItems)) {
        if (field(link, "shop_id") == field(shop, "id")) {
            ids.insert(field(link, "catalog_item_id"));
        }
    }
    return ids;
}

Json listShopCatalog(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString brand = uuidArgument(arguments, "p_business_profile_id");
    requireBrand(call, workspace, brand);
    // Refuses a member without the right, where listCatalog answers an empty list.
    call.requirePermission(workspace, kManageCatalog);
    const QString source = textArgument(arguments, "p_source");
    const QString storeId = uuidArgument(arguments, "p_source_store_id");
    const QSet<QString> carried = itemsOfShop(call, shopOf(call, workspace, brand, source, storeId));
    // The filter refers to the local set without copying it, which holds because itemPage calls it
    // only before returning.
    Json reply = itemPage(call, workspace, brand, arguments,
                          [&carried](const Json &item) { return carried.contains(field(item, "id")); });
    reply["workspace_id"] = utf8(workspace);
    reply["business_profile_id"] = utf8(brand);
    reply["source"] = utf8(source);
    reply["source_store_id"] = utf8(storeId);
    reply["no_send"] = true;
    return reply;
}

Json saveInShop(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString brand = uuidArgument(arguments, "p_business_profile_id");
    requireBrand(call, workspace, brand);
    const QString source = textArgument(arguments, "p_source");
    const QString storeId = uuidArgument(arguments, "p_source_store_id");
    const Json shop = shopOf(call, workspace, brand, source, storeId);
    const Json fields = arguments.value("p_item", Json());
    if (!fields.is_object()) {
        throw SampleError::invalidParameter(QStringLiteral("invalid p_item"));
    }
    // Checks the permission, the owner's fields and the revision before anything is stored. Since
    // it throws on refusal, it must stay ahead of the shop link below, or a refused save would
    // leave a link behind.
    const Json row =
        storeItem(call, workspace, brand, fields, digitArgument(arguments.value("p_expected_revision", Json()), true));
    // Linked once: saving the same article again in this shop adds no second row. An article may
    // be linked to several shops, and a save changes it for each of them, as they share one
    // article row.
    if (!itemsOfShop(call, shop).contains(field(row, "id"))) {
        call.state.rows(kShopItems)
            .append(Json{{"id", utf8(newUuid())}, {"shop_id", shop.at("id")}, {"catalog_item_id", row.at("id")}});
    }
    const bool costs = isOwner(call, workspace);
    return Json{{"no_send", true},
                {"source", utf8(source)},
                {"source_store_id", utf8(storeId)},
                {"can_view_costs", costs},
                {"item", itemReply(call, row, costs)}};
}

Json storeDirectory(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    call.membership(workspace);
    const Json after = arguments.value("p_after", Json());
    const qint64 limit = integerArgument(arguments, "p_limit", 1, 100);
    QList<Json> stores;
    for (const Json &store : byId(call.state.rows(kConnections))) {
        if (field(store, "workspace_id") == workspace && (after.is_null() || field(store, "id") > valueText(after))) {
            stores.append(store);
        }
    }
    // The rows after the cursor are gathered first, so one comparison tells whether more follow.
    // With a limit of 2 and stores a, b and c, the page holds a and b, has_more is true and
    // next_after is b.
    const bool hasMore = stores.size() > limit;
    Json page = Json::array();
    for (const Json &store : stores.mid(0, limit)) {
        Json answered = store;
        // The row's id leaves the stores themselves and appears only as the paging cursor
        // next_after.
        answered.erase("id");
        answered["connection_id"] = store.value("store_id", Json());
        page.push_back(answered);
    }
    return Json{{"workspace_id", utf8(workspace)},
                {"no_send", true},
                {"stores", page},
                {"has_more", hasMore},
                {"next_after", hasMore ? Json(utf8(field(stores.at(limit - 1), "id"))) : Json()}};
}

Json stockProducts(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString store = uuidArgument(arguments, "p_store_id");
    call.requirePermission(workspace, QStringLiteral("readStock"));
    const Json *shop = findRow(call.state.rows(kStores), store);
    // An unknown store and one of another workspace get the same refusal.
    if (!shop || field(*shop, "workspace_id") != workspace) {
        throw SampleError::permissionDenied();
    }
    Json items = Json::array();
    for (const Json &product : call.state.rows(kStock)) {
        if (field(product, "store_id") == store) {
            // The keys dropped from this copy are either internal or already in the envelope. A
            // stock row whose article is not found is still answered, just without the article's
            // name, SKU and price.
            Json answered = product;
            answered.erase("id");
            answered.erase("workspace_id");
            answered.erase("store_id");
            // The retail screens read the article's own texts and price beside its stock.
            if (const Json *item = findRow(call.state.rows(kItems), field(product, "catalog_item_id"))) {
                answered["name"] = item->value("name", Json());
                answered["sku"] = item->value("sku", Json());
                answered["currency_code"] = item->value("currency_code", Json());
                answered["sale_price_minor"] = item->value("sale_price_minor", Json());
                answered["is_active"] = item->value("is_active", Json());
            }
            items.push_back(answered);
        }
    }
    return Json{{"workspace_id", utf8(workspace)}, {"store_id", utf8(store)}, {"items", items}};
}

// Switches stock tracking on for an article of the workspace in one shop.
Json enableCatalogStock(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString store = uuidArgument(arguments, "p_store_id");
    const QString itemId = uuidArgument(arguments, "p_catalog_item_id");
    call.requirePermission(workspace, QStringLiteral("manageStock"));
    const Json *shop = findRow(call.state.rows(kStores), store);
    const Json *item = findRow(call.state.rows(kItems), itemId);
    // The store and the article are each checked against the workspace, so neither can be borrowed
    // from another one.
    if (!shop || field(*shop, "workspace_id") != workspace || !item || field(*item, "workspace_id") != workspace) {
        throw SampleError::permissionDenied();
    }
    bool found = false;
    // Looks for the pair of store and article. An existing row only has its flag switched on, its
    // quantity is kept, and a repeated call changes nothing more.
    for (Json &product : call.state.rows(kStock)) {
        if (field(product, "store_id") == store && field(product, "catalog_item_id") == itemId) {
            product["track_stock"] = true;
            found = true;
        }
    }
    // A new row starts with an unknown quantity and null on hand, not zero, because zero would
    // read as a counted, empty shelf.
    if (!found) {
        call.state.rows(kStock).append(Json{{"id", utf8(itemId)},
                                            {"workspace_id", utf8(workspace)},
                                            {"store_id", utf8(store)},
                                            {"catalog_item_id", utf8(itemId)},
                                            {"track_stock", true},
                                            {"quantity_known", false},
                                            {"on_hand_milliunits", nullptr},
                                            {"physical_stock_location_id", nullptr}});
    }
    return Json{{"workspace_id", utf8(workspace)},
                {"store_id", utf8(store)},
                {"catalog_item_id", utf8(itemId)},
                {"track_stock", true}};
}

// The same list for a shop of the stock directory, named by its source and
// source store id; the shop must be bound to the store asked for.
Json stockProductsByShop(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString store = uuidArgument(arguments, "p_store_id");
    const QString source = textArgument(arguments, "p_source");
    const QString sourceStoreId = uuidArgument(arguments, "p_source_store_id");
    // Set once one shop row matches the workspace, source, source store and bound store together;
    // rows that match only in part do not add up. The stored source store id is lowered before it
    // is compared.
    bool bound = false;
    for (const Json &shop : call.state.rows(QStringLiteral("kelvro.stock_shops"))) {
        bound = bound || (field(shop, "workspace_id") == workspace && field(shop, "source") == source &&
                          field(shop, "source_store_id").toLower() == sourceStoreId &&
                          field(shop, "ledgra_store_id") == store);
    }
    if (!bound) {
        throw SampleError::permissionDenied();
    }
    // Leaves the permission and store checks to the plain listing and passes only the two
    // arguments it reads. The binding is checked first, so an unbound shop is refused before stock
    // rights are looked at.
    Json answer = stockProducts(call, Json{{"p_workspace_id", utf8(workspace)}, {"p_store_id", utf8(store)}});
    answer["source"] = utf8(source);
    answer["source_store_id"] = utf8(sourceStoreId);
    return answer;
}

Json invoiceCatalog(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString brand = uuidArgument(arguments, "p_business_profile_id");
    requireBrand(call, workspace, brand);
    const std::optional<QString> after = optionalUuidArgument(arguments, "p_after_id");
    const qint64 limit = integerArgument(arguments, "p_limit", 1, 100);
    Json items = Json::array();
    bool hasMore = false;
    // Lists active articles only, with no cost, source address or revision in the reply.
    // Membership and the brand are enough to call it; the right to manage the catalog is not asked
    // for.
    for (const Json &item : byId(call.state.rows(kItems))) {
        if (field(item, "workspace_id") != workspace || field(item, "business_profile_id") != brand ||
            !item.value("is_active", false) || (after && field(item, "id") <= *after)) {
            continue;
        }
        // Tested before adding, so the page never exceeds the limit. With a limit of 2 and three
        // matching articles, the third only sets has_more; itemPage, in contrast, sends the extra
        // row along.
        if (qint64(items.size()) == limit) {
            hasMore = true;
            break;
        }
        items.push_back(Json{{"id", item.at("id")},
                             {"workspace_id", item.at("workspace_id")},
                             {"business_profile_id", item.at("business_profile_id")},
                             {"is_active", true},
                             {"currency_code", item.at("currency_code")},
                             {"name", item.at("name")},
                             {"sale_price_minor", digits(item.at("sale_price_minor"))},
                             {"sku", item.value("sku", Json())}});
    }
    return Json{{"items", items}, {"has_more", hasMore}};
}

Json saveShopProductLink(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString brand = uuidArgument(arguments, "p_business_profile_id");
    const QString store = uuidArgument(arguments, "p_store_id");
    call.requirePermission(workspace, kManageCatalog);
    requireBrand(call, workspace, brand);
    const Json *shop = findRow(call.state.rows(kStores), store);
    // The store must belong to the brand itself, not just to the workspace, and so must the
    // article below.
    if (!shop || field(*shop, "workspace_id") != workspace || field(*shop, "business_profile_id") != brand) {
        throw SampleError::permissionDenied();
    }
    const QString article = uuidArgument(arguments, "p_catalog_item_id");
    const Json *item = findRow(call.state.rows(kItems), article);
    if (!item || field(*item, "workspace_id") != workspace || field(*item, "business_profile_id") != brand) {
        throw SampleError::permissionDenied();
    }
    for (Json &link : call.state.rows(kLinks)) {
        // A link row is named by workspace, brand, source, source store, product and variant
        // together; a difference in one of them moves on to the next row. Two variants of a
        // product are therefore linked separately.
        if (field(link, "workspace_id") != workspace || field(link, "business_profile_id") != brand ||
            field(link, "source") != textArgument(arguments, "p_source") ||
            field(link, "source_store_id") != uuidArgument(arguments, "p_source_store_id") ||
            field(link, "external_product_id") != textArgument(arguments, "p_external_product_id") ||
            field(link, "external_variant_id") != textArgument(arguments, "p_external_variant_id")) {
            continue;
        }
        const std::optional<qint64> expected = digitArgument(arguments.value("p_expected_revision", Json()), true);
        const Json revision = link.value("link_revision", Json());
        // A product that was never linked has a null revision, and the caller must then send null.
        // After the first save the stored number is required: at revision 2, both null and "1" are
        // conflicts.
        if (expected.has_value() != !revision.is_null() || (expected && revision.get<qint64>() != *expected)) {
            conflict();
        }
        const bool active = arguments.value("p_is_active", true);
        // The chosen article is remembered even when the link is switched off, while
        // catalog_item_id, which productReply follows to the catalog, becomes null. The earlier
        // choice can thus still be shown for a link that is inactive.
        link["selected_catalog_item_id"] = utf8(article);
        link["catalog_item_id"] = active ? Json(utf8(article)) : Json();
        link["mapping_status"] = active ? "linked" : "inactive";
        link["link_revision"] = revision.is_null() ? 1 : revision.get<qint64>() + 1;
        return Json{{"workspace_id", utf8(workspace)},
                    {"business_profile_id", utf8(brand)},
                    {"store_id", utf8(store)},
                    {"version", 1},
                    {"no_send", true},
                    {"selected_catalog_item_id", utf8(article)},
                    {"was_replayed", false},
                    {"mapping_status", link.at("mapping_status")},
                    {"link_revision", digits(link.at("link_revision"))}};
    }
    // This call only changes link rows that are already there; a product without one is answered
    // as not found and nothing is created.
    throw SampleError::rest(404, QStringLiteral("P0002"), QStringLiteral("shop_product_not_found"));
}

// The target of a mapping call: a shop of the brand that the caller may see
// (a member kept to one shop sees only that one); the reply's envelope.
Json mappingScope(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString brand = uuidArgument(arguments, "p_business_profile_id");
    const QString store = uuidArgument(arguments, "p_store_id");
    requireBrand(call, workspace, brand);
    // Null means the member is not kept to one shop. Otherwise a different store is refused
    // exactly like an unknown one.
    const Json keptTo = call.membership(workspace).value("store_id", Json());
    const Json *shop = findRow(call.state.rows(kStores), store);
    if (!shop || field(*shop, "workspace_id") != workspace || field(*shop, "business_profile_id") != brand ||
        (!keptTo.is_null() && valueText(keptTo) != store)) {
        throw SampleError::permissionDenied();
    }
    // Serves twice: as the start of the reply, and as the scope that isMappingRow, mappingSourceOf
    // and addressMappingOf compare rows with. Renaming a key here breaks those comparisons.
    return Json{{"workspace_id", utf8(workspace)},
                {"business_profile_id", utf8(brand)},
                {"store_id", utf8(store)},
                {"version", 1},
                {"no_send", true}};
}

// Compares workspace and brand only. Callers whose rows have a store_id compare it themselves,
// because the product links have no such column.
bool isMappingRow(const Json &row, const Json &scope) {
    return row.value("workspace_id", Json()) == scope.at("workspace_id") &&
           row.value("business_profile_id", Json()) == scope.at("business_profile_id");
}

// The source shop named by the call, one of the target's; else the 42501 refusal.
Json mappingSourceOf(SampleCall &call, const Json &scope, const Json &arguments) {
    const QString source = textArgument(arguments, "p_source");
    const QString storeId = uuidArgument(arguments, "p_source_store_id");
    for (const Json &row : call.state.rows(kMappingSources)) {
        if (isMappingRow(row, scope) && row.value("store_id", Json()) == scope.at("store_id") &&
            field(row, "source") == source && field(row, "source_store_id") == storeId) {
            // Extends the scope by the source shop, so later steps can match rows on it and the
            // caller finds it in the answer.
            Json reply = scope;
            reply["source"] = utf8(source);
            reply["source_store_id"] = utf8(storeId);
            return reply;
        }
    }
    throw SampleError::permissionDenied();
}

Json listMappingSources(SampleCall &call, const Json &arguments) {
    Json reply = mappingScope(call, arguments);
    Json items = Json::array();
    for (const Json &row : call.state.rows(kMappingSources)) {
        if (isMappingRow(row, reply) && row.value("store_id", Json()) == reply.at("store_id")) {
            items.push_back(Json{{"source", row.at("source")},
                                 {"source_store_id", row.at("source_store_id")},
                                 {"store_name", row.at("store_name")}});
        }
    }
    reply["items"] = items;
    return reply;
}

// A link row as the product listing answers it: the linked article's name,
// SKU and price come from the catalog.
Json productReply(SampleCall &call, const Json &link) {
    Json row = link;
    // Both stand in the reply's envelope already.
    row.erase("workspace_id");
    row.erase("business_profile_id");
    row["link_revision"] = digits(link.value("link_revision", Json()));
    // An unlinked or inactive product has a null article, so the lookup is skipped. The catalog
    // fields are then left out of the row altogether, not answered as null.
    const Json *item = link.value("catalog_item_id", Json()).is_null()
                           ? nullptr
                           : findRow(call.state.rows(kItems), field(link, "catalog_item_id"));
    if (item) {
        row["catalog_name"] = item->at("name");
        row["catalog_sku"] = item->value("sku", Json());
        row["catalog_unit_price_minor"] = digits(item->at("sale_price_minor"));
        row["catalog_currency_code"] = item->at("currency_code");
    }
    return row;
}

Json listMappingProducts(SampleCall &call, const Json &arguments) {
    Json reply = mappingSourceOf(call, mappingScope(call, arguments), arguments);
    const QString query = textArgument(arguments, "p_query").trimmed();
    const Json afterValue = arguments.value("p_after_key", Json());
    // A first page has no cursor. The empty text sorts before each non-empty key, so the
    // comparison below then skips none of those.
    const QString after = afterValue.is_null() ? QString() : valueText(afterValue);
    const qint64 limit = integerArgument(arguments, "p_limit", 1, 50);
    QList<Json> links;
    for (const Json &link : call.state.rows(kLinks)) {
        // The store is not compared here, as link rows do not carry it; mappingSourceOf has
        // already made sure that this source shop belongs to the target store.
        if (!isMappingRow(link, reply) || link.at("source") != reply.at("source") ||
            link.at("source_store_id") != reply.at("source_store_id") || field(link, "key") <= after) {
            continue;
        }
        const bool matches = query.isEmpty() || field(link, "name").contains(query, Qt::CaseInsensitive) ||
                             field(link, "sku").contains(query, Qt::CaseInsensitive) ||
                             field(link, "external_product_id").contains(query, Qt::CaseInsensitive);
        if (matches) {
            links.append(link);
        }
    }
    // Sorted after filtering and before cutting the page, since the cursor works only if pages
    // follow the order of the keys.
    std::sort(links.begin(), links.end(),
              [](const Json &a, const Json &b) { return field(a, "key") < field(b, "key"); });
    const bool hasMore = links.size() > limit;
    Json items = Json::array();
    for (const Json &link : links.mid(0, limit)) {
        items.push_back(productReply(call, link));
    }
    reply["items"] = items;
    reply["has_more"] = hasMore;
    // Taken from the last row of the page, not from the first one left out, because the next call
    // skips keys up to and including it. With a limit of 50 and 51 matches it is the 50th key.
    reply["next_key"] = hasMore ? items.back().at("key") : Json();
    reply["can_manage"] = mayManage(call, textArgument(arguments, "p_workspace_id"));
    reply["inventory_scope"] = "synchronized_order_products";
    reply["price_priority"] = "source_order";
    return reply;
}

// Null means that no rules were saved yet for this source shop and store. Like findRow, it points
// into the stored list and is no longer dependable after an append.
Json *addressMappingOf(SampleCall &call, const Json &reply) {
    for (Json &row : call.state.rows(kAddressMappings)) {
        if (isMappingRow(row, reply) && row.value("store_id", Json()) == reply.at("store_id") &&
            row.value("source", Json()) == reply.at("source") &&
            row.value("source_store_id", Json()) == reply.at("source_store_id")) {
            return &row;
        }
    }
    return nullptr;
}

// Takes the reply by value and fills in that copy. Without stored rules it answers an empty map
// and a null revision, which is just what a first save must send back as its expected revision.
Json addressReply(SampleCall &call, Json reply, const Json *stored) {
    reply["fields"] = stored ? stored->at("fields") : Json::object();
    reply["can_manage"] = mayManage(call, valueText(reply.at("workspace_id")));
    reply["revision"] = stored ? digits(stored->at("revision")) : Json();
    return reply;
}

Json readAddressMapping(SampleCall &call, const Json &arguments) {
    const Json reply = mappingSourceOf(call, mappingScope(call, arguments), arguments);
    // Reading needs no right to manage; can_manage in the reply tells the caller whether a save
    // would be allowed.
    return addressReply(call, reply, addressMappingOf(call, reply));
}

// The whole rule map replaces the stored one, at the revision the caller read.
Json saveAddressMapping(SampleCall &call, const Json &arguments) {
    const Json reply = mappingSourceOf(call, mappingScope(call, arguments), arguments);
    // Asked after the scope checks, because seeing the source shop is not enough to change its
    // rules.
    call.requirePermission(valueText(reply.at("workspace_id")), kManageCatalog);
    static const QStringList keys{QStringLiteral("display_name"), QStringLiteral("phone"),
                                  QStringLiteral("email"),        QStringLiteral("line1"),
                                  QStringLiteral("city"),         QStringLiteral("country"),
                                  QStringLiteral("region"),       QStringLiteral("postal_code")};
    const Json fields = arguments.value("p_fields", Json());
    if (!fields.is_object()) {
        throw SampleError::invalidParameter(QStringLiteral("invalid p_fields"));
    }
    // One unknown key, one value that is not text or one text over 300 characters refuses the
    // whole map, and this runs before anything is stored.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (!keys.contains(QString::fromStdString(it.key())) || !it.value().is_string() ||
            QString::fromStdString(it.value().get<std::string>()).size() > 300) {
            throw SampleError::invalidParameter(QStringLiteral("invalid address rule"));
        }
    }
    const std::optional<qint64> expected = digitArgument(arguments.value("p_expected_revision", Json()), true);
    Json *stored = addressMappingOf(call, reply);
    // Null is expected until the first save, then the exact stored number, so two people editing
    // the same rules cannot silently replace each other's work.
    if (bool(stored) != expected.has_value() || (stored && stored->at("revision").get<qint64>() != *expected)) {
        conflict();
    }
    if (!stored) {
        // Starts at revision 0 because the shared step below adds one, which makes the first saved
        // revision 1.
        Json row{{"id", utf8(newUuid())},
                 {"workspace_id", reply.at("workspace_id")},
                 {"business_profile_id", reply.at("business_profile_id")},
                 {"store_id", reply.at("store_id")},
                 {"source", reply.at("source")},
                 {"source_store_id", reply.at("source_store_id")},
                 {"fields", Json::object()},
                 {"revision", 0}};
        call.state.rows(kAddressMappings).append(row);
        // The pointer must be taken again from the list: the append stored a copy, and writing to
        // the local row would be lost.
        stored = &call.state.rows(kAddressMappings).last();
    }
    (*stored)["fields"] = fields;
    (*stored)["revision"] = stored->at("revision").get<qint64>() + 1;
    Json saved = addressReply(call, reply, stored);
    saved["was_replayed"] = false;
    return saved;
}

// Lets the table and parameter lists below be written as plain literals. They are read as Latin-1,
// so names must keep to those characters.
QStringList columns(std::initializer_list<const char *> names) {
    QStringList list;
    for (const char *name : names) {
        list << QString::fromLatin1(name);
    }
    return list;
}

} // namespace

// The handler itself is in the anonymous namespace and cannot be called from elsewhere; this
// function makes the same stock switch available to code outside this source file.
Json enableCatalogStockCommand(SampleCall &call, const Json &arguments) {
    return enableCatalogStock(call, arguments);
}

void registerCatalogArea(SampleRegistry &registry) {
    // Members read the articles of their workspaces (the stock start-up reads
    // their names); the other catalog tables stay behind the remote functions.
    SampleTable items{QStringLiteral("ledgra"), QStringLiteral("catalog_items"),
                      columns({"id", "workspace_id", "business_profile_id", "name", "kind", "currency_code", "revision",
                               "sale_price_minor", "purchase_price_minor", "source_url", "sku", "track_stock",
                               "is_active", "category_id", "physical_article_id", "physical_article_name",
                               "physical_product_code"})};
    items.workspaceColumn = QStringLiteral("workspace_id");
    registry.addTable(items);
    registry.addTable({QStringLiteral("ledgra"), QStringLiteral("catalog_categories"),
                       columns({"id", "workspace_id", "name", "is_active", "revision"})});
    registry.addTable({QStringLiteral("ledgra"), QStringLiteral("catalog_shops"),
                       columns({"id", "workspace_id", "business_profile_id", "source", "source_store_id", "name",
                                "ledgra_store_id", "connection_id", "logo_url", "logo_version"})});
    registry.addTable({QStringLiteral("ledgra"), QStringLiteral("catalog_shop_items"),
                       columns({"id", "shop_id", "catalog_item_id"})});
    registry.addTable({QStringLiteral("ledgra"), QStringLiteral("catalog_public_product_sources"),
                       columns({"id", "workspace_id", "catalog_item_id", "source", "source_store_id",
                                "external_product_id", "external_variant_id", "shop_name", "url_status", "provenance",
                                "original_name", "public_url", "technical_url"})});
    registry.addTable({QStringLiteral("public"), QStringLiteral("shop_store_connections"),
                       columns({"id", "workspace_id", "source", "external_store_id", "store_id", "status",
                                "authorization_status", "store_logo_url", "store_logo_mime_type", "store_logo_version",
                                "store_logo_animated", "catalog_status"})});
    registry.addTable({QStringLiteral("kelvro"), QStringLiteral("stock_products"),
                       columns({"id", "workspace_id", "store_id", "catalog_item_id", "track_stock", "quantity_known",
                                "on_hand_milliunits", "physical_stock_location_id"})});
    SampleTable links{QStringLiteral("ledgra"), QStringLiteral("shop_product_links"),
                      columns({"key", "workspace_id", "business_profile_id", "source", "source_store_id", "store_name",
                               "external_product_id", "external_variant_id", "name", "currency_code", "mapping_status",
                               "sku", "selected_catalog_item_id", "catalog_item_id", "link_revision"})};
    // Link rows have no id column, so their key column identifies them; listMappingProducts also
    // sorts and pages by it.
    links.primaryKey = QStringLiteral("key");
    registry.addTable(links);
    registry.addTable({QStringLiteral("ledgra"), QStringLiteral("shop_mapping_sources"),
                       columns({"id", "workspace_id", "business_profile_id", "store_id", "source", "source_store_id",
                                "store_name"})});
    registry.addTable({QStringLiteral("ledgra"), QStringLiteral("shop_address_mappings"),
                       columns({"id", "workspace_id", "business_profile_id", "store_id", "source", "source_store_id",
                                "fields", "revision"})});

    // Binds a function of the ledgra schema. The empty last field means that no parameter is named
    // as the idempotency key, so functions that need one are registered directly, as further down.
    const auto ledgra = [&registry](const char *name, QStringList parameters, SampleRpcHandler handler) {
        registry.addRpc(
            {QStringLiteral("ledgra"), QString::fromLatin1(name), std::move(parameters), std::move(handler), {}});
    };
    const QStringList listing =
        columns({"p_workspace_id", "p_business_profile_id", "p_query", "p_after_id", "p_limit"});
    ledgra("list_catalog_admin_v1", listing, listCatalog);
    ledgra("catalog_public_product_sources_v1", columns({"p_workspace_id", "p_business_profile_id", "p_item_ids"}),
           publicSources);
    ledgra("save_catalog_item_v3",
           columns({"p_workspace_id", "p_business_profile_id", "p_item_id", "p_expected_revision", "p_name", "p_kind",
                    "p_currency_code", "p_sale_price_minor", "p_purchase_price_minor", "p_update_purchase_price",
                    "p_sku", "p_source_url", "p_update_source_url", "p_category_id", "p_track_stock", "p_is_active"}),
           saveItem);
    ledgra("catalog_creation_currency_v1", columns({"p_workspace_id"}), creationCurrency);
    ledgra("list_catalog_categories_v1", columns({"p_workspace_id"}), listCategories);
    ledgra("save_catalog_category_v1",
           columns({"p_workspace_id", "p_category_id", "p_expected_revision", "p_name", "p_is_active"}), saveCategory);
    ledgra("assign_catalog_category_v1",
           columns({"p_workspace_id", "p_business_profile_id", "p_category_id", "p_items"}), assignCategory);
    ledgra("list_catalog_shops_v1", columns({"p_workspace_id", "p_business_profile_id"}), listShops);
    ledgra("list_catalog_admin_by_shop_v1",
           columns({"p_workspace_id", "p_business_profile_id", "p_source", "p_source_store_id", "p_query", "p_after_id",
                    "p_limit"}),
           listShopCatalog);
    ledgra("save_catalog_item_in_shop_v1",
           columns({"p_workspace_id", "p_business_profile_id", "p_source", "p_source_store_id", "p_expected_revision",
                    "p_item"}),
           saveInShop);
    ledgra("list_invoice_catalog_v1", columns({"p_workspace_id", "p_business_profile_id", "p_after_id", "p_limit"}),
           invoiceCatalog);
    ledgra("save_shop_product_link_v2",
           columns({"p_workspace_id", "p_business_profile_id", "p_store_id", "p_source", "p_source_store_id",
                    "p_external_product_id", "p_external_variant_id", "p_currency_code", "p_catalog_item_id",
                    "p_expected_revision", "p_is_active"}),
           saveShopProductLink);
    // These local lists hide the function mappingScope inside this body, so it cannot be called by
    // name from here on.
    const QStringList mappingScope = columns({"p_workspace_id", "p_business_profile_id", "p_store_id"});
    const QStringList mappingSource =
        columns({"p_workspace_id", "p_business_profile_id", "p_store_id", "p_source", "p_source_store_id"});
    ledgra("list_shop_mapping_sources_v1", mappingScope, listMappingSources);
    // The sum is a new list; mappingSource itself stays unchanged for the two address functions
    // that follow.
    ledgra("list_shop_product_links_v3", mappingSource + columns({"p_query", "p_after_key", "p_limit"}),
           listMappingProducts);
    ledgra("read_shop_address_mapping_v1", mappingSource, readAddressMapping);
    ledgra("save_shop_address_mapping_v1", mappingSource + columns({"p_fields", "p_expected_revision"}),
           saveAddressMapping);
    registry.addRpc({QStringLiteral("public"),
                     QStringLiteral("shop_store_catalog_workspace_v1"),
                     columns({"p_workspace_id", "p_product", "p_after", "p_limit"}),
                     storeDirectory,
                     {}});
    registry.addRpc({QStringLiteral("kelvro"),
                     QStringLiteral("list_stock_products_v2"),
                     columns({"p_workspace_id", "p_store_id"}),
                     stockProducts,
                     {}});
    // The one function here registered with an idempotency key. The handler does not read that
    // argument, so handling it is left to the registry.
    registry.addRpc({QStringLiteral("kelvro"),
                     QStringLiteral("enable_catalog_stock_v1"),
                     columns({"p_workspace_id", "p_store_id", "p_catalog_item_id", "p_idempotency_key"}),
                     enableCatalogStock,
                     QStringLiteral("p_idempotency_key")});
    registry.addRpc({QStringLiteral("kelvro"),
                     QStringLiteral("list_stock_products_by_shop_v2"),
                     columns({"p_workspace_id", "p_store_id", "p_source", "p_source_store_id"}),
                     stockProductsByShop,
                     {}});
}

} // namespace ledgra::sample
