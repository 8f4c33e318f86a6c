#pragma once

#include <QScrollArea>

namespace ledgra {

// A dialog's content, as tall as it needs up to the window's height, then
// scrolling: it reports its content's height for a width and tells the
// dialog when that changes, so the dialog grows with what it shows.
class LedgraDialogScroll final : public QScrollArea {
public:
    LedgraDialogScroll(QWidget *content, QWidget *parent);

    bool hasHeightForWidth() const override { return true; }
    // Measured as if the scroll bar were shown: a content that fits never
    // gets one, and one that is shown does not stay for want of width.
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {120, 120}; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ledgra
