/*
 * Checks the inventory entry calls of the stock repository: preview, record and the list of latest
 * entries. A draft is checked before anything is sent, the preview gives a version, and the record
 * must carry that version together with a reason and an idempotency key. Answers are compared with
 * the selection and the draft, and their figures must add up. The helpers build one consistent
 * example, and each refusal test spoils a part of it; the static readers are also called directly,
 * without a transport.
 */
#include "features/stock/data/supabase_stock_inventory_entry_repository.h"

#include "await_task.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "fake_session_probe.h"
#include "failure_text.h"
#include "features/stock/data/supabase_stock_retail_repository.h"
#include "features/stock/stock_test_organisation.h"
#include "features/stock/stock_test_rows.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace test;

const QString kUser = QStringLiteral("8d6f3c1a-5b2e-4c7d-9a0f-1e2d3c4b5a69");
const QString kOperation = stockId('8', 1);
// Fourteen hours before the start of the fake clock, so the default draft is in the past as the
// repository requires.
const char *kEffective = "2025-12-31T10:00:00Z";

// Adds the workspace and store ids that the answers must repeat; a test overrides store_id to make
// an answer belong to another shop.
Json scoped(const Json &changes = Json::object()) {
    return withChanges(Json{{"workspace_id", kStockWorkspace.toStdString()}, {"store_id", kStockStore.toStdString()}},
                       changes);
}

// The last field is the expected version and starts empty. That is enough for a preview, but a
// record is refused until withVersion has filled it in.
StockInventoryEntryDraft draft(qint64 counted = 4000, const QString &reason = QStringLiteral("Comptage annuel")) {
    return StockInventoryEntryDraft{stockId('e', 1),
                                    stockId('c', 1),
                                    reason,
                                    kOperation,
                                    *Instant::parseIso8601(QString::fromLatin1(kEffective)),
                                    StockInventoryEntryMode::recount,
                                    counted,
                                    std::nullopt};
}

// The figures satisfy the two sums the reader checks. Adjustment is counted minus expected at the
// effective time: 4000 - 5000 = -1000. Projection is current stock plus adjustment: 6000 - 1000 =
// 5000. Change one figure and the others must follow, or the answer is refused. The version is
// given as text and read as the number 7.
Json previewLine(const Json &changes = Json::object()) {
    return withChanges(Json{{"catalog_item_id", stockIdText('e', 1)},
                            {"counted_milliunits", 4000},
                            {"expected_at_effective_milliunits", 5000},
                            {"adjustment_milliunits", -1000},
                            {"current_on_hand_milliunits", 6000},
                            {"projected_current_milliunits", 5000},
                            {"current_reserved_milliunits", 500},
                            {"expected_version", "7"},
                            {"quantity_known", true},
                            {"financial_approval_required", false}},
                       changes);
}

// effective_at is written with +00:00 here and with Z in the draft. The answer is accepted, so the
// two are compared as instants and not as text.
Json previewAnswer(const Json &lines = Json::array({previewLine()}), const Json &changes = Json::object()) {
    return scoped(withChanges(Json{{"location_id", stockIdText('c', 1)},
                                   {"mode", "recount"},
                                   {"effective_at", "2025-12-31T10:00:00+00:00"},
                                   {"can_rebase", true},
                                   {"lines", lines}},
                              changes));
}

// Repeats what the default draft asked for: location, mode, instant, trimmed reason, product and
// count. A record is confirmed against these values, so they must be kept in step with draft.
Json recordAnswer(const Json &changes = Json::object()) {
    return scoped(withChanges(Json{{"entry_id", stockIdText('a', 1)},
                                   {"actor_id", kUser.toStdString()},
                                   {"location_id", stockIdText('c', 1)},
                                   {"mode", "recount"},
                                   {"effective_at", "2025-12-31T10:00:00Z"},
                                   {"recorded_at", "2026-01-01T00:00:00Z"},
                                   {"reason", "Comptage annuel"},
                                   {"lines", Json::array({{{"catalog_item_id", stockIdText('e', 1)},
                                                           {"counted_milliunits", 4000},
                                                           {"adjustment_milliunits", -1000}}})}},
                              changes));
}

