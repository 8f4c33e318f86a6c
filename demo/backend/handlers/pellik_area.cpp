// The delivery product's read-only view of an issued invoice: its deliveries
// with their cash figures, and who physically picked the goods up. Members of
// the invoice's workspace read it; a member kept to one shop only there.
#include "handlers/sample_areas.h"

#include "sample_error.h"
#include "sample_registry.h"
#include "sample_state.h"

namespace ledgra::sample {

namespace {

using namespace Qt::Literals::StringLiterals;

// Answers two read-only questions about one issued invoice: its deliveries with their cash
// figures, and the pickups behind them. Both handlers first resolve the invoice through
// visibleInvoice, which throws when the caller may not see it, then collect its rows with
// deliveriesOf and shape their own reply. Nothing here writes to the state. The register function
// at the end declares the table and binds both handlers to their public names.
const QString kDeliveries = u"ledgra.pellik_deliveries"_s;

// The invoice of the workspace the caller may see, else the 42501 refusal.
const Json &visibleInvoice(SampleCall &call, const Json &arguments) {
    const QString workspace = textArgument(arguments, "w");
    const QString invoice = textArgument(arguments, "i");
    const Json &member = call.membership(workspace);
    // A null store_id on the membership means no shop limit. Otherwise the invoice must carry the
    // same store_id, so an invoice without one stays hidden from a member kept to one shop.
    const Json store = member.value("store_id", Json());
    for (const Json &row : call.state.rows(u"ledgra.invoices"_s)) {
        if (valueText(row.value("id", Json())) == invoice && valueText(row.value("workspace_id", Json())) == workspace &&
            (store.is_null() || row.value("store_id", Json()) == store)) {
            // This is a reference into the state's own row, so callers must not change the
            // invoices table while they hold it.
            return row;
        }
    }
    // An unknown id, another workspace's invoice and another shop's invoice all end here, so the
    // caller cannot tell which it was.
    throw SampleError::permissionDenied();
}

// Expects an invoice that visibleInvoice already let through, since only the invoice id is
// compared here. An invoice without deliveries gives an empty list, not a refusal.
QList<Json> deliveriesOf(SampleCall &call, const Json &invoice) {
    QList<Json> found;
    for (const Json &row : call.state.rows(kDeliveries)) {
        if (row.value("invoice_id", Json()) == invoice.at("id")) {
            found.append(row);
        }
    }
    return found;
}

QString paymentStatus(qint64 total, qint64 paid) {
    // This test comes first, so a total of 0 with nothing paid reads unpaid. With a total of 1000,
    // 400 paid is partially_paid and 1000 or more is paid.
    if (paid <= 0) {
        return u"unpaid"_s;
    }
    return paid >= total ? u"paid"_s : u"partially_paid"_s;
}

Json readState(SampleCall &call, const Json &arguments) {
    const Json &invoice = visibleInvoice(call, arguments);
    const qint64 total = invoice.value("total_minor", qint64(0));
    // Refunds are taken off before the status is chosen: 1000 paid and 300 refunded counts as 700.
    const qint64 paid = invoice.value("paid_minor", qint64(0)) - invoice.value("refunded_minor", qint64(0));
    Json deliveries = Json::array();
    for (const Json &row : deliveriesOf(call, invoice)) {
        // Works on a copy, so the currency added below, which always comes from the invoice, does
        // not reach the stored row.
        Json financial = row.at("financial");
        financial["currency_code"] = invoice.at("currency_code");
        deliveries.push_back(Json{{"invoice_id", invoice.at("id")},
                                  {"is_on_hold", row.value("is_on_hold", false)},
                                  {"delivery_confirmation_pending", row.value("confirmation_pending", false)},
                                  {"delivery_id", row.at("id")},
                                  {"status", row.at("status")},
                                  {"courier_label", row.value("courier_label", Json())},
                                  {"financial", financial},
                                  {"cash_reconciliation",
                                   {{"received_unallocated_minor", row.value("received_unallocated_minor", "0")}}},
                                  {"returns", {{"due_milliunits", row.value("due_milliunits", "0")}}},
                                  {"last_event_at", row.value("last_event_at", Json())}});
    }
    // Amounts leave as decimal strings. The remaining amount stops at zero: a total of 1000 with
    // 1200 paid gives "0", not "-200".
    return Json{{"contract_version", 1},
                {"workspace_id", invoice.at("workspace_id")},
                {"invoice_id", invoice.at("id")},
                {"basis", "operational_custody_not_accounting_revenue"},
                {"store_id", invoice.at("store_id")},
                {"currency_code", invoice.at("currency_code")},
                {"invoice_document_status", invoice.value("document_status", "issued")},
                {"invoice_payment_status", paymentStatus(total, paid).toStdString()},
                {"invoice_total_minor", std::to_string(total)},
                {"invoice_remaining_minor", std::to_string(std::max<qint64>(0, total - paid))},
                {"deliveries", std::move(deliveries)}};
}

// Uses the same visibility check as readState. A delivery without recorded pickups is still
// listed, with an empty array.
Json readAuthors(SampleCall &call, const Json &arguments) {
    const Json &invoice = visibleInvoice(call, arguments);
    Json deliveries = Json::array();
    for (const Json &row : deliveriesOf(call, invoice)) {
        deliveries.push_back(Json{{"delivery_id", row.at("id")},
                                  {"physical_pickups", row.value("physical_pickups", Json::array())}});
    }
    return Json{{"version", 1},
                {"workspace_id", invoice.at("workspace_id")},
                {"invoice_id", invoice.at("id")},
                {"provenance", "physical_pickup_events"},
                {"deliveries", std::move(deliveries)}};
}

} // namespace

void registerPellikArea(SampleRegistry &registry) {
    // Read through the two functions only.
    registry.addTable(SampleTable{u"ledgra"_s, u"pellik_deliveries"_s,
                                  {u"id"_s, u"workspace_id"_s, u"invoice_id"_s, u"status"_s, u"courier_label"_s,
                                   u"is_on_hold"_s, u"confirmation_pending"_s, u"financial"_s,
                                   u"received_unallocated_minor"_s, u"due_milliunits"_s, u"last_event_at"_s,
                                   u"physical_pickups"_s}});
    const QStringList scope{u"w"_s, u"i"_s};
    registry.addRpc({u"ledgra"_s, u"pellik_invoice_state_v1"_s, scope, readState, {}});
    registry.addRpc({u"ledgra"_s, u"pellik_invoice_authors_v1"_s, scope, readAuthors, {}});
}

} // namespace ledgra::sample
