/*
 * Gives the failure codes and action outcomes their text form and builds the failures a draft can
 * end in. Each named constructor ties one French message to a code, and several share a code: the
 * code tells callers the kind of problem, the message tells the user which one.
 */
#include "features/invoices/application/invoice_draft_document_models.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;
using Code = InvoiceDraftDocumentFailureCode;

// The switch has no default, so a compiler can warn when a new code lacks a case. A value outside
// the enumeration gives the prefix alone, ending in its dot.
QString toString(InvoiceDraftDocumentFailureCode code) {
    const QString prefix = u"InvoiceDraftDocumentFailureCode."_s;
    switch (code) {
    case Code::invalidAmounts:
        return prefix + u"invalidAmounts"_s;
    case Code::invalidCustomer:
        return prefix + u"invalidCustomer"_s;
    case Code::emptyLines:
        return prefix + u"emptyLines"_s;
    case Code::invalidLine:
        return prefix + u"invalidLine"_s;
    case Code::invalidContext:
        return prefix + u"invalidContext"_s;
    }
    return prefix;
}

QString toString(InvoiceDraftDocumentActionOutcome outcome) {
    const QString prefix = u"InvoiceDraftDocumentActionOutcome."_s;
    switch (outcome) {
    case InvoiceDraftDocumentActionOutcome::printPrepared:
        return prefix + u"printPrepared"_s;
    case InvoiceDraftDocumentActionOutcome::pdfSaved:
        return prefix + u"pdfSaved"_s;
    case InvoiceDraftDocumentActionOutcome::pdfDownloadStarted:
        return prefix + u"pdfDownloadStarted"_s;
    case InvoiceDraftDocumentActionOutcome::pdfShareRequested:
        return prefix + u"pdfShareRequested"_s;
    }
    return prefix;
}

InvoiceDraftDocumentFailure InvoiceDraftDocumentFailure::invalidAmounts() {
    return {Code::invalidAmounts, u"Les montants de la facture sont invalides."_s};
}
// Same code as the other amount failures: only the message tells shipping apart.
InvoiceDraftDocumentFailure InvoiceDraftDocumentFailure::invalidShipping() {
    return {Code::invalidAmounts, u"Frais de livraison invalides."_s};
}
InvoiceDraftDocumentFailure InvoiceDraftDocumentFailure::paymentExceedsTotal() {
    return {Code::invalidAmounts, u"Le paiement de la facture est incompatible avec son total."_s};
}
// For a line total or a subtotal above the largest exact integer, even when quantity and price are
// each in range.
InvoiceDraftDocumentFailure InvoiceDraftDocumentFailure::beyondPrecision() {
    return {Code::invalidAmounts, u"Les montants de la facture dépassent la précision autorisée."_s};
}
// Raised for a phone without a name; an e-mail alone does not lead here.
InvoiceDraftDocumentFailure InvoiceDraftDocumentFailure::customerNameRequired() {
    return {Code::invalidCustomer, u"Le nom du client est requis lorsque ses coordonnées sont renseignées."_s};
}
InvoiceDraftDocumentFailure InvoiceDraftDocumentFailure::invalidCustomer() {
    return {Code::invalidCustomer, u"Les informations du client sont invalides."_s};
}
InvoiceDraftDocumentFailure InvoiceDraftDocumentFailure::emptyLines() {
    return {Code::emptyLines, u"Ajoutez au moins une ligne à la facture."_s};
}
// Covers a blank description, a repeated id and a value out of range alike, without saying which
// line it was.
InvoiceDraftDocumentFailure InvoiceDraftDocumentFailure::invalidLine() {
    return {Code::invalidLine, u"Une ligne de la facture est incomplète ou invalide."_s};
}
// Also stands for values refused while the snapshot or template is assembled, not just for bad ids
// or a blank number.
InvoiceDraftDocumentFailure InvoiceDraftDocumentFailure::invalidContext() {
    return {Code::invalidContext, u"Le contexte du document est invalide."_s};
}

} // namespace ledgra
