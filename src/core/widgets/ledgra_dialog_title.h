#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace ledgra {

// A dialog's title row: the title, then a "Fermer" button. The button runs the
// close action, or else rejects the enclosing dialog; it is disabled while the
// dialog is busy.
class LedgraDialogTitle : public QWidget {
    Q_OBJECT
public:
    explicit LedgraDialogTitle(const QString &title, bool enabled = true, std::function<void()> onClose = {},
                               QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    // Disabled while the dialog's work runs.
    void setCloseEnabled(bool enabled);
    bool isCloseEnabled() const;
    void setOnClose(std::function<void()> onClose) { m_onClose = std::move(onClose); }

    // A widget in front of the title (an icon).
    void addLeading(QWidget *widget);
    // A widget between the title and the close button (a maximise button).
    void addTrailing(QWidget *widget);

    QLabel *titleLabel() const { return m_title; }
    QToolButton *closeButton() const { return m_close; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void closePressed();
    void applyTitleFont();

    QLabel *m_title;
    QToolButton *m_close;
    std::function<void()> m_onClose;
};

// Shorthand for a title row with its close button.
LedgraDialogTitle *withLedgraClose(const QString &title, bool enabled = true, std::function<void()> onClose = {},
                                   QWidget *parent = nullptr);

} // namespace ledgra
