/*
 * Gives the payment tests a common set of identifiers, commands, failure values and journal
 * stores. The command builders feed moneyCalls, which pairs each backend function with the
 * parameters made for it. Failures from tasks and from plain calls both end in failureOf, which
 * turns an exception into a comparable type and message. The two stores implement the same
 * interface, one keeping its entries in memory with faults that can be switched on, the other
 * refusing to write.
 */
#pragma once

#include "core/domain/ledgra_errors.h"
#include "core/persistence/repository_errors.h"
#include "core/persistence/ledgra_rpc_parameter_codec.h"
#include "features/payments/data/financial_journal_storage.h"
#include "features/payments/domain/full_credit_note_command.h"

#include "await_task.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <typeinfo>

namespace ledgra::payments_testing {

using namespace Qt::Literals::StringLiterals;

// The kOther values stand for a second workspace or invoice that must not match the first.
// ParametersAsStored writes kWorkspace and kInvoice out as literals, so changing either here makes
// that test fail.
inline const QString kActor = u"0a0a0a0a-0000-4000-8000-00000000000a"_s;
inline const QString kWorkspace = u"1111aaaa-1111-4111-8111-111111111111"_s;
inline const QString kOtherWorkspace = u"19999999-1111-4111-8111-111111111111"_s;
inline const QString kStore = u"2222bbbb-2222-4222-8222-222222222222"_s;
inline const QString kInvoice = u"3333cccc-3333-4333-8333-333333333333"_s;
inline const QString kOtherInvoice = u"39999999-3333-4333-8333-333333333333"_s;
inline const QString kPayment = u"44444444-4444-4444-8444-444444444444"_s;
inline const QString kAllocation = u"55555555-5555-4555-8555-555555555555"_s;
inline const QString kKey = u"ledgra-ui:00112233445566778899aabbccddeeff"_s;

inline Instant instantAt(const char *iso) {
    // The text must be valid ISO 8601, because the parsed optional is read without a check.
    return *Instant::parseIso8601(QString::fromLatin1(iso));
}

// The five money calls of one invoice, built by the real commands and codecs.
inline RecordConfirmedPaymentCommand paymentCommand(qint64 amount = 2500, const QString &key = kKey,
                                                    const QString &currency = u"XAF"_s) {
    // The same Money is the payment's total and its single allocation, so the two agree for
    // whatever amount a test passes.
    const Money money(amount, currencyForCode(currency));
    return RecordConfirmedPaymentCommand(WorkspaceId(kWorkspace), StoreId(kStore), money, PaymentMethod::cash,
                                         instantAt("2026-03-01T09:30:00Z"), key,
                                         {ConfirmedPaymentAllocationInput{InvoiceId(kInvoice), std::nullopt, money}});
}
inline RefundPaymentCommand refundCommand(qint64 amount = 1500, const QString &currency = u"GNF"_s) {
    // Here too one Money is both the total and the only allocation. The default currency differs
    // from the payment's, GNF instead of XAF.
    const Money money(amount, currencyForCode(currency));
    return RefundPaymentCommand(WorkspaceId(kWorkspace), PaymentId(kPayment), money,
                                {RefundAllocationInput{kAllocation, money}}, 2, u"customer_return"_s, kKey,
                                instantAt("2026-03-02T10:00:00Z"));
}
inline VoidInvoiceCommand voidCommand() {
    return VoidInvoiceCommand(WorkspaceId(kWorkspace), InvoiceId(kInvoice), 4, u"DUPLICATE"_s, kKey);
}
inline FullCreditNoteCommand creditCommand(qint64 revision = 4) {
    return FullCreditNoteCommand(WorkspaceId(kWorkspace), InvoiceId(kInvoice), revision, u"ORDER_CANCELLED"_s, kKey);
}
inline ReplacePaymentScheduleCommand scheduleCommand() {
    const Currency xaf = currencyForCode(u"XAF"_s);
    // Two instalments, 6000 and 4000, together cover 10000 XAF and are in order of due date.
    return ReplacePaymentScheduleCommand(WorkspaceId(kWorkspace), InvoiceId(kInvoice), xaf,
                                         {{Money(6000, xaf), instantAt("2026-04-01T00:00:00Z")},
                                          {Money(4000, xaf), instantAt("2026-05-01T00:00:00Z")}},
                                         0, kKey);
}

// A backend function name with the JSON it is called with.
struct MoneyCall {
    const char *function;
    Json parameters;
};

// All the commands built here carry kKey. The credit note produces its own parameters, while the
// other four go through the codec.
inline QList<MoneyCall> moneyCalls() {
    return {
        {"record_confirmed_payment_v1", LedgraRpcParameterCodec::confirmedPayment(paymentCommand())},
        {"refund_payment_v1", LedgraRpcParameterCodec::refundPayment(refundCommand())},
        {"void_invoice_v1", LedgraRpcParameterCodec::voidInvoice(voidCommand())},
        {"issue_full_credit_note_v1", creditCommand().toParameters()},
        {"replace_payment_schedule_v1", LedgraRpcParameterCodec::paymentSchedule(scheduleCommand())},
    };
}

// What a task raised: the kind and the French message, or "<none>".
struct Failure {
    QString type;
    QString message;

