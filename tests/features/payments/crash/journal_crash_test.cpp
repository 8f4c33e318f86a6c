// A payment survives the program being killed at any step of its send: each
// cycle starts a child that recovers the previous cycle's call and records a
// new payment, and kills it with SIGKILL at one of four steps. The loopback
// server plays the backend: it applies each idempotency key once and charges
// the invoice of every key it applies.
#include "features/payments/data/financial_journal_entry.h"
#include "features/payments/data/pending_financial_journal.h"
#include "features/payments/data/sqlite_financial_journal_storage.h"

#include "await_task.h"
#include "loopback_http_server.h"
#include "payments_test_support.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/types.h>

using namespace ledgra;
using namespace ledgra::payments_testing;

namespace {

constexpr int kCycles = 200;
const char *const kSteps[] = {"before-store", "after-store", "after-send", "after-answer"};

QString cycleInvoice(int cycle) {
    return u"3333cccc-3333-4333-8333-"_s + QStringLiteral("%1").arg(cycle, 12, 10, QLatin1Char('0'));
}

QString cycleKey(int cycle) {
    return u"ledgra-ui:"_s + QStringLiteral("%1").arg(cycle, 32, 16, QLatin1Char('0'));
}

// Whether the step comes after the entry was stored.
bool stored(const char *step) {
    return std::string_view(step) != "before-store";
}

// Whether the backend has applied the call by the time the child dies.
bool appliedBeforeTheKill(const char *step) {
    return std::string_view(step) == "after-send" || std::string_view(step) == "after-answer";
}

struct Backend {
    QMap<QString, QString> invoiceOfKey; // applied keys
    QMap<QString, int> charges;           // per invoice
    QMap<QString, int> calls;             // per key
    QString killOnArrival;                // the key whose request kills the child
    qint64 childPid = 0;

    std::optional<test::ScriptedReply> answer(const test::RecordedRequest &request) {
        if (request.path != "/rest/v1/rpc/record_confirmed_payment_v1") {
            return test::ScriptedReply::json(404, R"({"code": "PGRST202", "message": "unknown"})");
        }
        const Json body = Json::parse(request.body.toStdString());
        const QString key = jsonToQString(body.at("p_idempotency_key"));
        const QString invoice = jsonToQString(body.at("p_allocations").at(0).at("invoice_id"));
        ++calls[key];
        const bool replayed = invoiceOfKey.contains(key);
        if (!replayed) {
            invoiceOfKey.insert(key, invoice);
            ++charges[invoice];
        }
        if (key == killOnArrival) {
            ::kill(pid_t(childPid), SIGKILL);
            return test::ScriptedReply::dropped();
        }
        return test::ScriptedReply::json(
            200, QByteArray(R"([{"payment_id": "aaaaaaaa-0000-4000-8000-000000000001", "was_replayed": )") +
                     (replayed ? "true" : "false") + "}]");
    }
};

class Child {
public:
    Child(const QStringList &arguments) {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            m_output += m_process.readAllStandardOutput();
        });
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QString::fromUtf8(LEDGRA_PAYMENTS_CRASH_CHILD), arguments);
        m_process.waitForStarted();
    }
    ~Child() {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGKILL);
            m_process.waitForFinished(5000);
        }
    }

    qint64 pid() const { return m_process.processId(); }
    // Waits for a line beginning with `prefix` and gives it whole.
    std::optional<QString> line(const QString &prefix) {
        std::optional<QString> found;
        test::waitUntil(
            [&] {
                for (const QByteArray &raw : m_output.split('\n')) {
                    if (QString::fromUtf8(raw).startsWith(prefix)) {
                        found = QString::fromUtf8(raw);
                        return true;
                    }
                }
                return m_process.state() == QProcess::NotRunning && m_process.bytesAvailable() == 0;
            },
            std::chrono::seconds(20));
        return found;
    }
    void kill() { ::kill(pid_t(m_process.processId()), SIGKILL); }
    bool waitKilled() {
        test::waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, std::chrono::seconds(20));
        return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::CrashExit;
    }
    bool waitExited() {
        test::waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, std::chrono::seconds(20));
        return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit &&
               m_process.exitCode() == 0;
    }
    QString output() const { return QString::fromUtf8(m_output); }

