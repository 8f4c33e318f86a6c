// Runs every test inside a QApplication on the offscreen platform, so that
// widgets, timers and sockets work as in the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Cameroon));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
