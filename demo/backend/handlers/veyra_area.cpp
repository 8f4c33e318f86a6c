// The lineage of historical invoice numbers: versions kept without limit of
// time, links between numbers, the validate-then-replace of a version and the
// restoration of non-payable copies. Only the workspace owner changes a
// version or restores a copy; every member reads.
#include "handlers/sample_areas.h"

#include "core/domain/clock.h"
#include "sample_registry.h"
#include "sample_state.h"

#include <QCryptographicHash>

#include <algorithm>

namespace ledgra::sample {

namespace {

using namespace Qt::Literals::StringLiterals;

// Each key joins the schema and table name that registerVeyraArea gives to a SampleTable, so a
// table renamed there must be renamed here too, or rows() is asked for a name that was not
// registered.
const QString kVersions = u"ledgra.veyra_invoice_versions"_s;
const QString kLineage = u"ledgra.veyra_invoice_lineage"_s;
const QString kCopies = u"ledgra.veyra_historical_copies"_s;
const QString kValidations = u"ledgra.veyra_validations"_s;
const QString kStores = u"ledgra.stores"_s;
// The bill's current hash and total, which the creation context reads too.
const QString kSourceBills = u"ledgra.veyra_source_bills"_s;

QString text(const Json &row, const char *key) {
    return valueText(row.value(key, Json()));
}

// The role is compared exactly with "owner", so any other role, or a different spelling of it,
// counts as not being owner.
bool isOwner(const SampleCall &call, const QString &workspace) {
    return text(call.membership(workspace), "role") == u"owner"_s;
}

// The caller passes its own error token because replacement and restoration report the same 403
// under different names. Call it before writing anything, as validate, replace and restore do.
void requireOwner(const SampleCall &call, const QString &workspace, const char *token) {
    if (!isOwner(call, workspace)) {
        throw SampleError::rest(403, u"42501"_s, QString::fromLatin1(token));
    }
}

// The bill's versions in the workspace, newest first.
QList<Json> versionsOf(const SampleState &state, const QString &workspace, const QString &bill) {
    // The rows are collected as copies, so sorting them leaves the table's own order alone, and a
    // caller may append to the table while still holding the list.
    QList<Json> versions;
    for (const Json &row : state.rows(kVersions)) {
        if (text(row, "workspace_id") == workspace && text(row, "bill_ref") == bill) {
            versions.append(row);
        }
    }
    // latestVersion takes the first element and history pages downwards, so both depend on this
    // descending order. Revisions are declared unique per workspace and bill, so ties need no
    // second criterion.
    std::sort(versions.begin(), versions.end(), [](const Json &a, const Json &b) {
        return a.value("revision", 0) > b.value("revision", 0);
    });
    return versions;
}

// The bill's row of the creation context: what the current version is worth.
Json &sourceBill(SampleState &state, const QString &workspace, const QString &bill) {
    // The result is a reference into the stored row, not a copy: replace writes the new hash and
    // total through it. Use it at once, and do not keep it across a change to this table.
    for (Json &row : state.rows(kSourceBills)) {
        if (text(row, "workspace_id") == workspace && text(row, "bill") == bill) {
            return row;
        }
    }
    throw SampleError::rest(404, u"P0002"_s, u"ledgra_source_bill_not_found"_s);
}

// This is the optimistic lock. The caller sends back the hash it last read, and a mismatch means
// the bill has changed since, so it gets a 409 and must read again. Each replacement stores a new
// hash, which makes older ones stale.
void requireCurrentHash(SampleState &state, const QString &workspace, const QString &bill, const QString &sha256) {
    if (sha256 != text(sourceBill(state, workspace, bill), "source_sha256")) {
        throw SampleError::rest(409, u"40001"_s, u"ledgra_invoice_source_revision_conflict"_s);
    }
}

// Returns a copy of the highest revision, so the value stays usable after a new version is
// appended. A bill with no version at all is reported as 404, never as an empty row.
Json latestVersion(const SampleState &state, const QString &workspace, const QString &bill) {
    const QList<Json> versions = versionsOf(state, workspace, bill);
    if (versions.isEmpty()) {
        throw SampleError::rest(404, u"P0001"_s, u"ledgra_source_bill_not_found"_s);
    }
    return versions.first();
}

// All four conditions must hold on the same row: the store, its workspace, its brand and the
// active flag. An inactive store, or one under another brand, gives the same 404 as an unknown
// one, and a row without the flag counts as inactive.
void requireStore(const SampleState &state, const QString &workspace, const QString &brand, const QString &store) {
    for (const Json &row : state.rows(kStores)) {
        if (text(row, "id") == store && text(row, "workspace_id") == workspace &&
            text(row, "business_profile_id") == brand && row.value("is_active", false)) {
            return;
        }
    }
    throw SampleError::rest(404, u"P0001"_s, u"ledgra_store_not_found"_s);
}

// The hash covers the text bill#revision#operation, not the invoice content: revision 4 of bill F1
// made by a replacement hashes "F1#4#replace". As the revision rises by one each time, the input
// differs for each replacement of a bill.
QString sourceHashOf(const QString &bill, qint64 revision, const QString &operation) {
    return QString::fromLatin1(
        QCryptographicHash::hash(u"%1#%2#%3"_s.arg(bill).arg(revision).arg(operation).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex());
}

// Works on a copy, so the erased fields remain in the stored row, where readVersion and restore
// still need some of them. Erasing a key the row does not have, such as a missing customer, does
// nothing.
Json versionReply(const Json &row) {
    Json reply = row;
    for (const char *internal : {"id", "workspace_id", "bill_ref", "restores_confirmed_payments", "customer"}) {
        reply.erase(internal);
    }
    return reply;
}

// Pages through the versions with a revision number as cursor rather than an offset, so a version
// added between two calls does not shift the older pages.
Json history(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    // The result is dropped because only the membership lookup matters here; the reading functions
    // ask for no owner role.
    call.membership(workspace);
    const QString bill = textArgument(arguments, "p_bill_ref");
    // The lower bound of 1 also protects the loop below: when the page is full it holds at least
    // one row, so page.back() exists.
    const qint64 limit = integerArgument(arguments, "p_limit", 1, 200);
    // An absent cursor and an explicit null both mean "start from the newest". Anything else must
    // be a JSON integer, so 3.5 or "3" is refused.
    const Json before = arguments.value("p_before_revision", Json());
    if (!before.is_null() && !before.is_number_integer()) {
        throw SampleError::invalidParameter(u"invalid p_before_revision"_s);
    }
    Json page = Json::array();
    Json olderFrom = nullptr;
    for (const Json &row : versionsOf(call.state, workspace, bill)) {
        // The cursor is exclusive: the revision it names was already the last row of the previous
        // page.
        if (!before.is_null() && row.value("revision", 0) >= before.get<qint64>()) {
            continue;
        }
        // The test comes before the append, so the cursor is set only when one more matching row
        // really exists. With revisions 5 to 1 and a limit of 2, the first page is 5, 4 with
        // cursor 4, the next is 3, 2 with cursor 2, and the last is 1 with a null cursor.
        if (qint64(page.size()) == limit) {
            olderFrom = page.back()["revision"];
            break;
        }
        page.push_back(versionReply(row));
    }
    return Json{{"bill_ref", bill.toStdString()},
                {"retention", "indefinite"},
                {"versions", page},
                {"available_before_revision", olderFrom}};
}

// Returns the direct links only, in table order. A copy's number can be asked for as well as a
// bill's, since either end of a link may match; for a bill F1 restored as F1-C1, both numbers find
// the same link.
Json lineage(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    call.membership(workspace);
    const QString bill = textArgument(arguments, "p_bill_ref");
    Json links = Json::array();
    for (const Json &row : call.state.rows(kLineage)) {
        if (text(row, "workspace_id") == workspace &&
            (text(row, "source_bill") == bill || text(row, "destination_bill") == bill)) {
            Json link = row;
            link.erase("id");
            links.push_back(link);
        }
    }
    return links;
}

// The list is built once, on the first call, and the same object is returned afterwards. It is the
// parameter list under which validate is registered.
const QStringList &projectionParameters() {
    static const QStringList names{u"p_workspace_id"_s,         u"p_business_profile_id"_s, u"p_store_id"_s,
                                   u"p_source_bill"_s,          u"p_expected_source_sha256"_s,
                                   u"p_author_membership_id"_s, u"p_paid_minor"_s,          u"p_remaining_minor"_s,
                                   u"p_next_minor"_s,           u"p_payment_at"_s,          u"p_due_at"_s,
                                   u"p_price_adjustment_reason"_s, u"p_offset_minutes"_s,   u"p_installment_count"_s,
                                   u"p_deadline_disabled"_s,    u"p_operation_id"_s};
    return names;
}

// First half of a replacement: it checks the projection and stores a validation row, whose id
// replace then demands. Neither the versions nor the source bill are touched, so an abandoned
// validation changes nothing on the invoice.
Json validate(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    requireOwner(call, workspace, "ledgra_invoice_replacement_owner_required");
    requireStore(call.state, workspace, uuidArgument(arguments, "p_business_profile_id"),
                 uuidArgument(arguments, "p_store_id"));
    const QString bill = textArgument(arguments, "p_source_bill");
    // Called only for its 404: a bill without any version has nothing to replace.
    latestVersion(call.state, workspace, bill);
    requireCurrentHash(call.state, workspace, bill, textArgument(arguments, "p_expected_source_sha256"));
    // A historical advance is no new cash: raising it takes a payment of its own.
    const qint64 paid = integerArgument(arguments, "p_paid_minor", 0, (qint64(1) << 53) - 1);
    if (paid > 0) {
        throw SampleError::rest(400, u"P0001"_s, u"ledgra_replacement_payment_increase_requires_payment_flow"_s);
    }
    // Since a positive paid amount was refused above, the total stored below equals this remaining
    // amount, and the sum cannot exceed the same bound.
    const qint64 remaining = integerArgument(arguments, "p_remaining_minor", 0, (qint64(1) << 53) - 1);
    // The value is not kept; the call serves only to check that the count lies between 1 and 5.
    integerArgument(arguments, "p_installment_count", 1, 5);
    const QString id = newUuid();
    // The total is fixed here and replace reads it from this row, so the amount applied is the one
    // that was validated, not one sent again later. The used flag starts false and makes the row
    // good for a single replacement.
    call.state.rows(kValidations)
        .append(Json{{"id", id.toStdString()},
                     {"workspace_id", workspace.toStdString()},
                     {"target_bill", bill.toStdString()},
                     {"total_minor", paid + remaining},
                     {"remaining_minor", remaining},
                     {"reason", arguments.value("p_price_adjustment_reason", Json())},
                     {"used", false}});
    call.console(u"Facture %1 : remplacement validé, rien n’est réservé."_s.arg(bill));
    return Json{{"validation_id", id.toStdString()},   {"validation_only", true},     {"number_reserved", false},
                {"tellura_persisted", false},          {"payment_confirmed", false}, {"delivery_enqueued", false}};
}

// Second half of a replacement: it consumes a validation, appends the next revision and moves the
// source bill to it. Earlier versions are not modified, which is what keeps the history whole.
Json replace(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    requireOwner(call, workspace, "ledgra_invoice_replacement_owner_required");
    const QString bill = textArgument(arguments, "p_target_bill");
    const Json latest = latestVersion(call.state, workspace, bill);
    // The hash is checked again although validate did so, because another replacement may have
    // gone through in between. Repeating a successful call with its old hash therefore stops here
    // with a 409.
    requireCurrentHash(call.state, workspace, bill, textArgument(arguments, "p_expected_sha256"));
    const Json payload = arguments.value("p_payload", Json());
    const QString validationId = payload.is_object() ? textArgument(payload, "validation_id") : QString();
    // Points at the stored row rather than a copy, so that setting its used flag is kept in the
    // table. Nothing may be appended to the validations while this pointer is in use.
    Json *validation = nullptr;
    for (Json &row : call.state.rows(kValidations)) {
        // The validation must belong to this workspace and this bill and must still be unused. A
        // row lacking the flag is treated as used, and each of these failures ends in the same
        // 404.
        if (text(row, "id") == validationId && text(row, "workspace_id") == workspace &&
            text(row, "target_bill") == bill && !row.value("used", true)) {
            validation = &row;
        }
    }
    if (!validation) {
        throw SampleError::rest(404, u"P0001"_s, u"ledgra_replacement_validation_not_found"_s);
    }
    (*validation)["used"] = true;
    // The new version continues from the latest one: revision 3 with a total of 500000, replaced
    // by a validated 450000, gives revision 4, a total before of 500000 and a remaining delta of
    // -50000.
    const qint64 revision = latest.value("revision", qint64(0)) + 1;
    const qint64 totalBefore = latest.value("total_after_minor", qint64(0));
    const qint64 totalAfter = validation->value("total_minor", qint64(0));
    // The paid delta is always 0 because validate refuses a paid amount, so the whole difference
    // falls on the remaining part. The reason kept is the one sent with this call, not the one
    // stored with the validation.
    call.state.rows(kVersions)
        .append(Json{{"id", newUuid().toStdString()},
                     {"workspace_id", workspace.toStdString()},
                     {"bill_ref", bill.toStdString()},
                     {"revision", revision},
                     {"operation", "replace"},
                     {"field_transfers", {{"total_minor", {{"before", totalBefore}, {"after", totalAfter}}}}},
                     {"paid_delta_minor", 0},
                     {"remaining_delta_minor", totalAfter - totalBefore},
                     {"total_before_minor", totalBefore},
                     {"total_after_minor", totalAfter},
                     {"reason", textArgument(arguments, "p_reason").toStdString()},
                     {"captured_at", call.clock.now().toIso8601().toStdString()},
                     {"owner_approved", true},
                     {"can_restore", true},
                     {"financial_quality_before", latest.value("financial_quality_after", Json())},
                     {"financial_quality_after", "verified"},
                     {"restores_confirmed_payments", false}});
    // The source bill must move together with the new version: its fresh hash makes
    // requireCurrentHash reject callers that still hold the old one. The total is stored here as a
    // decimal string, whereas the version rows hold it as a number.
    Json &current = sourceBill(call.state, workspace, bill);
    current["source_sha256"] = sourceHashOf(bill, revision, u"replace"_s).toStdString();
    current["source_total_minor"] = std::to_string(totalAfter);
    call.console(u"Facture %1 : révision %2 enregistrée, l’ancienne est conservée."_s.arg(bill).arg(revision));
    return Json{{"bill", bill.toStdString()}, {"replacement", true}, {"payment_confirmed", false}};
}

// Tells what one revision allows for this caller, along with the bill's current hash, which
// replace and restore require back.
Json readVersion(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    call.membership(workspace);
    const QString bill = textArgument(arguments, "p_bill_ref");
    const qint64 revision = integerArgument(arguments, "p_revision", 1, (qint64(1) << 53) - 1);
    const Json current = sourceBill(call.state, workspace, bill);
    for (const Json &row : versionsOf(call.state, workspace, bill)) {
        if (row.value("revision", qint64(0)) == revision) {
            // Changing the price needs both the owner role and a restorable version, so a plain
            // member reads false. The two defaults lean opposite ways: a missing can_restore reads
            // as false, a missing restores_confirmed_payments as true.
            return Json{{"bill_ref", bill.toStdString()},
                        {"revision", revision},
                        {"can_change_price", isOwner(call, workspace) && row.value("can_restore", false)},
                        {"restores_confirmed_payments", row.value("restores_confirmed_payments", true)},
                        {"current_source_sha256", current.at("source_sha256")}};
        }
    }
    throw SampleError::rest(404, u"PGRST116"_s, u"ledgra_invoice_version_not_found"_s);
}

// The payable and obligation flags are constants, not read from the row, and the obligation stays
// with the source bill: a copy never carries a debt of its own. The at() calls throw if a stored
// field is absent.
Json copyReply(const Json &row) {
    return Json{{"workspace_id", row.at("workspace_id")}, {"id", row.at("id")},
                {"source_bill", row.at("source_bill")},   {"obligation_bill", row.at("source_bill")},
                {"number", row.at("number")},             {"payable", false},
                {"obligation_created", false},            {"document_snapshot", row.at("document_snapshot")}};
}

// Turns an old revision into a numbered copy and a lineage link. It adds no version and leaves the
// source bill as it is, so the current hash and total remain valid afterwards.
Json restore(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    requireOwner(call, workspace, "ledgra_historical_copy_owner_required");
    requireStore(call.state, workspace, uuidArgument(arguments, "p_business_profile_id"),
                 uuidArgument(arguments, "p_store_id"));
    const QString bill = textArgument(arguments, "p_source_bill");
    const qint64 revision = integerArgument(arguments, "p_source_revision", 1, (qint64(1) << 53) - 1);
    // The hash is that of the bill as it stands now, not of the revision being restored.
    requireCurrentHash(call.state, workspace, bill, textArgument(arguments, "p_expected_source_sha256"));
    const QList<Json> versions = versionsOf(call.state, workspace, bill);
    // A revision that exists but is not restorable is skipped like an unknown one, so both give
    // the same 404.
    const auto version = std::find_if(versions.cbegin(), versions.cend(), [&](const Json &row) {
        return row.value("revision", qint64(0)) == revision && row.value("can_restore", false);
    });
    if (version == versions.cend()) {
        throw SampleError::rest(404, u"PGRST116"_s, u"ledgra_invoice_version_not_found"_s);
    }
    // Starts at 1 so that the first copy gets suffix 1: with two copies of F1 already stored, the
    // next is F1-C3. The count gives a free number only while copies are never deleted; dropping
    // F1-C1 would make the next one F1-C2 again.
    qint64 copies = 1;
    for (const Json &row : call.state.rows(kCopies)) {
        copies += text(row, "source_bill") == bill ? 1 : 0;
    }
    const QString number = u"%1-C%2"_s.arg(bill).arg(copies);
    const QString reason = textArgument(arguments, "p_reason");
    // This is the total the chosen revision left behind, which may differ from the bill's current
    // one.
    const qint64 total = version->value("total_after_minor", qint64(0));
    // The snapshot is frozen in the copy's row, so later replacements do not alter it. Its single
    // line has quantity 1 and carries the full total, which keeps the lines equal to the totals. A
    // version without customer data gives an empty object.
    const Json snapshot{{"historical_copy", true},
                        {"payable", false},
                        {"number", number.toStdString()},
                        {"source_bill", bill.toStdString()},
                        {"source_revision", revision},
                        {"render_kind", "legacy_net_summary"},
                        {"totals", {{"total_minor", total}, {"currency_code", "XAF"}}},
                        {"customer", version->value("customer", Json::object())},
                        {"lines", Json::array({{{"description", "Formation (copie historique)"},
                                                {"quantity", 1},
                                                {"total_minor", total}}})}};
    const QString id = newUuid();
    call.state.rows(kCopies).append(Json{{"id", id.toStdString()},
                                         {"workspace_id", workspace.toStdString()},
                                         {"source_bill", bill.toStdString()},
                                         {"number", number.toStdString()},
                                         {"source_revision", revision},
                                         {"render_kind", "legacy_net_summary"},
                                         {"document_snapshot", snapshot}});
    // The copy's number is the destination of the link, which lets lineage find it from either
    // side.
    call.state.rows(kLineage).append(Json{{"id", newUuid().toStdString()},
                                          {"workspace_id", workspace.toStdString()},
                                          {"source_bill", bill.toStdString()},
                                          {"destination_bill", number.toStdString()},
                                          {"source_revision", revision},
                                          {"operation", "restore"},
                                          {"reason", reason.toStdString()}});
    call.console(u"Facture %1 : copie non payable %2 restaurée de la révision %3."_s.arg(bill, number).arg(revision));
    return Json{{"archive_id", id.toStdString()}, {"number", number.toStdString()}, {"historical_copy", true},
                {"payable", false},               {"obligation_created", false},    {"obligation_bill", bill.toStdString()}};
}

// Gives a summary without the document snapshot; readCopy returns that for one id taken from this
// list.
Json listCopies(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    call.membership(workspace);
    const QString bill = textArgument(arguments, "p_source_bill");
    Json list = Json::array();
    for (const Json &row : call.state.rows(kCopies)) {
        if (text(row, "workspace_id") == workspace && text(row, "source_bill") == bill) {
            list.push_back(Json{{"id", row.at("id")},
                                {"number", row.at("number")},
                                {"source_revision", row.at("source_revision")},
                                {"payable", false},
                                {"render_kind", row.at("render_kind")}});
        }
    }
    return list;
}

Json readCopy(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    call.membership(workspace);
    const QString id = textArgument(arguments, "p_archive_id");
    for (const Json &row : call.state.rows(kCopies)) {
        // The workspace is matched along with the id, so a copy held in another workspace answers
        // 404 as if it did not exist.
        if (text(row, "workspace_id") == workspace && text(row, "id") == id) {
            return copyReply(row);
        }
    }
    throw SampleError::rest(404, u"PGRST116"_s, u"ledgra_historical_copy_not_found"_s);
}

} // namespace

// Declares the four tables before the functions that use them. The stores and source bills are
// read by the handlers above but are not declared here.
void registerVeyraArea(SampleRegistry &registry) {
    // The sample's own records; the program reaches them through the functions only.
    SampleTable versions{u"ledgra"_s,
                         u"veyra_invoice_versions"_s,
                         {u"id"_s, u"workspace_id"_s, u"bill_ref"_s, u"revision"_s, u"operation"_s,
                          u"field_transfers"_s, u"paid_delta_minor"_s, u"remaining_delta_minor"_s,
                          u"total_before_minor"_s, u"total_after_minor"_s, u"reason"_s, u"captured_at"_s,
                          u"owner_approved"_s, u"can_restore"_s, u"financial_quality_before"_s,
                          u"financial_quality_after"_s, u"restores_confirmed_payments"_s,
                          u"customer"_s}};
    // This key states the rule replace relies on: one row per revision of a bill in a workspace.
    versions.uniqueKeys = {{u"workspace_id"_s, u"bill_ref"_s, u"revision"_s}};
    versions.workspaceColumn = u"workspace_id"_s;
    registry.addTable(versions);
    SampleTable links{u"ledgra"_s,
                      u"veyra_invoice_lineage"_s,
                      {u"id"_s, u"workspace_id"_s, u"source_bill"_s, u"destination_bill"_s, u"source_revision"_s,
                       u"operation"_s, u"reason"_s}};
    links.workspaceColumn = u"workspace_id"_s;
    registry.addTable(links);
    SampleTable copies{u"ledgra"_s,
                       u"veyra_historical_copies"_s,
                       {u"id"_s, u"workspace_id"_s, u"source_bill"_s, u"number"_s, u"source_revision"_s,
                        u"render_kind"_s, u"document_snapshot"_s}};
    // Copy numbers are unique within a workspace, not across them, which matches the number
    // restore builds.
    copies.uniqueKeys = {{u"workspace_id"_s, u"number"_s}};
    copies.workspaceColumn = u"workspace_id"_s;
    registry.addTable(copies);
    SampleTable validations{u"ledgra"_s,
                            u"veyra_validations"_s,
                            {u"id"_s, u"workspace_id"_s, u"target_bill"_s, u"total_minor"_s, u"remaining_minor"_s,
                             u"reason"_s, u"used"_s}};
    validations.workspaceColumn = u"workspace_id"_s;
    registry.addTable(validations);

    // The key parameter is left empty by default, so a function has no idempotency unless it names
    // one of its own parameters. The lambda holds the registry by reference and is used only
    // during this call.
    const auto add = [&registry](const QString &name, QStringList parameters, SampleRpcHandler handler,
                                 const QString &idempotencyKey = {}) {
        registry.addRpc({u"ledgra"_s, name, std::move(parameters), std::move(handler), idempotencyKey});
    };
    add(u"read_veyra_invoice_history_v1"_s, {u"p_workspace_id"_s, u"p_bill_ref"_s, u"p_before_revision"_s, u"p_limit"_s},
        history);
    add(u"read_veyra_invoice_lineage_v1"_s, {u"p_workspace_id"_s, u"p_bill_ref"_s}, lineage);
    // The same operation id with the same projection answers the same validation.
    add(u"validate_veyra_invoice_projection_v1"_s, projectionParameters(), validate, u"p_operation_id"_s);
    // No idempotency key is named here: a repeated call is already stopped by the changed hash and
    // the used validation.
    add(u"replace_veyra_invoice_version_v1"_s,
        {u"p_workspace_id"_s, u"p_target_bill"_s, u"p_expected_sha256"_s, u"p_payload"_s, u"p_reason"_s}, replace);
    add(u"read_veyra_invoice_version_v1"_s, {u"p_workspace_id"_s, u"p_bill_ref"_s, u"p_revision"_s}, readVersion);
    // The key matters because each run of restore creates something new: without it, a retried
    // request would leave both F1-C1 and F1-C2.
    add(u"restore_veyra_invoice_version_v1"_s,
        {u"p_workspace_id"_s, u"p_business_profile_id"_s, u"p_store_id"_s, u"p_source_bill"_s, u"p_source_revision"_s,
         u"p_expected_source_sha256"_s, u"p_reason"_s, u"p_idempotency_key"_s},
        restore, u"p_idempotency_key"_s);
    add(u"list_veyra_historical_copies_v1"_s, {u"p_workspace_id"_s, u"p_source_bill"_s}, listCopies);
    add(u"read_veyra_historical_copy_v1"_s, {u"p_workspace_id"_s, u"p_archive_id"_s}, readCopy);
}

} // namespace ledgra::sample
