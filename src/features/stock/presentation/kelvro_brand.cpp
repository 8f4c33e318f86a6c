#include "features/stock/presentation/kelvro_brand.h"

#include <QPainter>
#include <QPainterPath>

namespace ledgra {

namespace {
const QColor kMarkColor(0xF2, 0xB4, 0x41);
const QColor kMarkText(0x17, 0x21, 0x2B);
} // namespace

KelvroBrand::KelvroBrand(bool compact, int markSize, QWidget *parent)
    : QWidget(parent), m_compact(compact), m_markSize(markSize) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize KelvroBrand::sizeHint() const {
    if (m_compact) {
        return {m_markSize, m_markSize};
    }
    QFont bold = font();
    bold.setBold(true);
    return {m_markSize + 8 + QFontMetrics(bold).horizontalAdvance(QStringLiteral("Kelvro")), m_markSize};
}

void KelvroBrand::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF mark(0.5, (height() - m_markSize) / 2.0 + 0.5, m_markSize - 1, m_markSize - 1);
    QPainterPath path;
    path.addRoundedRect(mark, m_markSize * 0.28, m_markSize * 0.28);
    painter.fillPath(path, kMarkColor);
    QFont letter = font();
    letter.setBold(true);
    letter.setPixelSize(qMax(8, int(m_markSize * 0.62)));
    painter.setFont(letter);
    painter.setPen(kMarkText);
    painter.drawText(mark, Qt::AlignCenter, QStringLiteral("K"));
    if (!m_compact) {
        QFont name = font();
        name.setBold(true);
        painter.setFont(name);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRectF(m_markSize + 8, 0, width() - m_markSize - 8, height()),
                         Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Kelvro"));
    }
}

} // namespace ledgra
