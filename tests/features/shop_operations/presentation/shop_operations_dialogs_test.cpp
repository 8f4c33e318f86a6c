/*
 * Drives the shop creation and shop history dialogs through a fake transport and a fake clock, and
 * compares the requests they send and the texts they show with exact values. Each dialog has its
 * own fixture on top of ShopsScreenFixture, whose open() shows a host window and parents the
 * dialog to it. The history tests register their replies before open(), because that dialog sends
 * its first read while opening. A held call stays pending until release(), so a test can look at
 * the state in between. The reply builders give a valid row or page, and a test overrides just the
 * keys that should differ.
 */
#include "features/shop_operations/presentation/shop_creation_dialog.h"
#include "features/shop_operations/presentation/shop_operation_history_dialog.h"

#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "shop_operations_screen_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace test;
using namespace test::shops;

// Confirms a creation by default and echoes the p_store_id it was sent, because the dialog
// supplies that id itself and the fixture cannot know it beforehand.
struct CreationFixture : ShopsScreenFixture {
    CreationFixture() {
        inner.answerWith(kCreate, [](const FakeLedgraTransport::Call &call) {
            return FakeLedgraTransport::Reply::text(bytes(envelope(
                {{"store_id", call.parameters["p_store_id"]}, {"source", "ledgra"}, {"created", true}})));
        });
    }
    ShopCreationDialog *open(QList<InvoiceDraftTarget> targets = {shopTarget(1, QStringLiteral("Marque A"), 1)}) {
        host.resize(900, 700);
        host.show();
        std::unique_ptr<SupabaseShopOperationsRepository> made = repository->shopOperations();
        // The repository arrives as a unique_ptr and becomes shared here, so the dialog keeps it
        // alive after open() has returned.
        auto *dialog = new ShopCreationDialog(kWorkspaceText, std::shared_ptr<SupabaseShopOperationsRepository>(std::move(made)),
                                              targets, clock, random, &host);
        dialog->open();
        processEvents();
        return dialog;
    }
    static void type(LedgraFieldRow *field, const QString &text) {
        field->lineEdit()->setText(text);
    }
    // As a member of the derived fixture it is destroyed before the clock, the random source and
    // the transport of the base, and it takes with it the dialog that was built on them.
    QWidget host;
};

// Covers the case where the server may have created the shop but the answer did not come in time.
// The retry has to carry the same store id and the same fields, so that it checks the first
// attempt instead of making a second shop.
TEST(ShopCreationDialogTest, AnUnconfirmedCreationIsRepeatedWithTheSameStoreIdThenCloses) {
    CreationFixture f;
    // Becomes null if the dialog is deleted, so the ASSERT after the time limit reports a dialog
    // that closed too early instead of reading freed memory.
    QPointer<ShopCreationDialog> dialog = f.open();
    QSignalSpy finished(dialog.data(), &QDialog::finished);
    // The blanks around the name are deliberate: the request below must carry "Comptoir Akwa"
    // without them.
    CreationFixture::type(dialog->nameField(), QStringLiteral("  Comptoir Akwa "));
    CreationFixture::type(dialog->codeField(), QStringLiteral("AKWA-1"));
    // The hold comes before the click, otherwise the default reply would confirm the creation and
    // the saving state could not be observed.
    f.inner.hold(kCreate);
    dialog->submitButton()->click();
    EXPECT_TRUE(dialog->isSaving());
    EXPECT_EQ(dialog->submitButton()->label(), QStringLiteral("Enregistrement…"));
    EXPECT_FALSE(dialog->titleRow()->isCloseEnabled());
    // Moves the fake clock by the full limit while the call is still held, so the attempt times
    // out without any real waiting.
    f.clock.advance(ShopCreationDialog::kCreateLimit);
    processEvents();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->errorMessage(), ShopCreationDialog::kUnconfirmedMessage);
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("shop-creation-error"))->text(),
              QStringLiteral("Création non confirmée. Actualisez les boutiques avant toute autre tentative."));
    EXPECT_EQ(dialog->submitButton()->label(), QStringLiteral("Vérifier / réessayer"));
    // The fields stay locked after an unconfirmed attempt, because an edited name or brand would
    // turn the retry into a different request under the same store id.
    EXPECT_TRUE(dialog->nameField()->isReadOnly());
    EXPECT_FALSE(dialog->brandField()->isEnabled());
    const Json first = f.inner.callsTo(kCreate)[0].parameters;
    EXPECT_EQ(first["p_store_id"], dialog->storeId().toStdString());
    EXPECT_EQ(first["p_name"], "Comptoir Akwa");
    // The test types no zone and picks no brand, so these two values are what the dialog starts
    // with: its preset zone and the brand of the single target.
    EXPECT_EQ(first["p_timezone"], "Africa/Douala");
    EXPECT_EQ(first["p_business_profile_id"], "bbbbbbbb-1111-4000-8000-000000000001");

    f.inner.release(0); // the late answer closes nothing
    processEvents();
    EXPECT_EQ(finished.count(), 0);
    f.inner.hold(kCreate, false);
    // The repeat is answered with "created": false, meaning the shop was there already. The dialog
    // has to accept this as success as long as the store id is its own.
    f.inner.answer(kCreate, bytes(envelope({{"store_id", dialog->storeId().toStdString()},
                                            {"source", "ledgra"},
                                            {"created", false}})));
    dialog->submitButton()->click();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    ASSERT_EQ(f.inner.callCount(kCreate), 2);
    // Compares the whole parameter object, so a newly drawn store id or any other changed field in
    // the retry fails here.
    EXPECT_EQ(f.inner.callsTo(kCreate)[1].parameters, first);
}

