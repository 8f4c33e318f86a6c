#pragma once

#include "core/persistence/ledgra_remote_transport.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

namespace ledgra {

// A country offered to the brand's phone fields.
struct BrandCountry {
    QString name;
    QString code;     // ISO 3166 alpha-2
    QString dialCode; // as read; only its digits count

    // "+" and the digits of the dial code ("+1684" for "1-684").
    QString phoneCode() const;
    // The two regional indicators of a two-letter code, else the globe.
    QString flag() const;

    friend bool operator==(const BrandCountry &, const BrandCountry &) = default;
};

// The 63 countries used whenever the backend's table gives none.
const QList<BrandCountry> &builtInBrandCountries();

// The countries of the table's rows: named, with a dial code of 1 to 4 digits,
// in the rows' order; the built-in list when none is usable.
QList<BrandCountry> brandCountriesFromRows(const RemoteRows &rows);

// Reads public.country_normalization; never fails (the built-in list stands in).
QCoro::Task<QList<BrandCountry>> loadBrandCountries(LedgraRemoteTransport &transport);

} // namespace ledgra
