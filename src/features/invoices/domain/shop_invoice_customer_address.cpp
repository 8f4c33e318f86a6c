/*
 * Draws the printable address lines from the JSON answers kept with a draft. Each level is checked
 * for its type before the next is read, so a missing or oddly typed piece leaves lines out, while
 * an overlong one stops the whole call.
 */
#include "features/invoices/domain/shop_invoice_customer_address.h"

#include "core/domain/ledgra_errors.h"
#include "features/invoices/domain/invoice_draft.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype kMaxLineLength = 180;

} // namespace

QStringList shopInvoiceAddressLines(const InvoiceDraft &draft) {
    const Json &customer = draft.sourceAnswers().value("shop_customer");
    if (!customer.is_object()) {
        return {};
    }
    const auto address = customer.find("billing_address");
    if (address == customer.end() || !address->is_object()) {
        return {};
    }
    QStringList lines;
    for (const char *key : {"line1", "city"}) {
        const auto value = address->find(key);
        if (value == address->end() || !value->is_string()) {
            continue;
        }
        const QString line = QString::fromStdString(value->get<std::string>()).trimmed();
        if (line.isEmpty()) {
            continue;
        }
        // Measured after trimming, in UTF-16 units: 180 passes, 181 throws.
        if (line.size() > kMaxLineLength) {
            throw FormatException(u"Adresse Shop trop longue pour le document."_s);
        }
        lines.append(line);
    }
    return lines;
}

} // namespace ledgra
