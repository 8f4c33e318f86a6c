/*
 * Builds valid JSON replies for the delivery tests, from the inside out: a delivery goes into a
 * state and pickups go into an authors reply. Tests start from these and spoil or replace single
 * fields, so the defaults must stay acceptable to the decoders.
 */
#pragma once

#include "core/json/canonical_json.h"

#include <QString>

namespace ledgra::pellik_testing {

using namespace Qt::Literals::StringLiterals;

// The replies repeat these identifiers and the decoders compare them with the ones asked for, so
// both sides must use the same constants.
inline const QString kWorkspace = u"1111aaaa-1111-4111-8111-111111111111"_s;
inline const QString kInvoice = u"4444aaaa-4444-4444-8444-444444444444"_s;

// A delivered, fully deposited delivery of the invoice in XAF.
inline Json deliveryJson(const char *id = "d-1") {
    // Amounts are decimal strings because the decoder refuses JSON numbers. The double braces
    // matter: {{"due_milliunits", "0"}} is an object with one member, while single braces would
    // make an array of two strings.
    return Json{{"invoice_id", kInvoice.toStdString()},
                {"is_on_hold", false},
                {"delivery_confirmation_pending", false},
                {"delivery_id", id},
                {"status", "delivered"},
                {"courier_label", "Moto 3 · Ibrahim"},
                {"financial",
                 {{"currency_code", "XAF"},
                  {"planned_minor", "45000"},
                  {"confirmed_sales_minor", "45000"},
                  {"cash_declared_minor", "45000"},
                  {"deposited_minor", "45000"},
                  {"cash_to_deposit_minor", "0"},
                  {"uncollected_sales_minor", "0"},
                  {"unsold_minor", "0"},
                  {"cancelled_minor", "0"},
                  {"sale_confirmation_pending_minor", "0"}}},
                {"cash_reconciliation", {{"received_unallocated_minor", "0"}}},
                {"returns", {{"due_milliunits", "0"}}},
                {"last_event_at", "2025-03-05T13:07:09Z"}};
}

// Json::array keeps a single delivery inside a list. The default state is consistent: the invoice
// total of 45000 equals the delivery's deposited amount, with 0 remaining.
inline Json stateJson(Json deliveries = Json::array({deliveryJson()})) {
    return Json{{"contract_version", 1},
                {"workspace_id", kWorkspace.toStdString()},
                {"invoice_id", kInvoice.toStdString()},
                {"basis", "operational_custody_not_accounting_revenue"},
                {"store_id", "3333aaaa-3333-4333-8333-333333333333"},
                {"currency_code", "XAF"},
                {"invoice_document_status", "issued"},
                {"invoice_payment_status", "paid"},
                {"invoice_total_minor", "45000"},
                {"invoice_remaining_minor", "0"},
                {"deliveries", std::move(deliveries)}};
}

// All the pickups go into one delivery. A test that needs a second delivery appends it to the
// result.
inline Json authorsJson(Json pickups) {
    return Json{{"version", 1},
                {"workspace_id", kWorkspace.toStdString()},
                {"invoice_id", kInvoice.toStdString()},
                {"provenance", "physical_pickup_events"},
                {"deliveries", Json::array({Json{{"physical_pickups", std::move(pickups)}}})}};
}

// The code has three forms: a value is stored, the default becomes an explicit JSON null, and a
// discarded Json leaves the key out altogether.
inline Json pickupJson(const char *name, const char *at, Json code = nullptr) {
    Json pickup{{"display_name", name}, {"membership_id", "m-1"}, {"picked_up_at", at}};
    if (!code.is_discarded()) {
        pickup["author_code_current"] = std::move(code);
    }
    return pickup;
}

} // namespace ledgra::pellik_testing
