/*
 * Maps each invoice section to its key, its French label and its icon name, through three
 * independent switches. For the edit section they give "edit", "Saisie" and "edit_note". A new
 * section needs a case in each of them.
 */
#include "features/invoices/application/invoice_section.h"

namespace ledgra {

// The switch has no default, so that compilers which check enum switches can report a section
// without a case.
QString invoiceSectionName(InvoiceSection section) {
    switch (section) {
    case InvoiceSection::history: return QStringLiteral("history");
    case InvoiceSection::edit: return QStringLiteral("edit");
    case InvoiceSection::client: return QStringLiteral("client");
    case InvoiceSection::quorel: return QStringLiteral("quorel");
    case InvoiceSection::settings: return QStringLiteral("settings");
    case InvoiceSection::numbering: return QStringLiteral("numbering");
    case InvoiceSection::preview: return QStringLiteral("preview");
    }
    // Reached only by a value that is none of the enumerators; the caller then gets a null string,
    // not an exception.
    return {};
}

// Display text only: code that needs a stable key takes invoiceSectionName, which does not change
// with the wording.
QString invoiceSectionLabel(InvoiceSection section) {
    switch (section) {
    case InvoiceSection::history: return QStringLiteral("Historique");
    case InvoiceSection::edit: return QStringLiteral("Saisie");
    case InvoiceSection::client: return QStringLiteral("Client");
    case InvoiceSection::quorel: return QStringLiteral("Informations Quorel");
    case InvoiceSection::settings: return QStringLiteral("Réglages");
    case InvoiceSection::numbering: return QStringLiteral("Numérotation");
    case InvoiceSection::preview: return QStringLiteral("Aperçu PDF");
    }
    return {};
}

QString invoiceSectionIconName(InvoiceSection section) {
    switch (section) {
    case InvoiceSection::history: return QStringLiteral("receipt");
    case InvoiceSection::edit: return QStringLiteral("edit_note");
    case InvoiceSection::client: return QStringLiteral("person");
    case InvoiceSection::quorel: return QStringLiteral("assignment");
    case InvoiceSection::settings: return QStringLiteral("tune");
    case InvoiceSection::numbering: return QStringLiteral("tag");
    case InvoiceSection::preview: return QStringLiteral("picture_as_pdf");
    }
    return {};
}

} // namespace ledgra
