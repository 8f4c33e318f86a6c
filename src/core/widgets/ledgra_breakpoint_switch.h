#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace ledgra {

// Arranges the same widget instances one way from a width on and another way
// below it (a line editor's single row from 690 px, its stacked rows below).
// Crossing the breakpoint only moves the widgets into the other arrangement:
// nothing is made again, so typed text, the caret and the focus stay.
//
//   new LedgraBreakpointSwitch(690, {description, quantity, price, total, remove},
//       [](QVBoxLayout *root, const QList<QWidget *> &p) { auto *row = new QHBoxLayout; ...; root->addLayout(row); },
//       [](QVBoxLayout *root, const QList<QWidget *> &p) { root->addWidget(p[0]); ... }, parent);
class LedgraBreakpointSwitch : public QWidget {
    Q_OBJECT
public:
    // Puts the parts into `root`, a fresh layout of the switch.
    using Arrangement = std::function<void(QVBoxLayout *root, const QList<QWidget *> &parts)>;

    LedgraBreakpointSwitch(int breakpoint, QList<QWidget *> parts, Arrangement wide, Arrangement narrow,
                           QWidget *parent = nullptr);

    // Decides on `source`'s width instead of its own (a page's width, which
    // its own scroll bar does not change, so the arrangement cannot flip-flop).
    void measureWidthOf(QWidget *source);

    bool isWide() const noexcept { return m_wide; }
    int breakpoint() const noexcept { return m_breakpoint; }
    const QList<QPointer<QWidget>> &parts() const noexcept { return m_parts; }

signals:
    void arrangementChanged(bool wide);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrange(bool wide);
    void decide(int width);

    int m_breakpoint;
    QList<QPointer<QWidget>> m_parts;
    Arrangement m_wideArrangement;
    Arrangement m_narrowArrangement;
    bool m_wide = false;
    QPointer<QWidget> m_source;
};

} // namespace ledgra
