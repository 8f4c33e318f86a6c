#pragma once

#include <qcoro/qcorotask.h>

#include <QDialog>
#include <QMargins>
#include <QPointer>
#include <QString>

#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace ledgra {

class LedgraDialogTitle;

// The base of the program's dialogs: a title row with its "Fermer" button, a
// body, and a row of buttons at the end. open() shows it inside the window of
// its anchor, over a softened picture of that window (LedgraOverlay), never
// as a nested event loop; without an anchor it is a window of its own.
//
// The keyboard starts on the body's first control; Tab runs through the body,
// the buttons, then "Fermer".
//
// While busy (its work runs), Esc, the close button, close() and reject()
// are refused: the dialog cannot be dismissed until the work has ended.
// accept() and done() still close it, for the result of that work.
//
// The result comes through finished():
//
//   auto *dialog = new RecordPaymentDialog(..., anchor);
//   const std::optional<int> result = co_await resumeIn(alive, LedgraDialog::ask(dialog));
//   if (result == QDialog::Accepted) { use(dialog->payment()); } // before the next co_await
//
// ask() opens it, gives the result (none when the dialog went away without
// one, its window closing) and deletes the dialog on the next turn of the
// event loop. Awaiting qCoro(dialog, &QDialog::finished) after open() works
// too: a dialog with Qt::WA_DeleteOnClose is deleted only after finished()
// has been delivered.
class LedgraDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPadding = 24;
    static constexpr int kDefaultContentWidth = 480;
    // Room kept between the dialog and the edges of a narrow window.
    static constexpr int kWindowMargin = 16;

    LedgraDialog(const QString &title, QWidget *anchor, int contentWidth = kDefaultContentWidth);
    ~LedgraDialog() override;

    LedgraDialogTitle *titleRow() const { return m_title; }
    QVBoxLayout *body() const { return m_body; }
    // The buttons' row, aligned to the end.
    QHBoxLayout *actions() const { return m_actions; }

    void setBusy(bool busy);
    bool isBusy() const noexcept { return m_busy; }

    // Whether a press beside the dialog closes it without a result, as the
    // close button does (refused while busy). Off unless set.
    void setClosesOnOutsidePress(bool closes) { m_closesOnOutsidePress = closes; }
    bool closesOnOutsidePress() const noexcept { return m_closesOnOutsidePress; }
    // The frosted surface of CatalogGlassSurface instead of the near-opaque one.
    void setGlassSurface(bool glass);
    bool hasGlassSurface() const noexcept { return m_glass; }
    // The glass surface's corner radius (CatalogGlassSurface::kRadius unless set).
    void setSurfaceRadius(qreal radius);
    // Room kept between the dialog and each edge of the window it opens in
    // (kWindowMargin all round unless set).
    void setWindowInsets(QMargins insets);
    QMargins windowInsets() const noexcept { return m_windowInsets; }
    // Exactly the window's size, without insets or rounded corners' margin.
    void setFillsWindow(bool fills);
    bool fillsWindow() const noexcept { return m_fillsWindow; }

    void open() override;
    void reject() override;
    void done(int result) override;

    static QCoro::Task<std::optional<int>> ask(LedgraDialog *dialog);

signals:
    void busyChanged(bool busy);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fit();
    void arrangeKeyboard();

    QPointer<QWidget> m_anchor;
    LedgraDialogTitle *m_title;
    QVBoxLayout *m_body;
    QHBoxLayout *m_actions;
    int m_contentWidth;
    bool m_busy = false;
    bool m_fitting = false;
    bool m_closesOnOutsidePress = false;
    bool m_glass = false;
    qreal m_surfaceRadius = -1;
    QMargins m_windowInsets{kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin};
    bool m_fillsWindow = false;
};

} // namespace ledgra
