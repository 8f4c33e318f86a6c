/*
 * Checks the commands that change stock: tracking, sales location, new location and receipt. Each
 * write reads the right to manage again, sends its command and verifies that the answer confirms
 * it. A receipt adds steps in a fixed order: local checks, location lookup, valuation, the
 * movement itself, then a look at the journal row. The writer also remembers a receipt once it was
 * tried, and the fixture goes through writerFor each time, so calls within one test share that
 * memory. The ordered list of targets is the main evidence for where a flow stopped.
 */
#include "features/stock/data/supabase_stock_retail_repository.h"

#include "await_task.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "fake_session_probe.h"
#include "failure_text.h"
#include "features/stock/stock_test_organisation.h"
#include "features/stock/stock_test_rows.h"

#include <gtest/gtest.h>

#include <chrono>

namespace ledgra {
namespace {

using namespace test;

const QString kUser = QStringLiteral("8d6f3c1a-5b2e-4c7d-9a0f-1e2d3c4b5a69");
const std::string kShop = stockIdText('f', 7);
// Shared by the draft, the journal row and the expected parameters, so the three describe one
// movement. It must stay above kReceiptParameters, which reads it during initialisation.
const QString kMovement = stockId('d', 1);

Json scoped(const Json &changes = Json::object()) {
    return withChanges(Json{{"workspace_id", kStockWorkspace.toStdString()}, {"store_id", kStockStore.toStdString()}},
                       changes);
}

// The journal row that confirms draft(). It spells some values differently from the command: the
// quantity is the text "2500" instead of a number, and the time ends in +00:00 instead of Z. The
// writer must therefore compare values, not their written form.
Json receiptRow(const Json &changes = Json::object()) {
    return withChanges(Json{{"id", kMovement.toStdString()},
                            {"workspace_id", kStockWorkspace.toStdString()},
                            {"location_id", stockIdText('c', 1)},
                            {"catalog_item_id", stockIdText('e', 1)},
                            {"kind", "receipt"},
                            {"quantity_delta_milliunits", "2500"},
                            {"currency_code", "XAF"},
                            {"source_type", "manual_receipt"},
                            {"source_id", kMovement.toStdString()},
                            {"idempotency_key", "stock-receipt:" + kMovement.toStdString()},
                            {"actor_id", kUser.toStdString()},
                            {"occurred_at", "2025-12-31T22:00:00.000001+00:00"}},
                       changes);
}

struct WriterFixture {
    WriterFixture() {
        capabilities(true);
        inner.answerWith(QStringLiteral("kelvro.locations"), [](const FakeLedgraTransport::Call &call) {
            // Of these rows only c/1 and c/9 are usable. c/2 is inactive, c/3 is virtual and has
            // no store, and c/4 belongs to store b/9.
            const std::vector<Json> rows{locationRow(1), locationRow(2, {{"is_active", false}}),
                                         locationRow(3, {{"kind", "virtual"}, {"store_id", nullptr}}),
                                         locationRow(4, {{"store_id", stockIdText('b', 9)}}), locationRow(9)};
            std::vector<Json> found;
            for (const Json &row : rows) {
                // Returns just the row whose id the call filters on. An id without a row, such as
                // c/5, gives an empty list and not an error.
                if (QString::fromStdString(row["id"].get<std::string>()) == filterOf(call, "id")) {
                    found.push_back(row);
                }
            }
            return FakeLedgraTransport::Reply::text(jsonBytes(Json(found)));
        });
        // The version comes as the text "4", and the command that follows has to expect version 5.
        inner.answer(QStringLiteral("kelvro.prepare_receipt_valuation_v1"),
                     jsonBytes(scoped({{"valuation_scope_id", stockIdText('9', 1)},
                                       {"location_id", stockIdText('c', 1)},
                                       {"catalog_item_id", stockIdText('e', 1)},
                                       {"currency_code", "XAF"},
                                       {"can_view_costs", true},
                                       {"version", "4"}})));
        // The answer to a movement is its own id. The writer takes any other id as not confirmed.
        // The shop command below answers in the same way.
        inner.answer(QStringLiteral("kelvro.record_stock_movement_v1"), jsonBytes(Json(kMovement.toStdString())));
        inner.answer(QStringLiteral("ledgra.shop_operation_stock_command_v1"),
                     jsonBytes(Json(kMovement.toStdString())));
        readBack(receiptRow());
    }
    // Can be called again in the middle of a test; the new answer replaces the old one from the
    // next write on.
    void capabilities(bool manage) {
        inner.answer(QStringLiteral("kelvro.read_stock_capabilities_v1"),
                     jsonBytes(scoped({{"timezone", "Africa/Douala"}, {"can_read", true}, {"can_manage", manage}})));
    }
    void readBack(const Json &row) { inner.answer(QStringLiteral("kelvro.stock_movements"), jsonBytes(Json::array({row}))); }
    SupabaseStockRetailWriter &writer(const StockPageSelection &selection = plain()) {
        return repository.writerFor(selection);
    }
    // Static, like shop(), so that a test can loop over selections before it has built a fixture.
    static StockPageSelection plain() { return StockPageSelection{kStockWorkspace, kStockStore}; }
    static StockPageSelection shop() {
        return StockPageSelection{kStockWorkspace, kStockStore, std::nullopt,
                                  QStringLiteral("youcan:") + QString::fromStdString(kShop)};
    }
    QStringList targets() const {
        QStringList all;
        for (const FakeLedgraTransport::Call &call : inner.calls()) {
            all.append(call.target());
        }
        return all;
    }

