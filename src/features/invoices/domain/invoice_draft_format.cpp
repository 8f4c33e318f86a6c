/*
 * Ties the template and page-format enumerators to a French label for display and to a lower-case
 * name that can be read back. Reading back has no table of its own: it walks the matching list and
 * compares against the name switch. An enumerator therefore has to be in both its list and its
 * switches, since one left out of the list would have a name that never parses.
 */
#include "features/invoices/domain/invoice_draft_format.h"

namespace ledgra {

const QList<InvoiceTemplateType> &invoiceTemplateTypes() {
    // Built once on the first call and kept until the program ends, so the returned reference can
    // be held.
    static const QList<InvoiceTemplateType> all{InvoiceTemplateType::retail, InvoiceTemplateType::service,
                                                InvoiceTemplateType::training, InvoiceTemplateType::fitness,
                                                InvoiceTemplateType::subscription};
    return all;
}

QString invoiceTemplateTypeLabel(InvoiceTemplateType type) {
    switch (type) {
    case InvoiceTemplateType::retail:
        return QStringLiteral("Produits");
    case InvoiceTemplateType::service:
        return QStringLiteral("Services");
    case InvoiceTemplateType::training:
        return QStringLiteral("Formation");
    case InvoiceTemplateType::fitness:
        return QStringLiteral("Fitness");
    case InvoiceTemplateType::subscription:
        return QStringLiteral("Abonnement");
    }
    // With no default case the compiler can warn about an unhandled enumerator. Reaching this
    // point with a value cast from outside the enumeration is undefined behaviour.
    Q_UNREACHABLE();
}

QString invoiceTemplateTypeName(InvoiceTemplateType type) {
    switch (type) {
    case InvoiceTemplateType::retail:
        return QStringLiteral("retail");
    case InvoiceTemplateType::service:
        return QStringLiteral("service");
    case InvoiceTemplateType::training:
        return QStringLiteral("training");
    case InvoiceTemplateType::fitness:
        return QStringLiteral("fitness");
    case InvoiceTemplateType::subscription:
        return QStringLiteral("subscription");
    }
    Q_UNREACHABLE();
}

// The match is exact and case-sensitive: "retail" is found, while "Retail", the label "Produits"
// and an empty text give none.
std::optional<InvoiceTemplateType> invoiceTemplateTypeFromName(const QString &name) {
    for (const auto type : invoiceTemplateTypes()) {
        if (invoiceTemplateTypeName(type) == name) {
            return type;
        }
    }
    return std::nullopt;
}

const QList<InvoiceDocumentFormat> &invoiceDocumentFormats() {
    static const QList<InvoiceDocumentFormat> all{InvoiceDocumentFormat::a4, InvoiceDocumentFormat::pos80,
                                                  InvoiceDocumentFormat::pos58};
    return all;
}

QString invoiceDocumentFormatLabel(InvoiceDocumentFormat format) {
    switch (format) {
    case InvoiceDocumentFormat::a4:
        return QStringLiteral("A4");
    case InvoiceDocumentFormat::pos80:
        return QStringLiteral("POS 80 mm");
    case InvoiceDocumentFormat::pos58:
        return QStringLiteral("POS 58 mm");
    }
    Q_UNREACHABLE();
}

QString invoiceDocumentFormatName(InvoiceDocumentFormat format) {
    switch (format) {
    case InvoiceDocumentFormat::a4:
        return QStringLiteral("a4");
    case InvoiceDocumentFormat::pos80:
        return QStringLiteral("pos80");
    case InvoiceDocumentFormat::pos58:
        return QStringLiteral("pos58");
    }
    Q_UNREACHABLE();
}

BillDocumentLayout invoiceDocumentLayout(InvoiceDocumentFormat format) {
    switch (format) {
    case InvoiceDocumentFormat::pos80:
        return BillDocumentLayout::pos80();
    case InvoiceDocumentFormat::pos58:
        return BillDocumentLayout::pos58();
    // A4 leaves the switch for the final return, so here a value outside the enumeration would
    // also get the A4 sheet, unlike in the label and name switches.
    case InvoiceDocumentFormat::a4:
        break;
    }
    return BillDocumentLayout::a4();
}

// "pos58" is compared with "a4", "pos80" and then "pos58" before it matches; the label "POS 58 mm"
// gives none.
std::optional<InvoiceDocumentFormat> invoiceDocumentFormatFromName(const QString &name) {
    for (const auto format : invoiceDocumentFormats()) {
        if (invoiceDocumentFormatName(format) == name) {
            return format;
        }
    }
    return std::nullopt;
}

} // namespace ledgra