// Each case spoils one field and leaves the others valid. The error must appear on that field, the
// dialog must stay editable and not count as attempted, and nothing may reach the transport.
TEST(ShopCreationDialogTest, RefusesBlankFieldsAndAnUnknownZoneBeforeSending) {
    struct Case {
        const char *what;
        QString name;
        QString zone;
        const char *field;
        QString message;
    };
    const std::vector<Case> cases{
        {"a name of blanks", QStringLiteral("   "), QStringLiteral("Africa/Douala"), "name",
         QStringLiteral("Champ obligatoire")},
        {"an empty zone", QStringLiteral("Akwa"), QStringLiteral(" "), "zone", QStringLiteral("Champ obligatoire")},
        {"a mistyped zone", QStringLiteral("Akwa"), QStringLiteral("Europe/Pariss"), "zone",
         QStringLiteral("Fuseau horaire inconnu.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CreationFixture f;
        ShopCreationDialog *dialog = f.open();
        CreationFixture::type(dialog->nameField(), c.name);
        // A valid code in each case, so that the name or the zone is the sole reason for the
        // refusal.
        CreationFixture::type(dialog->codeField(), QStringLiteral("AK"));
        CreationFixture::type(dialog->timezoneField(), c.zone);
        dialog->submitButton()->click();
        processEvents();
        LedgraFieldRow *field = QLatin1String(c.field) == QLatin1String("name") ? dialog->nameField()
                                                                                : dialog->timezoneField();
        EXPECT_EQ(field->error(), c.message);
        EXPECT_FALSE(dialog->attempted());
        EXPECT_FALSE(dialog->nameField()->isReadOnly());
        EXPECT_EQ(f.inner.callCount(kCreate), 0);
        dialog->deleteLater();
    }
    EXPECT_EQ(ShopCreationDialog::kNameLength, 100);
}

// Brands are merged by id, not by name. The position comes from the first target of a brand and
// the text from its last one: brand 2 appears first and third, so it stays in front but reads
// "Marque B renommée".
TEST(ShopCreationDialogTest, OffersEachBrandOnceInOrderOfFirstAppearance) {
    const QList<LedgraSelectField::Entry> entries = ShopCreationDialog::brands(
        {shopTarget(2, QStringLiteral("Marque B"), 1), shopTarget(1, QStringLiteral("Marque A"), 2),
         shopTarget(2, QStringLiteral("Marque B renommée"), 3)});
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].value, QStringLiteral("bbbbbbbb-1111-4000-8000-000000000002"));
    EXPECT_EQ(entries[0].text, QStringLiteral("Marque B renommée"));
    EXPECT_EQ(entries[1].text, QStringLiteral("Marque A"));
}

// --- history ---

