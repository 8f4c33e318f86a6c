/*
 * Resolves the invoice colours from the brand text map, with a fallback for each blank entry. All
 * the work happens while the members are initialised, so a single malformed entry stops
 * construction with a FormatException naming its key.
 */
#include "features/documents/domain/document_invoice_colors.h"

#include "core/domain/ledgra_errors.h"

#include "ledgra_build_settings.h"

#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

DocumentColor brandColor(const DocumentTextMap &brand, const QString &key, const QString &fallback) {
    const QString value = brand.value(key).trimmed();
    if (value.isEmpty()) {
        return DocumentColor::fromHex(fallback);
    }
    // The value is not empty here, so it must be # and six hexadecimal digits: "#1678b8" passes,
    // "#fff" does not.
    if (!DocumentInvoiceColors::valid(value)) {
        throw FormatException(u"Couleur de facture invalide : "_s + key);
    }
    return DocumentColor::fromHex(value);
}

} // namespace

// Empty text is valid because it selects the fallback. Nothing is trimmed here, whereas brandColor
// trims before it asks.
bool DocumentInvoiceColors::valid(const QString &text) {
    static const QRegularExpression pattern(u"\\A#[0-9A-Fa-f]{6}\\z"_s);
    return text.isEmpty() || pattern.match(text).hasMatch();
}

QString DocumentInvoiceColors::defaultDarkIdentityWorkspaceId() {
    return QString::fromUtf8(build::kDarkIdentityWorkspaceId).trimmed();
}

// The dark identity background is only a fallback, so a brand entry overrides it even in the
// matching workspace. An empty darkIdentityWorkspaceId turns the rule off; without that test a
// blank workspace id would match it.
DocumentInvoiceColors::DocumentInvoiceColors(const DocumentTextMap &brand, const QString &workspaceId,
                                             const QString &darkIdentityWorkspaceId)
    : m_gradientStart(brandColor(brand, u"gradient_start"_s, u"#1678B8"_s)),
      m_gradientEnd(brandColor(brand, u"gradient_end"_s, u"#BB36BD"_s)),
      m_border(brandColor(brand, u"border_color"_s, u"#1678B8"_s)),
      m_tableText(brandColor(brand, u"table_text_color"_s, u"#000000"_s)),
      m_bodyText(brandColor(brand, u"body_text_color"_s, u"#000000"_s)),
      m_headingText(brandColor(brand, u"heading_text_color"_s, u"#FFFFFF"_s)),
      m_identityBackground(brandColor(
          brand, u"identity_background"_s,
          !darkIdentityWorkspaceId.isEmpty() && workspaceId.trimmed() == darkIdentityWorkspaceId ? u"#09011B"_s
                                                                                                  : u"#FFFFFF"_s)) {}

} // namespace ledgra
