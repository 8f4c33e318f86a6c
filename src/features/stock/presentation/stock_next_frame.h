#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace ledgra {

// Runs callbacks once after the next frame of a widget: asked for, they wait
// for the widget's next paint and then run from a zero-delay call, never
// inside the paint. A widget that is never painted (hidden) keeps them
// waiting; a widget that goes takes them along.
class StockNextFrame final : public QObject {
    Q_OBJECT
public:
    explicit StockNextFrame(QWidget *widget);

    void request(std::function<void()> callback);
    bool hasPending() const noexcept { return !m_waiting.empty(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run();

    QPointer<QWidget> m_widget;
    std::vector<std::function<void()>> m_waiting;
    bool m_painted = false;
};

} // namespace ledgra
