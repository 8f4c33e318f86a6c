#pragma once

#include "core/json/canonical_json.h"

#include <QHash>
#include <QString>

namespace ledgra {

// Copies answers filed under form-specific keys to the canonical keys the rest
// of the program reads (customer name, e-mail, phone, amounts, payment date).
class QuorelMappedAnswers {
public:
    QuorelMappedAnswers() = delete;

    // From source key to canonical key: every customer field and its aliases,
    // then the fixed entries of the earlier products, which win.
    static const QHash<QString, QString> &destinations();

    // A copy of `answers` (an object) in which each form field description
    // (`key`, and `semanticKey`, `mappingTarget` or `universalCode` naming a
    // known key) fills its destination when that is absent, null or blank.
    // The first field in list order wins. Form fields that are no list change nothing.
    static Json decode(const Json &answers, const Json &formFields);
};

} // namespace ledgra
