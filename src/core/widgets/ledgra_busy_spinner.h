#pragma once

#include <QTimer>
#include <QWidget>

namespace ledgra {

// An indeterminate circular progress indicator in the palette's primary
// colour; 36 px for a page or pane, kSmall (16 px) beside a line of text or
// inside a button. It turns only while shown.
//
//   auto *busy = new LedgraBusySpinner(row, LedgraBusySpinner::kSmall);
class LedgraBusySpinner : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSmall = 16;

    explicit LedgraBusySpinner(QWidget *parent = nullptr, int diameter = 36);
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_timer;
    int m_diameter;
    int m_angle = 0;
};

} // namespace ledgra
