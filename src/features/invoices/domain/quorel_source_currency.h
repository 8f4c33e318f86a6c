#pragma once

#include "core/json/canonical_json.h"

#include <QString>

#include <optional>
#include <utility>

namespace ledgra {

class InvoiceDraft;

// The currency a form submission was paid in and its declared amounts in
// XAF. Invoices are issued in XAF; USD survives as the display currency and
// as the source currency recorded under "ledgra_source_currency".
struct QuorelSourceCurrency {
    // "USD" or "XAF": the submission's own currency answer, else, for a
    // training form, small amounts that only make sense in dollars.
    static QString detect(const Json &answers, bool training);
    // (paid, remaining) in XAF minor units, the paid amount read first.
    static std::pair<qint64, qint64> amounts(const Json &answers, const QString &currency, qint64 xafPerUsd);
    // "12,50 $" gives 1250. FormatException "Montant USD invalide : deux
    // décimales maximum." or "Montant USD trop élevé.".
    static qint64 usdCents(const std::optional<QString> &text);
    // Cents at the rate, rounded half up; FormatException "Conversion hors
    // précision exacte.".
    static qint64 toXaf(qint64 cents, qint64 xafPerUsd);
    // A one-line form draft re-read in the chosen currency ("USD" or "XAF"):
    // declared advance and remainder in XAF at the draft's rate, the unit
    // price raised to cover them. FormatException "Choisissez la devise avant
    // d’ajouter des produits." for any other draft.
    static InvoiceDraft reinterpret(const InvoiceDraft &draft, const QString &currency);
};

} // namespace ledgra
