#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// The host finds the library in its own folder only: copied alone, it fails with 1.
TEST(Host, ReturnsOneWithoutTheLibraryBesideIt) {
    QTemporaryDir alone;
    ASSERT_TRUE(alone.isValid());
    const QString host = alone.filePath(QStringLiteral("ledgra"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEDGRA_BIN_DIR "/ledgra"), host));
    QProcess process;
    // The real library sits in the working directory: it must not be picked up.
    process.setWorkingDirectory(QStringLiteral(LEDGRA_BIN_DIR));
    process.start(host, {});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("introuvable"));
}