// An item of the history has the same shape as a record answer, so it is derived from one, with
// its own entry id and location.
Json entry(int n, int location, const Json &changes = Json::object()) {
    return withChanges(recordAnswer({{"entry_id", stockIdText('a', n)}, {"location_id", stockIdText('c', location)}}),
                       changes);
}

struct InventoryFixture {
    InventoryFixture() {
        // Good answers are ready for the preview and for both ways of recording. The history has
        // no default, so a test that reads it has to set one.
        inner.answer(QStringLiteral("kelvro.preview_inventory_entry_v1"), jsonBytes(previewAnswer()));
        inner.answer(QStringLiteral("kelvro.record_inventory_entry_v1"), jsonBytes(recordAnswer()));
        inner.answer(QStringLiteral("ledgra.shop_operation_stock_command_v1"), jsonBytes(recordAnswer()));
    }
    static StockPageSelection plain(std::optional<QString> location = std::nullopt) {
        return StockPageSelection{kStockWorkspace, kStockStore, std::move(location)};
    }
    // Same workspace and store as plain, plus the key of a directory shop. That key alone decides
    // whether a record is sent directly or wrapped.
    static StockPageSelection shop() {
        return StockPageSelection{kStockWorkspace, kStockStore, std::nullopt,
                                  QStringLiteral("youcan:") + stockId('f', 7)};
    }

    FakeLedgraTransport inner;
    FakeSessionProbe probe{FakeSessionProbe::signedIn(kUser)};
    std::shared_ptr<StockRetailSessionTransport> session =
        std::make_shared<StockRetailSessionTransport>(inner, probe, kUser);
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(); // 2026-01-01T00:00:00Z
    // Built last because it takes the session and the clock declared above it.
    SupabaseStockRetailRepository repository{session, kUser, clock};
};

// What the default draft looks like on the wire. The instant gains milliseconds, and there is no
// version, reason or idempotency key; the record test adds those three to a copy.
const Json kPreviewParameters{{"p_workspace_id", kStockWorkspace.toStdString()},
                              {"p_store_id", kStockStore.toStdString()},
                              {"p_location_id", stockIdText('c', 1)},
                              {"p_effective_at", "2025-12-31T10:00:00.000Z"},
                              {"p_mode", "recount"},
                              {"p_lines", Json::array({{{"catalog_item_id", stockIdText('e', 1)},
                                                        {"counted_milliunits", 4000}}})}};

