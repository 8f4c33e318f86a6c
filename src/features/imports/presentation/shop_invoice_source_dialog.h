#pragma once

#include "core/async/alive_guard.h"
#include "core/async/request_sequence.h"
#include "core/widgets/ledgra_dialog.h"
#include "features/imports/presentation/shop_invoice_preparation.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;

namespace ledgra {

class KeyedSlot;
class LedgraActionButton;
class LedgraSelectField;
class LedgraThinBar;
class ShopProductLinksRepository;

// What the shop order dialogs need from other screens: the address dialog,
// and the shop product links page for a target over the links repository
// ("Résoudre les correspondances" is disabled without it).
struct ShopOrderDialogHooks {
    ShopAddressRequest askAddress;
    std::function<void(QWidget *context, const InvoiceDraftTarget &target,
                       std::shared_ptr<ShopProductLinksRepository> links)>
        openProductLinks;
};

// The shop product links page over the window, for one target first; it
// closes with its back button or Esc. Nothing is reloaded when it closes.
void openShopProductLinksDialog(QWidget *context, const InvoiceDraftTarget &target,
                                std::shared_ptr<ShopProductLinksRepository> links);

// The order's summary and the three actions under it.
class ShopPreparationActions final : public QWidget {
    Q_OBJECT
public:
    ShopPreparationActions(std::function<void()> onPrepare, std::function<void()> onRestore,
                           std::function<void()> onClose, QWidget *parent = nullptr);
    void update(bool canPrepare, bool busy);

    LedgraActionButton *prepareButton() const { return m_prepare; }
    LedgraActionButton *restoreButton() const { return m_restore; }
    LedgraActionButton *closeButton() const { return m_close; }

private:
    LedgraActionButton *m_prepare;
    LedgraActionButton *m_restore;
    LedgraActionButton *m_close;
};

// "Facture depuis Shop / YouCan": one shop order's summary, then its unissued
// draft for the chosen target, from the user's saved preparation when there
// is one. Failures stay in the dialog, which the user may retry, reload from
// the saved draft, mend by resolving correspondences, or close.
class ShopInvoiceSourceDialog final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 560;
    static constexpr double kMaxHeightShare = 0.56;
    static inline const QString kPreparationFailed = QStringLiteral(
        "Préparation non confirmée : vérifiez les correspondances et les montants source. Après une erreur "
        "d’enregistrement, utilisez Recharger le brouillon.");
    static inline const QString kSummaryFailed = QStringLiteral("Résumé indisponible ou accès refusé. Réessayez.");

    // The draft prepared, or none when closed.
    static QCoro::Task<std::optional<InvoiceDraft>> show(QWidget *context, const ImportPageComposition &imports,
                                                         std::optional<QString> sourceReference,
                                                         WorkspaceId shopWorkspace,
                                                         std::optional<InvoiceDraftTarget> target,
                                                         ShopOrderDialogHooks hooks);

    ShopInvoiceSourceDialog(QWidget *anchor, const ImportPageComposition &imports,
                            std::optional<QString> sourceReference, WorkspaceId shopWorkspace,
                            std::optional<InvoiceDraftTarget> target, ShopOrderDialogHooks hooks);
    ~ShopInvoiceSourceDialog() override;

    const std::optional<InvoiceDraft> &draft() const noexcept { return m_draft; }
    const std::optional<InvoiceDraftTarget> &selectedTarget() const noexcept { return m_target; }
    const QString &errorText() const noexcept { return m_error; }
    bool isResolvable() const noexcept { return m_resolvable; }
    const std::optional<Json> &snapshot() const noexcept { return m_snapshot; }
    const std::optional<QString> &savedRevision() const noexcept { return m_revision; }
    ShopPreparationActions *preparationActions() const { return m_actions; }

    void prepare(bool preferSaved, bool restore);
    void chooseTarget(const QString &key);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void refresh();
    void afterFrame(std::function<void()> step);
    QCoro::Task<void> runPreparation(bool preferSaved, bool restore, ResumeToken ticket);
    QCoro::Task<void> loadSummary(ResumeToken ticket);
    void loadSummaryNow();
    bool canPrepare() const;

    const ImportPageComposition m_imports;
    WorkspaceId m_shopWorkspace;
    ShopOrderDialogHooks m_hooks;
    QList<InvoiceDraftTarget> m_offered;
    std::optional<InvoiceDraftTarget> m_target;
    std::optional<QString> m_givenReference;
    std::optional<QString> m_reference;
    std::optional<QString> m_revision;
    std::optional<Json> m_snapshot;
    std::optional<InvoiceDraft> m_draft;
    bool m_busy = false;
    QString m_error;
    bool m_resolvable = false;
    bool m_started = false;

    LedgraSelectField *m_targets = nullptr;
    KeyedSlot *m_summary = nullptr;
    LedgraThinBar *m_progress = nullptr;
    QLabel *m_errorLabel = nullptr;
    LedgraActionButton *m_resolve = nullptr;
    ShopPreparationActions *m_actions = nullptr;
    quint64 m_summaryKey = 0;
    RequestSequence m_epoch;
    AliveGuard m_alive;
};

} // namespace ledgra
