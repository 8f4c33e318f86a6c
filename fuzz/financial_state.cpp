// The financial read of an issued invoice over a transport that answers each
// table read and permission call from the input (see scripted_transport.h),
// and the row readers it uses. With every call answered, a read fails only as
// a refused reply or a changed invoice, never as an unavailable backend; an
// accepted state keeps its bounds, its orders and its instalment sums.
#include "core/domain/exact_integer.h"
#include "core/persistence/repository_errors.h"
#include "features/payments/data/invoice_financial_rows.h"
#include "features/payments/data/supabase_invoice_financial_repository.h"

#include "fuzz_support.h"
#include "scripted_transport.h"

#include <optional>

using namespace ledgra;

namespace {

const QString kWorkspace = QStringLiteral("1111aaaa-1111-4111-8111-111111111111");
const QString kInvoice = QStringLiteral("3333cccc-3333-4333-8333-333333333333");

// The shared range for amounts and revisions, both ends included: 0 and 9007199254740991 pass, -1
// and 9007199254740992 do not.
bool exact(qint64 value) {
    return value >= 0 && value <= kMaxExactInteger;
}

void checkState(const InvoiceFinancialState &state) {
    fuzz::require(state.workspaceId().value() == kWorkspace && state.invoiceId().value() == kInvoice,
                  "a state is the requested invoice's");
    fuzz::require(exact(state.totalMinor()) && exact(state.paidMinor()) && exact(state.refundedMinor()) &&
                      exact(state.creditedMinor()) && exact(state.revision()) && exact(state.schedulePlanRevision()),
                  "amounts and revisions lie within 0 … 2^53 − 1");
    (void)state.balanceMinor();
    (void)state.canVoid();
    (void)state.canFullCredit();
    (void)state.canReplaceSchedule();
    // Comparing neighbours is enough to prove the whole order. Equal times pass, because only an
    // older receipt placed before a newer one aborts: 10:00, 10:00, 09:00 is accepted, 09:00,
    // 10:00 is not. With zero or one allocation the loop does not run.
    const auto &allocations = state.allocations();
    for (qsizetype i = 1; i < allocations.size(); ++i) {
        fuzz::require(!(allocations[i - 1].receivedAt() < allocations[i].receivedAt()), "newest receipt first");
    }
    for (const InvoicePaymentAllocationState &allocation : allocations) {
        fuzz::require(exact(allocation.amountMinor()) && exact(allocation.paymentRevision()),
                      "an allocation's amount and revision lie within 0 … 2^53 − 1");
        (void)allocation.netPaidMinor();
        (void)allocation.refundableMinor();
    }
    const auto &installments = state.installments();
    for (qsizetype i = 0; i < installments.size(); ++i) {
        // The `i == 0` test comes first so that the element before the first is never read. Equal
        // numbers are allowed next to each other; only a decrease aborts.
        fuzz::require(i == 0 || installments[i - 1].installmentNumber() <= installments[i].installmentNumber(),
                      "instalments in ascending order");
        // The amount is computed again from the same allocations the state exposes, so an
        // instalment cannot carry a sum that its allocations do not explain.
        fuzz::require(installments[i].allocatedMinor() ==
                          installmentAllocatedMinor(installments[i].id(), allocations),
                      "an instalment holds the net paid of its allocations");
    }
}

// The readers of one row, on each of its values.
void rowReaders(const Json &row) {
    // Every key is tried as an integer, including those holding names or dates, so refusals are
    // frequent here and only their type matters. The reader gets the row and the key, and does its
    // own lookup.
    for (auto entry = row.begin(); entry != row.end(); ++entry) {
        const std::string &key = entry.key();
        const Json &value = entry.value();
        std::optional<qint64> number;
        fuzz::accepts<FormatException>([&] { number = InvoiceFinancialRows::integer(row, key); });
        if (number) {
            fuzz::require(exact(*number), "a financial number lies within 0 … 2^53 − 1");
            // Applies only when the number came from a JSON string: "42" passes, while "-5", "1e3"
            // or " 7" would abort if the reader had accepted them. JSON numbers are covered by the
            // range check alone.
            fuzz::require(!value.is_string() ||
                              value.get_ref<const std::string &>().find_first_not_of("0123456789") == std::string::npos,
                          "a financial number text is digits only");
        }
        // Unlike the integer reader, the currency reader refuses with ArgumentException; a
        // FormatException from it would abort. The string test comes first because the value is
        // converted to text before the call.
        if (key == "currency_code" && value.is_string()) {
            std::optional<Currency> currency;
            fuzz::accepts<ArgumentException>([&] { currency = InvoiceFinancialRows::currency(jsonToQString(value)); });
            fuzz::require(!currency || currency->fractionDigits() == 0 || currency->fractionDigits() == 2 ||
                              currency->fractionDigits() == 3,
                          "a currency has 0, 2 or 3 fraction digits");
        }
    }
}

// Walks the script as an object whose values are lists of replies, each reply being a list of
// rows. Parts of another shape are skipped rather than rejected, since the transport receives the
// same script afterwards. For {"a": [[{"n": 1}], 5]}, the row {"n": 1} is read and 5 is passed
// over.
void scriptRows(const Json &script) {
    if (!script.is_object()) {
        return;
    }
    for (const Json &replies : script) {
        if (!replies.is_array()) {
            continue;
        }
        for (const Json &reply : replies) {
            if (!reply.is_array()) {
                continue;
            }
            for (const Json &row : reply) {
                if (row.is_object()) {
                    rowReaders(row);
                }
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> script = tryParseJson(fuzz::bytesOf(data, size));
    if (!script) {
        return 0;
    }
    // The rows are read directly before the repository runs, so they reach the readers even when
    // the repository would refuse the reply or never ask for it.
    scriptRows(*script);

    auto transport = std::make_shared<fuzz::ScriptedTransport>(*script);
    SupabaseInvoiceFinancialRepository repository(transport, nullptr);
    std::optional<InvoiceFinancialState> state;
    // `settled` rethrows the task's failure inside the lambda, where `accepts` can sort it: these
    // two types end the run quietly, any other LedgraException aborts. A task still pending aborts
    // in `settled` itself.
    fuzz::accepts<RepositoryValidationFailure, RepositoryWriteConflict>(
        [&] { state = fuzz::settled(repository.read(WorkspaceId(kWorkspace), InvoiceId(kInvoice))); });
    if (state) {
        checkState(*state);
    }
    return 0;
}
