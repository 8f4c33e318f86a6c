/*
 * Checks, writes and reads back the text of one pending money call, so that only a known call for
 * the expected workspace and invoice gets through. Decoding runs length, nesting depth, a JSON
 * parse and then validateFinancialJournalEntry, each step narrowing what the next one sees.
 * Encoding does not validate, so a caller first runs the validator on financialJournalEntryObject.
 * The validator looks the function up in kAllowedCalls, refuses unlisted parameter keys, then
 * applies the rules of that function. A broken rule ends the work with a FormatException.
 */
#include "features/payments/data/financial_journal_entry.h"

#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>

#include <array>
#include <initializer_list>

namespace ledgra {

namespace {

// The deepest legitimate entry is four levels (entry, parameters, allocation
// list, allocation). Anything much deeper is not ours, and the recursive JSON
// writers must never see it.
constexpr int kMaxDepth = 8;

// The keys are those a call may carry, not those it must carry: a listed key can be absent unless
// a check in validateFinancialJournalEntry asks for it.
struct AllowedCall {
    const char *function;
    std::initializer_list<const char *> keys;
};

// A function missing here can be neither journalled nor retried, since both paths go through the
// validator. A listed key can still be held to null: record_confirmed_payment_v1 lists p_notes,
// yet any value in it is refused.
const std::array<AllowedCall, 5> kAllowedCalls{{
    {"issue_full_credit_note_v1",
     {"p_workspace_id", "p_invoice_id", "p_expected_revision", "p_reason_code", "p_idempotency_key"}},
    {"void_invoice_v1",
     {"p_workspace_id", "p_invoice_id", "p_expected_revision", "p_reason_code", "p_idempotency_key",
      "p_occurred_at"}},
    {"record_confirmed_payment_v1",
     {"p_workspace_id", "p_store_id", "p_amount_minor", "p_currency_code", "p_method", "p_received_at",
      "p_idempotency_key", "p_allocations", "p_provider", "p_external_reference", "p_notes"}},
    {"replace_payment_schedule_v1",
     {"p_workspace_id", "p_invoice_id", "p_currency_code", "p_installments", "p_expected_revision",
      "p_idempotency_key", "p_override_locked_total", "p_override_reason_code", "p_override_metadata_safe"}},
    {"refund_payment_v1",
     {"p_workspace_id", "p_payment_id", "p_amount", "p_currency_code", "p_allocations",
      "p_expected_payment_revision", "p_reason_code", "p_idempotency_key", "p_occurred_at"}},
}};

// Never returns, so the code after a failed check can rely on the condition, as with the
// dereference of call in the validator.
[[noreturn]] void fail(const char *message) {
    throw FormatException(QString::fromUtf8(message));
}

// An absent key gives a reference to one shared null, so callers can test the type without testing
// for presence first. Otherwise the reference points into object, which must outlive it.
const Json &member(const Json &object, const char *key) {
    static const Json missing;
    const auto found = object.find(key);
    return found == object.end() ? missing : *found;
}

bool isText(const Json &value, const QString &expected) {
    return value.is_string() && jsonToQString(value) == expected;
}

// Absent reads as null, as everywhere in the remote codecs.
bool isNull(const Json &object, const char *key) {
    return member(object, key).is_null();
}

const AllowedCall *allowedCall(const Json &function) {
    if (!function.is_string()) {
        return nullptr;
    }
    const std::string name = function.get<std::string>();
    for (const AllowedCall &call : kAllowedCalls) {
        if (name == call.function) {
            return &call;
        }
    }
    return nullptr;
}

bool allowsKey(const AllowedCall &call, const std::string &key) {
    for (const char *allowed : call.keys) {
        if (key == allowed) {
            return true;
        }
    }
    return false;
}

// Parsed JSON holds 3 as unsigned, while a Json built from a signed C++ integer holds it as
// signed, so both forms are tried. 0, -1, 3.0 and the text "3" all give false.
bool isPositiveInteger(const Json &value) {
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>() > 0;
    }
    return value.is_number_integer() && value.get<std::int64_t>() > 0;
}

// One capital, then 2 to 63 capitals, digits or underscores, which makes 3 to 64 characters: "ABC"
// passes, "AB" and "1AB" do not.
bool isReasonCode(const Json &value) {
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Z][A-Z0-9_]{2,63}\\z"));
    return value.is_string() && pattern.match(jsonToQString(value)).hasMatch();
}

// Nesting depth outside strings, before the parser builds anything.
bool withinDepth(const QString &text) {
    // Eight nested openings pass and the ninth returns false. Mismatched pairs such as "[}" are
    // not noticed here; they are left to the parser.
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inString) {
            if (c == u'\\') {
                // Steps over the escaped character, so that an escaped quote does not end the
                // string and let the brackets after it be counted.
                ++i;
            } else if (c == u'"') {
                inString = false;
            }
        } else if (c == u'"') {
            inString = true;
        } else if (c == u'{' || c == u'[') {
            if (++depth > kMaxDepth) {
                return false;
            }
        } else if (c == u'}' || c == u']') {
            --depth;
        }
    }
    return true;
}

// Dumping through Json adds the quotes and the escapes, so a quote inside a value cannot end its
// string early in the text that encodeFinancialJournalEntry joins by hand.
QString jsonText(const QString &value) {
    return QString::fromStdString(Json(value.toStdString()).dump());
}

} // namespace

