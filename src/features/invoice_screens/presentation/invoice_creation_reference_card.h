#pragma once

#include "core/async/alive_guard.h"
#include "core/widgets/ledgra_card.h"
#include "features/invoice_screens/presentation/veyra_historical_copy_browser.h"
#include "features/invoices/domain/invoice_creation_context.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace ledgra {

class LedgraActionButton;
class LedgraThinBar;
class SupabaseInvoiceNumberingRepository;
class SupabaseVeyraInvoiceCreationRepository;
class VeyraInvoiceHistoryDialog;

// Reads a target's number context: (target, source reference, historical source).
using InvoiceCreationContextRead =
    std::function<QCoro::Task<InvoiceCreationContext>(InvoiceDraftTarget, std::optional<QString>, bool)>;

struct InvoiceCreationReferenceInputs {
    std::optional<InvoiceDraftTarget> target;
    std::optional<QString> issuedNumber;
    std::optional<QString> sourceReference;
    bool historicalSource = false;
    qint64 reloadCount = 0;
    std::function<void()> replace; // none while the composer is busy
};

// The composer's number card: the number the server proposes for the target
// (nothing is reserved), then the issued one. Hands each new context, or its
// absence, to the composer after the frame. Opens the kept history of a known
// number.
class InvoiceCreationReferenceCard final : public LedgraCard {
    Q_OBJECT
public:
    static inline const QString kNoTarget = QStringLiteral("Choisissez la destination pour lire son prochain numéro.");
    static inline const QString kUnavailable = QStringLiteral("Numéro indisponible. Actualisez ou vérifiez vos droits.");
    static inline const QString kLegacyNote = QStringLiteral("Attribué au moment de l’émission Formation.");
    static inline const QString kServerNote = QStringLiteral(
        "Le numéro définitif est attribué par le serveur à l’émission. Cette lecture ne réserve aucun numéro.");
    static inline const QString kOwnerVerified = QStringLiteral("Modification du prix : propriétaire vérifié.");
    static inline const QString kPriceProtected = QStringLiteral("Le prix contractuel reste protégé.");

    // `numbering` none: nothing is read. `read` replaces the repository (tests, the page's own source).
    InvoiceCreationReferenceCard(std::shared_ptr<SupabaseInvoiceNumberingRepository> numbering,
                                 std::function<void(std::optional<InvoiceCreationContext>)> onContext,
                                 InvoiceCreationContextRead read = {}, QWidget *parent = nullptr);
    ~InvoiceCreationReferenceCard() override;

    // Reads again when the inputs differ from the last ones.
    void setInputs(InvoiceCreationReferenceInputs inputs);
    void reload();
    // Where the history's copies are saved as PDF.
    void setHistoryOutput(VeyraHistoricalCopyOutput output) { m_historyOutput = std::move(output); }
    // The history of the issued number, else of the context's source bill;
    // none when the card knows neither.
    VeyraInvoiceHistoryDialog *openHistory();

    const std::optional<InvoiceCreationContext> &context() const noexcept { return m_context; }
    bool isLoading() const noexcept { return m_loading; }
    bool hasFailed() const noexcept { return m_failed; }
    LedgraActionButton *refreshButton() const { return m_refresh; }
    LedgraActionButton *replaceButton() const { return m_replace; }
    LedgraActionButton *historyButton() const { return m_history; }

private:
    bool canRead() const;
    std::optional<QString> historyReference() const;
    void present();
    void publishLater(std::optional<InvoiceCreationContext> context, quint64 request);
    QCoro::Task<void> read(quint64 request, InvoiceDraftTarget target);

    std::shared_ptr<SupabaseInvoiceNumberingRepository> m_numbering;
    std::unique_ptr<SupabaseVeyraInvoiceCreationRepository> m_creation;
    std::function<void(std::optional<InvoiceCreationContext>)> m_onContext;
    InvoiceCreationContextRead m_read;
    VeyraHistoricalCopyOutput m_historyOutput;
    AliveGuard m_alive;
    std::optional<InvoiceCreationReferenceInputs> m_inputs;
    std::optional<InvoiceCreationContext> m_context;
    bool m_loading = false;
    bool m_failed = false;
    quint64 m_request = 0;

    QLabel *m_heading = nullptr;
    LedgraThinBar *m_bar = nullptr;
    QLabel *m_issued = nullptr;
    QLabel *m_proposed = nullptr;
    QLabel *m_missing = nullptr;
    QLabel *m_legacy = nullptr;
    QLabel *m_server = nullptr;
    LedgraActionButton *m_history = nullptr;
    LedgraActionButton *m_replace = nullptr;
    QLabel *m_price = nullptr;
    LedgraActionButton *m_refresh = nullptr;
};

} // namespace ledgra
