/*
 * Carries the common run of a money dialog: inputs in a scrolling column, an error line below
 * them, and two buttons that follow the dialog's state. refresh recomputes visibility, lock and
 * button actions whenever the controller changes or work starts or ends. submit locks the dialog
 * and starts run, which awaits the operation from startOperation and then either closes the dialog
 * or shows why it failed. m_working marks the dialog's own operation, and m_finished stops late
 * results from touching a dialog that is already closed.
 */
#include "features/payments/presentation/financial_money_dialog.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "features/payments/application/invoice_financial_controller.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kWorkingLabel = u"Enregistrement…"_s;
const QString kDateHint = u"AAAA-MM-JJ HH:mm"_s;

// A column that asks for the whole height of its content, so that the dialog
// grows with it up to the window and scrolls beyond.
class FittedScrollArea final : public QScrollArea {
public:
    FittedScrollArea(int width, QWidget *parent) : QScrollArea(parent), m_width(width) {
        setFrameShape(QFrame::NoFrame);
        // The keyboard goes to the inputs, not to the column holding them.
        setFocusPolicy(Qt::NoFocus);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        viewport()->setAutoFillBackground(false);
    }

    void setContent(QWidget *content) {
        setWidget(content);
        // The column shows the dialog's surface: setWidget() turned its fill on.
        content->setAutoFillBackground(false);
        content->installEventFilter(this);
    }

    // Wrapped text grows taller as the column narrows, so the height is asked for the viewport's
    // real width. Until the viewport is wider than 50, as before the first layout, the planned
    // width stands in.
    QSize sizeHint() const override {
        const QWidget *content = widget();
        if (!content) {
            return QScrollArea::sizeHint();
        }
        const int width = viewport()->width() > 50 ? viewport()->width() : m_width;
        const int height =
            content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
        return {m_width, height + 2 * frameWidth()};
    }
    QSize minimumSizeHint() const override { return {qMin(m_width, 160), 96}; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // A line that appears or goes (the error, a schedule line) resizes the dialog.
        if (watched == widget() && event->type() == QEvent::LayoutRequest) {
            // Makes the surrounding layout ask for sizeHint again, since the content's new height
            // does not reach it otherwise.
            updateGeometry();
        }
        return QScrollArea::eventFilter(watched, event);
    }

private:
    int m_width;
};

} // namespace

