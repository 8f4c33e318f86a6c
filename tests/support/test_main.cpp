// Runs every test inside a QApplication on the offscreen platform, so that
// widgets, timers and sockets work as in the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

// The kinetic scrolling of Qt's PDF viewer registers a gesture recogniser
// that Qt never frees; the leak checker is told so here, whatever its options.
extern "C" __attribute__((visibility("default"), used)) const char *__lsan_default_suppressions() {
    return "leak:QScroller::grabGesture\n";
}

namespace {

// Objects a test left to deleteLater (a finished request and its network
// manager) go while the application still stands: deleted from inside the
// application's own destructor, Qt's network thread can lose their last events.
class DeferredDeletes final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override { flush(); }

public:
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Cameroon));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DeferredDeletes);
    const int failed = RUN_ALL_TESTS();
    DeferredDeletes::flush();
    return failed;
}
