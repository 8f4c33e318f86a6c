/*
 * Gives controller tests a clock that counts its reads, a predictable random source, and builders
 * for targets, articles, authors and form drafts. The counts let a test prove that an operation
 * read the time or drew random bytes exactly as often as expected. The builders take their ids
 * from the target or workspace passed in, so a matching or a foreign object differs by one
 * argument.
 */
#pragma once

#include "fake_clock.h"

#include "core/domain/secure_random.h"
#include "../domain/invoice_test_support.h"

#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/invoice_draft.h"

#include <QTimeZone>

namespace ledgra::invoice_testing {

// The fake clock, counting how often the time is read: the change step reads
// it once, the operations without it never.
class CountingClock final : public LedgraClock {
public:
    // Only this call is counted; monotonic and schedule pass straight through. The counter is
    // mutable because the method is const.
    Instant now() const override {
        ++m_reads;
        return m_clock.now();
    }
    std::chrono::nanoseconds monotonic() const override { return m_clock.monotonic(); }
    std::unique_ptr<ScheduledCall> schedule(std::chrono::milliseconds delay, std::function<void()> callback) override {
        return m_clock.schedule(delay, std::move(callback));
    }

    // Returns the count and sets it back to zero, so a call also serves to discard the reads made
    // during setup.
    int takeReads() { return std::exchange(m_reads, 0); }
    void setWall(Instant wall) { m_clock.setWall(wall); }
    // Asks the inner clock directly, so working out an expected date leaves the count alone.
    QDateTime localNow() const { return m_clock.now().toDateTime(QTimeZone::systemTimeZone()); }

private:
    test::FakeClock m_clock;
    mutable int m_reads = 0;
};

// Random bytes a test can predict: the given ones at every draw, else a
// counter, so that two draws differ.
class FixedSecureRandom final : public SecureRandomSource {
public:
    explicit FixedSecureRandom(QByteArray fixed = {}) : m_fixed(std::move(fixed)) {}

    QByteArray bytes(int count) override {
        ++m_draws;
        if (!m_fixed.isEmpty()) {
            // A given array shorter than the request is returned short, which lets a test play a
            // source that fails to deliver.
            return m_fixed.left(count);
        }
        // Writes the draw number big-endian at the end of the bytes: the first draw of 16 is
        // fifteen zeros and 01. Stopping at eight bytes keeps the shift below 64 bits.
        QByteArray out(count, '\0');
        for (int i = 0; i < count && i < 8; ++i) {
            out[count - 1 - i] = char((quint64(m_draws) >> (8 * i)) & 0xFF);
        }
        return out;
    }
    int draws() const { return m_draws; }

private:
    QByteArray m_fixed;
    int m_draws = 0;
};

// The brand and shop ids are fixed; pass another workspace id to leave the workspace too.
inline InvoiceDraftTarget otherTarget(const QString &workspace = u"aaaaaaaa-0000-4000-8000-000000000001"_s) {
    return InvoiceDraftTarget(WorkspaceId(workspace), BusinessProfileId(u"bbbbbbbb-0000-4000-8000-000000000009"_s),
                              StoreId(u"cccccccc-0000-4000-8000-000000000009"_s), u"Espace"_s, u"Autre marque"_s,
                              u"Autre boutique"_s, u"XAF"_s, std::nullopt);
}

// Workspace, brand and currency come from the target, so an article of another target is foreign
// to the draft.
inline ConnectedImportCatalogItem articleOf(const InvoiceDraftTarget &of, qint64 price, qint64 count = 1,
                                            std::optional<qint64> instalmentPrice = std::nullopt,
                                            const QString &id = u"22222222-2222-4222-8222-222222222222"_s) {
    return ConnectedImportCatalogItem({.id = CatalogItemId(id),
                                       .workspaceId = of.workspaceId(),
                                       .businessProfileId = of.businessProfileId(),
                                       .name = u"Formation complète"_s,
                                       .unitPriceMinor = price,
                                       .currencyCode = of.currencyCode(),
                                       .sku = u"FORM-1"_s,
                                       .installmentCount = count,
                                       .installmentPriceMinor = instalmentPrice});
}

inline InvoiceAuthorOption authorIn(const QString &workspace) {
    return InvoiceAuthorOption({.membershipId = u"dddddddd-0000-4000-8000-000000000004"_s,
                                .workspaceId = WorkspaceId(workspace),
                                .displayName = u"Awa"_s,
                                .role = u"owner"_s});
}

// A form draft of one line declared at paid + remaining.
inline InvoiceDraft formDraft(InvoiceLineDraft only, qint64 paid, qint64 remaining, Json answers = Json::object()) {
    InvoiceDraftFields fields = draftOf({std::move(only)}, InvoiceTemplateType::training).fields();
    fields.sourceReference = u"quorel:sub-1"_s;
    fields.sourceAnswers = InvoiceSourceAnswers(std::move(answers));
    fields.target = target();
    // The sum is not checked here, so tests can pass amounts that miss the total on purpose.
    fields.declaredPaidMinor = paid;
    fields.declaredRemainingMinor = remaining;
    return InvoiceDraft(std::move(fields));
}

} // namespace ledgra::invoice_testing
