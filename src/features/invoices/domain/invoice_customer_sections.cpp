/*
 * Picks the customer field sections a template shows by looking up their titles in the shared
 * catalogue.
 */
#include "features/invoices/domain/invoice_customer_sections.h"

using namespace Qt::Literals::StringLiterals;

namespace ledgra {

QList<InvoiceCustomerFieldSection> invoiceCustomerSections(InvoiceTemplateType type) {
    const auto &catalogue = invoiceCustomerFieldCatalogue();
    if (type == InvoiceTemplateType::training || type == InvoiceTemplateType::service) {
        return catalogue;
    }
    QList<InvoiceCustomerFieldSection> sections;
    // Titles must equal the catalogue's exactly; one without a match adds nothing. This list sets
    // the order of the result.
    for (const QString &title : {u"Identité et coordonnées"_s, u"Adresse"_s}) {
        for (const auto &section : catalogue) {
            if (section.title == title) {
                sections.append(section);
            }
        }
    }
    return sections;
}

} // namespace ledgra
