#pragma once

#include <QScrollArea>

class QHBoxLayout;

namespace ledgra {

// Children in one row at their natural widths, scrolling sideways when the
// row is wider than the strip.
class LedgraHorizontalStrip : public QScrollArea {
    Q_OBJECT
public:
    explicit LedgraHorizontalStrip(QWidget *parent = nullptr, int spacing = 8, QMargins padding = {});

    void addWidget(QWidget *child);
    QHBoxLayout *rowLayout() const { return m_row; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHBoxLayout *m_row;
};

} // namespace ledgra
