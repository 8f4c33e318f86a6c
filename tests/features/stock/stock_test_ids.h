/*
 * Builds predictable ids and JSON bytes that the stock test fakes and rows share.
 */
#pragma once

#include "core/json/canonical_json.h"

#include <QByteArray>
#include <QString>

#include <string>

namespace ledgra::test {

// Lower-case UUID texts for the stock tests: stockId('a', 1) is
// "aaaaaaaa-0000-4000-8000-000000000001".
inline QString stockId(char kind, int n) {
    // Zero padding to twelve decimal digits makes text order follow number order, so 9 sorts
    // before 10, as id paging needs.
    return QString(8, QLatin1Char(kind)) + QStringLiteral("-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}
inline std::string stockIdText(char kind, int n) {
    return stockId(kind, n).toStdString();
}

inline const QString kStockWorkspace = stockId('a', 1);
inline const QString kStockStore = stockId('b', 1);
inline const QString kStockLocation = stockId('c', 1);

inline QByteArray jsonBytes(const Json &value) {
    return QByteArray::fromStdString(value.dump());
}

} // namespace ledgra::test
