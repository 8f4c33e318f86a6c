#pragma once

#include "core/json/canonical_json.h"

#include <QString>

namespace ledgra {

// An archived, non-payable copy of an earlier-product invoice revision: its
// number, the bill it copies and the document snapshot the server froze (an
// object of text keys, copied from the reply). Only the restoration
// repository makes one, after checking the reply's scope.
struct VeyraHistoricalCopy {
    QString number;
    QString sourceBill;
    Json documentSnapshot = Json::object();

    friend bool operator==(const VeyraHistoricalCopy &, const VeyraHistoricalCopy &) = default;
};

} // namespace ledgra
