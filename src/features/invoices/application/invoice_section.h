#pragma once

#include <QString>

#include <array>

namespace ledgra {

// The sections of the invoice screens, in navigation order.
enum class InvoiceSection { history, edit, client, quorel, settings, numbering, preview };

inline constexpr std::array<InvoiceSection, 7> kInvoiceSections{
    InvoiceSection::history, InvoiceSection::edit,      InvoiceSection::client, InvoiceSection::quorel,
    InvoiceSection::settings, InvoiceSection::numbering, InvoiceSection::preview};

// "history", "edit", … as keys and object names use them.
QString invoiceSectionName(InvoiceSection section);
// "Historique", "Saisie", …
QString invoiceSectionLabel(InvoiceSection section);
// The icon's name in the program's icon set ("receipt", "edit_note", …).
QString invoiceSectionIconName(InvoiceSection section);

} // namespace ledgra
