#pragma once

#include "core/async/alive_guard.h"
#include "core/async/shared_result.h"
#include "core/domain/entity_id.h"
#include "core/widgets/ledgra_dialog.h"
#include "features/invoices/application/import_page_composition.h"
#include "features/invoices/domain/connected_import_submission.h"
#include "features/invoices/domain/invoice_draft.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QWidget;

namespace ledgra {

class ConnectedImportController;
class KeyedSlot;
class LedgraActionButton;
class LedgraClock;
class LedgraFieldRow;
class LedgraMenuButton;
class LedgraStatusLine;
class QuorelAutoDraft;
class ScheduledCall;

// "Créer depuis Quorel": finds the form submission (or earlier-product
// record) of one person from an e-mail address, a WhatsApp number or an
// earlier invoice number, usually the clipboard's, and gives the unissued
// draft made from it. A single sure match opens by itself, once; anything
// else waits for the user's choice. Nothing is issued here. The dialog makes
// its own controller from the composition and disposes it when it closes.
class QuorelFastInvoiceDialog final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 660;
    static constexpr std::chrono::milliseconds kDebounce{280};
    static inline const QString kClipboardMessage = QStringLiteral(
        "Presse-papiers vide ou accès refusé par le navigateur. Collez ici : la recherche démarrera automatiquement.");
    static inline const QString kNoMatch = QStringLiteral("Aucune correspondance Quorel ou Tellura pour cette destination.");

    // A new read of the clipboard's identifier (QuorelFastInvoiceBootstrap).
    using ClipboardRead = std::function<QCoro::Task<QString>()>;

    // Opens the dialog over the context's window, searching what the pending
    // read gives (else a new read) in the workspace's shops (every shop
    // without one). Gives the draft chosen, or none when the user closes,
    // cancels or clicks beside it.
    static QCoro::Task<std::optional<InvoiceDraft>> show(QWidget *context, const ImportPageComposition &imports,
                                                         std::optional<SharedResult<QString>> pendingRead,
                                                         std::optional<WorkspaceId> workspaceId,
                                                         ClipboardRead readClipboard);

    // The composition must offer form imports (hasFormImport).
    QuorelFastInvoiceDialog(QWidget *anchor, const ImportPageComposition &imports,
                            std::optional<SharedResult<QString>> pendingRead, std::optional<WorkspaceId> workspaceId,
                            ClipboardRead readClipboard);
    ~QuorelFastInvoiceDialog() override;

    // The draft of the opened submission, once accepted.
    const std::optional<InvoiceDraft> &draft() const noexcept { return m_draft; }
    ConnectedImportController &controller() const { return *m_controller; }
    // What the message line shows now (the search failure first).
    QString message() const;
    const std::optional<QString> &formFilter() const noexcept { return m_formFilter; }
    LedgraFieldRow *identifierField() const { return m_field; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QCoro::Task<void> bootstrap();
    QCoro::Task<void> takeClipboard(SharedResult<QString> read);
    void rereadClipboard();
    void fieldEdited();
    void search();
    void searchMore();
    QCoro::Task<void> chooseTarget(QString key);
    void chooseForm(const QString &key);
    QCoro::Task<void> pickArticle();
    void openSubmission(const ConnectedImportSubmission &submission);
    void controllerChanged();
    void queueAutoDraft();
    void setMessage(const QString &text, bool failure = false);
    // A refusal or failure, in the error colour.
    void showFailure(const QString &text);
    void refresh();
    void refreshForms();
    void refreshResults();
    void arrangeTabs();
    void release();
    void spawn(QCoro::Task<void> task);

    std::unique_ptr<ConnectedImportController> m_controller;
    std::optional<WorkspaceId> m_workspaceId;
    QList<InvoiceDraftTarget> m_shops; // the targets the "Boutique" choice offers
    ClipboardRead m_readClipboard;
    LedgraClock *m_clock;
    std::unique_ptr<ScheduledCall> m_debounce;
    std::unique_ptr<QuorelAutoDraft> m_autoDraft;
    QList<ConnectedImportSubmission> m_results; // the dialog's own copy
    std::optional<QString> m_formFilter;
    QHash<QString, QString> m_formTitles;
    std::optional<QString> m_message;
    bool m_messageIsFailure = false;
    std::optional<InvoiceDraft> m_draft;
    bool m_closing = false;

    QWidget *m_shopColumn = nullptr;
    LedgraMenuButton *m_shopFilter = nullptr;
    KeyedSlot *m_formSlot = nullptr;
    LedgraActionButton *m_articleButton = nullptr;
    LedgraActionButton *m_clearArticle = nullptr;
    LedgraStatusLine *m_catalogError = nullptr;
    LedgraFieldRow *m_field = nullptr;
    QWidget *m_clipboardButton = nullptr;
    LedgraActionButton *m_searchButton = nullptr;
    LedgraStatusLine *m_messageLine = nullptr;
    KeyedSlot *m_resultSlot = nullptr;
    LedgraActionButton *m_moreButton = nullptr;
    LedgraActionButton *m_cancelButton = nullptr;
    AliveGuard m_alive;
};

} // namespace ledgra