private:
    QProcess m_process;
    QByteArray m_output;
};

} // namespace

TEST(PendingFinancialJournalCrash, NoPaymentIsLostOrChargedTwiceWhenKilledMidSend) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString database = folder.filePath(u"financial_journal.sqlite"_s);
    Backend backend;
    test::LoopbackHttpServer server;
    server.setHandler([&](const test::RecordedRequest &request) { return backend.answer(request); });
    // The parent reads the store between runs as the next run would.
    SqliteFinancialJournalStorage storage(database);
    const PendingFinancialJournal keys(nullptr, kActor, nullptr);
    const auto entryOf = [&](int cycle) {
        return storage.readFinancialJournal(keys.keyFor(WorkspaceId(kWorkspace), InvoiceId(cycleInvoice(cycle))));
    };

    int storedPayments = 0;
    for (int cycle = 0; cycle <= kCycles; ++cycle) {
        const bool last = cycle == kCycles;
        const char *step = last ? "none" : kSteps[cycle % 4];
        backend.killOnArrival = std::string_view(step) == "after-send" ? cycleKey(cycle) : QString();
        Child child({server.baseUrl().toString(), database, cycle == 0 ? u"-"_s : cycleInvoice(cycle - 1),
                     last ? u"-"_s : cycleInvoice(cycle), last ? u"-"_s : cycleKey(cycle), QString::fromLatin1(step)});
        backend.childPid = child.pid();

        if (cycle > 0) {
            // The restart checks and retries what the previous run left.
            const char *previous = kSteps[(cycle - 1) % 4];
            const std::optional<QString> recovered = child.line(u"recovered "_s);
            ASSERT_TRUE(recovered) << cycle << " " << child.output().toStdString();
            const QString expected = stored(previous) ? u"recovered 1 1 0"_s : u"recovered 0 0 0"_s;
            EXPECT_EQ(*recovered, expected) << cycle << " after " << previous;
            EXPECT_EQ(backend.charges.value(cycleInvoice(cycle - 1)), stored(previous) ? 1 : 0)
                << cycle << " after " << previous;
        }
        if (last) {
            ASSERT_TRUE(child.waitExited()) << child.output().toStdString();
            break;
        }

        if (std::string_view(step) != "after-send") {
            ASSERT_TRUE(child.line(u"at "_s + QString::fromLatin1(step))) << cycle << " " << child.output().toStdString();
            child.kill();
        }
        ASSERT_TRUE(child.waitKilled()) << cycle << " " << step << " " << child.output().toStdString();

        // No stored entry is lost, whatever the step of the kill.
        const std::optional<QString> entry = entryOf(cycle);
        ASSERT_EQ(entry.has_value(), stored(step)) << cycle << " " << step;
        if (entry) {
            ++storedPayments;
            EXPECT_EQ(decodeFinancialJournalEntry(*entry, kWorkspace, cycleInvoice(cycle)).idempotencyKey(),
                      cycleKey(cycle));
        }
        EXPECT_EQ(backend.charges.value(cycleInvoice(cycle)), appliedBeforeTheKill(step) ? 1 : 0) << cycle << " " << step;
    }

    // Every stored payment charged exactly once, none twice, nothing left behind.
    int charged = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        EXPECT_FALSE(entryOf(cycle)) << cycle;
        const int charges = backend.charges.value(cycleInvoice(cycle));
        EXPECT_EQ(charges, stored(kSteps[cycle % 4]) ? 1 : 0) << cycle;
        charged += charges;
    }
    EXPECT_EQ(charged, storedPayments);
    EXPECT_EQ(storedPayments, kCycles * 3 / 4);
    // The calls answered before the kill were sent once more, with their key.
    EXPECT_EQ(backend.calls.value(cycleKey(3)), 2);
    EXPECT_EQ(backend.calls.value(cycleKey(1)), 1);
}
