#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;
class QVBoxLayout;

namespace ledgra {

// Applies the interface zoom to its child: at scale s in an area of W x H the
// child is laid out as if the window were W / s by H / s and drawn scaled by s
// from the top-left corner, clipped to the area. At 1.0 the child sits in the
// widget tree directly; other scales hold it in a graphics view as a proxy
// widget under a scale transform. Style sheets set on ancestors do not reach a
// proxied child: the theme is applied to the whole application. A new scale
// takes effect on the next turn of the event loop.
class LedgraDisplaySettings : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMinimumScale = 0.75;
    static constexpr double kMaximumScale = 1.25;
    static constexpr std::array<double, 5> kZoomSteps{0.75, 0.9, 1.0, 1.1, 1.25};

    // Takes ownership of `child`. `storedZoom` is the text a store would keep
    // (the desktop keeps none, which gives 1.0).
    explicit LedgraDisplaySettings(QWidget *child, QWidget *parent = nullptr,
                                   const std::optional<QString> &storedZoom = std::nullopt);
    ~LedgraDisplaySettings() override;

    double scale() const { return m_scale; }
    void setScale(double scale);
    QWidget *child() const { return m_child; }
    // The size the child is laid out in.
    QSize layoutSize() const;

    // The text form a store would keep.
    static QString scaleText(double scale);
    static double parseScale(const std::optional<QString> &stored);
    static double clampScale(double scale);

    // The nearest display settings above a widget, across the zoomed view.
    static LedgraDisplaySettings *of(const QWidget *widget);

signals:
    void scaleChanged(double scale);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void embed();
    void placeProxy();

    QPointer<QWidget> m_child;
    QVBoxLayout *m_layout;
    QGraphicsScene *m_scene;
    QGraphicsView *m_view = nullptr;
    QGraphicsProxyWidget *m_proxy = nullptr;
    double m_scale = 1.0;
    bool m_embedPending = false;
};

} // namespace ledgra
