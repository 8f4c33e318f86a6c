#pragma once

#include "core/async/alive_guard.h"
#include "core/widgets/ledgra_dialog.h"
#include "features/invoices/domain/invoice_draft.h"
#include "features/invoices/domain/invoice_preparation_choice.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QTimeZone>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace ledgra {

class InvoiceDraftController;
class InvoicePreparationRepository;
class LedgraActionButton;
class LedgraThinBar;

namespace invoice_preparation_texts {
inline const QString kHeading = QStringLiteral("Brouillon privé · NON ÉMIS");
inline const QString kSaved = QStringLiteral("Brouillon enregistré · NON ÉMIS");
inline const QString kSavedBehind = QStringLiteral("Version enregistrée. Les nouvelles saisies restent à enregistrer.");
inline const QString kSaveFailed = QStringLiteral(
    "Enregistrement non confirmé. Vos saisies sont conservées. Vérifiez la source, les droits ou la version "
    "enregistrée.");
inline const QString kRestoreFailed = QStringLiteral("Reprise refusée ou indisponible. Vos saisies sont conservées.");
inline const QString kRestoreDropped = QStringLiteral("Reprise annulée pour conserver les nouvelles saisies.");
inline const QString kNoPreparation =
    QStringLiteral("Aucun brouillon enregistré pour ce compte dans cet espace.");
} // namespace invoice_preparation_texts

// Same target (or both none), same issue operation id, same source reference:
// an edit keeps a draft the same preparation, a restore or a new draft does not.
bool isSameInvoicePreparation(const InvoiceDraft &a, const InvoiceDraft &b);
// Whether a restore would replace anything the user typed.
bool invoiceDraftHoldsInput(const InvoiceDraft &draft);

// A listed preparation's second line: template label (the model as received
// when it names no template), store, then the local update time (as received
// when it is no date-time) and " · NON ÉMIS".
QString invoicePreparationChoiceSubtitle(const InvoicePreparationChoice &choice,
                                         const QTimeZone &zone = QTimeZone::systemTimeZone());

// The workspace's saved preparations to restore one from; closes with the
// tapped row, or with nothing ("Fermer", the title's close button).
class InvoicePreparationPickerDialog final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 560;
    static constexpr int kListHeight = 440;

    InvoicePreparationPickerDialog(QList<InvoicePreparationChoice> choices, QWidget *anchor,
                                   const QTimeZone &zone = QTimeZone::systemTimeZone());

    const std::optional<InvoicePreparationChoice> &chosen() const noexcept { return m_chosen; }
    void choose(int index);

private:
    QList<InvoicePreparationChoice> m_choices;
    std::optional<InvoicePreparationChoice> m_chosen;
};

QCoro::Task<std::optional<InvoicePreparationChoice>> pickInvoicePreparation(QWidget *context,
                                                                            QList<InvoicePreparationChoice> choices);

// Asks before a restore replaces what the user typed.
class InvoicePreparationReloadDialog final : public LedgraDialog {
    Q_OBJECT
public:
    explicit InvoicePreparationReloadDialog(QWidget *anchor);
    LedgraActionButton *keepButton() const { return m_keep; }
    LedgraActionButton *reloadButton() const { return m_reload; }

private:
    LedgraActionButton *m_keep;
    LedgraActionButton *m_reload;
};

struct InvoicePreparationBarInputs {
    InvoiceDraftController *controller = nullptr; // required
    std::shared_ptr<InvoicePreparationRepository> repository;
    QList<InvoiceDraftTarget> targets;
    std::function<void(bool)> reportBusy;
    std::function<void(InvoiceDraft)> onReplaceDraft;
    bool locked = false;
};

// Saves the draft as a private, unissued preparation on the server and
// restores one of the workspace's. Every step after a call checks that the
// bar lives and that the draft is still the same preparation; a restore never
// overwrites input typed while it ran.
class InvoicePreparationBar final : public QWidget {
    Q_OBJECT
public:
    explicit InvoicePreparationBar(InvoicePreparationBarInputs inputs, QWidget *parent = nullptr);
    ~InvoicePreparationBar() override;

    void setLocked(bool locked);
    bool isBusy() const noexcept { return m_busy; }
    QString message() const { return m_message.value_or(QString()); }
    LedgraActionButton *saveButton() const { return m_save; }
    LedgraActionButton *restoreButton() const { return m_restore; }
    LedgraThinBar *progress() const { return m_progress; }

    void save();
    void restore();

private:
    bool canAct() const;
    void setBusy(bool busy);
    void setPicking(bool picking);
    void present();
    QCoro::Task<void> runSave(ResumeToken alive);
    QCoro::Task<void> runRestore(ResumeToken alive);

    InvoicePreparationBarInputs m_inputs;
    bool m_busy = false;
    bool m_picking = false;
    quint64 m_changes = 0;
    std::optional<QString> m_message;
    LedgraThinBar *m_progress = nullptr;
    LedgraActionButton *m_save = nullptr;
    LedgraActionButton *m_restore = nullptr;
    QLabel *m_messageLabel = nullptr;
    AliveGuard m_alive;
};

} // namespace ledgra
