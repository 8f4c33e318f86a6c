/*
 * Reduces a delivery's status, its pending confirmation and four of its amounts to one French word
 * for display. The status decides first; the amounts count only for a delivered row with no
 * confirmation pending.
 */
#include "features/pellik/domain/delivery_commercial_status.h"

#include "features/pellik/domain/delivery_invoice_state.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

std::optional<QString> deliveryCommercialStatus(const DeliveryInvoiceRow &row) {
    const QString &status = row.status();
    if (status == u"cancelled"_s) {
        return u"Annulé"_s;
    }
    if (status == u"planned"_s || status == u"assigned"_s || status == u"ready_for_pickup"_s ||
        status == u"in_transit"_s) {
        return u"En attente"_s;
    }
    if (status == u"delivered"_s) {
        if (row.confirmationPending()) {
            return u"Vendu"_s;
        }
        // Deposited 5000 with the other three at zero is "Déposé"; 200 still to deposit, or
        // nothing deposited at all, makes it "Vendu".
        const bool settled = row.amount(u"deposited_minor"_s).isPositive() &&
                             row.amount(u"cash_to_deposit_minor"_s).isZero() &&
                             row.amount(u"uncollected_sales_minor"_s).isZero() &&
                             row.amount(u"unsold_minor"_s).isZero();
        return settled ? u"Déposé"_s : u"Vendu"_s;
    }
    return std::nullopt;
}

} // namespace ledgra
