// The earlier billing product's history of a shop (an access check and pages
// of 40 records) and the four reads of an issued invoice's document: the
// frozen snapshot of an invoice taken over whole, else the one made from the
// invoice's own columns, as issuing stored them.
#include "handlers/sample_areas.h"

#include "core/domain/clock.h"
#include "core/json/canonical_json.h"
#include "sample_registry.h"
#include "sample_state.h"

#include <QCryptographicHash>
#include <QTimeZone>

#include <algorithm>

namespace ledgra::sample {

namespace {

// Serves a shop's imported payment history and the printed content of its issued invoices. The two
// history functions pass shopOf first and take the caller's role from historyRole; historyPage
// then turns rows into records, filters, counts, sorts and cuts out the page, in that order. The
// four invoice functions start from issuedRow and return what the row has stored or, for the
// document, author and shop name, build it from related tables. Rows are only read, and days are
// reckoned in UTC from the call's clock.
const QString kHistory = QStringLiteral("ledgra.tellura_history");
const QString kInvoices = QString::fromLatin1(kInvoicesRelation);
const QString kStores = QStringLiteral("ledgra.stores");
const QString kBrands = QStringLiteral("ledgra.business_profiles");
const QString kItems = QStringLiteral("ledgra.catalog_items");
const QString kAuthors = QStringLiteral("ledgra.invoice_authors");

Json text(const QString &value) { return Json(value.toStdString()); }

// The shop must be the workspace's and brand's, and a member kept to one shop
// sees only that one.
const Json &shopOf(SampleCall &call, const QString &workspaceId, const QString &brandId, const QString &storeId) {
    // The result refers into the state's rows, and both callers drop it, using the call for its
    // check alone. An unknown shop and a forbidden one give the same permission error, so the
    // caller cannot tell them apart.
    const Json &member = call.membership(workspaceId);
    for (const Json &store : call.state.rows(kStores)) {
        if (valueText(store.value("id", Json())) == storeId &&
            valueText(store.value("workspace_id", Json())) == workspaceId &&
            valueText(store.value("business_profile_id", Json())) == brandId) {
            const Json keptTo = member.value("store_id", Json());
            if (!keptTo.is_null() && valueText(keptTo) != storeId) {
                throw SampleError::permissionDenied();
            }
            return store;
        }
    }
    throw SampleError::permissionDenied();
}

// Reduces the workspace roles to three: owner stays, administrator becomes admin, and anything
// else, a missing role included, becomes intern, the one role denied the summary.
QString historyRole(const Json &member) {
    const QString role = valueText(member.value("role", Json()));
    if (role == u"owner") {
        return QStringLiteral("owner");
    }
    return role == u"administrator" ? QStringLiteral("admin") : QStringLiteral("intern");
}

Json accessCheck(SampleCall &call, const Json &arguments) {
    const QString workspaceId = uuidArgument(arguments, "p_workspace_id");
    const QString brandId = uuidArgument(arguments, "p_business_profile_id");
    const QString storeId = uuidArgument(arguments, "p_store_id");
    shopOf(call, workspaceId, brandId, storeId);
    const QString role = historyRole(call.membership(workspaceId));
    // The clock is read once, so server_time and privacy_day come from the same instant and cannot
    // fall on either side of midnight.
    const Instant now = call.clock.now();
    return Json{{"version", 2},
                {"actor_id", text(call.signedInUser().id)},
                {"workspace_id", text(workspaceId)},
                {"business_profile_id", text(brandId)},
                {"store_id", text(storeId)},
                {"access_role", text(role)},
                {"quota_exceeded", false},
                {"server_time", text(now.toIso8601())},
                {"can_view_summary", role != u"intern"},
                {"privacy_day", text(now.localDate(QTimeZone::utc()).toString(Qt::ISODate))}};
}

// A seeded record as the function returns it, its payment day counted back
// from today so that the demo always has recent bills.
Json recordOf(const Json &row, const QDate &today) {
    // This is a copy, so the dates written below leave the stored row as it was and are worked out
    // again on each call.
    Json answers = row.value("answers", Json::object());
    const qint64 daysAgo = row.value("paid_days_ago", Json(0)).get<qint64>();
    // With paid_days_ago at 12 on the 20th, the bill counts as paid on the 8th; a row without the
    // column counts as paid today. created_at and the last activity are set to 08:00 and 09:30 UTC
    // of that same day.
    const QString paidOn = today.addDays(-daysAgo).toString(Qt::ISODate);
    answers["payment_date"] = text(paidOn);
    answers["member.last_active_at"] = text(paidOn + QStringLiteral("T09:30:00Z"));
    return Json{{"id", row.value("id", Json())},
                {"form_id", "tellura"},
                {"template_key", row.value("template_key", Json("training"))},
                {"status", "imported"},
                {"answers", answers},
                {"form_title", "Tellura"},
                {"created_at", text(paidOn + QStringLiteral("T08:00:00Z"))},
                {"workspace_id", row.value("workspace_id", Json())},
                {"source_kind", "tellura"}};
}

// The key is one flat name, dots included: "history.category" is a single entry of answers, not a
// path into a nested object.
QString answerOf(const Json &record, const char *key) {
    return valueText(record.at("answers").value(key, Json()));
}

Json historyPage(SampleCall &call, const Json &arguments) {
    const QString workspaceId = uuidArgument(arguments, "p_workspace_id");
    const QString brandId = uuidArgument(arguments, "p_business_profile_id");
    const QString storeId = uuidArgument(arguments, "p_store_id");
    shopOf(call, workspaceId, brandId, storeId);
    const QString role = historyRole(call.membership(workspaceId));
    // Lower-cased once here, because names and ids are lower-cased before they are searched.
    const QString query = textArgument(arguments, "p_query", true).trimmed().toLower();
    const QString from = textArgument(arguments, "p_from", true);
    const QString until = textArgument(arguments, "p_until", true);
    const QString status = textArgument(arguments, "p_status");
    const qint64 offset = integerArgument(arguments, "p_offset", 0, 1'000'000);
    const qint64 limit = integerArgument(arguments, "p_limit", 1, 40);
    const QString sort = textArgument(arguments, "p_sort");
    const Json ascending = arguments.value("p_ascending", Json());
    // An absent p_ascending reads as null and is refused as well; the get<bool> before the sort
    // relies on this check.
    if (!ascending.is_boolean()) {
        throw SampleError::invalidParameter(QStringLiteral("invalid p_ascending"));
    }
    textArgument(arguments, "p_date_field");

    // Taken once, so that all records of the page are counted back from the same day.
    const QDate today = call.clock.now().localDate(QTimeZone::utc());
    QList<Json> matching;
    Json counts{{"total", 0}, {"paid", 0}, {"open", 0}, {"suspended", 0}};
    for (const Json &row : call.state.rows(kHistory)) {
        // The shop alone is compared, as shopOf has already tied it to the workspace and brand.
        if (valueText(row.value("store_id", Json())) != storeId) {
            continue;
        }
        const Json record = recordOf(row, today);
        const QString paidOn = answerOf(record, "payment_date");
        const QString name = (answerOf(record, "first_name") + u' ' + answerOf(record, "last_name")).toLower();
        // The days are compared as text, which works because ISO dates sort in calendar order.
        // from is included and until is not: from the 1st until the 8th keeps the 1st to the 7th.
        // The query may match anywhere in "first last", across the space too, or in the id.
        if ((!from.isEmpty() && paidOn < from) || (!until.isEmpty() && paidOn >= until) ||
            (!query.isEmpty() && !name.contains(query) && !valueText(record.at("id")).toLower().contains(query))) {
            continue;
        }
        const std::string category = answerOf(record, "history.category").toStdString();
        // Counting comes before the status filter, so the counts cover every status within the
        // chosen days and query, whichever status the page shows.
        counts["total"] = counts["total"].get<qint64>() + 1;
        // Without the first test, a record of category "total" would be counted twice. Without the
        // second, an unknown category would add a key of its own; as it stands, such a record
        // raises the total alone.
        if (category != "total" && counts.contains(category)) {
            counts[category] = counts[category].get<qint64>() + 1;
        }
        if (status == u"all" || status.toStdString() == category) {
            matching.append(record);
        }
    }
    const bool up = ascending.get<bool>();
    // The sort is stable, so records of the same day or name keep their stored order and
    // successive pages neither repeat nor skip one while the data stays the same. Any p_sort other
    // than "name" sorts by payment day.
    std::stable_sort(matching.begin(), matching.end(), [&](const Json &a, const Json &b) {
        const char *key = sort == u"name" ? "last_name" : "payment_date";
        const QString left = answerOf(a, key);
        const QString right = answerOf(b, key);
        // Descending order swaps the operands instead of negating the result: a negated comparison
        // would be true for equal keys, which std::stable_sort does not allow.
        return up ? left < right : right < left;
    });
    Json items = Json::array();
    // An offset past the last match gives an empty page, not an error.
    for (const Json &record : matching.mid(offset, limit)) {
        items.push_back(record);
    }
    // With 95 matches and a limit of 40, offset 40 gives 80 < 95, so next_offset is 80; the page
    // at 80 reaches 120 and returns null, which ends the paging.
    const bool more = offset + limit < matching.size();
    // total counts the records left after the status filter, while counts.total ignores it: of 50
    // records with 30 paid, status "paid" gives a total of 30 and a counts.total of 50.
    return Json{{"version", 2},
                {"workspace_id", text(workspaceId)},
                {"business_profile_id", text(brandId)},
                {"store_id", text(storeId)},
                {"clients", arguments.value("p_clients", Json())},
                {"counts", counts},
                {"search_required", false},
                {"items", items},
                {"total", matching.size()},
                {"next_offset", more ? Json(offset + limit) : Json()},
                {"can_view_summary", role != u"intern"},
                {"access_role", text(role)},
                {"admin_quota_exceeded", false}};
}

// The issued invoice the caller may read, else the refusal the database
// gives for a row out of reach.
const Json &issuedRow(SampleCall &call, const Json &arguments) {
    const QString workspaceId = uuidArgument(arguments, "p_workspace_id");
    const QString invoiceId = uuidArgument(arguments, "p_invoice_id");
    const Json &member = call.membership(workspaceId);
    for (const Json &row : call.state.rows(kInvoices)) {
        if (valueText(row.value("id", Json())) == invoiceId &&
            valueText(row.value("workspace_id", Json())) == workspaceId) {
            const Json keptTo = member.value("store_id", Json());
            // Leaving the loop here leads to the same 404 as an unknown id, so a member kept to
            // another shop does not learn that the invoice exists.
            if (!keptTo.is_null() && valueText(keptTo) != valueText(row.value("store_id", Json()))) {
                break;
            }
            // The reference points into the state's rows, so callers may use it only as long as
            // that list is not changed.
            return row;
        }
    }
    throw SampleError::rest(404, QStringLiteral("P0002"), QStringLiteral("ledgra_invoice_not_found"));
}

const Json *rowWithId(SampleCall &call, const QString &relation, const Json &id) {
    for (const Json &row : call.state.rows(relation)) {
        // Without the null test, a null id would match a row that has no id, since both read as
        // null. Callers must expect a null pointer for an id that is absent or unknown.
        if (!id.is_null() && row.value("id", Json()) == id) {
            return &row;
        }
    }
    return nullptr;
}

// Anything but a JSON integer counts as 0, be it null, a missing column, the text "12" or the
// number 12.5.
qint64 integerOf(const Json &row, const char *column) {
    const Json value = row.value(column, Json());
    return value.is_number_integer() ? value.get<qint64>() : 0;
}

// The document lines of the issued lines; an invoice taken over without its
// lines shows one line of its subtotal.
Json documentLines(SampleCall &call, const Json &row, qint64 subtotal) {
    Json lines = Json::array();
    const Json issued = row.value("lines", Json());
    if (!issued.is_array() || issued.empty()) {
        // 1000 milliunits are one unit, so the unit price and the gross amount are both the
        // subtotal handed in.
        lines.push_back(Json{{"id", "l1"},
                             {"description", "Facture " + valueText(row.value("invoice_number", Json())).toStdString()},
                             {"quantity_milliunits", 1000},
                             {"sku_snapshot", nullptr},
                             {"unit_price_minor", subtotal},
                             {"gross_minor", subtotal}});
        return lines;
    }
    int n = 0;
    for (const Json &line : issued) {
        const qint64 quantity = integerOf(line, "quantity");
        const qint64 price = integerOf(line, "unit_price_minor");
        // The sku comes from the catalogue as it is now, not from the issued line; it is null when
        // the line names no item or the item is gone.
        const Json *item = rowWithId(call, kItems, line.value("catalog_item_id", Json()));
        // Ids follow the position and start at l1. The stored quantity is in whole units: 2 at
        // 1500 gives 2000 milliunits and a gross amount of 3000.
        lines.push_back(Json{{"id", "l" + std::to_string(++n)},
                             {"description", line.value("description", Json(""))},
                             {"quantity_milliunits", quantity * 1000},
                             {"sku_snapshot", item ? item->value("sku", Json()) : Json(nullptr)},
                             {"unit_price_minor", price},
                             {"gross_minor", quantity * price}});
    }
    return lines;
}

Json snapshotOf(SampleCall &call, const Json &row) {
    const Json frozen = row.value("snapshot", Json());
    // A credit note copies its invoice's row: the frozen document is the invoice's.
    if (frozen.is_object() && frozen.value("invoice_id", Json()) == row.value("id", Json())) {
        return frozen;
    }
    // Seller and shop are read from their present rows, and either may be missing, hence the
    // pointer tests further down.
    const Json *brand = rowWithId(call, kBrands, row.value("business_profile_id", Json()));
    const Json *store = rowWithId(call, kStores, row.value("store_id", Json()));
    const Json issuedCustomer = row.value("customer", Json());
    // value() throws on a JSON null, so a missing customer becomes an empty object; the document
    // then names "Client" and leaves the other fields null.
    const Json customer = issuedCustomer.is_object() ? issuedCustomer : Json::object();
    const qint64 total = integerOf(row, "total_minor");
    const qint64 discount = integerOf(row, "discount_minor");
    // The sum matters only for an invoice without lines, where it becomes the single line: a total
    // of 900 and a discount of 100 give a line of 1000.
    const Json lines = documentLines(call, row, total + discount);
    // The subtotal is added up from the lines, and the discount shown is that sum less the total,
    // not the stored column, so the totals agree with the lines. Lines of 3000 and 1000 with a
    // total of 3500 show a discount of 500.
    qint64 subtotal = 0;
    for (const Json &line : lines) {
        subtotal += line.at("gross_minor").get<qint64>();
    }
    const bool credit = row.value("document_type", Json()) == Json("credit_note");
    // For a credit note the source reference is made from this number: "AV-12" becomes
    // "credit:12", and a number without the prefix is used whole.
    const QString number = valueText(row.value("invoice_number", Json()));
    return Json{{"schema_version", 1},
                {"workspace_id", row.at("workspace_id")},
                {"invoice_id", row.at("id")},
                {"document_type", credit ? "credit_note" : "invoice"},
                {"seller",
                 {{"business_profile_id", row.value("business_profile_id", Json())},
                  {"legal_name", brand ? brand->value("legal_name", Json()) : Json(nullptr)},
                  {"display_name", brand ? brand->value("display_name", Json()) : Json(nullptr)},
                  {"email", brand ? brand->value("email", Json()) : Json(nullptr)},
                  {"phone", brand ? brand->value("phone", Json()) : Json(nullptr)},
                  {"tax_identifier", brand ? brand->value("tax_identifier", Json()) : Json(nullptr)},
                  {"address", brand ? brand->value("address", Json()) : Json(nullptr)}}},
                {"store", {{"store_id", row.value("store_id", Json())},
                           {"name", store ? store->value("name", Json()) : Json(nullptr)}}},
                {"customer",
                 {{"display_name", customer.value("display_name", Json("Client"))},
                  {"phone", customer.value("phone", Json())},
                  {"email", customer.value("email", Json())},
                  {"billing_address", customer.value("billing_address", Json())}}},
                {"totals",
                 {{"subtotal_minor", subtotal},
                  {"discount_minor", subtotal - total},
                  {"tax_minor", 0},
                  {"shipping_minor", 0},
                  {"adjustment_minor", 0},
                  {"total_minor", total}}},
                {"payment_at_issue", nullptr},
                {"currency_code", row.value("currency_code", Json())},
                {"source_reference", credit ? Json("credit:" + number.mid(number.startsWith(u"AV-") ? 3 : 0).toStdString())
                                            : row.value("source_reference", Json())},
                {"lines", lines},
                {"number", row.value("invoice_number", Json())},
                {"issued_at", row.value("issued_at", Json())},
                {"due_at", row.value("due_at", Json())},
                {"operating_terms_v1", nullptr},
                {"notes", nullptr},
                {"revision", row.value("revision", Json(1))},
                {"source_capture_v1", nullptr}};
}

Json issuedDocument(SampleCall &call, const Json &arguments) {
    const Json snapshot = snapshotOf(call, issuedRow(call, arguments));
    // The digest is taken from the canonical text of the very snapshot returned, so the two belong
    // together. A frozen snapshot keeps its digest, but a rebuilt one gets another as soon as the
    // brand, shop or a sku it draws on changes.
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(canonicalJson(snapshot)),
                                                       QCryptographicHash::Sha256);
    return Json{{"schema_version", 1},
                {"snapshot", snapshot},
                {"snapshot_sha256", digest.toHex().toStdString()},
                {"snapshot_provenance", "issued"},
                {"get_infos_context_v1", nullptr}};
}

// The author as the document prints it: the frozen one, else the issuing
// member's name and author code.
Json issuedAuthor(SampleCall &call, const Json &arguments) {
    const Json &row = issuedRow(call, arguments);
    if (row.value("author", Json()).is_object()) {
        return row.at("author");
    }
    // is_active is not looked at, so an invoice still names a member who has since become
    // inactive. An invoice without author_membership_id finds no member and returns null.
    const Json *member = rowWithId(call, QString::fromLatin1(kMembersRelation), row.value("author_membership_id", Json()));
    if (!member) {
        return nullptr;
    }
    const Json *profile = rowWithId(call, QStringLiteral("public.profiles"), member->value("user_id", Json()));
    // Stays null when the member has no code row; otherwise it is the code held now, which may
    // differ from the one in use at issue.
    Json code = nullptr;
    for (const Json &author : call.state.rows(kAuthors)) {
        if (author.value("membership_id", Json()) == member->at("id")) {
            code = author.value("author_code", Json());
        }
    }
    return Json{{"display_name", profile ? profile->value("display_name", Json()) : Json(nullptr)},
                {"author_code", code}};
}

Json issuedPresentation(SampleCall &call, const Json &arguments) {
    // A row without a stored presentation gives null, not an error.
    return issuedRow(call, arguments).value("presentation", Json());
}

Json issuedShopIdentity(SampleCall &call, const Json &arguments) {
    const Json &row = issuedRow(call, arguments);
    const QString storeId = valueText(row.value("store_id", Json()));
    // The name is the shop's present one, so renaming the shop changes this reply for invoices
    // already issued. A shop whose row is gone gives null.
    for (const Json &store : call.state.rows(kStores)) {
        if (valueText(store.value("id", Json())) == storeId) {
            return Json{{"version", 1},
                        {"workspace_id", row.at("workspace_id")},
                        {"invoice_id", row.at("id")},
                        {"store_name", store.value("name", Json())}};
        }
    }
    return nullptr;
}

} // namespace