Json movementRow(int n, const Json &changes = Json::object()) {
    // The number is padded to twelve digits, so movementRow(1) has the id
    // eeeeeeee-0000-4000-8000-000000000001. Equal numbers give equal ids, which the duplicate case
    // relies on.
    Json row{{"id", QStringLiteral("eeeeeeee-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')).toStdString()},
             {"occurred_at", "2025-12-31T23:30:00Z"},
             {"quantity_delta_milliunits", 1500},
             {"name", "Savon"},
             {"kind", "receipt"}};
    // Replaces whole top-level keys. A nullptr value leaves the key in place with null, so
    // {"name", nullptr} gives a movement without a name and not a row without the key.
    row.update(changes);
    return row;
}

// A valid last page by default: next_cursor is null. The source and store id match the shop that
// HistoryFixture opens, and a test passes in changes what should differ.
Json historyReply(const Json &rows, const Json &changes = Json::object()) {
    Json reply = envelope({{"source", "ledgra"},
                           {"source_store_id", storeId(3)},
                           {"history_available", true},
                           {"timezone", "Africa/Douala"},
                           {"movements", rows},
                           {"next_cursor", nullptr}});
    reply.update(changes);
    return reply;
}

struct HistoryFixture : ShopsScreenFixture {
    ShopOperationHistoryDialog *open() {
        host.resize(900, 800);
        host.show();
        const ShopOperation shop{kWorkspaceText, QStringLiteral("ledgra"), QString::fromStdString(storeId(3)),
                                 std::nullopt, QStringLiteral("Comptoir Deido"), true, true, 3, std::nullopt};
        auto *dialog = new ShopOperationHistoryDialog(
            shop, std::shared_ptr<SupabaseShopOperationsRepository>(repository->shopOperations()), clock, &pickers,
            &host);
        dialog->open();
        processEvents();
        return dialog;
    }
    QWidget host;
};

// The first read goes out before the zone of the shop is known, so the period label is checked
// twice, once while the answer is held and once after it has brought the zone.
TEST(ShopOperationHistoryDialogTest, OpensOnTheLastYearAndShowsItInTheAnswersZone) {
    HistoryFixture f;
    // The second row has no name, a kind without a label of its own and a negative fraction, to
    // reach the fallback texts "Produit" and "Mouvement" and the sign of the quantity.
    f.inner.answer(kHistory, bytes(historyReply(Json::array({movementRow(1), movementRow(2, {{"name", nullptr},
                                                                                             {"kind", "recount"},
                                                                                             {"quantity_delta_milliunits", -250}})}),
                                                {{"next_cursor", {{"occurred_at", "2025-12-31T23:30:00Z"}, {"id", "x"}}}})));
    f.inner.hold(kHistory);
    ShopOperationHistoryDialog *dialog = f.open();
    // FakeClock starts at 2026-01-01T00:00:00Z.
    EXPECT_EQ(dialog->periodLabel(), QStringLiteral("02/01/2025 – 31/12/2025 · Période"));
    const Json sent = f.inner.callsTo(kHistory)[0].parameters;
    EXPECT_EQ(sent["p_to"], "2026-01-01T00:00:00.000Z");
    // The request spans 364 days, from 2 January 2025 to 1 January 2026, both at midnight UTC. The
    // end is exclusive, which is why the label above stops at 31/12/2025.
    EXPECT_EQ(sent["p_from"], "2025-01-02T00:00:00.000Z");
    EXPECT_TRUE(sent["p_after_id"].is_null());
    f.inner.release(0);
    ASSERT_TRUE(waitUntil([&] { return !dialog->isLoading(); }));
    EXPECT_EQ(dialog->timezone(), QStringLiteral("Africa/Douala"));
    // The instants are unchanged but are now read in Africa/Douala, one hour ahead of UTC. The end
    // becomes 01:00 on 1 January, so that day is partly covered and the label ends on 01/01/2026.
    EXPECT_EQ(dialog->periodLabel(), QStringLiteral("02/01/2025 – 01/01/2026 · Période"));
    const QList<QLabel *> whens = dialog->findChildren<QLabel *>(QStringLiteral("shop-history-when"));
    ASSERT_EQ(whens.size(), 2);
    // 23:30 UTC on 31 December is 00:30 on 1 January in Douala, so both the date and the hour show
    // that the zone was applied.
    EXPECT_TRUE(whens[0]->text().startsWith(QStringLiteral("01/01/2026 00:30 · Entrée"))) << whens[0]->text().toStdString();
    EXPECT_TRUE(whens[1]->text().endsWith(QStringLiteral(" · Mouvement")));
    const QList<QLabel *> names = dialog->findChildren<QLabel *>(QStringLiteral("shop-history-name"));
    EXPECT_EQ(names[1]->text(), QStringLiteral("Produit"));
    const QList<QLabel *> quantities = dialog->findChildren<QLabel *>(QStringLiteral("shop-history-quantity"));
    // Quantities travel in thousandths of a unit: 1500 is shown as 1.5 and -250 as -0.25, without
    // trailing zeros.
    EXPECT_EQ(quantities[0]->text(), QStringLiteral("1.5"));
    EXPECT_EQ(quantities[1]->text(), QStringLiteral("-0.25"));
    EXPECT_EQ(dialog->moreButton()->label(), QStringLiteral("Charger la suite"));
    dialog->deleteLater();
}

// The first page is valid and the second is refused for a different reason in each case. A refused
// page must add no rows and must not move the cursor, so that the retry starts from the same
// place.
TEST(ShopOperationHistoryDialogTest, ABadSecondPageKeepsWhatWasShownAndTheRetryReadsTheSamePage) {
    const Json cursor{{"occurred_at", "2025-12-31T23:30:00Z"}, {"id", "eeeeeeee-0000-4000-8000-000000000001"}};
    Json many = Json::array();
    // Numbers 10 to 110 make 101 rows, and none of them repeats the id of movement 1 from the
    // first page, so the length of the page is what gets it refused.
    for (int n = 10; n < 111; ++n) {
        many.push_back(movementRow(n));
    }
    struct Case {
        const char *what;
        Json second;
    };
    const std::vector<Case> cases{
        {"101 movements", historyReply(many)},
        {"an empty page with a cursor", historyReply(Json::array(), {{"next_cursor", {{"occurred_at", "b"}, {"id", "c"}}}})},
        {"the cursor used again", historyReply(Json::array({movementRow(5)}), {{"next_cursor", cursor}})},
        {"a movement already shown", historyReply(Json::array({movementRow(1)}))},
        {"an unreadable occurred_at", historyReply(Json::array({movementRow(6, {{"occurred_at", "31/12/2025"}})}))},
        {"an unknown zone", historyReply(Json::array({movementRow(6)}), {{"timezone", "Mars/Olympus"}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HistoryFixture f;
        // The good page is served once and the reply registered after it serves the later reads,
        // so the retry receives the bad page again.
        f.inner.answerOnce(kHistory, bytes(historyReply(Json::array({movementRow(1)}), {{"next_cursor", cursor}})));
        f.inner.answer(kHistory, bytes(c.second));
        ShopOperationHistoryDialog *dialog = f.open();
        ASSERT_TRUE(waitUntil([&] { return !dialog->isLoading(); }));
        ASSERT_EQ(dialog->movements().size(), 1);
        dialog->moreButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !dialog->isLoading(); }));
        EXPECT_EQ(dialog->errorMessage(), ShopOperationHistoryDialog::kFailureMessage);
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("shop-history-error"))->text(),
                  QStringLiteral("Historique indisponible. Vérifiez les droits et rechargez."));
        EXPECT_EQ(dialog->movements().size(), 1);
        EXPECT_TRUE(dialog->hasNextCursor());
        EXPECT_EQ(dialog->moreButton()->label(), QStringLiteral("Réessayer la lecture"));
        dialog->moreButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !dialog->isLoading(); }));
        const QList<FakeLedgraTransport::Call> calls = f.inner.callsTo(kHistory);
        ASSERT_EQ(calls.size(), 3);
        // The third call equals the second, which shows that the failure left the cursor alone.
        // Its p_after_id is the id in the cursor of the first page.
        EXPECT_EQ(calls[2].parameters, calls[1].parameters);
        EXPECT_EQ(calls[1].parameters["p_after_id"], "eeeeeeee-0000-4000-8000-000000000001");
        dialog->deleteLater();
    }
}