    FakeLedgraTransport inner;
    FakeSessionProbe probe{FakeSessionProbe::signedIn(kUser)};
    std::shared_ptr<StockRetailSessionTransport> session =
        std::make_shared<StockRetailSessionTransport>(inner, probe, kUser);
    // 2026-01-01T00:00:00Z
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    // Takes the clock as well, which makes "in the future" a fixed limit for the dates of
    // receipts.
    SupabaseStockRetailRepository repository{session, kUser, clock};
};

// 2500 milliunits are 2.5 units. The time lies just under two hours before the fake clock, so it
// is in the past, and its single microsecond reveals any loss of precision on the way out or back.
StockReceiptDraft draft() {
    return StockReceiptDraft{kMovement,
                             stockId('c', 1),
                             stockId('e', 1),
                             2500,
                             *Instant::parseIso8601(QStringLiteral("2025-12-31T22:00:00.000001Z")),
                             std::nullopt,
                             QStringLiteral("XAF"),
                             std::nullopt};
}

// The exact command that draft() must produce. The expected version is the prepared one plus one,
// 4 + 1 = 5. The source id and the idempotency key both derive from the movement id, so repeating
// a draft repeats the key. A missing cost or reason is sent as null and is not left out.
const Json kReceiptParameters{{"p_workspace_id", kStockWorkspace.toStdString()},
                              {"p_movement_id", kMovement.toStdString()},
                              {"p_location_id", stockIdText('c', 1)},
                              {"p_catalog_item_id", stockIdText('e', 1)},
                              {"p_kind", "receipt"},
                              {"p_quantity_delta_milliunits", 2500},
                              {"p_unit_cost_minor", nullptr},
                              {"p_currency_code", "XAF"},
                              {"p_expected_version", 5},
                              {"p_source_type", "manual_receipt"},
                              {"p_source_id", kMovement.toStdString()},
                              {"p_idempotency_key", "stock-receipt:" + kMovement.toStdString()},
                              {"p_occurred_at", "2025-12-31T22:00:00.000001Z"},
                              {"p_correlation_id", nullptr},
                              {"p_reason", nullptr}};

TEST(SupabaseStockRetailWriterTest, EachWriteReadsTheRightToManageFirstAndChecksItsAnswer) {
    WriterFixture f;
    f.inner.answer(QStringLiteral("kelvro.enable_catalog_stock_v1"),
                   jsonBytes(scoped({{"catalog_item_id", stockIdText('e', 1)}, {"track_stock", true}})));
    f.inner.answer(QStringLiteral("kelvro.save_store_sales_policy_v1"),
                   jsonBytes(scoped({{"location_id", stockIdText('c', 1)}, {"revision", 4}, {"can_manage", true}})));
    f.inner.answer(QStringLiteral("kelvro.upsert_stock_location_v1"), jsonBytes(Json(stockIdText('c', 9))));

    awaitTask(f.writer().enableTracking(f.plain(), stockId('e', 1), stockId('8', 1)));
    awaitTask(f.writer().saveSalesLocation(f.plain(), stockId('c', 1), 3, stockId('8', 2)));
    awaitTask(f.writer().createLocation(f.plain(), StockLocationDraft{stockId('c', 9), u"R9"_qs, u"Rayon 9"_qs}));
    awaitTask(f.writer().receive(f.plain(), draft()));

    // Twelve calls for four writes: two for tracking, two for the sales location, three for the
    // new location, which is read back after the upsert, and five for the receipt. Each group
    // opens with the capabilities, so the right is not kept from one write to the next.
    EXPECT_EQ(f.targets(), (QStringList{"kelvro.read_stock_capabilities_v1", "kelvro.enable_catalog_stock_v1",
                                        "kelvro.read_stock_capabilities_v1", "kelvro.save_store_sales_policy_v1",
                                        "kelvro.read_stock_capabilities_v1", "kelvro.upsert_stock_location_v1",
                                        "kelvro.locations", "kelvro.read_stock_capabilities_v1", "kelvro.locations",
                                        "kelvro.prepare_receipt_valuation_v1", "kelvro.record_stock_movement_v1",
                                        "kelvro.stock_movements"}));
    const Json scope{{"p_workspace_id", kStockWorkspace.toStdString()}, {"p_store_id", kStockStore.toStdString()}};
    // The key is a prefix for the kind of command followed by the id the caller supplied, here
    // 8/1. A caller that wants to retry has to pass the same id again.
    EXPECT_EQ(f.inner.callsTo(QStringLiteral("kelvro.enable_catalog_stock_v1"))[0].parameters,
              withChanges(scope, {{"p_catalog_item_id", stockIdText('e', 1)},
                                  {"p_idempotency_key", "stock-track:" + stockIdText('8', 1)}}));
    // The revision the caller last saw, 3, goes out as the expected one; the confirming answer
    // carries 4.
    EXPECT_EQ(f.inner.callsTo(QStringLiteral("kelvro.save_store_sales_policy_v1"))[0].parameters,
              withChanges(scope, {{"p_location_id", stockIdText('c', 1)},
                                  {"p_expected_revision", 3},
                                  {"p_idempotency_key", "stock-sales:" + stockIdText('8', 2)}}));
    // No separate command id is passed for a location. Its own id, c/9, makes the key.
    EXPECT_EQ(f.inner.callsTo(QStringLiteral("kelvro.upsert_stock_location_v1"))[0].parameters["p_idempotency_key"],
              "stock-location:" + stockIdText('c', 9));
    EXPECT_EQ(f.inner.callsTo(QStringLiteral("kelvro.prepare_receipt_valuation_v1"))[0].parameters,
              withChanges(scope, {{"p_location_id", stockIdText('c', 1)}, {"p_catalog_item_id", stockIdText('e', 1)}}));
    EXPECT_EQ(f.inner.callsTo(QStringLiteral("kelvro.record_stock_movement_v1"))[0].parameters, kReceiptParameters);

    // Answers that do not confirm.
    f.inner.answer(QStringLiteral("kelvro.enable_catalog_stock_v1"),
                   jsonBytes(scoped({{"catalog_item_id", stockIdText('e', 1)}, {"track_stock", false}})));
    EXPECT_EQ(messageOf<FormatException>(
                  [&] { awaitTask(f.writer().enableTracking(f.plain(), stockId('e', 1), stockId('8', 1))); }),
              QStringLiteral("Activation du suivi non confirmée."));
    // The answer names c/2 although c/1 was asked for, so the saved location is not the requested
    // one.
    f.inner.answer(QStringLiteral("kelvro.save_store_sales_policy_v1"),
                   jsonBytes(scoped({{"location_id", stockIdText('c', 2)}, {"revision", 4}, {"can_manage", true}})));
    EXPECT_EQ(messageOf<FormatException>(
                  [&] { awaitTask(f.writer().saveSalesLocation(f.plain(), stockId('c', 1), 3, stockId('8', 2))); }),
              QStringLiteral("Emplacement des ventes incohérent."));

    // A right withdrawn stops the next write at once.
    f.capabilities(false);
    // Empties the record so that the list checked below holds the calls of the refused write
    // alone.
    f.inner.clearCalls();
    EXPECT_EQ(messageOf<FormatException>(
                  [&] { awaitTask(f.writer().enableTracking(f.plain(), stockId('e', 1), stockId('8', 1))); }),
              QStringLiteral("Gestion du stock non autorisée dans cette boutique."));
    EXPECT_EQ(f.targets(), QStringList{"kelvro.read_stock_capabilities_v1"});
}

TEST(SupabaseStockRetailWriterTest, ARetriedReceiptSendsTheSameCommandAndAChangedOneIsRefused) {
    WriterFixture f;
    // Replaces one answer only. The first try gets d/2 instead of d/1 and stays unconfirmed; the
    // second try meets the fixture's normal answer again.
    f.inner.answerOnce(QStringLiteral("kelvro.record_stock_movement_v1"),
                       jsonBytes(Json(stockIdText('d', 2)))); // unconfirmed first try
    EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(f.writer().receive(f.plain(), draft())); }),
              QStringLiteral("Entrée non confirmée. Réessayez la même saisie."));
    awaitTask(f.writer().receive(f.plain(), draft()));
    // One valuation for two tries: the retry resends the remembered command. Preparing again could
    // bring a newer version, and the same idempotency key would then stand for a different
    // command.
    EXPECT_EQ(f.inner.callCount(QStringLiteral("kelvro.prepare_receipt_valuation_v1")), 1);
    const QList<FakeLedgraTransport::Call> sent = f.inner.callsTo(QStringLiteral("kelvro.record_stock_movement_v1"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].parameters, kReceiptParameters);
    EXPECT_EQ(sent[1].parameters, kReceiptParameters);

    const QString changed = QStringLiteral("Une entrée déjà tentée ne peut plus être modifiée.");
    // Each variant keeps movement d/1 and changes one field. Going a minute back keeps the date in
    // the past, so that variant is refused for being different and not for its date.
    StockReceiptDraft more = draft();
    more.quantityDeltaMilliunits = 3000;
    StockReceiptDraft noted = draft();
    noted.reason = QStringLiteral("Livraison");
    StockReceiptDraft earlier = draft();
    earlier.occurredAt = earlier.occurredAt.plus(std::chrono::minutes(-1));
    for (const StockReceiptDraft &other : {more, noted, earlier}) {
        f.inner.clearCalls();
        EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(f.writer().receive(f.plain(), other)); }), changed);
        // The comparison uses the writer's memory alone and comes before the rights check. It
        // still applies here, after the retry has succeeded: a confirmed receipt stays as closed
        // to changes as an unconfirmed one.
        EXPECT_TRUE(f.inner.calls().isEmpty());
    }
}

