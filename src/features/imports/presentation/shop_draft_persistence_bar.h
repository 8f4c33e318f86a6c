#pragma once

#include "core/async/alive_guard.h"
#include "core/widgets/ledgra_card.h"
#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/invoice_draft.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace ledgra {

class InvoiceDraftController;
class LedgraActionButton;
class LedgraThinBar;
class ShopPreparationRepository;

// Asks why a source price or the discount changed: the trimmed reason, none
// when dismissed. The invoice screens' reason dialog, handed down by the app.
using ShopDraftPriceReasonPrompt =
    std::function<QCoro::Task<std::optional<QString>>(QWidget *context, QString title, QString help)>;

struct ShopDraftPersistenceBarInputs {
    InvoiceDraftController *controller = nullptr; // required; the bar stops with it
    std::shared_ptr<ShopPreparationRepository> preparations;
    InvoiceCatalogLoader catalogReader; // the target's linked articles
    std::function<void(bool)> onBusy;
    std::function<void(InvoiceDraft)> onRestored; // the composer takes the reloaded draft
    bool disabled = false;                        // issuing, or issued
    bool mayChangePrice = false;
    ShopDraftPriceReasonPrompt askPriceReason; // none: a changed price cannot be justified here
};

// Saves the user's edits of a shop order's draft as the server-side
// preparation and reloads the saved version. Edits made while a call runs
// are never lost: a save then stays dirty, a reload is cancelled.
class ShopDraftPersistenceBar final : public LedgraCard {
    Q_OBJECT
public:
    static inline const QString kReasonTitle = QStringLiteral("Justifier le prix ou la remise");
    static inline const QString kReasonHelp =
        QStringLiteral("Le prix source reste conservé ; le motif sera enregistré avec le brouillon.");

    explicit ShopDraftPersistenceBar(ShopDraftPersistenceBarInputs inputs, QWidget *parent = nullptr);
    ~ShopDraftPersistenceBar() override;

    void setDisabled(bool disabled);
    void setMayChangePrice(bool mayChangePrice);

    bool isBusy() const noexcept { return m_busy; }
    bool isDirty() const noexcept { return m_dirty; }
    quint64 editGeneration() const noexcept { return m_generation; }
    QString statusText() const;
    QString informationText() const { return m_information.value_or(QString()); }
    QString errorText() const { return m_error.value_or(QString()); }
    LedgraActionButton *saveButton() const { return m_save; }
    LedgraActionButton *reloadButton() const { return m_reload; }

    void save();
    void reload();

private:
    QCoro::Task<void> runSave();
    QCoro::Task<void> runReload();
    void draftChanged();
    void setBusy(bool busy);
    void refresh();

    ShopDraftPersistenceBarInputs m_inputs;
    QPointer<InvoiceDraftController> m_controller;
    bool m_busy = false;
    bool m_dirty = true;
    bool m_applying = false;
    quint64 m_generation = 0;
    std::optional<QString> m_error;
    std::optional<QString> m_information;
    QLabel *m_status;
    LedgraThinBar *m_progress;
    LedgraActionButton *m_save;
    LedgraActionButton *m_reload;
    QLabel *m_informationLabel;
    QLabel *m_errorLabel;
    AliveGuard m_alive;
};

} // namespace ledgra
