/*
 * Looks for a dialog from a repeating zero-interval timer, passes it to the test's answer once,
 * and adds a test failure if none comes. The constructor starts the timer; look() ends the search
 * by setting m_answered or m_failed, and wait() and the destructor go by these two flags.
 */
#include "dialog_answerer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>

namespace ledgra::test {

QDialog *visibleDialog(const std::function<bool(QDialog *)> &matches) {
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog->isVisible() && matches(dialog)) {
            return dialog;
        }
    }
    return nullptr;
}

DialogAnswererBase::DialogAnswererBase(std::function<QDialog *()> find, std::function<void(QDialog &)> answer,
                                       std::chrono::milliseconds deadline, QString what)
    : m_find(std::move(find)), m_answer(std::move(answer)), m_deadline(deadline), m_what(std::move(what)) {
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
    m_elapsed.start();
    m_timer.start();
}

DialogAnswererBase::~DialogAnswererBase() {
    m_timer.stop();
    // A missed deadline was already reported by look(), so it is not reported twice.
    if (!m_answered && !m_failed) {
        ADD_FAILURE() << "no " << m_what.toStdString() << " came to be answered";
    }
}

void DialogAnswererBase::look() {
    if (QDialog *dialog = m_find()) {
        // Stopped and marked before the answer runs: an answer that turns the event loop would
        // otherwise be given the same dialog again.
        m_timer.stop();
        m_dialog = dialog;
        m_answered = true;
        m_answer(*dialog);
        return;
    }
    if (m_elapsed.elapsed() > m_deadline.count()) {
        m_timer.stop();
        m_failed = true;
        ADD_FAILURE() << "no " << m_what.toStdString() << " came within " << m_deadline.count() << " ms";
    }
}

bool DialogAnswererBase::wait() {
    // Has no deadline of its own: it ends because look() sets a flag.
    while (!m_answered && !m_failed) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // The answer's own consequences (a queued result) run too.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
    }
    return m_answered;
}

} // namespace ledgra::test
