// The child of the journal crash test: runs the real pending journal, SQLite
// store and backend client against the parent's loopback server. It first
// recovers the call an earlier child may have left, then records one payment
// and, at the step the parent names, says so on stdout and waits to be killed.
//
//   journal_crash_child <base url> <database> <recover invoice|-> <pay invoice|-> <key|-> <step>
//   step: none, before-store, after-store, after-send (the parent kills on the
//   request), after-answer
#include "core/async/shared_result.h"
#include "core/persistence/ledgra_rpc_parameter_codec.h"
#include "features/payments/data/pending_financial_journal.h"
#include "features/payments/data/sqlite_financial_journal_storage.h"
#include "integrations/supabase/backend_session_store.h"
#include "integrations/supabase/supabase_backend_client.h"
#include "integrations/supabase/supabase_ledgra_transport.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace ledgra;

namespace {

// The parent reads the store between runs under a key built from its own actor and workspace, so
// those two values have to match the ones here or it would find no entry.
const QString kActor = QStringLiteral("0a0a0a0a-0000-4000-8000-00000000000a");
const QString kWorkspace = QStringLiteral("1111aaaa-1111-4111-8111-111111111111");
const QString kStore = QStringLiteral("2222bbbb-2222-4222-8222-222222222222");

// stdout is a buffered pipe here and SIGKILL discards what is still in the buffer, so an unflushed
// line would never reach the parent, which would wait out its 20 seconds.
void say(const QString &line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Tells the parent where it stands and waits for its SIGKILL.
[[noreturn]] void stopAt(const QString &step) {
    say(QStringLiteral("at ") + step);
    for (;;) {
        ::pause();
    }
}

// Stops only around a write. Reads and removals go straight to the SQLite store, so a recovery
// that reads, sends and removes still reaches its "recovered" line when the step names a write.
class SteppedStorage final : public FinancialJournalStorage {
public:
    SteppedStorage(const QString &path, QString step) : m_inner(path), m_step(std::move(step)) {}

    std::optional<QString> readFinancialJournal(const QString &key) override {
        return m_inner.readFinancialJournal(key);
    }
    void writeFinancialJournal(const QString &key, const QString &text) override {
        if (m_step == u"before-store") {
            stopAt(m_step);
        }
        m_inner.writeFinancialJournal(key, text);
        // The inner write has returned but the journal has not got control back, so the entry is
        // stored and no request has left: the parent expects zero charges now and "recovered 1 1
        // 0" from the next child.
        if (m_step == u"after-store") {
            stopAt(m_step);
        }
    }
    void removeFinancialJournal(const QString &key) override { m_inner.removeFinancialJournal(key); }

private:
    SqliteFinancialJournalStorage m_inner;
    QString m_step;
};

// Stops once the new payment's answer is in, before the journal sees it; the
// recovered call of an earlier run goes through untouched.
class SteppedTransport final : public LedgraRemoteTransport {
public:
    SteppedTransport(LedgraBackendClient &client, QString step, QString key)
        : m_inner(client), m_step(std::move(step)), m_key(std::move(key)) {}

    QCoro::Task<RemoteRows> select(RemoteSelectRequest request) override { return m_inner.select(std::move(request)); }

    QCoro::Task<Json> rpc(RemoteFunction function, Json parameters) override {
        // Decided before the parameters are moved into the call, since they cannot be relied on
        // afterwards. A recovered call carries the previous cycle's key, so it does not match.
        const bool stops = m_step == u"after-answer" && parameters.value("p_idempotency_key", "") == m_key.toStdString();
        QCoro::Task<Json> call = m_inner.rpc(std::move(function), std::move(parameters));
        Json answer = co_await std::move(call);
        // The backend has applied the payment, but the journal has not learned of it and the entry
        // stays. The next child sends the same key again, so the parent counts two calls for it
        // and one charge.
        if (stops) {
            stopAt(m_step);
        }
        co_return answer;
    }

private:
    SupabaseLedgraTransport m_inner;
    QString m_step;
    QString m_key;
};

// The list is taken by value so that it lives in the coroutine frame across suspensions. Gives 0
// when done and 2 on a LedgraException.
QCoro::Task<int> run(QStringList arguments) {
    const QUrl base(arguments.at(1));
    const QString database = arguments.at(2);
    const QString recoverInvoice = arguments.at(3);
    const QString payInvoice = arguments.at(4);
    const QString key = arguments.at(5);
    const QString step = arguments.at(6);

    SupabaseBackendClient client(base, QStringLiteral("sb_publishable_CRASHTEST"),
                                 std::make_shared<InMemorySessionStore>());
    QCoro::Task<void> started = client.start();
    co_await std::move(started);
    PendingFinancialJournal journal(std::make_shared<SteppedTransport>(client, step, key), kActor,
                                    std::make_shared<SteppedStorage>(database, step));
    try {
        // Recovery comes first because the new payment may stop the process for good, and this
        // line has to be out by then. The digits are pending before, retried, pending after: 1 1 0
        // when the previous kill left an entry, 0 0 0 when it struck before the store.
        if (recoverInvoice != u"-") {
            const WorkspaceId workspace(kWorkspace);
            const InvoiceId invoice(recoverInvoice);
            QCoro::Task<bool> pendingBefore = journal.hasPending(workspace, invoice);
            const bool before = co_await std::move(pendingBefore);
            bool retried = false;
            if (before) {
                QCoro::Task<bool> retry = journal.retryPending(workspace, invoice);
                retried = co_await std::move(retry);
            }
            QCoro::Task<bool> pendingAfter = journal.hasPending(workspace, invoice);
            const bool after = co_await std::move(pendingAfter);
            say(QStringLiteral("recovered %1 %2 %3").arg(int(before)).arg(int(retried)).arg(int(after)));
        }
        if (payInvoice != u"-") {
            const Money amount(1000, currencyForCode(QStringLiteral("XAF")));
            // Only the key and the invoice change between cycles. The single allocation carries
            // the full 1000, so it agrees with the payment's amount.
            const RecordConfirmedPaymentCommand command(
                WorkspaceId(kWorkspace), StoreId(kStore), amount, PaymentMethod::cash,
                Instant::fromSecondsSinceEpoch(1'772'000'000), key,
                {ConfirmedPaymentAllocationInput{InvoiceId(payInvoice), std::nullopt, amount}});
            QCoro::Task<void> paid = journal.execute(QStringLiteral("record_confirmed_payment_v1"), InvoiceId(payInvoice),
                                                     LedgraRpcParameterCodec::confirmedPayment(command),
                                                     WorkspaceId(kWorkspace));
            co_await std::move(paid);
            say(QStringLiteral("paid"));
        }
    } catch (const LedgraException &failure) {
        say(QStringLiteral("failed ") + failure.message());
        co_return 2;
    }
    co_return 0;
}

} // namespace

int main(int argc, char **argv) {
    // Never outlive a parent that died before killing us.
    ::alarm(60);
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 7) {
        say(QStringLiteral("usage"));
        return 64;
    }
    int code = 1;
    SharedResult<int> done;
    // Started from inside the event loop, where quit() takes effect; before exec() it would be
    // lost. A run that suspends finishes in a later turn and is noticed by the 1 ms poll below.
    QTimer::singleShot(0, &application, [&] {
        done = SharedResult<int>::start(run(arguments));
        if (done.isDone()) {
            QCoreApplication::quit();
        }
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &application, [&] {
        if (done.isDone()) {
            QCoreApplication::quit();
        }
    });
    poll.start(1);
    application.exec();
    try {
        // An exception that run() did not turn into a code comes out here and becomes 3.
        code = done.get();
    } catch (...) {
        code = 3;
    }
    return code;
}
