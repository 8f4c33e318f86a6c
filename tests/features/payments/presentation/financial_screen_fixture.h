/*
 * Gives panel tests a fake backend for one invoice and a real window to show it in. Rows seeded in
 * the tables are served through the fake transport to the real repository and journal, and
 * accepted writes edit those same rows, so a later read can show their effect. A test seeds the
 * backend, builds the host on it, presses buttons by object name, then looks at labels, the open
 * dialog, the calls sent or the journal. The backend has to outlive the host, and each press ends
 * by running the event loop.
 */
#pragma once

#include "core/persistence/ledgra_remote_value_codec.h"
#include "core/widgets/ledgra_action_button.h"
#include "features/payments/data/pending_financial_journal.h"
#include "features/payments/data/sqlite_financial_journal_storage.h"
#include "features/payments/data/supabase_invoice_financial_repository.h"
#include "features/payments/presentation/financial_money_dialog.h"
#include "features/payments/presentation/invoice_financial_panel.h"

#include "await_task.h"
#include "fake_ledgra_transport.h"
#include "financial_tables.h"
#include "payments_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace ledgra::payments_testing {

// Seeded rows should keep numbers below 10, because payments recorded through the transport are
// numbered from 10 up with the same prefixes.
inline const QString kPaymentA = id("a1000000", 1);
inline const QString kPaymentB = id("a1000000", 2);
inline const QString kAllocationA = id("b1000000", 1);
inline const QString kAllocationB = id("b1000000", 2);
inline const QString kInstallment1 = id("c1000000", 1);
inline const QString kInstallment2 = id("c1000000", 2);
inline const QString kInstallment3 = id("c1000000", 3);
// Each name is both the key its answer is registered under and the key its calls are counted by,
// so it must equal the name the repository sends.
inline const QString kRecordPayment = u"ledgra.record_confirmed_payment_v1"_s;
inline const QString kRefundPayment = u"ledgra.refund_payment_v1"_s;
inline const QString kVoidInvoice = u"ledgra.void_invoice_v1"_s;
inline const QString kIssueCredit = u"ledgra.issue_full_credit_note_v1"_s;
inline const QString kReplaceSchedule = u"ledgra.replace_payment_schedule_v1"_s;
inline const QString kUnconfirmed =
    u"Résultat non confirmé. Réessayez la même opération pour vérifier son enregistrement sans doublon."_s;

// An unanswered call: the gateway's bare answer, so nobody knows whether the
// backend acted.
inline std::exception_ptr gatewayTimeout() {
    return FakeLedgraTransport::restError(u"504"_s, u"Gateway Timeout"_s, 504);
}

// One issued invoice in the backend's tables behind the fake transport, read
// and written through the real repository and pending journal on an SQLite
// file of its own. The money writes are accepted and change the tables as the
// backend would, as far as the panel reads them back.
class FinancialBackend {
public:
    // Amounts are in minor units. These totals are not worked out from payment or refund rows: a
    // test that seeds a payment of 50000 also sets paid to 50000 here if the invoice should show
    // it.
    struct Invoice {
        qint64 total = 150000;
        qint64 paid = 0;
        qint64 refunded = 0;
        qint64 credited = 0;
        QString status = u"issued"_s;
        QString type = u"invoice"_s;
        QString currency = u"XAF"_s;
    };

    // Built from the bottom up: the journal needs the storage, and the repository needs the
    // journal. The default invoice is in place before anything is served.
    FinancialBackend() {
        // An EXPECT because the fatal ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(folder.isValid());
        storage = std::make_shared<SqliteFinancialJournalStorage>(folder.filePath(u"journal.sqlite"_s));
        journal = std::make_shared<PendingFinancialJournal>(transport, kActor, storage);
        repository = std::make_shared<SupabaseInvoiceFinancialRepository>(transport, journal);
        tables.permissions[u"void_invoice"_s] = true;
        setInvoice({});
        tables.serve(*transport);
        serveWrites();
    }

