#pragma once

#include "core/json/canonical_json.h"
#include "features/documents/domain/document_text_map.h"

#include <QString>

namespace ledgra {

// Turns raw form answers into short printable texts and keeps secrets, links
// and bulky values off paper.
class DocumentAnswerFields {
public:
    static constexpr qsizetype kMaxKeyLength = 160;
    static constexpr qsizetype kMaxValueLength = 1000;

    // Null gives an empty text; a list its printable elements joined with
    // ", "; an object a placeholder; a text holding a link another placeholder.
    static QString printable(const Json &value);
    // Whether an answer may be printed: plain key, short scalar without link,
    // bearer token or JSON Web Token.
    static bool safe(const QString &key, const Json &value);
    static bool safe(const QString &key, const QString &value);
    // The printable, safe answers of a source object, in its order; the shop
    // hand-off keys are never printed.
    static DocumentTextMap fromSource(const Json &answers);
    // The French label printed beside an answer.
    static QString label(const QString &key);
};

} // namespace ledgra
