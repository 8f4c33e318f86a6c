/*
 * Declares a dialog that looks for a shop order by its number and ends with an optional invoice
 * draft, and the widget that groups the lookup's fields. The dialog owns the lookup controller,
 * while the fields widget only refers to the one it is given, so the controller has to outlive any
 * use the fields make of it. Clipboard reads and the preparation of an order are coroutines, so
 * they can finish after other events have reached the dialog. The outcome is read through draft(),
 * which is empty as long as no draft has been stored.
 */
#pragma once

#include "core/async/alive_guard.h"
#include "core/widgets/ledgra_dialog.h"
#include "features/imports/presentation/shop_invoice_source_dialog.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace ledgra {

class KeyedSlot;
class LedgraActionButton;
class LedgraFieldRow;
class LedgraSelectField;
class LedgraThinBar;
class ShopOrderLookupController;

// The lookup's fields: destination (with several), provider, shop, order
// number with its paste button, and the search button.
class ShopOrderLookupFields final : public QWidget {
    Q_OBJECT
public:
    ShopOrderLookupFields(ShopOrderLookupController &controller, LedgraFieldRow *numberField,
                          std::function<void()> onPaste, QWidget *parent = nullptr);
    void update(bool locked);

    LedgraActionButton *searchButton() const { return m_search; }
    QToolButton *pasteButton() const { return m_paste; }

private:
    ShopOrderLookupController &m_controller;
    LedgraFieldRow *m_number;
    // Null unless a selector is made, so test it before use. The choices slot and the two buttons
    // have no default value and must be set by the constructor.
    LedgraSelectField *m_targets = nullptr;
    KeyedSlot *m_choices;
    QToolButton *m_paste;
    LedgraActionButton *m_search;
    QString m_choicesKey;
};

// "Créer depuis un shop": finds an order in the shops of one workspace and
// gives the unissued draft the source dialog prepared from it; a single
// exact, date-verified, uninvoiced order opens by itself.
class ShopQuickInvoiceDialog final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 520;
    static constexpr qsizetype kMaxNumber = 100;
    static inline const QString kHint =
        QStringLiteral("Collez ou saisissez le numéro de commande pour préparer un brouillon NON ÉMIS.");

    using ClipboardRead = std::function<QCoro::Task<QString>()>;
    // Opens the source dialog for an order; replaceable in tests.
    using OpenSource = std::function<QCoro::Task<std::optional<InvoiceDraft>>(
        QWidget *context, const ImportPageComposition &imports, QString sourceReference, WorkspaceId workspace,
        InvoiceDraftTarget target)>;

    // imports is passed to a coroutine by reference, so the caller keeps it alive while the task
    // runs.
    static QCoro::Task<std::optional<InvoiceDraft>> show(QWidget *context, const ImportPageComposition &imports,
                                                         WorkspaceId workspace, ClipboardRead readClipboard,
                                                         ShopOrderDialogHooks hooks);

    // The composition must have shop sources.
    ShopQuickInvoiceDialog(QWidget *anchor, const ImportPageComposition &imports, WorkspaceId workspace,
                           ClipboardRead readClipboard, ShopOrderDialogHooks hooks, OpenSource openSource = {});
    // Defined out of line because ShopOrderLookupController is only forward-declared here, and
    // unique_ptr needs the complete type to delete it.
    ~ShopQuickInvoiceDialog() override;

    // Refers to the dialog's own member: copy the draft before the dialog is deleted.
    const std::optional<InvoiceDraft> &draft() const noexcept { return m_draft; }
    ShopOrderLookupController &controller() const { return *m_controller; }
    LedgraFieldRow *numberField() const { return m_number; }
    ShopOrderLookupFields *fields() const { return m_fields; }
    QString messageText() const;
    bool isPreparing() const noexcept { return m_preparing; }

    void paste();
    // QDialog's accept() and reject() both go through done(), so this override is on both paths.
    void done(int result) override;

private:
    void build();
    void refresh();
    void typed();
    void controllerChanged();
    // Both arguments are copied into the coroutine, so after the clipboard read they still hold
    // the values from the start of the paste.
    QCoro::Task<void> takeClipboard(quint64 generation, QString before);
    QCoro::Task<void> prepareOrder(InvoiceDraftTarget target, QString sourceReference);
    void release();

    const ImportPageComposition m_imports;
    WorkspaceId m_workspace;
    ClipboardRead m_readClipboard;
    ShopOrderDialogHooks m_hooks;
    // The constructor's default is an empty function, and calling an empty std::function throws.
    OpenSource m_openSource;
    // Members are destroyed before the QWidget base deletes child widgets, so a child that refers
    // to this controller must not use it in its destructor.
    std::unique_ptr<ShopOrderLookupController> m_controller;
    std::optional<InvoiceDraft> m_draft;
    bool m_preparing = false;
    quint64 m_pasteGeneration = 0;
    QString m_hint;
    bool m_released = false;

    LedgraFieldRow *m_number = nullptr;
    ShopOrderLookupFields *m_fields = nullptr;
    LedgraThinBar *m_progress = nullptr;
    QLabel *m_message = nullptr;
    KeyedSlot *m_results = nullptr;
    LedgraActionButton *m_close = nullptr;
    // Declared last and so destroyed first, before the members a suspended coroutine would touch.
    AliveGuard m_alive;
};

} // namespace ledgra
