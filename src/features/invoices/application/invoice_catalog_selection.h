#pragma once

#include <QtGlobal>

namespace ledgra {

class ConnectedImportCatalogItem;
class InvoiceDraft;

// The line with `lineId` bound to a catalogue article of the draft's target:
// its name, instalment count and price, with the selection revision raised.
// On a form or historical draft of one line with a declared total, a discount
// keeps that total. `room` is what the other lines leave the line
// (InvoiceLineDraftValues::remainingFor). FormatException "Produit hors de
// cette marque.", "Montant du produit invalide." or, below the declared
// total, "Le tarif de ce produit est inférieur au total déclaré. …".
InvoiceDraft applyInvoiceCatalogSelection(const InvoiceDraft &draft, qint64 lineId,
                                          const ConnectedImportCatalogItem &item, qint64 room);

// The line with `lineId` unbound from its article; its text, quantity and
// price stay and its selection revision rises.
InvoiceDraft clearInvoiceCatalogSelection(const InvoiceDraft &draft, qint64 lineId);

} // namespace ledgra