// Both dates of a period are included, so 1 January to 31 December of the leap year 2024 is
// exactly 366 days and still allowed.
TEST(ShopOperationHistoryDialogTest, APeriodIsAtMost366CalendarDays) {
    HistoryFixture f;
    f.inner.answer(kHistory, bytes(historyReply(Json::array({movementRow(1)}), {{"timezone", "Europe/Paris"}})));
    ShopOperationHistoryDialog *dialog = f.open();
    ASSERT_TRUE(waitUntil([&] { return !dialog->isLoading(); }));
    f.pickers.ranges.append(LedgraDateRange{QDate(2024, 1, 1), QDate(2024, 12, 31)});
    dialog->periodButton()->click();
    // The call count belongs to the condition because isLoading() alone may still be false before
    // the picked range has led to the second read.
    ASSERT_TRUE(waitUntil([&] { return f.inner.callCount(kHistory) == 2 && !dialog->isLoading(); }));
    ASSERT_EQ(f.pickers.rangeRequests.size(), 1);
    EXPECT_EQ(f.pickers.rangeRequests[0].firstDate, QDate(2000, 1, 1));
    EXPECT_EQ(f.pickers.rangeRequests[0].confirmText, QStringLiteral("Afficher"));
    const Json sent = f.inner.callsTo(kHistory)[1].parameters;
    // Midnight in Paris in winter is 23:00 UTC on the day before. The end sent is the midnight
    // after the last chosen day, so 31 December 2024 is covered in full.
    EXPECT_EQ(sent["p_from"], "2023-12-31T23:00:00.000Z");
    EXPECT_EQ(sent["p_to"], "2024-12-31T23:00:00.000Z");
    EXPECT_TRUE(sent["p_after_id"].is_null());
    EXPECT_EQ(dialog->periodLabel(), QStringLiteral("01/01/2024 – 31/12/2024 · Période"));

    // One day more is refused; a year across the clock changes is judged by its days.
    dialog->choosePeriod(QDate(2024, 1, 1), QDate(2025, 1, 1));
    // 1 January 2024 to 1 January 2025 counts 367 days. The refusal happens before any read and
    // leaves the earlier period on show.
    EXPECT_EQ(dialog->errorMessage(), ShopOperationHistoryDialog::kPeriodMessage);
    EXPECT_EQ(f.inner.callCount(kHistory), 2);
    EXPECT_EQ(dialog->periodLabel(), QStringLiteral("01/01/2024 – 31/12/2024 · Période"));
    // 366 days from summer into winter time are 366 days and one hour long.
    dialog->choosePeriod(QDate(2023, 10, 28), QDate(2024, 10, 27));
    ASSERT_TRUE(waitUntil([&] { return f.inner.callCount(kHistory) == 3 && !dialog->isLoading(); }));
    EXPECT_FALSE(dialog->errorMessage());
    // 28 October 2023 is still summer time, two hours ahead of UTC, while the midnight after 27
    // October 2024 is winter time, one hour ahead. A limit of 366 times 24 hours would refuse this
    // period.
    EXPECT_EQ(f.inner.callsTo(kHistory)[2].parameters["p_from"], "2023-10-27T22:00:00.000Z");
    EXPECT_EQ(f.inner.callsTo(kHistory)[2].parameters["p_to"], "2024-10-27T23:00:00.000Z");
    dialog->deleteLater();
}

// Such an answer carries no zone, movements or cursor, and the dialog must take it as a valid
// state of its own and not as a failed read.
TEST(ShopOperationHistoryDialogTest, AJournalWithoutStockSaysSoAndLocksThePeriod) {
    HistoryFixture f;
    f.inner.answer(kHistory, bytes(envelope({{"source", "ledgra"}, {"source_store_id", storeId(3)},
                                             {"history_available", false}})));
    ShopOperationHistoryDialog *dialog = f.open();
    ASSERT_TRUE(waitUntil([&] { return !dialog->isLoading(); }));
    EXPECT_FALSE(dialog->historyAvailable());
    EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("shop-history-unavailable"))->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->periodButton()->isEnabled());
    EXPECT_FALSE(dialog->errorMessage());
    dialog->deleteLater();
}

} // namespace
} // namespace ledgra
