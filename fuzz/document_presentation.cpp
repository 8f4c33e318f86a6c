// A document presentation from its JSON, with every brand image's Base64 and
// PNG checks; an accepted presentation survives its own JSON unchanged. The
// same value read as a document's operating terms refuses only with
// FormatException and keeps every range; read as the presentation settings
// reply, it refuses only with FormatException and manages only on true.
#include "core/domain/exact_integer.h"
#include "features/documents/data/document_presentation_repository.h"
#include "features/documents/domain/document_operating_terms.h"
#include "features/documents/domain/document_presentation.h"

#include "fuzz_support.h"

#include <cstdlib>
#include <optional>

using namespace ledgra;

namespace {

// `terms` is assigned only when `fromJson` returns, so an empty optional afterwards means the
// value was refused and there is nothing left to check. A LedgraException of another kind never
// gets that far: `accepts` aborts on it.
void operatingTerms(const Json &value) {
    using Terms = DocumentOperatingTerms;
    std::optional<Terms> terms;
    fuzz::accepts<FormatException>([&] { terms = Terms::fromJson(value); });
    if (!terms) {
        return;
    }
    fuzz::require((terms->displayCurrency() == u"XAF" || terms->displayCurrency() == u"USD") &&
                      terms->xafPerUsd() >= 1 && terms->xafPerUsd() <= Terms::kMaxXafPerUsd,
                  "terms show XAF or USD at a rate of 1 … 999999");
    // The offset may lie on either side of UTC, hence the absolute value. An absent payment count
    // passes, but a present one must be at least 1, so a stored 0 aborts.
    fuzz::require(std::abs(terms->utcOffsetMinutes()) <= Terms::kMaxUtcOffsetMinutes &&
                      (!terms->installmentCount() ||
                       (*terms->installmentCount() >= 1 && *terms->installmentCount() <= Terms::kMaxInstallmentCount)),
                  "terms keep the offset and payment count ranges");
    for (const qint64 amount : {terms->nextAmountMinor(), terms->declaredPaidMinor(), terms->declaredRemainingMinor()}) {
        fuzz::require(amount >= 0 && amount <= kMaxExactInteger, "term amounts lie within 0 … 2^53 − 1");
    }
    // This runs outside `accepts`, so a constructor that refuses the fields of terms already
    // accepted is a finding, just like one that changes them.
    fuzz::require(Terms(terms->fields()) == *terms, "terms rebuild from their own fields");
}

void settingsReply(const Json &value) {
    std::optional<DocumentPresentationRepository::ReadResult> read;
    fuzz::accepts<FormatException>([&] { read = decodeDocumentPresentationRead(value); });
    if (!read) {
        return;
    }
    // Checked before `find` and `at` below, since `at` with a key throws on JSON that is not an
    // object.
    fuzz::require(value.is_object(), "only an object is a settings reply");
    const auto manage = value.find("can_manage");
    // A missing key, null, 1 and "true" all have to give false; comparing with a JSON boolean
    // keeps the number 1 from passing for true.
    fuzz::require(read->canManage == (manage != value.end() && *manage == Json(true)),
                  "a reply manages only when it says exactly true");
    fuzz::require(read->presentation == DocumentPresentation::fromJson(value.at("presentation")),
                  "the reply's presentation is read as any presentation");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> value = tryParseJson(fuzz::bytesOf(data, size));
    if (!value) {
        return 0;
    }
    operatingTerms(*value);
    settingsReply(*value);
    std::optional<DocumentPresentation> presentation;
    fuzz::refusing([&] { presentation = DocumentPresentation::fromJson(*value); });
    if (!presentation) {
        return 0;
    }
    for (const QString &key : documentBrandImageKeys()) {
        // Each key has its own `refusing`, so one bad image does not keep the remaining keys from
        // being tried.
        fuzz::refusing([&] { presentation->image(key); });
    }
    for (const QString &key : documentBrandKeys()) {
        // The results are not used: these calls are here to run on every brand key, and since no
        // `refusing` surrounds them, anything they throw is a finding.
        presentation->value(key);
        presentation->shows(key, true);
        presentation->shows(key, false);
    }
    // Left unguarded on purpose of the check: if the presentation's own JSON is refused, the
    // exception escapes and is reported.
    const DocumentPresentation again = DocumentPresentation::fromJson(presentation->toJson());
    fuzz::require(again == *presentation, "a presentation reads back from its own JSON");
    return 0;
}