    // Equality takes in the message too, so the right exception with another text still fails a
    // test.
    friend bool operator==(const Failure &, const Failure &) = default;
};

inline std::ostream &operator<<(std::ostream &out, const Failure &failure) {
    return out << failure.type.toStdString() << ": " << failure.message.toStdString();
}

inline Failure failureOf(std::exception_ptr error) {
    // A null pointer means nothing was thrown, which lets a test compare success in the same way
    // as a failure.
    if (!error) {
        return {u"<none>"_s, {}};
    }
    try {
        // Rethrowing is the way to get at the type behind an exception_ptr. Handlers are tried
        // from top to bottom, so the broad LedgraException and std::exception must stay last or
        // they could take what a narrower one should report.
        std::rethrow_exception(error);
    } catch (const RepositoryException &repository) {
        // Reports the kind and not the class name, so tests can tell repository failures apart.
        return {repository.kindName(), repository.message()};
    } catch (const FormatException &format) {
        return {u"FormatException"_s, format.message()};
    } catch (const StateException &state) {
        return {u"StateException"_s, state.message()};
    } catch (const UnsupportedException &unsupported) {
        return {u"UnsupportedException"_s, unsupported.message()};
    } catch (const ArgumentException &argument) {
        return {u"ArgumentException"_s, argument.message()};
    } catch (const LedgraException &other) {
        return {u"LedgraException"_s, other.message()};
    } catch (const std::exception &other) {
        return {u"std::exception"_s, QString::fromUtf8(other.what())};
    }
}

// Takes over the task, runs it to its end and drops its result. Only the way it ended is returned.
template <typename T>
Failure failureOf(QCoro::Task<T> task) {
    try {
        test::awaitTask(std::move(task));
    } catch (...) {
        return failureOf(std::current_exception());
    }
    return failureOf(nullptr);
}

// What a synchronous call raised.
inline Failure failureOfCall(const std::function<void()> &call) {
    // The synchronous twin of the task version, with the same result for the same exception.
    try {
        call();
    } catch (...) {
        return failureOf(std::current_exception());
    }
    return failureOf(nullptr);
}

// Short form for the expected side of a comparison.
inline Failure format(const QString &message) {
    return {u"FormatException"_s, message};
}

// A journal store in memory, with the faults a test needs.
class MemoryJournalStorage final : public FinancialJournalStorage {
public:
    std::optional<QString> readFinancialJournal(const QString &key) override {
        ++reads;
        // The replacement text is given only for a key that was stored, so a missing key still
        // reads as absent. This lets a test simulate a store whose content changed after the
        // write.
        if (readBack && entries.contains(key)) {
            return *readBack;
        }
        if (!entries.contains(key)) {
            return std::nullopt;
        }
        return entries.value(key);
    }
    void writeFinancialJournal(const QString &key, const QString &text) override {
        ++writes;
        entries.insert(key, text);
    }
    void removeFinancialJournal(const QString &key) override {
        ++removals;
        // The failed attempt is already counted and the entry stays in place, as after a removal
        // that never reached the store.
        if (failRemoval) {
            throw StateException(u"Journal financier persistant indisponible"_s);
        }
        entries.remove(key);
    }

    QMap<QString, QString> entries;
    // Every read of a stored key gives this text instead.
    std::optional<QString> readBack;
    bool failRemoval = false;
    // The counters count calls, including reads that find nothing and removals that throw.
    int reads = 0;
    int writes = 0;
    int removals = 0;
};

// The store that holds nothing: every write and removal fails.
class FinancialJournalStorageStub final : public FinancialJournalStorage {
public:
    // Reading doesn't fail: the journal just looks empty, and the trouble shows at the first write
    // or removal.
    std::optional<QString> readFinancialJournal(const QString &) override { return std::nullopt; }
    void writeFinancialJournal(const QString &, const QString &) override { unsupported(); }
    void removeFinancialJournal(const QString &) override { unsupported(); }

private:
    [[noreturn]] static void unsupported() {
        // Has the same text as the failed removal in MemoryJournalStorage but another exception
        // type, so only the type in a Failure tells them apart.
        throw UnsupportedException(u"Journal financier persistant indisponible"_s);
    }
};

} // namespace ledgra::payments_testing
