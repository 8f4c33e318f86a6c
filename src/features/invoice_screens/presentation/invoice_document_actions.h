#pragma once

#include "core/async/alive_guard.h"
#include "features/invoices/application/invoice_draft_document_models.h"
#include "features/invoices/domain/invoice_draft.h"

#include <qcoro/qcorotask.h>

#include <QIcon>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;

namespace ledgra {

class LedgraActionBar;
class LedgraActionButton;

enum class InvoiceDocumentActionStatus { idle, busy, success, error };

// The idle icon, a progress circle, a filled check or an error outline.
QIcon invoiceDocumentActionIcon(InvoiceDocumentActionStatus status, const QIcon &idle, const QColor &colour);

using InvoiceDraftOutput = std::function<QCoro::Task<std::optional<InvoiceDraftDocumentActionOutcome>>(InvoiceDraft)>;

// "Impression thermique": a menu of the two rolls; a choice prints a copy of
// the draft on that roll.
class InvoiceThermalPrintButton final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTooltip =
        QStringLiteral("Choisissez le rouleau, puis votre imprimante thermique dans le dialogue système. "
                       "Le ticket reste un brouillon non émis.");

    explicit InvoiceThermalPrintButton(std::function<void(InvoiceDocumentFormat)> print, QWidget *parent = nullptr);

    void setActionEnabled(bool enabled);
    LedgraActionButton *button() const { return m_button; }
    QMenu *menu() const { return m_menu; }

private:
    void toggleMenu();

    std::function<void(InvoiceDocumentFormat)> m_print;
    LedgraActionButton *m_button = nullptr;
    QMenu *m_menu = nullptr;
    bool m_enabled = true;
};

struct InvoiceDocumentActionsInputs {
    InvoiceDraftOutput exportPdf; // none as a result: the save was cancelled
    InvoiceDraftOutput print;     // none as a result: the print was cancelled
    std::function<void()> showPreview; // none hides "Aperçu"
    QList<QWidget *> leading;
    QList<QWidget *> trailing;
};

// The outputs of a draft that is not issued: one at a time, on the draft of
// the moment it started; a result for an older version of the draft is said
// to be one, never reported as a success or a failure.
class InvoiceDocumentActions final : public QWidget {
    Q_OBJECT
public:
    enum class Kind { exportPdf, printDraft };
    static inline const QString kStale = QStringLiteral("Le résultat concerne la version précédente de la préparation.");

    InvoiceDocumentActions(InvoiceDocumentActionsInputs inputs, InvoiceDraft draft, QWidget *parent = nullptr);
    ~InvoiceDocumentActions() override;

    // A new draft value puts back the idle icon of every output not running.
    void sync(const InvoiceDraft &draft);
    // Off while the page is busy elsewhere (issuing, no documents).
    void setAvailable(bool available, const std::optional<QString> &reason = std::nullopt);
    // The outputs' own buttons; the leading and trailing controls stay.
    void setOutputsShown(bool shown);

    void run(Kind kind);
    void printOn(InvoiceDocumentFormat roll);

    InvoiceDocumentActionStatus status(Kind kind) const;
    std::optional<Kind> running() const noexcept { return m_running; }
    // The last message shown at the bottom of the window.
    const QString &lastMessage() const noexcept { return m_lastMessage; }
    LedgraActionBar *bar() const { return m_bar; }

signals:
    void messageShown(const QString &text);

private:
    QCoro::Task<void> runOutput(Kind kind, InvoiceDraftOutput output, InvoiceDraft taken);
    void finish(Kind kind, InvoiceDocumentActionStatus status, const QString &message);
    void present();

    InvoiceDocumentActionsInputs m_inputs;
    InvoiceDraft m_draft;
    InvoiceDocumentActionStatus m_exportStatus = InvoiceDocumentActionStatus::idle;
    InvoiceDocumentActionStatus m_printStatus = InvoiceDocumentActionStatus::idle;
    std::optional<Kind> m_running;
    bool m_available = true;
    std::optional<QString> m_unavailableReason;
    QString m_lastMessage;
    LedgraActionBar *m_bar = nullptr;
    LedgraActionButton *m_preview = nullptr;
    LedgraActionButton *m_export = nullptr;
    LedgraActionButton *m_print = nullptr;
    InvoiceThermalPrintButton *m_thermal = nullptr;
    AliveGuard m_alive;
};

} // namespace ledgra
