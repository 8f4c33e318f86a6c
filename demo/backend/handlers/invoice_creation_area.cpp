// What the program reads before it numbers an invoice: a shop's numbering,
// the member's price right and the creation context of a historical bill.
#include "handlers/sample_areas.h"

#include "sample_registry.h"
#include "sample_state.h"

namespace ledgra::sample {

namespace {

// Answers three questions that precede a new invoice: the shop's next number, whether the caller
// may change prices, and both at once with an optional historical bill. readNumbering and
// creationContext pass requireShop before they look up any numbering, while canChangePrice needs
// the workspace alone. Stored rows are read and never changed, so no number is reserved: two calls
// in a row give the same next_number as long as the row stays the same.
const QString kStores = QStringLiteral("ledgra.stores");
const QString kNumbering = QStringLiteral("ledgra.invoice_numbering");
const QString kSourceBills = QStringLiteral("ledgra.veyra_source_bills");

// The shop of the brand and workspace, within the caller's reach.
void requireShop(SampleCall &call, const QString &workspace, const QString &brand, const QString &store) {
    const Json &member = call.membership(workspace);
    const Json &keptTo = member.value("store_id", Json());
    // A null store_id leaves the member free to use any shop of the workspace. The test comes
    // before the search, so a member kept to one shop gets the same refusal for another shop
    // whether or not that shop exists.
    if (!keptTo.is_null() && valueText(keptTo) != store) {
        throw SampleError::permissionDenied();
    }
    for (const Json &row : call.state.rows(kStores)) {
        // All three ids must match on one row; a shop of the same workspace under another brand
        // ends as not found.
        if (valueText(row.value("id", Json())) == store && valueText(row.value("workspace_id", Json())) == workspace &&
            valueText(row.value("business_profile_id", Json())) == brand) {
            return;
        }
    }
    throw SampleError::rest(404, QStringLiteral("P0002"), QStringLiteral("ledgra_store_not_found"));
}

// The shop's numbering; a shop without a row starts its compact series.
Json numberingOf(SampleCall &call, const QString &store) {
    for (const Json &row : call.state.rows(kNumbering)) {
        if (valueText(row.value("store_id", Json())) == store) {
            return row;
        }
    }
    // The default is not stored, so it is built again on each call until the shop has a row. It
    // must carry both keys, because the callers read them with at(), which throws on a missing
    // key.
    return Json{{"format", "compact_alphanumeric"}, {"next_number", "FA1A1"}};
}

Json readNumbering(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString store = uuidArgument(arguments, "p_store_id");
    requireShop(call, workspace, uuidArgument(arguments, "p_business_profile_id"), store);
    const Json numbering = numberingOf(call, store);
    // Both pending fields are constant nulls; the other two come from the numbering row or its
    // default.
    return Json{{"format", numbering.at("format")},
                {"next_number", numbering.at("next_number")},
                {"pending_last_number", nullptr},
                {"pending_next_number", nullptr}};
}

// Prices are changed by those who may override a locked total.
bool priceRight(SampleCall &call, const QString &workspace) {
    const Json &member = call.membership(workspace);
    return call.state.roleAllows(valueText(member.value("role", Json())), QStringLiteral("overrideLockedTotal"));
}

Json canChangePrice(SampleCall &call, const Json &arguments) {
    // The reply is a bare JSON boolean, not an object.
    return priceRight(call, uuidArgument(arguments, "p_workspace_id"));
}

Json creationContext(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString store = uuidArgument(arguments, "p_store_id");
    requireShop(call, workspace, uuidArgument(arguments, "p_business_profile_id"), store);
    const Json numbering = numberingOf(call, store);
    // source_bill is present from the start, as null; the checksum, total and legacy number are
    // added only when a bill is found.
    Json reply{{"next_number", numbering.at("next_number")},
               {"can_change_price", priceRight(call, workspace)},
               {"source_bill", nullptr}};
    const Json &bill = arguments.value("p_source_bill", Json());
    // An absent p_source_bill reads as null too, and both mean an invoice without a historical
    // bill.
    if (bill.is_null()) {
        return reply;
    }
    const QString billText = textArgument(arguments, "p_source_bill");
    for (const Json &row : call.state.rows(kSourceBills)) {
        // The workspace is part of the match, so a bill held by another workspace is reported as
        // not found.
        if (valueText(row.value("workspace_id", Json())) == workspace && valueText(row.value("bill", Json())) == billText) {
            reply["source_bill"] = row.at("bill");
            reply["source_sha256"] = row.at("source_sha256");
            reply["source_total_minor"] = row.at("source_total_minor");
            // This column may be absent and then gives null, whereas the three read with at() must
            // be in the row.
            reply["legacy_next_number"] = row.value("legacy_next_number", Json());
            return reply;
        }
    }
    // A bill that was asked for but is unknown fails the whole call, which keeps it apart from the
    // null source_bill of a call that named none.
    throw SampleError::rest(404, QStringLiteral("P0002"), QStringLiteral("ledgra_source_bill_not_found"));
}

} // namespace

void registerInvoiceCreationArea(SampleRegistry &registry) {
    // Read by the functions only: no REST read rule.
    SampleTable numbering{QStringLiteral("ledgra"), QStringLiteral("invoice_numbering"),
                          {QStringLiteral("id"), QStringLiteral("workspace_id"), QStringLiteral("store_id"),
                           QStringLiteral("format"), QStringLiteral("next_number")}};
    // One row per shop is what lets numberingOf return the first match.
    numbering.uniqueKeys = {{QStringLiteral("store_id")}};
    registry.addTable(numbering);

    SampleTable bills{QStringLiteral("ledgra"), QStringLiteral("veyra_source_bills"),
                      {QStringLiteral("id"), QStringLiteral("workspace_id"), QStringLiteral("bill"),
                       QStringLiteral("source_sha256"), QStringLiteral("source_total_minor"),
                       QStringLiteral("legacy_next_number")}};
    // The key covers the pair, so two workspaces may each hold a bill of the same name.
    bills.uniqueKeys = {{QStringLiteral("workspace_id"), QStringLiteral("bill")}};
    registry.addTable(bills);

    registry.addRpc({QStringLiteral("ledgra"), QStringLiteral("read_invoice_numbering_v1"),
                     {QStringLiteral("p_workspace_id"), QStringLiteral("p_business_profile_id"), QStringLiteral("p_store_id")},
                     readNumbering, {}});
    registry.addRpc({QStringLiteral("ledgra"), QStringLiteral("can_change_invoice_price_v1"),
                     {QStringLiteral("p_workspace_id")}, canChangePrice, {}});
    registry.addRpc({QStringLiteral("ledgra"), QStringLiteral("read_veyra_invoice_creation_context_v1"),
                     {QStringLiteral("p_workspace_id"), QStringLiteral("p_business_profile_id"), QStringLiteral("p_store_id"),
                      QStringLiteral("p_source_bill")},
                     creationContext, {}});
}

} // namespace ledgra::sample
