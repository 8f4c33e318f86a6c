// The floor for the program's start: a bare Qt Widgets window of the same size,
// reporting its first frame the way the program's start-up trace does.
#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class FirstFrame final : public QObject {
public:
    explicit FirstFrame(QWidget &window) : QObject(&window), m_window(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !m_painted && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == &m_window) {
            m_painted = true;
            QTimer::singleShot(0, this, [] {
                const double now = double(QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs()) / 1e6;
                std::fprintf(stderr, "ledgra-startup %.3f 0 first frame\n", now);
                std::fflush(stderr);
            });
        }
        return false;
    }

private:
    QWidget &m_window;
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Ledgra"));
    window.resize(1280, 720);
    new FirstFrame(window);
    window.show();
    return QApplication::exec();
}
