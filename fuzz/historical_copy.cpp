// A historical copy's snapshot (the server's frozen JSON) turned into the
// copy's pages, without laying them out. An accepted snapshot is one that
// says it is a non-payable copy of this number and bill.
#include "features/documents/infrastructure/renderer/historical_copy_pdf_renderer.h"

#include "fuzz_support.h"

using namespace ledgra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> snapshot = tryParseJson(fuzz::bytesOf(data, size));
    if (!snapshot) {
        return 0;
    }
    // The copy's own number and bill as the restoration repository checked them.
    const auto textAt = [&](const char *key) {
        const Json value = snapshot->is_object() ? snapshot->value(key, Json()) : Json();
        return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QStringLiteral("COPIE-1");
    };
    const VeyraHistoricalCopy copy{textAt("number"), textAt("source_bill"),
                                   snapshot->is_object() ? *snapshot : Json::object()};
    std::optional<pdf::Document> document;
    fuzz::refusing([&] { document = VeyraHistoricalCopyPdfRenderer::document(copy, pdf::FontSet{}); });
    if (!document) {
        return 0;
    }
    fuzz::refusing([&] { VeyraHistoricalCopyPdfRenderer::checkNonPayable(copy); });
    fuzz::require(snapshot->value("payable", Json()) == Json(false), "only a non-payable copy is drawn");
    fuzz::require(document->sections.size() == 1 && !document->sections.front().content.isEmpty(),
                  "one flow with content");
    fuzz::require(document->metadata.title == QStringLiteral("Copie historique non payable ") + copy.number,
                  "the title names the copy");
    return 0;
}
