#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QStringList>
#include <QtGlobal>

namespace ledgra::test {

// Every Qt message written while it lives, whatever its category or level
// (debug output included), for tests that check what reaches a log.
class CapturedMessages {
public:
    CapturedMessages() {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        QMutexLocker lock(&mutex());
        lines().clear();
        m_previous = qInstallMessageHandler(&CapturedMessages::capture);
    }
    ~CapturedMessages() {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    CapturedMessages(const CapturedMessages &) = delete;
    CapturedMessages &operator=(const CapturedMessages &) = delete;

    QStringList all() const {
        QMutexLocker lock(&mutex());
        return lines();
    }

private:
    static QMutex &mutex() {
        static QMutex lock;
        return lock;
    }
    static QStringList &lines() {
        static QStringList captured;
        return captured;
    }
    static void capture(QtMsgType, const QMessageLogContext &, const QString &message) {
        QMutexLocker lock(&mutex());
        lines().append(message);
    }

    QtMessageHandler m_previous = nullptr;
};

} // namespace ledgra::test