TEST(SupabaseStockInventoryEntryRepositoryTest, AnEntryThatCannotBeSentIsRefusedBeforeAnyCall) {
    struct Case {
        const char *name;
        StockInventoryEntryDraft draft;
        bool refused;
    };
    StockInventoryEntryDraft future = draft();
    // One microsecond past the clock is already the future and is refused, while the exact current
    // instant below is allowed.
    future.effectiveAt = Instant::parseIso8601OrThrow(u"2026-01-01T00:00:00.000001Z"_qs, u"x"_qs);
    StockInventoryEntryDraft now = draft();
    now.effectiveAt = Instant::parseIso8601OrThrow(u"2026-01-01T00:00:00Z"_qs, u"x"_qs);
    // The two limits on the reason are measured differently. The minimum of three letters applies
    // after trimming, so "  ab  " fails. The maximum of 240 applies to the text as typed: three
    // letters followed by 238 spaces make 241 and fail, though only three letters would remain.
    // Counts run from 0 to 999,999,999,999, both ends included.
    const Case cases[] = {
        {"two letters padded", draft(4000, u"  ab  "_qs), true},
        {"241 characters", draft(4000, QString(u"a"_qs).repeated(3) + QString(238, QLatin1Char(' '))), true},
        {"240 characters", draft(4000, QString(240, QLatin1Char('a'))), false},
        {"three letters", draft(4000, u"abc"_qs), false},
        {"zero", draft(0), false},
        {"largest", draft(999'999'999'999), false},
        {"10^12", draft(1'000'000'000'000), true},
        {"negative", draft(-1), true},
        {"in the future", future, true},
        {"now", now, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InventoryFixture f;
        // The answer follows the draft of the row so that accepted rows also pass the sums:
        // adjustment is counted - 5000 and projection is counted + 1000. For a count of 0 that
        // gives -5000 and 1000, which fits 6000 - 5000.
        f.inner.answer(QStringLiteral("kelvro.preview_inventory_entry_v1"),
                       jsonBytes(previewAnswer(Json::array({previewLine(
                                                   {{"counted_milliunits", c.draft.countedMilliunits},
                                                    {"adjustment_milliunits", c.draft.countedMilliunits - 5000},
                                                    {"projected_current_milliunits",
                                                     c.draft.countedMilliunits + 1000}})}),
                                               {{"effective_at", c.draft.effectiveAt.toIso8601().toStdString()}})));
        const auto previewing = [&] { awaitTask(f.repository.previewInventoryEntry(f.plain(), c.draft)); };
        if (c.refused) {
            EXPECT_EQ(messageOf<FormatException>(previewing),
                      QStringLiteral("Quantité réelle, date effective et motif obligatoires."));
            // A refused draft must leave no trace on the transport; checking the message alone
            // would not show whether a call had gone out first.
            EXPECT_TRUE(f.inner.calls().isEmpty());
        } else {
            previewing();
            EXPECT_EQ(f.inner.calls().size(), 1);
        }
    }
}

TEST(SupabaseStockInventoryEntryRepositoryTest, ThePreviewSendsNoVersionAndTheRecordSendsItWithReasonAndKey) {
    InventoryFixture f;
    const StockInventoryEntryPreview preview = awaitTask(f.repository.previewInventoryEntry(f.plain(), draft()));
    // The expected stock and the projection are both 5000, so this comparison cannot tell if the
    // two were swapped; the current stock of 6000 is not part of the preview.
    EXPECT_EQ(preview, (StockInventoryEntryPreview{5000, -1000, 5000, 500, 7, true, false, true, true}));
    EXPECT_EQ(f.inner.lastCall().parameters, kPreviewParameters);

    // The default draft still has no version, which would mean recording a count whose preview was
    // not looked at.
    EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(f.repository.recordInventoryEntry(f.plain(), draft())); }),
              QStringLiteral("Vérifiez l’aperçu avant de confirmer."));
    // The padding around the reason is deliberate: the sent p_reason is expected without it, and
    // the answer with the trimmed reason is accepted.
    StockInventoryEntryDraft versioned = draft(4000, u"  Comptage annuel "_qs).withVersion(7);
    awaitTask(f.repository.recordInventoryEntry(f.plain(), versioned));
    Json expected = kPreviewParameters;
    // The version goes inside the line, next to the product it belongs to, while the reason and
    // the key stand at the top level. The key is built from the operation id of the draft, so
    // sending the same draft again gives the same key.
    expected["p_lines"][0]["expected_version"] = 7;
    expected["p_reason"] = "Comptage annuel";
    expected["p_idempotency_key"] = "inventory-entry:" + kOperation.toStdString();
    EXPECT_EQ(f.inner.lastCall().target(), QStringLiteral("kelvro.record_inventory_entry_v1"));
    EXPECT_EQ(f.inner.lastCall().parameters, expected);

    // Through a shop of the directory only the record is wrapped.
    f.inner.clearCalls();
    // Uses the same drafts as above, so the parameters inside the wrapper can be compared with
    // those of the direct record and must be identical.
    awaitTask(f.repository.previewInventoryEntry(f.shop(), draft()));
    awaitTask(f.repository.recordInventoryEntry(f.shop(), versioned));
    f.inner.answer(QStringLiteral("kelvro.read_inventory_entries_v1"), jsonBytes(scoped({{"entries", Json::array()}})));
    awaitTask(f.repository.inventoryEntries(f.shop()));
    QStringList targets;
    for (const FakeLedgraTransport::Call &call : f.inner.calls()) {
        targets.append(call.target());
    }
    // Reads keep their direct functions even for a directory shop; the record is the one that
    // changes its target.
    EXPECT_EQ(targets, (QStringList{"kelvro.preview_inventory_entry_v1", "ledgra.shop_operation_stock_command_v1",
                                    "kelvro.read_inventory_entries_v1"}));
    EXPECT_EQ(f.inner.callsTo(u"ledgra.shop_operation_stock_command_v1"_qs)[0].parameters["p_parameters"], expected);
}

