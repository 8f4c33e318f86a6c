#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>

class QLabel;

namespace ledgra {

// Short-lived messages at the bottom of a page ("Lien copié", a refused
// catalog choice): one at a time, over the page, gone after a few seconds or
// at the next message. The shell's page frame hosts the area of every page;
// a page shown without the shell hosts its own. A screen finds it through its
// parents:
//
//   ledgraShowMessage(this, u"Copié"_s, std::chrono::seconds(1));
//
// The message is plain text and does not take the mouse or the keyboard.
class LedgraMessageArea : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDuration{4000};
    static constexpr int kMaximumWidth = 560;
    static constexpr int kBottomMargin = 24;

    // Hosts an area at the bottom of `host`, over its content.
    static LedgraMessageArea *install(QWidget *host);
    // The area hosted by `widget` or its nearest ancestor that hosts one,
    // across a zoomed view; none when there is none.
    static LedgraMessageArea *of(const QWidget *widget);

    void showMessage(const QString &text, std::chrono::milliseconds duration = kDuration);
    void clearMessage();
    // The message shown now; empty when none.
    QString message() const;
    QLabel *label() const { return m_label; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit LedgraMessageArea(QWidget *host);
    void place();

    QPointer<QWidget> m_host;
    QLabel *m_label;
    QTimer m_timer;
};

// Shows `text` in the message area that `from` finds; false when there is none.
bool ledgraShowMessage(const QWidget *from, const QString &text,
                       std::chrono::milliseconds duration = LedgraMessageArea::kDuration);

} // namespace ledgra
