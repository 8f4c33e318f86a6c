// Orders of the connected shops turned into unissued drafts: orders searched
// by number in the source shops of a target, an order's snapshot prepared for
// invoicing (lines bound to their linked articles, a hash of the whole), and
// each user's saved preparation of an order (the snapshot, the draft edits
// and a revision).
#include "handlers/sample_areas.h"

#include "core/json/canonical_json.h"
#include "sample_registry.h"
#include "sample_state.h"

#include <QCryptographicHash>

#include <algorithm>
#include <utility>

namespace ledgra::sample {

namespace {

// Answers four remote calls on in-memory tables: search, preview, read and save. Each handler
// first settles the shop through targetOf, then reaches orders only through the mapping sources of
// that shop. A snapshot is rebuilt from the current order, links, articles and address rules
// whenever it is needed, and its hash tells whether saved work still fits. A client takes that
// hash from a preview and the revision from a read, and hands both back to save. Only save writes,
// and only to the preparations table.
const QString kOrders = QStringLiteral("ledgra.shop_orders");
const QString kPreparations = QStringLiteral("ledgra.shop_preparations");
// From here down the tables are only read; this area registers just the orders and the
// preparations.
const QString kStores = QStringLiteral("ledgra.stores");
const QString kMappingSources = QStringLiteral("ledgra.shop_mapping_sources");
const QString kLinks = QStringLiteral("ledgra.shop_product_links");
const QString kItems = QStringLiteral("ledgra.catalog_items");
const QString kAddressMappings = QStringLiteral("ledgra.shop_address_mappings");
const QString kMembers = QStringLiteral("ledgra.workspace_members");
const QString kProfiles = QStringLiteral("public.profiles");
// Caps the items of one search answer; what lies beyond shows only in the truncated flag.
constexpr qsizetype kSearchLimit = 20;

// A missing key is read as a null value instead of throwing, so rows with absent columns can still
// be compared. Two rows that both lack a column therefore agree on it.
QString field(const Json &row, const char *key) {
    return valueText(row.value(key, Json()));
}

std::string utf8(const QString &text) {
    return text.toStdString();
}

// Amounts and revisions leave as JSON strings, so 1250 becomes "1250" with the quotes. A 64-bit
// value then stays exact even for a reader that keeps numbers as doubles.
Json digits(qint64 value) {
    return Json(std::to_string(value));
}

// The shop a call is made for: a shop of the workspace's brand that the
// caller may see (a member kept to one shop sees only that one).
struct Target {
    QString workspace;
    QString brand;
    QString store;
};

// Gives the workspace, brand and shop that every later lookup filters on, so it has to run before
// any table of orders or preparations is read. An unknown shop, a shop of another brand and a shop
// outside the member's reach end in the same refusal.
Target targetOf(SampleCall &call, const Json &arguments) {
    Target target{uuidArgument(arguments, "p_workspace_id"), uuidArgument(arguments, "p_business_profile_id"),
                  uuidArgument(arguments, "p_store_id")};
    // Null, or no store_id at all, means the membership is not tied to one shop.
    const Json keptTo = call.membership(target.workspace).value("store_id", Json());
    const QList<Json> stores = call.state.rows(kStores);
    const bool known = std::any_of(stores.cbegin(), stores.cend(), [&](const Json &store) {
        return field(store, "id") == target.store && field(store, "workspace_id") == target.workspace &&
               field(store, "business_profile_id") == target.brand;
    });
    if (!known || (!keptTo.is_null() && valueText(keptTo) != target.store)) {
        throw SampleError::permissionDenied();
    }
    return target;
}

// Starts snapshots, replies and stored rows alike. preparationOf finds a row again by these same
// three keys, so renaming one here would lose the rows saved afterwards.
Json scopeOf(const Target &target) {
    return Json{{"workspace_id", utf8(target.workspace)},
                {"business_profile_id", utf8(target.brand)},
                {"store_id", utf8(target.store)}};
}

// The orders of the source shops that feed the target.
QList<Json> ordersOf(SampleCall &call, const Target &target) {
    // Orders carry no brand or target shop of their own. A mapping source ties the pair of source
    // and source_store_id to a target, and the order must also lie in the target's workspace. The
    // result holds copies, in table order.
    QList<Json> orders;
    for (const Json &order : call.state.rows(kOrders)) {
        for (const Json &source : call.state.rows(kMappingSources)) {
            if (field(source, "workspace_id") == target.workspace && field(source, "business_profile_id") == target.brand &&
                field(source, "store_id") == target.store && field(source, "source") == field(order, "source") &&
                field(source, "source_store_id") == field(order, "source_store_id") &&
                field(order, "workspace_id") == target.workspace) {
                orders.append(order);
                // One matching source is enough; without the break an order would be listed once
                // for every further source row that matches it.
                break;
            }
        }
    }
    return orders;
}

// Looks only among the target's orders, so a reference that belongs to another shop reads as not
// found. The order comes back as a copy and stays valid whatever happens to the table.
std::optional<Json> orderOf(SampleCall &call, const Target &target, const QString &reference) {
    for (const Json &order : ordersOf(call, target)) {
        if (field(order, "source_reference") == reference) {
            return order;
        }
    }
    return std::nullopt;
}

// Normalises the code for comparison with an article's currency: " fcfa " gives "XAF" and "eur"
// gives "EUR". The snapshot itself keeps the currency as the order wrote it.
QString currencyOf(const Json &order) {
    const QString code = field(order, "currency").trimmed().toUpper();
    return code == u"FCFA" || code == u"CFA" ? QStringLiteral("XAF") : code;
}

// Links belong to a brand, not to a single target shop, hence no check on store_id. Product and
// variant must both agree; a line and a link that both lack a variant match too. The mapping
// status is left to the caller, and the pointer leads into the table, so it holds only while that
// table is unchanged.
const Json *linkOf(SampleCall &call, const Target &target, const Json &order, const Json &line) {
    for (const Json &link : call.state.rows(kLinks)) {
        if (field(link, "workspace_id") == target.workspace && field(link, "business_profile_id") == target.brand &&
            field(link, "source") == field(order, "source") &&
            field(link, "source_store_id") == field(order, "source_store_id") &&
            field(link, "external_product_id") == field(line, "external_product_id") &&
            field(link, "external_variant_id") == field(line, "external_variant_id")) {
            return &link;
        }
    }
    return nullptr;
}

// Gives nullptr for a null id, an unknown article, one of another workspace or brand, and one that
// is inactive or has no is_active flag. The pointer leads into the table and must not outlive a
// change to it.
const Json *activeItem(SampleCall &call, const Target &target, const Json &id) {
    if (id.is_null()) {
        return nullptr;
    }
    for (const Json &item : call.state.rows(kItems)) {
        if (field(item, "id") == valueText(id) && field(item, "workspace_id") == target.workspace &&
            field(item, "business_profile_id") == target.brand && item.value("is_active", false)) {
            return &item;
        }
    }
    return nullptr;
}

// A street line and a city that are not blank suffice; country, region and postal code are not
// asked for.
bool isUsable(const Json &address) {
    return address.is_object() && !field(address, "line1").trimmed().isEmpty() &&
           !field(address, "city").trimmed().isEmpty();
}

// How each customer field of the draft was found, as the composer shows it:
// the shop's saved rule ("ignored", a path of its own, else automatic), the
// path read and whether the order had a value there.
Json addressTrace(SampleCall &call, const Target &target, const Json &order) {
    Json rules = Json::object();
    for (const Json &mapping : call.state.rows(kAddressMappings)) {
        if (field(mapping, "workspace_id") == target.workspace && field(mapping, "store_id") == target.store &&
            field(mapping, "source") == field(order, "source") &&
            field(mapping, "source_store_id") == field(order, "source_store_id")) {
            // There is no break, so the last matching row decides when several exist. With no
            // match the rules stay an empty object and every field is treated as automatic.
            rules = mapping.at("fields");
        }
    }
    // The first name is the draft's field, under which rules are looked up and the trace is keyed;
    // the second is the dotted path to its value below the order's customer.
    static constexpr std::pair<const char *, const char *> kFields[] = {
        {"display_name", "display_name"}, {"phone", "phone"},
        {"email", "email"},               {"line1", "billing_address.line1"},
        {"city", "billing_address.city"}, {"country", "billing_address.country"},
        {"region", "billing_address.region"}, {"postal_code", "billing_address.postal_code"}};
    const Json &customer = order.at("customer");
    Json trace = Json::object();
    for (const auto &[key, path] : kFields) {
        // Rules that are not an object count as none. Any text other than "ignored" or a path with
        // a leading slash falls through to the automatic case.
        const QString rule = rules.is_object() ? valueText(rules.value(key, Json())) : QString();
        if (rule == u"ignored") {
            trace[key] = Json{{"mode", "ignored"}, {"source_path", ""}, {"has_value", false}};
            continue;
        }
        if (rule.startsWith(u'/')) {
            // A path of the shop's own payload, which the sample orders do not carry.
            trace[key] = Json{{"mode", "custom"}, {"source_path", rule.toStdString()}, {"has_value", false}};
            continue;
        }
        // Walks the customer one part at a time: "billing_address.line1" steps into
        // billing_address, then to line1, and is reported as "/customer/billing_address/line1".
        const QString dotted = QString::fromLatin1(path);
        const Json *value = &customer;
        for (const QString &part : dotted.split(u'.')) {
            // The object check comes first, so a null or missing billing_address ends the walk
            // with no value instead of an exception.
            value = value->is_object() && value->contains(part.toStdString()) ? &value->at(part.toStdString()) : nullptr;
            if (!value) {
                break;
            }
        }
        // Only text that is not blank counts as a value; a number or an object at the path is
        // reported as absent.
        const bool present = value && value->is_string() && !valueText(*value).trimmed().isEmpty();
        trace[key] = Json{{"mode", "auto"},
                          {"source_path", (QStringLiteral("/customer/") + QString(dotted).replace(u'.', u'/')).toStdString()},
                          {"has_value", present}};
    }
    return trace;
}

// The order as the backend prepares it for one target's invoice: every line
// bound to its linked active article, in the order's own prices, and the
// hash of the whole, which moves whenever the order or a link does.
Json snapshotOf(SampleCall &call, const Target &target, const Json &order) {
    // Reads the tables and changes nothing, so preview, read and save can call it freely and get
    // the same hash from the same data. Most order fields are fetched with at(), which throws when
    // the key is missing; payment_due_at may be absent and becomes null.
    const QString currency = currencyOf(order);
    Json lines = Json::array();
    bool complete = true;
    bool sameCurrency = true;
    for (const Json &line : order.at("lines")) {
        // An article is bound only if the link exists, its status is "linked" and the article is
        // active in the target's brand. Failing any of these leaves the item null, and the line
        // then relies on the order's own data.
        const Json *link = linkOf(call, target, order, line);
        const Json *item = link && field(*link, "mapping_status") == u"linked"
                               ? activeItem(call, target, link->value("catalog_item_id", Json()))
                               : nullptr;
        // One unbound line makes the whole order incomplete. An order without lines stays
        // complete.
        complete = complete && item;
        // Unbound lines have no say in the currency check. An order in "FCFA" with an "XAF"
        // article passes through currencyOf, while an order in "EUR" with that article turns the
        // flag off, which gives product_currency_contract 2 and issue_currency_ready false.
        sameCurrency = sameCurrency && (!item || field(*item, "currency_code") == currency);
        // The price to invoice is the order's; the article's sale price only travels beside it. A
        // bound line takes the article's name as its description, and source_description keeps the
        // shop's wording. An unbound line passes on its link's status, or "unlinked" if there is
        // no link.
        lines.push_back(Json{
            {"mapping_status", item ? "linked" : (link ? link->at("mapping_status") : Json("unlinked"))},
            {"catalog_item_id", item ? item->at("id") : Json()},
            {"catalog_currency_code", item ? item->at("currency_code") : Json()},
            {"catalog_sku", item ? item->value("sku", Json()) : Json()},
            {"catalog_name", item ? item->at("name") : Json()},
            {"catalog_unit_price_minor", item ? digits(item->at("sale_price_minor").get<qint64>()) : Json()},
            {"quantity", line.at("quantity")},
            {"unit_price_minor", digits(line.at("unit_price_minor").get<qint64>())},
            {"source_description", line.at("description")},
            {"description", item ? item->at("name") : line.at("description")}});
    }
    const Json &customer = order.at("customer");
    Json snapshot = scopeOf(target);
    // total_minor is the one amount written with a decimal tail: 125000 becomes "125000.00", while
    // shipping and discount stay plain digits. Either a usable delivery address or a usable
    // billing address makes address_complete true.
    snapshot.update(Json{{"version", 1},
                         {"no_send", true},
                         {"source", order.at("source")},
                         {"source_reference", order.at("source_reference")},
                         {"reference", order.at("reference")},
                         {"store_name", order.at("store_name")},
                         {"ordered_at", order.at("ordered_at")},
                         {"currency", order.at("currency")},
                         {"product_link_contract", 1},
                         {"product_currency_contract", sameCurrency ? 1 : 2},
                         {"issue_currency_ready", sameCurrency},
                         {"catalog_complete", complete},
                         {"address_complete", isUsable(customer.value("delivery_address", Json())) ||
                                                  isUsable(customer.value("billing_address", Json()))},
                         {"address_mapping_trace", addressTrace(call, target, order)},
                         {"customer", customer},
                         {"customer_profile", nullptr},
                         {"lines", lines},
                         {"shipping_minor", digits(order.at("shipping_minor").get<qint64>())},
                         {"discount_minor", digits(order.at("discount_minor").get<qint64>())},
                         {"total_minor", digits(order.at("total_minor").get<qint64>()).get<std::string>() + ".00"},
                         {"payment_due_at", order.value("payment_due_at", Json())}});
    // The hash is taken before source_sha256 is added, since it cannot cover itself. It covers
    // everything above, so a changed article name, sale price or address rule moves it too, and so
    // does any field newly added to the snapshot; saved preparations then turn stale.
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(canonicalJson(snapshot)), QCryptographicHash::Sha256);
    snapshot["source_sha256"] = hash.toHex().toStdString();
    return snapshot;
}

// Matches on the order's visible reference, ignoring case, whereas preview, read and save expect
// the source_reference that each found item carries.
Json searchOrders(SampleCall &call, const Json &arguments) {
    const Target target = targetOf(call, arguments);
    const QString identifier = textArgument(arguments, "p_identifier").trimmed();
    // The length is measured after trimming. An empty text has to be refused, because every
    // reference contains it and the search would list all the target's orders.
    if (identifier.isEmpty() || identifier.size() > 100) {
        throw SampleError::invalidParameter(QStringLiteral("invalid p_identifier"));
    }
    QList<Json> exact;
    QList<Json> partial;
    for (const Json &order : ordersOf(call, target)) {
        const QString reference = field(order, "reference");
        // Searching "1042" makes the order "1042" an exact match and "A-10427" a partial one.
        const bool same = reference.compare(identifier, Qt::CaseInsensitive) == 0;
        if (!same && !reference.contains(identifier, Qt::CaseInsensitive)) {
            continue;
        }
        Json item{{"source", order.at("source")},
                  {"source_store_id", order.at("source_store_id")},
                  {"store_name", order.at("store_name")},
                  {"reference", order.at("reference")},
                  {"source_reference", order.at("source_reference")},
                  {"ordered_at", order.at("ordered_at")},
                  {"total", digits(order.at("total_minor").get<qint64>())},
                  {"currency", order.at("currency")},
                  {"match_kind", same ? "reference" : "partial"},
                  {"date_verified", order.value("date_verified", false)}};
        // The key is present only for an order that already has an invoice, so its absence is the
        // answer for the others.
        if (!order.value("issued_invoice_id", Json()).is_null()) {
            item["issued_invoice_id"] = order.at("issued_invoice_id");
        }
        (same ? exact : partial).append(item);
    }
    // Joining before the cut keeps partial matches from pushing out exact ones. Within each group
    // the table order remains.
    const QList<Json> found = exact + partial;
    Json items = Json::array();
    // With 23 matches the answer holds 20 items and truncated is true; with exactly 20 it is
    // false.
    for (const Json &item : found.mid(0, kSearchLimit)) {
        items.push_back(item);
    }
    return Json{{"version", 1},
                {"workspace_id", utf8(target.workspace)},
                {"no_send", true},
                {"items", items},
                {"truncated", found.size() > kSearchLimit}};
}

// Builds the snapshot without storing it. Its source_sha256 is what savePreparation expects back
// as p_expected_source_sha256.
Json previewOrder(SampleCall &call, const Json &arguments) {
    const Target target = targetOf(call, arguments);
    const std::optional<Json> order = orderOf(call, target, textArgument(arguments, "p_source_reference"));
    if (!order) {
        throw SampleError::rest(404, QStringLiteral("P0002"), QStringLiteral("ledgra_shop_order_not_found"));
    }
    return snapshotOf(call, target, *order);
}

// The signed-in user is part of the key, so two users preparing the same order have separate rows
// and revisions. The pointer allows changes in place and is good only until rows are added to or
// removed from the table.
Json *preparationOf(SampleCall &call, const Target &target, const QString &reference) {
    const QString user = call.signedInUser().id;
    for (Json &row : call.state.rows(kPreparations)) {
        if (field(row, "user_id") == user && field(row, "workspace_id") == target.workspace &&
            field(row, "business_profile_id") == target.brand && field(row, "store_id") == target.store &&
            field(row, "source_reference") == reference) {
            return &row;
        }
    }
    return nullptr;
}

// A read's answer and a save's: the stored preparation, stale once its order
// or a link moved on.
Json preparationReply(SampleCall &call, const Target &target, const QString &reference, const Json *row) {
    // Three outcomes are possible. Without a row, saved and stale are both false and the revision
    // is null. A current row brings its snapshot and edits. A stale row still reports its revision
    // and author but leaves out the snapshot and gives empty edits.
    Json reply = scopeOf(target);
    reply["version"] = 2;
    reply["no_send"] = true;
    reply["source_reference"] = utf8(reference);
    const std::optional<Json> order = row ? orderOf(call, target, reference) : std::nullopt;
    // A row is stale when its order can no longer be found for this target, or when a snapshot
    // built now has another hash than the stored one.
    const bool stale = row && (!order || snapshotOf(call, target, *order).at("source_sha256") != row->at("source_sha256"));
    const bool current = row && !stale;
    reply["saved"] = row != nullptr;
    reply["stale"] = stale;
    // Sent for a stale row as well, since the caller needs it to save over that row.
    reply["revision"] = row ? digits(row->at("revision").get<qint64>()) : Json();
    reply["snapshot"] = current ? row->at("snapshot") : Json();
    reply["draft_edits"] = current ? row->at("draft_edits") : Json::object();
    reply["author"] = row ? row->value("author", Json()) : Json();
    return reply;
}

// Needs access to the shop but, unlike saving, not the createInvoice permission. Having nothing
// saved is a normal answer with saved false, even if the reference matches no order.
Json readPreparation(SampleCall &call, const Json &arguments) {
    const Target target = targetOf(call, arguments);
    const QString reference = textArgument(arguments, "p_source_reference");
    return preparationReply(call, target, reference, preparationOf(call, target, reference));
}

// The author option stored with a preparation: a member of the workspace.
Json authorOf(SampleCall &call, const Target &target, const Json &membershipId) {
    // Naming no author is allowed and is stored as null; an id that is given must resolve or the
    // save fails.
    if (membershipId.is_null()) {
        return Json();
    }
    for (const Json &member : call.state.rows(kMembers)) {
        // Ids are compared as JSON values, so the type has to agree as well as the content. A
        // member who is inactive or of another workspace is passed over and ends in the error
        // below, just like an unknown id.
        if (member.value("id", Json()) != membershipId || field(member, "workspace_id") != target.workspace ||
            !member.value("is_active", false)) {
            continue;
        }
        // Stays empty if the member has no profile row; that does not make the author invalid.
        QString name;
        for (const Json &profile : call.state.rows(kProfiles)) {
            if (field(profile, "id") == field(member, "user_id")) {
                name = field(profile, "display_name");
            }
        }
        return Json{{"membership_id", member.at("id")},
                    {"workspace_id", utf8(target.workspace)},
                    {"display_name", utf8(name)},
                    {"role", member.at("role")},
                    {"avatar_url", nullptr},
                    {"author_code", nullptr},
                    {"can_edit_code", field(member, "role") == u"owner"}};
    }
    throw SampleError::invalidParameter(QStringLiteral("ledgra_shop_preparation_author_invalid"));
}

// The edits are kept as sent, on the order version the caller saw and over
// the revision it read.
Json savePreparation(SampleCall &call, const Json &arguments) {
    // Every check that can refuse the save comes before the first write, so a refused call leaves
    // the stored preparation as it was. Keep new checks above the creation of the row.
    const Target target = targetOf(call, arguments);
    call.requirePermission(target.workspace, QStringLiteral("createInvoice"));
    const QString reference = textArgument(arguments, "p_source_reference");
    const std::optional<Json> order = orderOf(call, target, reference);
    if (!order) {
        throw SampleError::rest(404, QStringLiteral("P0002"), QStringLiteral("ledgra_shop_order_not_found"));
    }
    const Json snapshot = snapshotOf(call, target, *order);
    // The caller must have worked from the order as it is now. If the order, a link or an article
    // changed since its preview, the hashes differ and a fresh preview is needed.
    if (valueText(snapshot.at("source_sha256")) != textArgument(arguments, "p_expected_source_sha256")) {
        throw SampleError::rest(409, QStringLiteral("40001"), QStringLiteral("ledgra_shop_source_revision_conflict"));
    }
    const Json edits = arguments.value("p_draft_edits", Json());
    // The object test has to come first, because reading a key with value() throws on anything
    // that is not an object.
    if (!edits.is_object() || edits.value("version", Json()) != Json(1)) {
        throw SampleError::invalidParameter(QStringLiteral("invalid p_draft_edits"));
    }
    const QString expected = textArgument(arguments, "p_expected_revision", true);
    Json *row = preparationOf(call, target, reference);
    // An empty expected revision claims that nothing is saved yet, and must agree with there being
    // no row. With revision 3 stored, "3" passes, while "2" or an empty text conflicts; with no
    // row, "1" conflicts. This keeps a second window of the same user from overwriting newer edits
    // unnoticed.
    if ((row == nullptr) != expected.isEmpty() ||
        (row && digits(row->at("revision").get<qint64>()) != Json(utf8(expected)))) {
        throw SampleError::rest(409, QStringLiteral("40001"),
                                QStringLiteral("ledgra_shop_preparation_revision_conflict"));
    }
    // Resolved before a row is created, so an invalid author does not leave a new row without
    // snapshot or edits.
    const Json author = authorOf(call, target, edits.value("author_membership_id", Json()));
    if (!row) {
        Json created = scopeOf(target);
        created["id"] = utf8(newUuid());
        created["user_id"] = utf8(call.signedInUser().id);
        created["source_reference"] = utf8(reference);
        // The common step below adds one, so a first save is stored and reported as revision 1.
        created["revision"] = 0;
        call.state.rows(kPreparations).append(created);
        // Taken only after the append, which may move the list's elements, so that the writes
        // below reach the stored row and not the local copy.
        row = &call.state.rows(kPreparations).last();
    }
    (*row)["source_sha256"] = snapshot.at("source_sha256");
    (*row)["snapshot"] = snapshot;
    (*row)["draft_edits"] = edits;
    (*row)["author"] = author;
    (*row)["revision"] = row->at("revision").get<qint64>() + 1;
    // The row has just received the hash of this same order, so the reply comes back as saved and
    // current, with the new revision for the next save.
    return preparationReply(call, target, reference, row);
}

QStringList names(std::initializer_list<const char *> list) {
    QStringList result;
    for (const char *name : list) {
        result << QString::fromLatin1(name);
    }
    return result;
}

} // namespace