    // Replaces the whole table, so there is one invoice row and its revision is 3 again. Call it
    // before adding payments or installments: they copy the currency remembered here, and rows
    // already added keep the old one.
    void setInvoice(const Invoice &invoice) {
        m_currency = invoice.currency;
        tables.rows[u"invoices"_s] = {{{"id", s(kInvoice)},
                                       {"workspace_id", s(kWorkspace)},
                                       {"store_id", s(kStore)},
                                       {"currency_code", s(invoice.currency)},
                                       {"total_minor", invoice.total},
                                       {"paid_minor", invoice.paid},
                                       {"refunded_minor", invoice.refunded},
                                       {"credited_minor", invoice.credited},
                                       {"document_status", s(invoice.status)},
                                       {"document_type", s(invoice.type)},
                                       {"revision", 3}}};
    }

    // A payment of its own, allocated whole to the invoice.
    void addPayment(const QString &paymentId, const QString &allocationId, qint64 amount, const char *receivedAt,
                    const QString &status = u"confirmed"_s, const QString &method = u"cash"_s,
                    std::optional<QString> installment = std::nullopt) {
        // The payment row carries no amount; the figure is on the allocation below, tied to it by
        // the payment id. The invoice's paid total is left as it was.
        tables.rows[u"payments"_s].push_back({{"id", s(paymentId)},
                                              {"workspace_id", s(kWorkspace)},
                                              {"store_id", s(kStore)},
                                              {"currency_code", s(m_currency)},
                                              {"revision", 1},
                                              {"status", s(status)},
                                              {"method", s(method)},
                                              {"received_at", receivedAt}});
        // Without an installment the link is an explicit JSON null, not an absent key. Both arms
        // are wrapped in Json to give the conditional one type.
        tables.rows[u"payment_allocations"_s].push_back(
            {{"id", s(allocationId)},
             {"workspace_id", s(kWorkspace)},
             {"payment_id", s(paymentId)},
             {"invoice_id", s(kInvoice)},
             {"schedule_id", installment ? Json(s(*installment)) : Json(nullptr)},
             {"amount_minor", amount}});
    }

    void addRefund(int n, const QString &paymentId, const QString &allocationId, qint64 amount, const char *refundedAt,
                   const char *reason = "CUSTOMER_REQUEST") {
        // The same n numbers the refund and its allocation, so each refund in a test needs its
        // own.
        const QString refundId = id("d1000000", n);
        tables.rows[u"payment_refunds"_s].push_back({{"id", s(refundId)},
                                                     {"workspace_id", s(kWorkspace)},
                                                     {"payment_id", s(paymentId)},
                                                     {"status", "confirmed"},
                                                     {"refunded_at", refundedAt},
                                                     {"reason_code", reason}});
        // Links the refund to one payment allocation. The two ids passed in should come from the
        // same addPayment call, as nothing here checks that they match.
        tables.rows[u"payment_refund_allocations"_s].push_back({{"id", s(id("e1000000", n))},
                                                                {"workspace_id", s(kWorkspace)},
                                                                {"payment_allocation_id", s(allocationId)},
                                                                {"refund_id", s(refundId)},
                                                                {"amount_minor", amount}});
    }

    void addInstallment(const QString &installmentId, int number, qint64 amount, const char *dueAt,
                        const QString &status = u"planned"_s) {
        // Amounts are stored as given, with no check that the installments add up to the invoice
        // total.
        tables.rows[u"payment_schedules"_s].push_back({{"id", s(installmentId)},
                                                       {"workspace_id", s(kWorkspace)},
                                                       {"invoice_id", s(kInvoice)},
                                                       {"installment_number", number},
                                                       {"amount_minor", amount},
                                                       {"currency_code", s(m_currency)},
                                                       {"due_at", dueAt},
                                                       {"status", s(status)}});
        // The first installment also creates the plan, at revision 1, and later ones share it. An
        // invoice without installments therefore has no plan row.
        if (tables.rows[u"payment_schedule_plans"_s].empty()) {
            tables.rows[u"payment_schedule_plans"_s].push_back({{"id", s(id("f1000000", 1))},
                                                               {"workspace_id", s(kWorkspace)},
                                                               {"invoice_id", s(kInvoice)},
                                                               {"revision", 1}});
        }
    }

