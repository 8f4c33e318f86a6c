#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace ledgra {

// One customer-profile answer that an invoice can carry.
struct InvoiceCustomerField {
    QString key;
    QString label;
    // Other answer keys read for the field, in priority order (after `key`).
    QStringList sourceKeys;
    bool multiline = false;
    // Derived from the source: never overridden or edited.
    bool readOnly = false;

    friend bool operator==(const InvoiceCustomerField &, const InvoiceCustomerField &) = default;
};

struct InvoiceCustomerFieldSection {
    QString title;
    QList<InvoiceCustomerField> fields;

    friend bool operator==(const InvoiceCustomerFieldSection &, const InvoiceCustomerFieldSection &) = default;
};
// The catalogue: section titles with their fields, in printing order.
const QList<InvoiceCustomerFieldSection> &invoiceCustomerFieldCatalogue();

// Every field of the catalogue, in catalogue order.
const QList<InvoiceCustomerField> &invoiceCustomerFields();

// The field whose own key is `key` (source aliases are not matched), or null.
const InvoiceCustomerField *findInvoiceCustomerField(const QString &key);

} // namespace ledgra