// Declares the two tables this area owns and binds the four functions to their handlers. A column
// or parameter used by the code above has its name repeated here, so a rename must be made in both
// places.
void registerShopOrdersArea(SampleRegistry &registry) {
    // Read through the functions only.
    registry.addTable({QStringLiteral("ledgra"), QStringLiteral("shop_orders"),
                       names({"id", "workspace_id", "source", "source_store_id", "store_name", "reference",
                              "source_reference", "ordered_at", "currency", "customer", "lines", "shipping_minor",
                              "discount_minor", "total_minor", "payment_due_at", "issued_invoice_id", "date_verified"})});
    registry.addTable({QStringLiteral("ledgra"), QStringLiteral("shop_preparations"),
                       names({"id", "workspace_id", "business_profile_id", "store_id", "user_id", "source_reference",
                              "source_sha256", "snapshot", "draft_edits", "author", "revision"})});

    // The three parameters targetOf reads, and so the start of every function's list; the next
    // list adds the reference for the functions that work on one order.
    const QStringList scope = names({"p_workspace_id", "p_business_profile_id", "p_store_id"});
    const QStringList order = scope + names({"p_source_reference"});
    // Holds the registry by reference, which is fine because the helper is used only within this
    // function.
    const auto ledgra = [&registry](const char *name, QStringList parameters, SampleRpcHandler handler) {
        registry.addRpc(
            {QStringLiteral("ledgra"), QString::fromLatin1(name), std::move(parameters), std::move(handler), {}});
    };
    ledgra("search_shop_invoice_sources_v1", scope + names({"p_identifier"}), searchOrders);
    ledgra("shop_invoice_customer_preview_v1", order, previewOrder);
    ledgra("read_shop_preparation_v2", order, readPreparation);
    ledgra("save_shop_preparation_v2",
           order + names({"p_expected_source_sha256", "p_expected_revision", "p_draft_edits"}), savePreparation);
}

} // namespace ledgra::sample
