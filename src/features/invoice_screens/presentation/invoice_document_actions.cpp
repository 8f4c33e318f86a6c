/*
 * Runs the PDF export and the printing of an invoice draft from one bar of buttons and shows how
 * each ended. A press goes through run, which marks the output as running and starts runOutput;
 * that coroutine waits for the injected function, compares the draft it started on with the
 * current one and passes a verdict to finish. m_running is the lock shared by the export, the
 * print and the thermal menu, and present redraws the buttons from it, so state has to change
 * before present is called. The widget holds its own copy of the draft, so edits count only once
 * sync receives them.
 */
#include "features/invoice_screens/presentation/invoice_document_actions.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/repository_errors.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_message_area.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Draws the ring in a 16 by 16 logical square, once with 16 pixels and once with 32, so it stays
// sharp at a device ratio of 2. The pen is 2 wide on a 13-wide box inset by 1.5, so the stroke
// covers 0.5 to 15.5 and is not cut at the edges.
QIcon progressCircle(const QColor &colour) {
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(16, 16) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
        // Qt takes arc angles in sixteenths of a degree, positive being counter-clockwise: this
        // one starts at 12 o'clock and runs 270 degrees clockwise, leaving the quarter from 9 to
        // 12 open.
        painter.drawArc(QRectF(1.5, 1.5, 13, 13), 90 * 16, -270 * 16);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Pairs the outcome with the action that was asked for. A pair that does not fit, such as
// exportPdf with printPrepared, breaks out of the switch and reaches the throw, which runOutput
// turns into an error status.
QString successMessage(InvoiceDocumentActions::Kind kind, InvoiceDraftDocumentActionOutcome outcome) {
    using Outcome = InvoiceDraftDocumentActionOutcome;
    if (kind == InvoiceDocumentActions::Kind::exportPdf) {
        switch (outcome) {
        case Outcome::pdfSaved:
            return u"Aperçu PDF enregistré."_s;
        case Outcome::pdfDownloadStarted:
            return u"Téléchargement de l’aperçu PDF lancé."_s;
        case Outcome::pdfShareRequested:
            return u"Partage de l’aperçu PDF demandé."_s;
        case Outcome::printPrepared:
            break;
        }
    } else if (outcome == Outcome::printPrepared) {
        return u"Impression de l’aperçu préparée."_s;
    }
    throw StateException(u"Résultat documentaire incompatible."_s);
}

} // namespace

QIcon invoiceDocumentActionIcon(InvoiceDocumentActionStatus status, const QIcon &idle, const QColor &colour) {
    switch (status) {
    case InvoiceDocumentActionStatus::idle:
        return idle;
    case InvoiceDocumentActionStatus::busy:
        return progressCircle(colour);
    case InvoiceDocumentActionStatus::success:
        return ledgraIcon(u"check_circle"_s, colour);
    case InvoiceDocumentActionStatus::error:
        return ledgraIcon(u"error_outline"_s, colour);
    }
    return idle;
}

InvoiceThermalPrintButton::InvoiceThermalPrintButton(std::function<void(InvoiceDocumentFormat)> print, QWidget *parent)
    : QWidget(parent), m_print(std::move(print)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    const QColor ink = palette().color(QPalette::ButtonText);
    m_button = new LedgraActionButton(ledgraIcon(u"receipt"_s, ink), u"Impression thermique"_s,
                                      LedgraActionStyle::outlined, this);
    m_button->setObjectName(u"print-thermal-draft"_s);
    m_button->setTooltipText(kTooltip);
    m_button->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(m_button);
    m_menu = new QMenu(this);
    m_menu->setObjectName(u"print-thermal-draft-menu"_s);
    for (const InvoiceDocumentFormat roll : {InvoiceDocumentFormat::pos80, InvoiceDocumentFormat::pos58}) {
        const QString width = roll == InvoiceDocumentFormat::pos80 ? u"80"_s : u"58"_s;
        QAction *entry = m_menu->addAction(ledgraIcon(u"receipt"_s, ink), u"Ticket thermique "_s + width + u" mm"_s);
        entry->setObjectName(u"thermal-"_s + invoiceDocumentFormatName(roll));
        connect(entry, &QAction::triggered, this, [this, roll] {
            if (m_enabled && m_print) {
                m_print(roll);
            }
        });
    }
    setActionEnabled(true);
}

