#pragma once

#include <QIcon>
#include <QWidget>

namespace ledgra {

// An icon as a widget of fixed size, painted at paint time so that it follows
// the palette (theme, disabled state). Transparent for the mouse: clicks go
// to what holds it.
class LedgraIconGlyph final : public QWidget {
public:
    LedgraIconGlyph(QIcon icon, int size, QWidget *parent = nullptr);
    void setIcon(QIcon icon);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon m_icon;
};

} // namespace ledgra
