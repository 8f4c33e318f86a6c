/*
 * Turns hexadecimal text into colours and builds validated themes from them. Both factories pass
 * through the public constructor, so their names and colours meet the same checks as a caller's.
 */
#include "features/documents/domain/document_theme.h"

#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

DocumentColor DocumentColor::fromHex(const QString &rawHex) {
    static const QRegularExpression pattern(u"\\A(?:[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})\\z"_s);
    // Trimming comes before the # is looked for, and just one # is removed: " #152536" parses,
    // "##152536" fails the pattern.
    QString digits = rawHex.trimmed();
    if (digits.startsWith(u'#')) {
        digits.remove(0, 1);
    }
    if (!pattern.match(digits).hasMatch()) {
        throw ArgumentException(u"Couleur hexadécimale invalide"_s, u"rawHex"_s, rawHex);
    }
    if (digits.size() == 6) {
        // Six digits mean opaque: 152536 becomes FF152536.
        digits.prepend(u"FF"_s);
    }
    return DocumentColor{digits.toUInt(nullptr, 16)};
}

BillDocumentTheme::BillDocumentTheme(const QString &name, DocumentColor textColor, DocumentColor mutedColor,
                                     DocumentColor backgroundColor)
    : m_name(name.trimmed()), m_textColor(textColor), m_mutedColor(mutedColor), m_backgroundColor(backgroundColor) {
    // The length is checked after trimming; 80 characters still pass, 81 do not.
    if (m_name.isEmpty() || m_name.size() > kMaxNameLength) {
        throw ArgumentException(u"Nom de thème invalide"_s, u"name"_s, name);
    }
    if (backgroundColor == textColor || backgroundColor == mutedColor) {
        throw ArgumentException(u"Le texte doit rester distinct du fond"_s);
    }
}

BillDocumentTheme BillDocumentTheme::standard() {
    return BillDocumentTheme(u"Ledgra Standard"_s, DocumentColor::fromHex(u"#152536"_s),
                             DocumentColor::fromHex(u"#617487"_s), DocumentColor::fromHex(u"#FFFFFF"_s));
}

// The model becomes the theme's name, so a blank or overlong one throws from the constructor.
BillDocumentTheme BillDocumentTheme::legacy(const QString &model, const QString &accentColor) {
    Q_UNUSED(accentColor)
    return BillDocumentTheme(model, DocumentColor::fromHex(u"#202020"_s), DocumentColor::fromHex(u"#555555"_s),
                             DocumentColor::fromHex(u"#FFFFFF"_s));
}

} // namespace ledgra