void registerInvoiceHistoryArea(SampleRegistry &registry) {
    // Read through the functions only.
    registry.addTable({QStringLiteral("ledgra"), QStringLiteral("tellura_history"),
                       {QStringLiteral("id"), QStringLiteral("workspace_id"), QStringLiteral("business_profile_id"),
                        QStringLiteral("store_id"), QStringLiteral("template_key"), QStringLiteral("paid_days_ago"),
                        QStringLiteral("answers")}});

    // Both history functions begin with these three parameters, which shopOf needs; the listing
    // adds its filters, paging and sorting after them.
    const QStringList shop{QStringLiteral("p_workspace_id"), QStringLiteral("p_business_profile_id"),
                           QStringLiteral("p_store_id")};
    registry.addRpc({QStringLiteral("ledgra"), QStringLiteral("read_tellura_history_access_v2"), shop, accessCheck, {}});
    registry.addRpc({QStringLiteral("ledgra"), QStringLiteral("list_tellura_history_v2"),
                     shop + QStringList{QStringLiteral("p_query"), QStringLiteral("p_from"), QStringLiteral("p_until"),
                                        QStringLiteral("p_status"), QStringLiteral("p_clients"),
                                        QStringLiteral("p_offset"), QStringLiteral("p_limit"), QStringLiteral("p_sort"),
                                        QStringLiteral("p_ascending"), QStringLiteral("p_date_field")},
                     historyPage, {}});

    // The four document functions share this pair, the two arguments issuedRow reads.
    const QStringList invoice{QStringLiteral("p_workspace_id"), QStringLiteral("p_invoice_id")};
    registry.addRpc({QStringLiteral("ledgra"), QStringLiteral("read_invoice_document_v1"), invoice, issuedDocument, {}});
    registry.addRpc({QStringLiteral("ledgra"), QStringLiteral("read_invoice_author_v1"), invoice, issuedAuthor, {}});
    registry.addRpc(
        {QStringLiteral("ledgra"), QStringLiteral("read_invoice_presentation_v1"), invoice, issuedPresentation, {}});
    registry.addRpc(
        {QStringLiteral("ledgra"), QStringLiteral("read_invoice_shop_identity_v1"), invoice, issuedShopIdentity, {}});
}

} // namespace ledgra::sample
