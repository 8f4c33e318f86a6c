#pragma once

#include <QPointer>
#include <QWidget>

namespace ledgra {

class LedgraBusySpinner;

// Lays a veil with a spinner over a pane while its work runs: the pane stays
// in sight, but the mouse, the wheel and the keyboard no longer reach it. The
// focus leaves the pane for the veil and comes back when the work ends.
//
//   auto *veil = new LedgraBusyOverlay(body);   // a child of the pane it covers
//   veil->setBusy(true);                        // … and false on every path
class LedgraBusyOverlay : public QWidget {
    Q_OBJECT
public:
    explicit LedgraBusyOverlay(QWidget *pane);
    ~LedgraBusyOverlay() override;

    void setBusy(bool busy);
    bool isBusy() const noexcept { return m_busy; }
    QWidget *pane() const { return m_pane; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool insidePane(const QObject *object) const;

    QPointer<QWidget> m_pane;
    LedgraBusySpinner *m_spinner;
    QPointer<QWidget> m_previousFocus;
    bool m_busy = false;
};

} // namespace ledgra