TEST(SupabaseStockRetailWriterTest, ImpossibleEntriesAndForeignLocationsAreRefusedEarly) {
    const QString invalid = QStringLiteral("Quantité, coût et date de l’entrée invalides.");
    const QString physical = QStringLiteral("Emplacement physique actif de cette boutique requis.");
    // change spoils one field of a valid draft, and calls lists the requests that may have gone
    // out by the time the refusal comes.
    struct Case {
        const char *what;
        std::function<void(StockReceiptDraft &)> change;
        QString failure;
        QStringList calls;
    };
    // Judging a location takes the rights and the location's row, so those cases stop after two
    // calls. The cases for quantity, cost and date need neither and expect no call.
    const QStringList untilLocation{"kelvro.read_stock_capabilities_v1", "kelvro.locations"};
    const Case cases[] = {
        {"in a minute", [](StockReceiptDraft &d) {
             // Sixty seconds after the fixture's clock, which stands at 1'767'225'600.
             d.occurredAt = Instant::fromSecondsSinceEpoch(1'767'225'660);
         }, invalid, {}},
        {"nothing received", [](StockReceiptDraft &d) { d.quantityDeltaMilliunits = 0; }, invalid, {}},
        {"negative cost", [](StockReceiptDraft &d) { d.unitCostMinor = -1; }, invalid, {}},
        {"inactive", [](StockReceiptDraft &d) { d.locationId = stockId('c', 2); }, physical, untilLocation},
        {"virtual", [](StockReceiptDraft &d) { d.locationId = stockId('c', 3); }, physical, untilLocation},
        {"other shop", [](StockReceiptDraft &d) { d.locationId = stockId('c', 4); }, physical, untilLocation},
        {"unknown", [](StockReceiptDraft &d) { d.locationId = stockId('c', 5); }, physical, untilLocation},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const StockPageSelection &selection : {WriterFixture::plain(), WriterFixture::shop()}) {
            // A fresh fixture per pass means a writer that remembers nothing, so each refusal
            // comes from the rule under test and not from an earlier attempt. Both selections are
            // tried because the shop one would send its movement through another function.
            WriterFixture f;
            StockReceiptDraft changed = draft();
            changed.movementId = stockId('d', 7);
            c.change(changed);
            EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(f.writer(selection).receive(selection, changed)); }),
                      c.failure);
            EXPECT_EQ(f.targets(), c.calls) << "no preparation, nothing wrapped";
        }
    }
}

