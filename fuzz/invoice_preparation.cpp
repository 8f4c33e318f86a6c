// A saved preparation as the backend returns it: one JSON text read both as a
// read or save reply and as a list reply, as the client reads them (repeated
// keys refused). An accepted draft belongs to the target asked for and, once
// encoded, reads back as the same payload; an accepted list matches each of
// its items to exactly one target, without repeats.
#include "features/invoices/application/invoice_preparation_codec.h"
#include "features/invoices/data/invoice_preparation_repository.h"

#include "fuzz_support.h"

#include <QSet>

using namespace ledgra;

namespace {

const QString kDraft = QStringLiteral("6b1f2e3d-4c5b-4a69-8877-665544332211");

InvoiceDraftTarget shop(int n, const QString &currency = QStringLiteral("XAF")) {
    return InvoiceDraftTarget(WorkspaceId(QStringLiteral("10000000-0000-4000-8000-000000000001")),
                              BusinessProfileId(QStringLiteral("20000000-0000-4000-8000-000000000001")),
                              StoreId(QStringLiteral("30000000-0000-4000-8000-00000000000%1").arg(n)),
                              QStringLiteral("Espace"), QStringLiteral("Marque"), QStringLiteral("Boutique"), currency,
                              std::nullopt);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> reply = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::refuse);
    if (!reply) {
        return 0;
    }
    const InvoiceDraftTarget target = shop(1);
    std::optional<InvoiceDraft> draft;
    fuzz::refusing([&] { draft = decodeInvoicePreparationReply(*reply, target, kDraft); });
    if (draft) {
        fuzz::require(draft->target() && draft->target()->key() == target.key(), "the draft is on the target asked for");
        fuzz::require(draft->issueOperationId() == kDraft, "the draft keeps the operation asked for");
        fuzz::require(draft->preparationStamp() && draft->preparationStamp()->draftId() == kDraft &&
                          draft->preparationStamp()->targetKey() == target.key(),
                      "the stamp names the draft and its target");
        fuzz::require(draft->shippingMinor() == 0 && draft->paidMinor() == 0, "a preparation carries no shipping or payment");
        std::optional<Json> payload;
        fuzz::refusing([&] { payload = InvoicePreparationCodec::encode(*draft); });
        if (payload) {
            Json stored = *reply;
            stored["payload"] = *payload;
            std::optional<Json> again;
            fuzz::refusing([&] { again = InvoicePreparationCodec::encode(InvoicePreparationCodec::decode(stored, target)); });
            fuzz::require(again && InvoicePreparationEquality::same(*again, *payload),
                          "an encoded draft reads back as the same payload");
        }
    }

    const QList<InvoiceDraftTarget> targets{shop(1), shop(2), shop(2, QStringLiteral("USD"))};
    std::optional<QList<InvoicePreparationChoice>> choices;
    fuzz::refusing([&] { choices = decodeInvoicePreparationList(*reply, target.workspaceId(), targets); });
    if (choices) {
        fuzz::require(choices->size() <= InvoicePreparationRepository::kListLimit, "at most 30 preparations");
        QSet<QString> seen;
        for (const InvoicePreparationChoice &choice : *choices) {
            fuzz::require(choice.target.key() == shop(1).key(), "only the shop that one target alone names");
            fuzz::require(!seen.contains(choice.draftId), "no draft twice on one target");
            seen.insert(choice.draftId);
        }
    }
    return 0;
}
