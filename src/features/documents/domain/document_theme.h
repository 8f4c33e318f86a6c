#pragma once

#include <QString>

#include <cstdint>

namespace ledgra {

// A 32-bit colour, alpha in the top byte.
struct DocumentColor {
    quint32 argb = 0xFF000000u;

    // "#RRGGBB", "RRGGBB" or eight digits with their own alpha, any case;
    // ArgumentException "Couleur hexadécimale invalide" naming rawHex otherwise.
    static DocumentColor fromHex(const QString &rawHex);

    friend bool operator==(const DocumentColor &, const DocumentColor &) = default;
};

// The text, muted and background colours that every template carries.
class BillDocumentTheme {
public:
    static constexpr qsizetype kMaxNameLength = 80;

    BillDocumentTheme(const QString &name, DocumentColor textColor, DocumentColor mutedColor,
                      DocumentColor backgroundColor);

    static BillDocumentTheme standard();
    // Named after the presentation model. The brand's legacy accent colour is
    // handed over by the factories but does not change the theme.
    static BillDocumentTheme legacy(const QString &model, const QString &accentColor = {});

    const QString &name() const noexcept { return m_name; }
    DocumentColor textColor() const noexcept { return m_textColor; }
    DocumentColor mutedColor() const noexcept { return m_mutedColor; }
    DocumentColor backgroundColor() const noexcept { return m_backgroundColor; }

    friend bool operator==(const BillDocumentTheme &, const BillDocumentTheme &) = default;

private:
    QString m_name;
    DocumentColor m_textColor;
    DocumentColor m_mutedColor;
    DocumentColor m_backgroundColor;
};

} // namespace ledgra
