// Runs every test inside a QApplication on the offscreen platform, so that
// widgets, timers and sockets work as in the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QThreadPool>

// The kinetic scrolling of Qt's PDF viewer registers a gesture recogniser
// that Qt never frees; the leak checker is told so here, whatever its options.
extern "C" __attribute__((visibility("default"), used)) const char *__lsan_default_suppressions() {
    return "leak:QScroller::grabGesture\n";
}

// The leak checker's tracking of dynamically loaded thread-local storage
// (the print plugin's libraries) reads stale entries with this glibc and
// crashes at exit; static thread-local storage is still scanned.
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options() {
    return "intercept_tls_get_addr=0";
}

namespace {

// What a test left running ends while the application still stands: a
// background render is waited for and its answer delivered, so the coroutine
// awaiting it finishes; objects left to deleteLater (a finished request and
// its network manager) go too. Left to the application's own destructor,
// coroutine frames leak and Qt's network thread can lose its last events.
class LeftoverWork final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override { settle(); }

public:
    static void settle() {
        for (int round = 0; round < 3; ++round) {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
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
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftoverWork);
    const int failed = RUN_ALL_TESTS();
    LeftoverWork::settle();
    return failed;
}
