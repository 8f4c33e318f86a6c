// A document presentation from its JSON, with every brand image's Base64 and
// PNG checks; an accepted presentation survives its own JSON unchanged.
#include "features/documents/domain/document_presentation.h"

#include "fuzz_support.h"

using namespace ledgra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> value = tryParseJson(fuzz::bytesOf(data, size));
    if (!value) {
        return 0;
    }
    std::optional<DocumentPresentation> presentation;
    fuzz::refusing([&] { presentation = DocumentPresentation::fromJson(*value); });
    if (!presentation) {
        return 0;
    }
    for (const QString &key : documentBrandImageKeys()) {
        fuzz::refusing([&] { presentation->image(key); });
    }
    for (const QString &key : documentBrandKeys()) {
        presentation->value(key);
        presentation->shows(key, true);
        presentation->shows(key, false);
    }
    const DocumentPresentation again = DocumentPresentation::fromJson(presentation->toJson());
    fuzz::require(again == *presentation, "a presentation reads back from its own JSON");
    return 0;
}
