// The small replies read while an invoice is composed: the creation context
// (for a manual draft and for the historical bill the reply names), the
// numbering state of a shop and the invoice authors of a workspace. Each
// refuses only with FormatException, and what it accepts keeps its rules.
#include "core/domain/exact_integer.h"
#include "features/invoices/data/supabase_invoice_author_repository.h"
#include "features/invoices/domain/invoice_creation_context.h"

#include "fuzz_support.h"

#include <algorithm>
#include <optional>

using namespace ledgra;

namespace {

// Parses the input once and hands the same JSON value to three decoders in turn, so one input may
// be refused by one and accepted by another. Each check has the same shape: the decoder fills an
// optional inside fuzz::accepts, an optional left empty ends the check, and a filled one is held
// against the rules written out below. The checks share no state but this workspace id, which
// authors() gives to the decoder and then expects on each author.
const QString kWorkspace = QStringLiteral("1111aaaa-1111-4111-8111-111111111111");

bool isHex(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isUpper(QChar c) {
    return c >= u'A' && c <= u'Z';
}

// ASCII digits only, where QChar::isDigit would also take the decimal digits of other scripts.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// [A-Z]+[0-9][A-Z][0-9], written out.
bool isAlphanumericNumber(const QString &number) {
    const qsizetype n = number.size();
    // The length test comes first, since it keeps the three indexes from the end in range and
    // leaves at least one leading letter for the loop. "A1B2" passes: 2, B and 1 are read from the
    // end, then A in the loop. "AB12" fails, as its second character from the end is 1.
    if (n < 4 || !isDigit(number[n - 1]) || !isUpper(number[n - 2]) || !isDigit(number[n - 3])) {
        return false;
    }
    for (qsizetype i = 0; i < n - 3; ++i) {
        if (!isUpper(number[i])) {
            return false;
        }
    }
    return true;
}

bool isAuthorCode(const QString &code) {
    if (code.isEmpty() || code.size() > 32) {
        return false;
    }
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        const bool letterOrDigit = isDigit(c) || isUpper(c) || (c >= u'a' && c <= u'z');
        // An underscore or hyphen is allowed from the second character on, so "a-1" passes and
        // "-a1" stops at i = 0.
        if (!letterOrDigit && (i == 0 || (c != u'_' && c != u'-'))) {
            return false;
        }
    }
    return true;
}

void creationContext(const Json &reply, const std::optional<QString> &bill) {
    std::optional<InvoiceCreationContext> context;
    fuzz::accepts<FormatException>([&] { context = InvoiceCreationContext::fromRpc(reply, bill); });
    if (!context) {
        return;
    }
    fuzz::require(context->sourceBill == bill, "a context answers for the requested bill");
    fuzz::require(!context->nextNumber.isEmpty() && context->nextNumber == context->nextNumber.trimmed(),
                  "the next number is a trimmed, non-blank text");
    fuzz::require(!context->proposedNumber().isNull(), "a context proposes a number");
    // This bound lies above 2^53 − 1, so a manual context may hold a total that the tighter bound
    // below refuses for a historical bill.
    if (context->sourceTotalMinor) {
        fuzz::require(*context->sourceTotalMinor >= 0 && *context->sourceTotalMinor <= 9999999999999999LL,
                      "a source total is a text of at most 16 digits");
    }
    if (bill) {
        const QString &sha = *context->sourceSha256;
        // Either letter case passes.
        fuzz::require(sha.size() == 64 && std::all_of(sha.begin(), sha.end(), isHex),
                      "a historical source carries a SHA-256 of 64 hexadecimal digits");
        fuzz::require(context->sourceTotalMinor && *context->sourceTotalMinor <= kMaxExactInteger,
                      "a historical source carries an exact total");
    }
}

void numbering(const Json &reply) {
    std::optional<InvoiceNumberingState> state;
    fuzz::accepts<FormatException>([&] { state = InvoiceNumberingState::fromRpc(reply); });
    if (!state) {
        return;
    }
    fuzz::require(state->isAlphanumeric(), "a numbering state has an alphanumeric format");
    fuzz::require(isAlphanumericNumber(state->nextNumber), "the next number is letters, digit, letter, digit");
}

void authors(const Json &reply) {
    std::optional<QList<InvoiceAuthorOption>> list;
    fuzz::accepts<FormatException>([&] { list = decodeInvoiceAuthors(reply, kWorkspace); });
    if (!list) {
        return;
    }
    // A row dropped or merged without a refusal would show here as a smaller list.
    fuzz::require(std::size_t(list->size()) == reply.size(), "every row gives one author");
    for (const InvoiceAuthorOption &author : *list) {
        fuzz::require(author.workspaceId().value() == kWorkspace, "an author belongs to the requested workspace");
        fuzz::require(!author.authorCode() || isAuthorCode(*author.authorCode()), "an author code keeps its pattern");
        fuzz::require(author.displayName() == author.displayName().trimmed() && author.role() == author.role().trimmed(),
                      "names and roles are trimmed");
        fuzz::require(!author.avatarUrl() || !author.avatarUrl()->isEmpty(), "a blank avatar reads as none");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> reply = tryParseJson(fuzz::bytesOf(data, size));
    if (!reply) {
        return 0;
    }
    creationContext(*reply, std::nullopt);
    if (reply->is_object()) {
        // The bill is taken from the reply itself, so the request and the answer can agree and the
        // historical branch is reached without the input having to hit a fixed bill text.
        if (const auto bill = reply->find("source_bill"); bill != reply->end() && bill->is_string()) {
            creationContext(*reply, jsonToQString(*bill));
        }
    }
    numbering(*reply);
    authors(*reply);
    return 0;
}