    // The parameters of every call sent to a money function, in order.
    QList<Json> sent(const QString &function) const {
        QList<Json> parameters;
        for (const FakeLedgraTransport::Call &call : transport->callsTo(function)) {
            parameters.append(call.parameters);
        }
        return parameters;
    }
    // Sums the calls over all five money functions, so zero shows that nothing was sent under any
    // of them. A new money function must join this list to be counted.
    int moneyCalls() const {
        int count = 0;
        for (const QString &function : {kRecordPayment, kRefundPayment, kVoidInvoice, kIssueCredit, kReplaceSchedule}) {
            count += transport->callCount(function);
        }
        return count;
    }

    // Looks in the storage under the journal's own key for this invoice, so the answer is what is
    // on file and not what the journal object may remember.
    bool journalHolds() {
        return storage->readFinancialJournal(journal->keyFor(WorkspaceId(kWorkspace), InvoiceId(kInvoice))).has_value();
    }

    // One repository fills both leading inputs, so everything the panel does through either goes
    // over the same transport and journal.
    InvoiceFinancialPanel::Inputs inputs() const {
        return {repository, repository, WorkspaceId(kWorkspace), InvoiceId(kInvoice)};
    }

    FinancialTables tables;
    std::shared_ptr<FakeLedgraTransport> transport = std::make_shared<FakeLedgraTransport>();
    // Declared before the storage, so it is destroyed after it: the SQLite file can be closed
    // before its directory is removed, as long as nothing else still shares the storage.
    QTemporaryDir folder;
    std::shared_ptr<SqliteFinancialJournalStorage> storage;
    std::shared_ptr<PendingFinancialJournal> journal;
    std::shared_ptr<SupabaseInvoiceFinancialRepository> repository;

private:
    // Needs a row to be there; the constructor's setInvoice sees to that.
    Json &invoiceRow() { return tables.rows[u"invoices"_s].front(); }

    // Moves the revision on, as from 3 to 4 after a first payment, so a later read can tell that
    // the invoice changed.
    void bump() { invoiceRow()["revision"] = invoiceRow()["revision"].get<qint64>() + 1; }

    // The handlers keep this, so the backend must stay at its address for as long as the transport
    // may call them.
    void serveWrites() {
        // An empty object: the answer carries no figures, and the new ones are found only in the
        // tables.
        const auto accepted = FakeLedgraTransport::Reply::text("{}");
        transport->answerWith(kRecordPayment, [this, accepted](const FakeLedgraTransport::Call &call) {
            const Json &p = call.parameters;
            // Numbered by the rows already there: 10 for the first payment on an empty table, 12
            // after two seeded ones. The count grows with each payment, so no id repeats.
            const int n = int(tables.rows[u"payments"_s].size()) + 10;
            const Json &allocation = p.at("p_allocations").at(0);
            // Only the first allocation is used, and it gets the payment's whole amount. The
            // temporary string behind c_str lives until the call ends, by which time the row has
            // its own copy.
            addPayment(id("a1000000", n), id("b1000000", n), p.at("p_amount_minor").get<qint64>(),
                       p.at("p_received_at").get<std::string>().c_str(), u"confirmed"_s,
                       QString::fromStdString(p.at("p_method").get<std::string>()),
                       allocation.at("schedule_id").is_null()
                           ? std::nullopt
                           : std::optional(QString::fromStdString(allocation.at("schedule_id").get<std::string>())));
            // Done by hand because addPayment only adds rows. Paying 50000 on the default invoice
            // takes paid from 0 to 50000 and leaves the total and the status alone.
            invoiceRow()["paid_minor"] = invoiceRow()["paid_minor"].get<qint64>() + p.at("p_amount_minor").get<qint64>();
            bump();
            return accepted;
        });
        // Changes the status and the revision only; the amounts stay.
        transport->answerWith(kVoidInvoice, [this, accepted](const FakeLedgraTransport::Call &) {
            invoiceRow()["document_status"] = "voided";
            bump();
            return accepted;
        });
        // These are accepted without touching a table, so a later read returns the old figures. A
        // test can check the parameters sent, but not a new balance.
        for (const QString &function : {kRefundPayment, kIssueCredit, kReplaceSchedule}) {
            transport->answerWith(function, [accepted](const FakeLedgraTransport::Call &) { return accepted; });
        }
    }

