#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

namespace ledgra::test {

// Answers the next dialog that opens, as a user would, from a zero-delay timer
// that looks at every turn of the event loop: the code under test opens its
// dialog with open() and awaits its result, so nothing here runs a nested
// event loop. The test fails when no dialog of the type came before the
// deadline, or before the answerer went.
//
//   DialogAnswerer<LedgraDatePickerDialog> answer([](LedgraDatePickerDialog &d) {
//       d.calendar()->setSelectedDate(QDate(2026, 3, 14));
//       d.accept();
//   });
//   click(dateButton);
//   ASSERT_TRUE(answer.wait());
class DialogAnswererBase {
public:
    DialogAnswererBase(std::function<QDialog *()> find, std::function<void(QDialog &)> answer,
                       std::chrono::milliseconds deadline, QString what);
    virtual ~DialogAnswererBase();
    DialogAnswererBase(const DialogAnswererBase &) = delete;
    DialogAnswererBase &operator=(const DialogAnswererBase &) = delete;

    bool answered() const noexcept { return m_answered; }
    // Runs the event loop until the dialog was answered (true) or the deadline passed.
    bool wait();
    // The dialog that was answered, while it lives.
    QDialog *dialog() const { return m_dialog; }

private:
    void look();

    std::function<QDialog *()> m_find;
    std::function<void(QDialog &)> m_answer;
    std::chrono::milliseconds m_deadline;
    QString m_what;
    QTimer m_timer;
    QElapsedTimer m_elapsed;
    QPointer<QDialog> m_dialog;
    bool m_answered = false;
    bool m_failed = false;
};

// The first visible dialog of type D, shown as a window or inside a window.
QDialog *visibleDialog(const std::function<bool(QDialog *)> &matches);

template <typename D = QDialog>
class DialogAnswerer final : public DialogAnswererBase {
public:
    explicit DialogAnswerer(std::function<void(D &)> answer,
                            std::chrono::milliseconds deadline = std::chrono::seconds(2))
        : DialogAnswererBase([] { return visibleDialog([](QDialog *d) { return qobject_cast<D *>(d) != nullptr; }); },
                             [answer = std::move(answer)](QDialog &dialog) { answer(static_cast<D &>(dialog)); },
                             deadline, QString::fromLatin1(D::staticMetaObject.className())) {}

    D *dialog() const { return static_cast<D *>(DialogAnswererBase::dialog()); }
};

} // namespace ledgra::test
