#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace ledgra {

// Shows a widget inside a window, over everything else in it, instead of as a
// window of its own: it looks the same with or without a compositor and never
// leaves the screen. While it is open the window's other widgets are out of
// reach of the mouse and the keyboard; Esc closes the content. When the content
// hides or goes away, or the widget that opened it does, the overlay goes too
// and the focus returns where it was.
class LedgraOverlay final : public QWidget {
    Q_OBJECT
public:
    enum class Backdrop {
        // Nothing drawn: the content covers the window.
        none,
        // The window as it was at opening, softened so that its text does not
        // read through, under a dim: the content sits on it as on glass.
        glass,
    };
    enum class Placement { fill, centred };

    // Opens `content` over the top-level window of `anchor`, reached across a
    // zoomed view. The overlay takes ownership of `content`.
    static LedgraOverlay *open(QWidget *anchor, QWidget *content, Backdrop backdrop, Placement placement);
    ~LedgraOverlay() override;

    // The window an overlay opened from `anchor` covers.
    static QWidget *hostWindowOf(const QWidget *anchor);
    // The overlay holding `content`, if any.
    static LedgraOverlay *of(const QWidget *content);

    QWidget *content() const { return m_content; }
    Backdrop backdrop() const { return m_backdrop; }
    // A press beside the content closes it, as Esc does (off by default).
    void setClosesOnOutsideClick(bool closes) { m_closesOnOutsideClick = closes; }

    // A blur of the image strong enough that text in it no longer reads.
    static QImage softened(const QImage &image);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    LedgraOverlay(QWidget *anchor, QWidget *host, QWidget *content, Backdrop backdrop, Placement placement);
    void place();
    void dismiss();

    QPointer<QWidget> m_host;
    QPointer<QWidget> m_content;
    Backdrop m_backdrop;
    Placement m_placement;
    QImage m_softened;
    QList<QPointer<QWidget>> m_disabled;
    QPointer<QWidget> m_previousFocus;
    bool m_dismissed = false;
    bool m_closesOnOutsideClick = false;
};

} // namespace ledgra