// Fields go into m_content, a layout nested above the error line, so whatever is added later still
// stays above the error. The buttons have no action until refresh has run.
FinancialMoneyDialog::FinancialMoneyDialog(const QString &title, const QString &confirmLabel,
                                           InvoiceFinancialController *controller, QWidget *anchor,
                                           StateUse stateUse, int contentWidth)
    : LedgraDialog(title, anchor, contentWidth), m_controller(controller), m_stateUse(stateUse),
      m_confirmLabel(confirmLabel) {
    auto *scroll = new FittedScrollArea(contentWidth, this);
    scroll->setObjectName(u"financialDialogContent"_s);
    m_scroll = scroll;
    m_column = new QWidget();
    auto *columnLayout = new QVBoxLayout(m_column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(12);
    m_content = new QVBoxLayout();
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(12);
    columnLayout->addLayout(m_content);
    m_error = ledgraPlainLabel({}, m_column, {.objectName = u"financialDialogError"_s, .role = LedgraRole::error});
    m_error->hide();
    columnLayout->addWidget(m_error);
    columnLayout->addStretch(1);
    scroll->setContent(m_column);
    body()->addWidget(scroll);

    m_close = new LedgraActionButton(ledgraIcon(u"close"_s), u"Fermer"_s, LedgraActionStyle::text, this);
    m_close->setObjectName(u"financialDialogClose"_s);
    m_confirm = new LedgraActionButton(ledgraIcon(u"check"_s), confirmLabel, LedgraActionStyle::filled, this);
    m_confirm->setObjectName(u"financialDialogConfirm"_s);
    actions()->addWidget(m_close);
    actions()->addWidget(m_confirm);

    if (m_controller) {
        connect(m_controller, &InvoiceFinancialController::changed, this, &FinancialMoneyDialog::refresh);
    }
}

FinancialMoneyDialog::~FinancialMoneyDialog() {
    // Ends the tokens held by spawnGuarded and resumeIn before any member is destroyed, because an
    // operation may still be under way.
    m_alive.invalidate();
}

// An action pending in the controller locks the dialog even if it was started elsewhere.
bool FinancialMoneyDialog::isLocked() const {
    return m_working || !m_controller || m_controller->isDisposed() || m_controller->hasPendingAction();
}

// isHidden looks at the line's own flag; isVisible would also be false while the column or the
// dialog is not shown.
QString FinancialMoneyDialog::errorText() const {
    return m_error->isHidden() ? QString() : m_error->text();
}

// Safe to repeat: everything is derived afresh from the current state, and nothing depends on the
// previous call.
void FinancialMoneyDialog::refresh() {
    const bool locked = isLocked();
    const bool stateShown = m_stateUse == StateUse::none || (m_controller && m_controller->state().has_value());
    m_column->setVisible(stateShown);
    applyLock(locked);
    m_confirm->setLabel(m_working ? kWorkingLabel : m_confirmLabel);
    if (!locked && stateShown && readyToConfirm()) {
        m_confirm->setOnPressed([this] { submit(); });
    } else {
        m_confirm->setOnPressed({});
    }
    // Closing depends on m_working alone, so a dialog locked by the controller or left without one
    // can still be closed.
    if (m_working) {
        m_close->setOnPressed({});
    } else {
        m_close->setOnPressed([this] { reject(); });
    }
}

void FinancialMoneyDialog::submit() {
    // Enter calls submit without going through the button, so the button's state is checked here
    // as well.
    if (m_finished || !m_confirm->isEnabled()) {
        return;
    }
    // Saved before setFocus moves the focus; setWorking(false) gives it back.
    m_refocus = focusWidget();
    // The keyboard leaves the inputs before they lock (Esc still reaches the
    // dialog, which refuses it while busy).
    setFocus(Qt::OtherFocusReason);
    // A QCoro task starts running as soon as it is called, so the lock and the cleared error must
    // come before run(). Otherwise an immediate refusal would have its message wiped.
    setWorking(true);
    showError({});
    spawnGuarded(
        m_alive.token(), run(), [this](const QString &message) { showError(message); },
        [this] { setWorking(false); });
}

// True from the operation closes the dialog, false shows the controller's message, and a
// FormatException shows its own text. Other exceptions leave the coroutine for spawnGuarded to
// handle.
QCoro::Task<void> FinancialMoneyDialog::run() {
    const ResumeToken alive = m_alive.token();
    bool recorded = false;
    try {
        // Inside the try, so that a FormatException raised while the inputs are read is caught
        // like one from the awaited work.
        QCoro::Task<bool> operation = startOperation(*m_controller);
        recorded = co_await resumeIn(alive, std::move(operation));
    } catch (const FormatException &refusal) {
        if (!m_finished) {
            showError(refusal.message());
        }
        co_return;
    }
    // The dialog may have been closed during the wait; accepting it again would finish it twice.
    if (m_finished) {
        co_return;
    }
    if (recorded) {
        // accept ends in done, which sets m_finished, so the later setWorking(false) returns at
        // once and leaves the buttons and focus alone.
        accept();
        co_return;
    }
    // The controller is tested again because it may have gone during the wait. An empty message
    // hides the error line.
    showError(m_controller ? m_controller->message().value_or(QString()) : QString());
}

void FinancialMoneyDialog::setWorking(bool working) {
    if (m_finished) {
        return;
    }
    m_working = working;
    setBusy(working);
    refresh();
    if (working) {
        return;
    }
    // The keyboard comes back where it was; locked, it waits on "Fermer".
    QWidget *back = isLocked() ? m_close : m_refocus.data();
    if (back && back->isVisible() && back->isEnabled()) {
        back->setFocus(Qt::OtherFocusReason);
    }
    m_refocus.clear();
}

void FinancialMoneyDialog::showError(const QString &text) {
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
    if (!text.isEmpty()) {
        // The last line of a long column: brought into view once laid out.
        QMetaObject::invokeMethod(
            m_scroll, [scroll = m_scroll, error = m_error] { scroll->ensureWidgetVisible(error); },
            Qt::QueuedConnection);
    }
}

// Accepting and rejecting both pass here. The flag is set first, so code triggered by the base
// call already sees the dialog as finished.
void FinancialMoneyDialog::done(int result) {
    m_finished = true;
    LedgraDialog::done(result);
}

void FinancialMoneyDialog::showEvent(QShowEvent *event) {
    LedgraDialog::showEvent(event);
    // The confirm button may wait for an input at opening: its place comes
    // after "Fermer" all the same, for when it acts.
    QWidget::setTabOrder(m_close, m_confirm);
    QWidget::setTabOrder(m_confirm, titleRow()->closeButton());
}

void FinancialMoneyDialog::keyPressEvent(QKeyEvent *event) {
    // The Enter key of the number pad carries KeypadModifier, which is masked out so that it
    // counts as plain Enter. Combinations such as Ctrl+Enter go to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        QWidget *focused = focusWidget();
        // On a focused button Enter presses that button, so on "Fermer" it closes rather than
        // submits. If the button is disabled, the key does nothing.
        if (qobject_cast<LedgraActionButton *>(focused) || qobject_cast<QToolButton *>(focused)) {
            if (focused->isEnabled()) {
                static_cast<QAbstractButton *>(focused)->click();
            }
            return;
        }
        submit();
        return;
    }
    LedgraDialog::keyPressEvent(event);
}

// Typing in this field does not call refresh by itself, unlike ticking a confirmation box; a
// dialog whose readiness depends on the text has to connect that.
LedgraFieldRow *FinancialMoneyDialog::addAmountField(const QString &objectName, const QString &label) {
    auto *field = new LedgraFieldRow({.objectName = objectName, .label = label, .maxLength = 40}, m_column);
    // Digits and one decimal separator; the codec says what is wrong with the rest.
    field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_content->addWidget(field);
    return field;
}

LedgraFieldRow *FinancialMoneyDialog::addDateField(const QString &objectName, const QString &label) {
    auto *field = new LedgraFieldRow({.objectName = objectName, .label = label, .hint = kDateHint, .maxLength = 40},
                                     m_column);
    m_content->addWidget(field);
    return field;
}

QCheckBox *FinancialMoneyDialog::addConfirmationBox(const QString &objectName, const QString &text) {
    auto *box = new QCheckBox(text, m_column);
    box->setObjectName(objectName);
    box->setFocusPolicy(Qt::StrongFocus);
    // Each tick or untick reruns readyToConfirm, so the confirm button follows the box at once.
    connect(box, &QCheckBox::toggled, this, &FinancialMoneyDialog::refresh);
    m_content->addWidget(box);
    return box;
}

QLabel *FinancialMoneyDialog::addText(const QString &objectName, const QString &text, bool note) {
    QLabel *label = ledgraPlainLabel(text, m_column, {.objectName = objectName});
    if (note) {
        ledgraSetRole(label, LedgraRole::note);
    }
    m_content->addWidget(label);
    return label;
}

} // namespace ledgra
