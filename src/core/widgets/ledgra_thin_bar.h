#pragma once

#include <QTimer>
#include <QWidget>

namespace ledgra {

// An indeterminate linear progress bar, 4 px high, in the primary colour over
// a pale track: "loading" above or below a list. It moves only while shown.
//
//   m_loading = new LedgraThinBar(this);
//   m_loading->setVisible(isLoading);
class LedgraThinBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 4;

    explicit LedgraThinBar(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {120, kHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_timer;
    int m_phase = 0; // 0..999
};

} // namespace ledgra