TEST(SupabaseStockInventoryEntryRepositoryTest, AnswersThatAreNotAboutTheEntryOrDoNotAddUpAreRefused) {
    struct Case {
        const char *name;
        Json answer;
        QString failure;
    };
    // Each answer departs from the good one in one respect, and the message shows which check
    // caught it. A count of 4001 is reported as a wrong product line and not as a bad sum, so the
    // comparison with the draft comes before the arithmetic. An adjustment of -999 fails because
    // 4000 - 5000 is -1000.
    const Case previews[] = {
        {"two lines", previewAnswer(Json::array({previewLine(), previewLine()})), u"Liste stock invalide."_qs},
        {"no line", previewAnswer(Json::array()), u"Liste stock invalide."_qs},
        {"another shop", previewAnswer(Json::array({previewLine()}), {{"store_id", stockIdText('b', 9)}}),
         u"Réponse stock hors boutique."_qs},
        {"another mode", previewAnswer(Json::array({previewLine()}), {{"mode", "initial"}}),
         u"Réponse d’inventaire hors emplacement ou date."_qs},
        {"another instant", previewAnswer(Json::array({previewLine()}), {{"effective_at", "2025-12-31T10:00:01Z"}}),
         u"Réponse d’inventaire hors emplacement ou date."_qs},
        {"another product", previewAnswer(Json::array({previewLine({{"catalog_item_id", stockIdText('e', 2)}})})),
         u"Aperçu d’inventaire hors produit."_qs},
        {"another count", previewAnswer(Json::array({previewLine({{"counted_milliunits", 4001}})})),
         u"Aperçu d’inventaire hors produit."_qs},
        {"adjustment off", previewAnswer(Json::array({previewLine({{"adjustment_milliunits", -999}})})),
         u"Rapprochement d’inventaire incohérent."_qs},
        {"projection off", previewAnswer(Json::array({previewLine({{"projected_current_milliunits", 5001}})})),
         u"Rapprochement d’inventaire incohérent."_qs},
        {"flag missing", previewAnswer(Json::array({previewLine({{"quantity_known", nullptr}})})),
         u"Droit stock invalide."_qs},
    };
    for (const Case &c : previews) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf<FormatException>([&] {
                      SupabaseStockInventoryEntryRepository::readPreview(c.answer, InventoryFixture::plain(), draft());
                  }),
                  c.failure);
    }
    // cost_configured counts as configured unless exactly false.
    const auto cost = [](const Json &value) {
        Json line = previewLine();
        // A null argument leaves the key out altogether, so the first check below covers a missing
        // field and not a field that is null. The text "false" is not the boolean and still counts
        // as configured.
        if (!value.is_null()) {
            line["cost_configured"] = value;
        }
        return SupabaseStockInventoryEntryRepository::readPreview(previewAnswer(Json::array({line})),
                                                                  InventoryFixture::plain(), draft())
            .costConfigured;
    };
    EXPECT_TRUE(cost(nullptr));
    EXPECT_TRUE(cost("false"));
    EXPECT_FALSE(cost(false));

    const QString unconfirmed = u"Inventaire non confirmé. Réessayez la même saisie."_qs;
    // A difference in the lines or the reason gives the "not confirmed" text, which asks for the
    // same entry to be tried again. A missing entry id or another location has its own message.
    // The count of 0 is a valid quantity; it is refused because the draft says 4000.
    const Case records[] = {
        {"no line", recordAnswer({{"lines", Json::array()}}), unconfirmed},
        {"another reason", recordAnswer({{"reason", "Comptage"}}), unconfirmed},
        {"another count", recordAnswer({{"lines", Json::array({{{"catalog_item_id", stockIdText('e', 1)},
                                                                 {"counted_milliunits", 0}}})}}),
         unconfirmed},
        {"no entry id", recordAnswer({{"entry_id", nullptr}}), u"Texte stock invalide."_qs},
        {"another location", recordAnswer({{"location_id", stockIdText('c', 2)}}),
         u"Réponse d’inventaire hors emplacement ou date."_qs},
    };
    for (const Case &c : records) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf<FormatException>([&] {
                      SupabaseStockInventoryEntryRepository::checkRecord(c.answer, InventoryFixture::plain(),
                                                                         draft().withVersion(7));
                  }),
                  c.failure);
    }
}