    // Follows setInvoice and gives later payment and installment rows the invoice's currency.
    QString m_currency = u"XAF"_s;
};

// A shown, active window holding the panel, as the detail page will.
struct PanelHost {
    explicit PanelHost(FinancialBackend &backend, int width = 900, int height = 820) {
        window = std::make_unique<QWidget>();
        window->setObjectName(u"financialPanelHost"_s);
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(24, 24, 24, 24);
        // The window is the parent and deletes the panel. The callback counts through this, and
        // the destructor drops the window while the counter still exists.
        panel = new InvoiceFinancialPanel(backend.inputs(), [this] { ++financialChanges; }, window.get());
        column->addWidget(panel);
        column->addStretch(1);
        window->resize(width, height);
        window->show();
        window->activateWindow();
        // Waits for activation, since focus depends on it, then lets the panel's queued work run
        // before the test looks at anything.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        settle();
    }

    // Lets queued work run and deletes what was let go (a rebuilt content).
    // A dialog still open goes with the window; its end reaches the panel's
    // waiting coroutine through the event loop, which runs once more here.
    ~PanelHost() {
        // Reset by hand so that the event loop can run afterwards with the other members still
        // alive; plain member destruction would leave that last work unrun.
        window.reset();
        test::processEvents();
    }

    static void settle() {
        test::processEvents(5);
        // Processing events by hand does not reliably carry out deleteLater, so those deletions
        // are sent explicitly. The round before lets work request them, and the one after runs
        // what they queued.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::processEvents(1);
    }

    template <typename T = QWidget>
    T *find(const QString &name) const {
        // Searches all descendants of the window and gives null when none has both the name and
        // the type.
        return window->findChild<T *>(name);
    }
    LedgraActionButton *button(const QString &name) const { return find<LedgraActionButton>(name); }
    QString text(const QString &name) const {
        const QLabel *label = find<QLabel>(name);
        // A missing label and an empty one both compare equal to an empty string; use find when
        // the difference matters.
        return label ? label->text() : QString();
    }

    // Presses a button as the mouse does; false when it has no action.
    bool press(LedgraActionButton *target) const {
        // isEnabled is also false when an ancestor is disabled, so a button can be refused here
        // although hasAction says it has an action.
        if (!target || !target->isEnabled()) {
            return false;
        }
        QTest::mouseClick(target, Qt::LeftButton);
        // The click may rebuild the content and delete the button here, so the pointer is not used
        // afterwards. Callers holding one should look it up again.
        settle();
        return true;
    }
    bool press(const QString &name) const { return press(button(name)); }

    template <typename D = FinancialMoneyDialog>
    D *dialog() const {
        // Null both when no dialog is open and when the open one is of another type.
        return qobject_cast<D *>(panel->openDialog());
    }

    std::unique_ptr<QWidget> window;
    // Owned by the window, so it is valid only while the window is.
    InvoiceFinancialPanel *panel = nullptr;
    int financialChanges = 0;
};

} // namespace ledgra::payments_testing

namespace ledgra::payments_testing {

// Whether the button has a press action of its own, whatever its ancestors
// (an open dialog takes the window's other widgets out of reach).
inline bool hasAction(const LedgraActionButton *button) {
    // Qt sets this attribute on a widget that was itself disabled, not on one that is merely
    // inside a disabled parent. A null button counts as having no action.
    return button && !button->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace ledgra::payments_testing
