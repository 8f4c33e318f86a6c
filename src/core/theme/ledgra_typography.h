#pragma once

#include <QFont>
#include <QHash>
#include <QString>

namespace ledgra {

enum class LedgraTextRole {
    displayLarge,
    displayMedium,
    displaySmall,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};

class LedgraTextTheme {
public:
    QFont font(LedgraTextRole role) const { return m_fonts.value(role); }
    void set(LedgraTextRole role, const QFont &font) { m_fonts.insert(role, font); }

private:
    QHash<LedgraTextRole, QFont> m_fonts;
};

// The program's two type roles: the text face ("Century Gothic" role) for
// everything, the display face ("LEMON MILK" role) for display, headline and
// large title styles, falling back to the text face.
class LedgraTypography {
public:
    static QString textFamily();
    static QString displayFamily();
    static LedgraTextTheme textTheme(const QFont &base);
    static QFont font(LedgraTextRole role) { return textTheme(QFont()).font(role); }
};

} // namespace ledgra
