#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/entity_id.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog.h"
#include "core/widgets/ledgra_expandable_row.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/invoice_screens/presentation/veyra_historical_copy_browser.h"
#include "features/invoices/domain/invoice_draft_target.h"
#include "features/invoices/domain/veyra_historical_copy.h"
#include "features/invoices/domain/veyra_invoice_history.h"

#include <qcoro/qcorotask.h>

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace ledgra {

class SupabaseVeyraInvoiceHistoryRepository;
class SupabaseVeyraInvoiceRestorationRepository;

// "Copie historique non payable", "Remplacement", else "Nouvelle facture depuis une référence".
QString veyraLineageOperationLabel(VeyraLineageOperation operation);

// One kept revision: its figures in the row, its details when opened, and the
// owner's restoration of a non-payable copy from it.
class VeyraInvoiceVersionTile final : public LedgraExpandableRow {
    Q_OBJECT
public:
    static inline const QString kUnverified =
        QStringLiteral("Montants historiques non vérifiés. Les écarts inconnus sont affichés par —.");

    VeyraInvoiceVersionTile(const VeyraInvoiceVersion &version, std::function<void()> restore,
                            QWidget *parent = nullptr);

    // None disables the button (shown only for a version that may be restored).
    void setRestoreAction(std::function<void()> restore);
    LedgraActionButton *restoreButton() const { return m_restore; }
    const VeyraInvoiceVersion &version() const noexcept { return m_version; }

    // The two lines under the title.
    static QString subtitleOf(const VeyraInvoiceVersion &version);

private:
    VeyraInvoiceVersion m_version;
    LedgraActionButton *m_restore = nullptr;
};

// The links between invoice numbers that touch one number.
class VeyraInvoiceLineageList final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kFailed = QStringLiteral("Liens historiques indisponibles.");

    VeyraInvoiceLineageList(std::shared_ptr<SupabaseVeyraInvoiceHistoryRepository> history, WorkspaceId workspace,
                            QString billReference, qint64 reloadCount, QWidget *parent = nullptr);
    ~VeyraInvoiceLineageList() override;

    void setReloadCount(qint64 reloadCount);
    bool isLoading() const noexcept { return m_loading; }
    const std::optional<QList<VeyraInvoiceLineage>> &links() const noexcept { return m_links; }

private:
    void read();
    QCoro::Task<void> runRead(quint64 request);
    void present();

    std::shared_ptr<SupabaseVeyraInvoiceHistoryRepository> m_history;
    WorkspaceId m_workspace;
    QString m_billReference;
    qint64 m_reloadCount;
    AliveGuard m_alive;
    quint64 m_request = 0;
    bool m_loading = false;
    bool m_failed = false;
    std::optional<QList<VeyraInvoiceLineage>> m_links;
    LedgraThinBar *m_bar = nullptr;
    QLabel *m_failure = nullptr;
    KeyedSlot *m_rows = nullptr;
};

struct VeyraInvoiceHistoryInputs {
    // Reads versions and links; its transport serves the restoration and the copies.
    std::shared_ptr<SupabaseVeyraInvoiceHistoryRepository> history;
    WorkspaceId workspace;
    QString billReference;
    std::optional<InvoiceDraftTarget> target; // none: nothing can be restored
    bool restorationAllowed = false;          // the owner's right to change prices
    std::function<void()> onRestored;
    VeyraHistoricalCopyOutput output;
};

// The kept history of one invoice number: versions page by page, the links
// between numbers and the saved non-payable copies, with the owner's
// restoration of a copy under a new number. Nothing here changes a debt.
class VeyraInvoiceHistoryDialog final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 760;
    static constexpr int kContentHeight = 520;
    static inline const QString kUnavailable =
        QStringLiteral("Historique indisponible. Vérifiez vos droits ou actualisez.");
    static inline const QString kRetention = QStringLiteral(
        "Conservation sans limite de durée. Les mouvements présentés ne constituent pas à eux seuls une preuve "
        "bancaire.");
    static inline const QString kNoVersion = QStringLiteral("Aucune version enregistrée pour ce numéro.");
    static inline const QString kRestoreTitle = QStringLiteral("Restaurer une copie historique");

    VeyraInvoiceHistoryDialog(VeyraInvoiceHistoryInputs inputs, QWidget *anchor);
    ~VeyraInvoiceHistoryDialog() override;

    // Empties the earlier versions, raises the reload count, reads the first page.
    void reload();
    // Keeps the page's versions and reads the one before.
    void showEarlierVersions();
    void restore(const VeyraInvoiceVersion &version);

    bool isReading() const noexcept { return m_reading; }
    bool isRestoring() const noexcept { return m_restoring; }
    qint64 reloadCount() const noexcept { return m_reloadCount; }
    const std::optional<QString> &message() const noexcept { return m_message; }
    const std::optional<VeyraHistoricalCopy> &restoredCopy() const noexcept { return m_restoredCopy; }
    // The tiles shown, in order.
    QList<VeyraInvoiceVersionTile *> tiles() const;
    VeyraHistoricalCopyBrowser *browser() const { return m_browser; }
    VeyraInvoiceLineageList *lineage() const { return m_lineage; }
    VeyraHistoricalCopyViewer *restoredViewer() const;
    LedgraActionButton *refreshButton() const { return m_refresh; }
    LedgraActionButton *earlierButton() const { return m_earlierButton; }

private:
    void readPage(std::optional<qint64> beforeRevision);
    QCoro::Task<void> runRead(quint64 request, std::optional<qint64> beforeRevision);
    QCoro::Task<void> runRestore(qint64 revision);
    QWidget *buildPage(QWidget *parent);
    void presentContent();
    void presentRestoring();
    std::function<void()> restoreActionFor(const VeyraInvoiceVersion &version);

    VeyraInvoiceHistoryInputs m_inputs;
    std::shared_ptr<SupabaseVeyraInvoiceRestorationRepository> m_restoration;
    AliveGuard m_alive;
    quint64 m_request = 0;
    bool m_reading = false;
    std::optional<VeyraInvoiceHistory> m_page;
    QList<VeyraInvoiceVersion> m_earlier;
    bool m_restoring = false;
    std::optional<VeyraHistoricalCopy> m_restoredCopy;
    quint64 m_restorations = 0;
    std::optional<QString> m_message;
    qint64 m_reloadCount = 0;

    KeyedSlot *m_content = nullptr;
    QPointer<LedgraThinBar> m_restoringBar;
    QPointer<QLabel> m_messageLabel;
    QPointer<KeyedSlot> m_restoredSlot;
    QPointer<VeyraHistoricalCopyBrowser> m_browser;
    QPointer<VeyraInvoiceLineageList> m_lineage;
    QList<QPointer<VeyraInvoiceVersionTile>> m_tiles;
    QPointer<LedgraActionButton> m_earlierButton;
    LedgraActionButton *m_refresh = nullptr;
};

// Shows the history modally over the context's window; the dialog deletes
// itself once closed. Returns it for the caller's tests.
VeyraInvoiceHistoryDialog *showVeyraInvoiceHistory(QWidget *context, VeyraInvoiceHistoryInputs inputs);

} // namespace ledgra