TEST(SupabaseStockRetailWriterTest, CostsNeedTheRightAndTheJournalRowMustBeTheUsers) {
    {
        WriterFixture f;
        StockReceiptDraft free = draft();
        // Zero is a real cost, unlike -1, which is refused, and unlike no cost at all. It must
        // travel as 0; sending null would lose the statement that the goods were free.
        free.unitCostMinor = 0;
        awaitTask(f.writer().receive(f.plain(), free));
        EXPECT_EQ(f.inner.lastCall().target(), QStringLiteral("kelvro.stock_movements"));
        EXPECT_EQ(f.inner.callsTo(QStringLiteral("kelvro.record_stock_movement_v1"))[0].parameters["p_unit_cost_minor"],
                  0);
    }
    {
        WriterFixture f;
        // The version is a plain number here and text in the fixture, and both forms occur as
        // answers. What stops this receipt is can_view_costs being false while the draft states a
        // cost.
        f.inner.answer(QStringLiteral("kelvro.prepare_receipt_valuation_v1"),
                       jsonBytes(scoped({{"valuation_scope_id", stockIdText('9', 1)},
                                         {"location_id", stockIdText('c', 1)},
                                         {"catalog_item_id", stockIdText('e', 1)},
                                         {"currency_code", "XAF"},
                                         {"can_view_costs", false},
                                         {"version", 4}})));
        StockReceiptDraft costed = draft();
        costed.unitCostMinor = 1200;
        EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(f.writer().receive(f.plain(), costed)); }),
                  QStringLiteral("Coût ou périmètre de stock non autorisé."));
        // The refusal falls between valuation and command, so nothing was written.
        EXPECT_EQ(f.inner.callCount(QStringLiteral("kelvro.record_stock_movement_v1")), 0);
    }
    // Each row differs from the expected one in a single field: the actor, one milliunit (2501
    // against 2500), one microsecond, or the source type. Even the smallest difference counts.
    for (const Json &changes : {Json{{"actor_id", stockIdText('7', 1)}}, Json{{"quantity_delta_milliunits", 2501}},
                                Json{{"occurred_at", "2025-12-31T22:00:00Z"}}, Json{{"source_type", "receipt"}}}) {
        SCOPED_TRACE(changes.dump());
        WriterFixture f;
        f.readBack(receiptRow(changes));
        // At this point the movement was sent and answered with the right id. The message
        // therefore asks the user to check the journal and does not suggest a new entry.
        EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(f.writer().receive(f.plain(), draft())); }),
                  QStringLiteral("L’entrée doit être vérifiée dans le journal."));
    }
}

TEST(SupabaseStockRetailWriterTest, AShopKeyWrapsTheReceiptUnchanged) {
    WriterFixture f;
    awaitTask(f.writer(f.shop()).receive(f.shop(), draft()));
    // The same five steps as a receipt without a shop key, except that the fourth goes to the shop
    // command. Rights, location, valuation and the journal check are not skipped.
    EXPECT_EQ(f.targets(), (QStringList{"kelvro.read_stock_capabilities_v1", "kelvro.locations",
                                        "kelvro.prepare_receipt_valuation_v1",
                                        "ledgra.shop_operation_stock_command_v1", "kelvro.stock_movements"}));
    const Json wrapped = f.inner.callsTo(QStringLiteral("ledgra.shop_operation_stock_command_v1"))[0].parameters;
    EXPECT_EQ(wrapped["p_command"], "record_stock_movement_v1");
    // The inner parameters equal those of the direct call, including version 5 and the idempotency
    // key. A new receipt parameter has to reach both routes in the same form.
    EXPECT_EQ(wrapped["p_parameters"], kReceiptParameters);
}

} // namespace
} // namespace ledgra