QString FinancialJournalEntry::idempotencyKey() const {
    const Json &key = member(parameters, "p_idempotency_key");
    return key.is_string() ? jsonToQString(key) : QString();
}

void validateFinancialJournalEntry(const Json &entry, const QString &workspaceId, const QString &invoiceId) {
    // The size check closes the object: each of the four names must hold a usable value here or
    // just below, so a fifth member, or an unknown one in place of a known one, is refused.
    if (!entry.is_object() || entry.size() != 4 || !isText(member(entry, "workspace_id"), workspaceId) ||
        !isText(member(entry, "invoice_id"), invoiceId)) {
        fail("Journal hors portée");
    }

    const AllowedCall *call = allowedCall(member(entry, "function"));
    const Json &parameters = member(entry, "parameters");
    if (call == nullptr || !parameters.is_object()) {
        fail("Journal financier invalide");
    }
    for (const auto &[key, value] : parameters.items()) {
        if (!allowsKey(*call, key)) {
            fail("Journal financier invalide");
        }
    }
    // Asked of all five functions: retries are matched by the idempotency key, so an entry without
    // one is of no use.
    if (!isText(member(parameters, "p_workspace_id"), workspaceId) ||
        !member(parameters, "p_idempotency_key").is_string()) {
        fail("Journal financier invalide");
    }

    // As a string_view, the comparisons below are on the text and not on the pointer.
    const std::string_view function = call->function;
    if (function == "record_confirmed_payment_v1") {
        // Exactly one allocation, for this very invoice, so a payment split over two invoices
        // cannot be journalled under one of them. Notes, provider and external reference may be
        // absent or null but never carry a value into local storage.
        const Json &allocations = member(parameters, "p_allocations");
        if (!allocations.is_array() || allocations.size() != 1 || !allocations.front().is_object() ||
            !isText(member(allocations.front(), "invoice_id"), invoiceId) || !isNull(parameters, "p_notes") ||
            !isNull(parameters, "p_provider") || !isNull(parameters, "p_external_reference")) {
            fail("Journal contient des données interdites");
        }
    } else if (function == "replace_payment_schedule_v1") {
        // Both must be written out: an absent p_override_locked_total reads as null, which is not
        // a boolean, and absent metadata is not an object. Only false and {} pass.
        const Json &locked = member(parameters, "p_override_locked_total");
        const Json &metadata = member(parameters, "p_override_metadata_safe");
        if (!isText(member(parameters, "p_invoice_id"), invoiceId) || !locked.is_boolean() || locked.get<bool>() ||
            !isNull(parameters, "p_override_reason_code") || !metadata.is_object() || !metadata.empty()) {
            fail("Journal échéancier invalide");
        }
    } else if (function == "void_invoice_v1" || function == "issue_full_credit_note_v1") {
        // Keys are unique and already known to be listed, so an equal count means that every one
        // is present. void_invoice_v1 therefore needs all six, with p_occurred_at as an explicit
        // null, while issue_full_credit_note_v1 has five and passes the last test by absence.
        if (parameters.size() != call->keys.size() || !isText(member(parameters, "p_invoice_id"), invoiceId) ||
            !isPositiveInteger(member(parameters, "p_expected_revision")) ||
            !isReasonCode(member(parameters, "p_reason_code")) || !isNull(parameters, "p_occurred_at")) {
            fail("Journal annulation invalide");
        }
    }
}

Json financialJournalEntryObject(const FinancialJournalEntry &entry) {
    return {
        {"workspace_id", qStringToJson(entry.workspaceId)},
        {"invoice_id", qStringToJson(entry.invoiceId)},
        {"function", qStringToJson(entry.function)},
        {"parameters", entry.parameters},
    };
}

QString encodeFinancialJournalEntry(const FinancialJournalEntry &entry) {
    // Written member by member so that the stored order is the documented one.
    const QString text = QStringLiteral("{\"workspace_id\":") + jsonText(entry.workspaceId) +
                         QStringLiteral(",\"invoice_id\":") + jsonText(entry.invoiceId) +
                         QStringLiteral(",\"function\":") + jsonText(entry.function) +
                         QStringLiteral(",\"parameters\":") + QString::fromStdString(canonicalJson(entry.parameters)) +
                         QLatin1Char('}');
    // A text of exactly the maximum length is accepted, and decoding uses the same bound, so what
    // is written here is not refused for its size later.
    if (text.size() > FinancialJournalEntry::kMaxEncodedLength) {
        fail("Journal trop grand");
    }
    return text;
}

FinancialJournalEntry decodeFinancialJournalEntry(const QString &text, const QString &workspaceId,
                                                  const QString &invoiceId) {
    if (text.size() > FinancialJournalEntry::kMaxEncodedLength) {
        fail("Journal trop grand");
    }
    if (!withinDepth(text)) {
        fail("Journal financier invalide");
    }
    // A key given twice is not what the journal wrote: refused, not resolved.
    const Json entry =
        parseJson(text.toUtf8(), QStringLiteral("Journal financier invalide"), JsonDuplicateKeys::refuse);
    validateFinancialJournalEntry(entry, workspaceId, invoiceId);
    // The validator has shown both members to be present and the ids to equal the arguments, so
    // at() cannot throw here.
    return FinancialJournalEntry{workspaceId, invoiceId, jsonToQString(entry.at("function")), entry.at("parameters")};
}

} // namespace ledgra
