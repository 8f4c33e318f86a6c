// Clipboard and typed text as the fast form invoice reads it: the cleaned
// identifier, an e-mail address, a phone number, what an automatic search may
// take from the clipboard, and the local exact match over a submission that
// holds the same text. An address is one lower-case word with one at sign; a
// number is 5 to 17 digits; the clipboard rule gives the cleaned text or
// nothing, and gives the same again from what it gave.
#include "features/imports/domain/invoice_source_identifiers.h"
#include "features/imports/domain/quorel_submission_matcher.h"

#include "fuzz_support.h"

using namespace ledgra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = fuzz::textOf(data, size);
    const QString cleaned = InvoiceSourceIdentifiers::clean(text);
    fuzz::require(InvoiceSourceIdentifiers::clean(cleaned) == cleaned, "cleaning is done once");

    if (const std::optional<QString> address = InvoiceSourceIdentifiers::email(text)) {
        fuzz::require(address->count(u'@') == 1, "one at sign");
        fuzz::require(*address == address->toLower(), "lower case");
        fuzz::require(!address->contains(QLatin1Char(' ')) && !address->contains(QLatin1Char('\n')), "no space");
    }
    if (const std::optional<QString> digits = InvoiceSourceIdentifiers::phone(text)) {
        fuzz::require(digits->size() >= 5 && digits->size() <= 17, "5 to 17 digits");
        for (const QChar c : *digits) {
            fuzz::require(c >= u'0' && c <= u'9', "digits only");
        }
    }
    const QString searchable = InvoiceSourceIdentifiers::searchableClipboardText(text);
    fuzz::require(searchable.isEmpty() || searchable == cleaned, "the cleaned text or nothing");
    fuzz::require(InvoiceSourceIdentifiers::searchableClipboardText(searchable) == searchable, "stable");

    fuzz::refusing([&] {
        const Json answers{{"email", text.toStdString()}, {"whatsapp_number", text.toStdString()}};
        const ConnectedImportSubmission submission(
            {.id = QStringLiteral("s"), .formId = QStringLiteral("f"), .templateKey = QStringLiteral("service_request"),
             .answers = answers});
        const QList<ConnectedImportSubmission> matches = QuorelSubmissionMatcher::match({submission}, text);
        const bool sure = InvoiceSourceIdentifiers::email(text) ||
                          (InvoiceSourceIdentifiers::phone(text) && InvoiceSourceIdentifiers::phone(text)->size() >= 8);
        fuzz::require(matches.size() == (sure ? 1 : 0), "a sure identifier matches its own answers only");
    });
    return 0;
}