TEST(SupabaseStockInventoryEntryRepositoryTest, TheLatestEntriesAreCheckedAgainstTheShopOrLocationAskedFor) {
    InventoryFixture f;
    // The entries lie at two locations and one has the mode "rebase", which the history accepts.
    // Both fit a selection of the whole shop, and they come back as answered.
    const Json answer = scoped({{"entries", Json::array({entry(1, 1), entry(2, 2, {{"mode", "rebase"}})})}});
    f.inner.answer(QStringLiteral("kelvro.read_inventory_entries_v1"), jsonBytes(answer));
    const std::vector<Json> entries = awaitTask(f.repository.inventoryEntries(f.plain()));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1], answer["entries"][1]);
    // Without a chosen location the parameter is sent as null instead of being left out, and the
    // same goes for the two cursor values of the first page.
    EXPECT_EQ(f.inner.lastCall().parameters, (Json{{"p_workspace_id", kStockWorkspace.toStdString()},
                                                   {"p_store_id", kStockStore.toStdString()},
                                                   {"p_location_id", nullptr},
                                                   {"p_limit", 50},
                                                   {"p_before_recorded_at", nullptr},
                                                   {"p_before_id", nullptr}}));
    // The prepared answer is unchanged, but now a single location is asked for. The second entry
    // is at another one, so the whole list is refused instead of being filtered down to the first.
    EXPECT_EQ(messageOf<FormatException>(
                  [&] { awaitTask(f.repository.inventoryEntries(f.plain(stockId('c', 1)))); }),
              QStringLiteral("Historique d’inventaire hors périmètre."));
    EXPECT_EQ(f.inner.lastCall().parameters["p_location_id"], stockIdText('c', 1));

    struct Case {
        const char *name;
        Json entry;
        QString failure;
    };
    // Zero is a valid quantity and each line is complete, so no single line is malformed in this
    // long list.
    Json manyLines = Json::array();
    for (int n = 0; n < 101; ++n) {
        manyLines.push_back({{"catalog_item_id", stockIdText('e', 1)}, {"counted_milliunits", 0},
                             {"adjustment_milliunits", 0}});
    }
    // One bad entry is enough to refuse the list. "hier" is no instant, and a quantity given as
    // the text "5" is not converted to a number, unlike the expected version of a preview.
    const Case cases[] = {
        {"unknown mode", entry(1, 1, {{"mode", "adjust"}}), u"Historique d’inventaire hors périmètre."_qs},
        {"empty reason", entry(1, 1, {{"reason", ""}}), u"Texte stock invalide."_qs},
        {"another shop", entry(1, 1, {{"store_id", stockIdText('b', 9)}}), u"Réponse stock hors boutique."_qs},
        {"bad instant", entry(1, 1, {{"recorded_at", "hier"}}), u"Date stock invalide."_qs},
        {"101 lines", entry(1, 1, {{"lines", manyLines}}), u"Liste stock invalide."_qs},
        {"text quantity", entry(1, 1, {{"lines", Json::array({{{"catalog_item_id", stockIdText('e', 1)},
                                                                {"counted_milliunits", "5"},
                                                                {"adjustment_milliunits", 0}}})}}),
         u"Quantité stock invalide."_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf<FormatException>([&] {
                      // Each entry is wrapped in an answer with the right workspace and store, so
                      // in the "another shop" row the mismatch comes from the entry itself:
                      // entries are checked one by one as well as the envelope.
                      SupabaseStockInventoryEntryRepository::readEntries(scoped({{"entries", Json::array({c.entry})}}),
                                                                         InventoryFixture::plain());
                  }),
                  c.failure);
    }
}

} // namespace
} // namespace ledgra
