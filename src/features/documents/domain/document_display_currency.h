#pragma once

#include "features/documents/domain/bill_document_snapshot.h"

namespace ledgra {

// The snapshot to render: itself, or for a US-dollar display a copy whose
// every amount is converted from XAF to US cents at the document's rate.
// FormatException "La contre-valeur USD exige une base XAF." when the
// document is not kept in XAF.
BillDocumentSnapshot documentDisplayCurrency(const BillDocumentSnapshot &snapshot);

// |xaf| × 100 / xafPerUsd rounded half up, sign kept, limited to 64 bits.
// `xafPerUsd` must be positive.
qint64 xafToUsdCents(qint64 xaf, qint64 xafPerUsd);

} // namespace ledgra
