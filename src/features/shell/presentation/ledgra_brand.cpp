/*
 * Shows the logo with the name and tagline stacked beside it. Compact mode hides the words and
 * leaves the logo in place.
 */
#include "features/shell/presentation/ledgra_brand.h"

#include "core/presentation/ledgra_logo.h"
#include "core/widgets/ledgra_resizable_columns.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

LedgraBrand::LedgraBrand(bool compact, QWidget *parent) : QWidget(parent), m_compact(compact) {
    setObjectName(QStringLiteral("ledgra-brand"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("ledgra-brand-logo"));
    m_logo->setFixedSize(kLogoSize, kLogoSize);
    m_logo->setPixmap(ledgraRoundedLogo(kLogoSize, 10, 2.0));
    // Decoration only: the name beside it, or the window title, says what it is.
    m_logo->setAccessibleName(QString());
    m_logo->setAccessibleDescription(QString());
    layout->addWidget(m_logo, 0, Qt::AlignVCenter);

    // Both labels live in one container, so a single setVisible call switches them together.
    m_words = new QWidget(this);
    m_words->setObjectName(QStringLiteral("ledgra-brand-words"));
    auto *words = new QVBoxLayout(m_words);
    words->setContentsMargins(0, 0, 0, 0);
    words->setSpacing(0);
    auto *name = new LedgraElidedLabel(QStringLiteral("Ledgra"), m_words);
    name->setObjectName(QStringLiteral("ledgra-brand-name"));
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPixelSize(17);
    name->setFont(bold);
    auto *tagline = new LedgraElidedLabel(QStringLiteral("Facturation Orvane"), m_words);
    tagline->setObjectName(QStringLiteral("ledgra-brand-tagline"));
    QFont small = tagline->font();
    small.setPixelSize(12);
    tagline->setFont(small);
    tagline->setForegroundRole(QPalette::PlaceholderText);
    words->addWidget(name);
    words->addWidget(tagline);
    // The stretch of 1 gives the words whatever width remains beside the fixed-size logo.
    layout->addWidget(m_words, 1, Qt::AlignVCenter);
    // Applied directly, because setCompact returns early when the value equals m_compact and so
    // could not set the first state.
    m_words->setVisible(!m_compact);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// An unchanged value returns at once, so repeated layout passes cost nothing. After a real change,
// updateGeometry tells the enclosing layout that the size hint is different.
void LedgraBrand::setCompact(bool compact) {
    if (compact == m_compact) {
        return;
    }
    m_compact = compact;
    m_words->setVisible(!compact);
    updateGeometry();
}

} // namespace ledgra