// Needs the button and the menu entries to exist, so the constructor calls it last. Turning the
// action off also closes a menu that is already open, so no roll can be chosen from it once
// another output has started.
void InvoiceThermalPrintButton::setActionEnabled(bool enabled) {
    m_enabled = enabled;
    m_button->setOnPressed(enabled ? std::function<void()>([this] { toggleMenu(); }) : std::function<void()>());
    for (QAction *entry : m_menu->actions()) {
        entry->setEnabled(enabled);
    }
    if (!enabled) {
        m_menu->hide();
    }
}

void InvoiceThermalPrintButton::toggleMenu() {
    if (m_menu->isVisible()) {
        m_menu->hide();
        return;
    }
    // popup returns at once, so the choice arrives later through the entry's triggered signal. The
    // point is the button's bottom left corner, in screen coordinates.
    m_menu->popup(m_button->mapToGlobal(QPoint(0, m_button->height())));
}

InvoiceDocumentActions::InvoiceDocumentActions(InvoiceDocumentActionsInputs inputs, InvoiceDraft draft,
                                               QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_draft(std::move(draft)) {
    setObjectName(u"invoiceDocumentActions"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_bar = new LedgraActionBar(this, 8);
    row->addWidget(m_bar);
    for (QWidget *control : std::as_const(m_inputs.leading)) {
        m_bar->addWidget(control);
    }
    const QColor ink = palette().color(QPalette::ButtonText);
    if (m_inputs.showPreview) {
        m_preview = new LedgraActionButton(ledgraIcon(u"visibility"_s, ink), u"Aperçu"_s, LedgraActionStyle::outlined);
        m_preview->setObjectName(u"show-invoice-preview"_s);
        m_bar->addWidget(m_preview);
    }
    m_export = new LedgraActionButton(ledgraIcon(u"picture_as_pdf"_s, ink), u"Exporter PDF"_s,
                                      LedgraActionStyle::outlined);
    m_export->setObjectName(u"export-draft-pdf"_s);
    m_bar->addWidget(m_export);
    m_print = new LedgraActionButton(ledgraIcon(u"print"_s, ink), u"Imprimer"_s, LedgraActionStyle::tonal);
    m_print->setObjectName(u"print-draft"_s);
    m_bar->addWidget(m_print);
    m_thermal = new InvoiceThermalPrintButton([this](InvoiceDocumentFormat roll) { printOn(roll); });
    m_bar->addWidget(m_thermal);
    for (QWidget *control : std::as_const(m_inputs.trailing)) {
        m_bar->addWidget(control);
    }
    for (LedgraActionButton *button : {m_preview, m_export, m_print}) {
        if (button) {
            button->setFocusPolicy(Qt::StrongFocus);
        }
    }
    // Tab walks the bar from left to right, whatever order its controls were made in.
    QList<QWidget *> chain = m_inputs.leading;
    // m_preview is null when showPreview is empty and is then left out. The thermal control joins
    // through its inner button, the part that was given the focus policy. Neighbours are then
    // linked in pairs: A, B, C gives A to B, then B to C.
    for (QWidget *own : std::initializer_list<QWidget *>{m_preview, m_export, m_print, m_thermal->button()}) {
        if (own) {
            chain << own;
        }
    }
    chain << m_inputs.trailing;
    for (qsizetype i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
    }
    // Arms the buttons for the first time; it uses m_export, m_print and m_thermal without a null
    // check, so they must all be made by now.
    present();
}

InvoiceDocumentActions::~InvoiceDocumentActions() {
    m_alive.invalidate();
}

// An equal draft changes nothing, so a repeated call does not wipe a success icon. After a
// finished export, an edit made during a print puts the export back to idle but leaves the print
// busy; runOutput settles that one when its result arrives.
void InvoiceDocumentActions::sync(const InvoiceDraft &draft) {
    if (draft == m_draft) {
        return;
    }
    m_draft = draft;
    if (m_running != Kind::exportPdf) {
        m_exportStatus = InvoiceDocumentActionStatus::idle;
    }
    if (m_running != Kind::printDraft) {
        m_printStatus = InvoiceDocumentActionStatus::idle;
    }
    present();
}

// Does not stop an output that is already running; it decides whether the next one may start and
// what the buttons show.
void InvoiceDocumentActions::setAvailable(bool available, const std::optional<QString> &reason) {
    if (available == m_available && reason == m_unavailableReason) {
        return;
    }
    m_available = available;
    m_unavailableReason = reason;
    present();
}

void InvoiceDocumentActions::setOutputsShown(bool shown) {
    for (QWidget *output : std::initializer_list<QWidget *>{m_preview, m_export, m_print, m_thermal}) {
        // isVisibleTo tells whether the control would show if this widget did. isVisible would be
        // false for all of them while the page itself is hidden, and the comparison would then
        // mislead.
        if (output && output->isVisibleTo(this) != shown) {
            output->setVisible(shown);
        }
    }
}

InvoiceDocumentActionStatus InvoiceDocumentActions::status(Kind kind) const {
    return kind == Kind::exportPdf ? m_exportStatus : m_printStatus;
}

void InvoiceDocumentActions::run(Kind kind) {
    InvoiceDraftOutput output = kind == Kind::exportPdf ? m_inputs.exportPdf : m_inputs.print;
    if (m_running || !m_available || !output) {
        return;
    }
    InvoiceDraft taken = m_draft;
    // Set before the task is created: a QCoro task starts running when it is called and may reach
    // finish before this method returns. Setting the lock afterwards would leave it held with
    // nothing running.
    m_running = kind;
    (kind == Kind::exportPdf ? m_exportStatus : m_printStatus) = InvoiceDocumentActionStatus::busy;
    present();
    // The sink gets what runOutput rethrows and shows a fixed text for the kind in place of the
    // message it is given.
    spawnGuarded(m_alive.token(), runOutput(kind, std::move(output), std::move(taken)), [this, kind](const QString &) {
        finish(kind, InvoiceDocumentActionStatus::error,
               kind == Kind::printDraft ? u"Impossible d’imprimer l’aperçu."_s
                                        : u"Impossible d’exporter l’aperçu PDF."_s);
    });
}

void InvoiceDocumentActions::printOn(InvoiceDocumentFormat roll) {
    InvoiceDraftOutput print = m_inputs.print;
    // Repeats the checks of run because the wrapper made below is never empty: with no print
    // function, run would see a callable output and start it.
    if (m_running || !m_available || !print) {
        return;
    }
    // The ticket is a copy on the roll: the draft keeps its own format.
    m_inputs.print = [print, roll](InvoiceDraft draft) { return print(draft.copyWith({.documentFormat = roll})); };
    // run copies m_inputs.print into the task before it returns, so the original can be put back
    // at once while the ticket is still printing. The roll is applied inside the wrapper, so the
    // stale check still compares the draft in its own format and does not take the roll for an
    // edit.
    run(Kind::printDraft);
    m_inputs.print = std::move(print);
}

QCoro::Task<void> InvoiceDocumentActions::runOutput(Kind kind, InvoiceDraftOutput output, InvoiceDraft taken) {
    const ResumeToken alive = m_alive.token();
    // Kept because taken is moved into the output, while the comparisons after the wait still need
    // the starting value.
    const InvoiceDraft started = taken;
    std::optional<InvoiceDraftDocumentActionOutcome> outcome;
    try {
        // Called inside the try so that a throw before the first suspension is handled like one
        // that comes during the wait.
        QCoro::Task<std::optional<InvoiceDraftDocumentActionOutcome>> acting = output(std::move(taken));
        outcome = co_await resumeIn(alive, std::move(acting));
    } catch (const ResumeAbandoned &) {
        // Passed on before anything else is touched: the handlers below read m_draft and call
        // finish, which need a living widget.
        throw;
    } catch (const RepositoryValidationFailure &failure) {
        // sync may have replaced m_draft during the wait. If the output started on draft A and the
        // widget now holds B, even a refusal ends as idle with kStale, since its text would speak
        // of A.
        if (!(m_draft == started)) {
            finish(kind, InvoiceDocumentActionStatus::idle, kStale);
        } else {
            finish(kind, InvoiceDocumentActionStatus::error, failure.message());
        }
        co_return;
    } catch (...) {
        if (!(m_draft == started)) {
            finish(kind, InvoiceDocumentActionStatus::idle, kStale);
            co_return;
        }
        throw;
    }
    // Tested before the outcome is looked at, so a cancelled or successful result for an older
    // draft also ends as kStale.
    if (!(m_draft == started)) {
        finish(kind, InvoiceDocumentActionStatus::idle, kStale);
        co_return;
    }
    if (!outcome) {
        finish(kind, InvoiceDocumentActionStatus::idle,
               kind == Kind::printDraft ? u"Impression annulée."_s : u"Export PDF annulé."_s);
        co_return;
    }
    QString message;
    try {
        message = successMessage(kind, *outcome);
    } catch (const StateException &) {
        finish(kind, InvoiceDocumentActionStatus::error,
               kind == Kind::printDraft ? u"Impossible d’imprimer l’aperçu."_s
                                        : u"Impossible d’exporter l’aperçu PDF."_s);
        co_return;
    }
    finish(kind, InvoiceDocumentActionStatus::success, message);
}

// Each ending of an output comes through here. The lock is released before present, otherwise the
// buttons would stay disarmed, and m_lastMessage is stored before the signal, so a listener can
// already read it.
void InvoiceDocumentActions::finish(Kind kind, InvoiceDocumentActionStatus status, const QString &message) {
    m_running.reset();
    (kind == Kind::exportPdf ? m_exportStatus : m_printStatus) = status;
    present();
    m_lastMessage = message;
    ledgraShowMessage(this, message);
    emit messageShown(message);
}

void InvoiceDocumentActions::present() {
    const QColor ink = palette().color(QPalette::ButtonText);
    // While an output runs on an available page the buttons are off without a reason;
    // m_unavailableReason is given only when the page itself is unavailable.
    const bool idle = !m_running && m_available;
    const std::optional<QString> reason = m_available ? std::nullopt : m_unavailableReason;
    const auto arm = [&](LedgraActionButton *button, std::function<void()> action) {
        if (!button) {
            return;
        }
        button->setDisabledReason(idle ? std::nullopt : reason);
        button->setOnPressed(idle ? std::move(action) : std::function<void()>());
    };
    arm(m_preview, [this] {
        if (m_inputs.showPreview) {
            m_inputs.showPreview();
        }
    });
    arm(m_export, [this] { run(Kind::exportPdf); });
    arm(m_print, [this] { run(Kind::printDraft); });
    m_export->content()->setIcon(
        invoiceDocumentActionIcon(m_exportStatus, ledgraIcon(u"picture_as_pdf"_s, ink), ink));
    m_print->content()->setIcon(invoiceDocumentActionIcon(m_printStatus, ledgraIcon(u"print"_s, ink), ink));
    m_thermal->setActionEnabled(idle);
}

} // namespace ledgra
