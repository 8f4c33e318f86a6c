/*
 * Drives the Tellura history browser and its card, table and field widgets against a scripted
 * backend, checking both the parameters they send and the French text they show. A test sets the
 * fake backend, opens a browser through the fixture, acts on widgets found by object name, then
 * reads the latest list request or the browser's own state. Replies arrive through the event loop,
 * so the fixture's helpers run pending events after each action. Repositories share one static
 * cache, which has to be emptied wherever an earlier page could answer in place of the backend.
 * Separate tests build fields, cards and tables directly, and a last group renders screenshots.
 */
#include "await_task.h"
#include "fake_clipboard.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "fake_pickers.h"
#include "screenshots.h"

#include "core/domain/ledgra_errors.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_chips.h"
#include "core/widgets/ledgra_choice_box.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_pinned_data_table.h"
#include "features/invoice_screens/presentation/tellura_browser.h"
#include "features/invoice_screens/presentation/tellura_history_card.h"
#include "features/invoice_screens/presentation/tellura_history_failure.h"
#include "features/invoice_screens/presentation/tellura_history_field.h"
#include "features/invoice_screens/presentation/tellura_history_table.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using test::FakeLedgraTransport;

// The remote procedures that the fake answers. Tests count, hold and fail only the list calls.
const QString kAccess = u"ledgra.read_tellura_history_access_v2"_s;
const QString kList = u"ledgra.list_tellura_history_v2"_s;

// Builds a valid-looking UUID from two decimal numbers padded with zeros: idOf(3, 2) gives
// 00000003-0000-4000-8000-000000000002. The first number keeps identifiers of different kinds
// apart even when n is the same.
QString idOf(int kind, int n) {
    return u"%1-0000-4000-8000-%2"_s.arg(kind, 8, 10, QChar(u'0')).arg(n, 12, 10, QChar(u'0'));
}
std::string idText(int kind, int n) { return idOf(kind, n).toStdString(); }

// Only the store depends on n. The workspace and business profile stay those that the access reply
// names, so shop(2) is another target within the same scope.
InvoiceDraftTarget shop(int n = 1) {
    return InvoiceDraftTarget(WorkspaceId(idOf(1, 1)), BusinessProfileId(idOf(2, 1)), StoreId(idOf(3, n)),
                              u"Maison Kora"_s, u"Kora"_s, u"Kora Akwa"_s, u"XAF"_s, std::nullopt);
}

// Entries in extra replace base entries with the same key or add new ones, so a test states only
// what matters to it. The base has no history.can_preview and no next installment, and tests rely
// on that absence.
Json answers(const std::string &category = "paid", Json extra = Json::object()) {
    Json base{{"first_name", "Awa"},        {"last_name", "Ndiaye"},     {"whatsapp_number", "+237 690 00 00 01"},
              {"email", "awa@example.cm"},  {"history.category", category}, {"price_paid", 150000},
              {"remaining_balance", 25000}, {"payment_date", "2025-12-20T09:30:00Z"}, {"payment_time", "09:30"},
              {"country", "Cameroun"},      {"city", "Douala"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        base[it.key()] = *it;
    }
    return base;
}

// One item as the list reply carries it. Its id comes from n, so recordRow(9) can be told apart as
// bill-9.
Json recordRow(int n, const Json &values = answers()) {
    return Json{{"id", "bill-" + std::to_string(n)}, {"form_id", "tellura"},      {"template_key", "training"},
                {"status", "imported"},               {"answers", values},         {"workspace_id", idText(1, 1)},
                {"source_kind", "tellura"}};
}

// Runs the same kind of row through the application's decoder, for widget tests that need a record
// without a browser or transport.
ConnectedImportSubmission record(int n, const Json &values = answers()) {
    return decodeConnectedImportSubmission(recordRow(n, values));
}

QByteArray text(const Json &value) { return QByteArray::fromStdString(value.dump()); }

// The backend behind the fake transport: pages echo the scope, with what the test sets.
struct HistoryBackend {
    // Shared because each repository made by the tests receives this same transport, while the
    // test keeps it to read calls and steer replies.
    std::shared_ptr<FakeLedgraTransport> transport = std::make_shared<FakeLedgraTransport>();
    // These three fields are read when a reply is built, not when the backend is created, so
    // changing them between two requests changes the next page.
    std::vector<Json> items{recordRow(1), recordRow(2)};
    Json nextOffset = nullptr;
    qint64 total = 120;

    HistoryBackend() {
        // The store is echoed from the request, so access also succeeds for shop(2). The workspace
        // and profile are fixed to the ones shop() uses.
        transport->answerWith(kAccess, [](const FakeLedgraTransport::Call &call) {
            return FakeLedgraTransport::Reply::text(text(Json{{"version", 2},
                                                              {"actor_id", idText(5, 1)},
                                                              {"workspace_id", idText(1, 1)},
                                                              {"business_profile_id", idText(2, 1)},
                                                              {"store_id", call.parameters["p_store_id"]},
                                                              {"access_role", "owner"},
                                                              {"quota_exceeded", false},
                                                              {"can_view_summary", true},
                                                              {"privacy_day", "2026-01-01"},
                                                              {"server_time", "2026-01-01T00:00:00Z"}}));
        });
        // The handler captures this and reads the fields above at each call, so the backend has to
        // stay at one address: a copy would still answer from the original's fields.
        transport->answerWith(kList, [this](const FakeLedgraTransport::Call &call) {
            return FakeLedgraTransport::Reply::text(text(page(call.parameters)));
        });
    }

    // Echoes only the scope of the request, not its status, search text or offset. Two requests
    // for one shop that differ only in filters therefore get pages with identical scope fields.
    // The counts are literals and do not follow the total field.
    Json page(const Json &parameters) const {
        return Json{{"version", 2},
                    {"workspace_id", parameters["p_workspace_id"]},
                    {"business_profile_id", parameters["p_business_profile_id"]},
                    {"store_id", parameters["p_store_id"]},
                    {"clients", parameters["p_clients"]},
                    {"counts", {{"total", 120}, {"paid", 80}, {"open", 30}, {"suspended", 10}}},
                    {"search_required", false},
                    {"items", items},
                    {"total", total},
                    {"next_offset", nextOffset},
                    {"can_view_summary", true},
                    {"access_role", "owner"},
                    {"admin_quota_exceeded", false}};
    }
    // The parameters of the latest page asked for.
    Json last() const {
        // Searches backwards because access calls sit in the same log and may come after the list
        // call. A null Json means that no list was requested.
        const QList<FakeLedgraTransport::Call> &calls = transport->calls();
        for (qsizetype index = calls.size() - 1; index >= 0; --index) {
            if (calls[index].target() == kList) {
                return calls[index].parameters;
            }
        }
        return nullptr;
    }
    int lists() const { return transport->callCount(kList); }
};

// Each test gets its own backend, clock and fakes, but the repository cache is static and outlives
// them, hence the clearing on both sides of a test.
class TelluraBrowserTest : public ::testing::Test {
protected:
    void SetUp() override { SupabaseTelluraRepository::invalidateCache(); }
    void TearDown() override {
        // The browser goes before the cache is cleared, so it is no longer there to load anything
        // into the emptied cache.
        browser.reset();
        SupabaseTelluraRepository::invalidateCache();
    }

    // Makes a new repository on each call over the same transport and clock. The empty braces
    // leave the open callback unset, and the trailing zero is the revision that later tests
    // compare against.
    TelluraBrowserInputs inputs(bool customers = false) {
        return {shop(), std::make_shared<SupabaseTelluraRepository>(backend.transport, clock), {}, customers, 0};
    }
    // Replaces an earlier browser, so a test may open several in turn. On return the first load
    // has been given its event rounds, and callers can read the result at once.
    TelluraBrowser &open(TelluraBrowserInputs given) {
        browser = std::make_unique<TelluraBrowser>(std::move(given), &pickers, &clipboard, clock);
        browser->resize(1280, 900);
        settle();
        return *browser;
    }
    TelluraBrowser &open() { return open(inputs()); }
    static void settle() {
        // Handling one reply can post further events, so a single pass may stop halfway through a
        // load. Deferred deletions are sent explicitly because processEvents alone does not run
        // them outside an event loop, and findChildren would still return widgets waiting to be
        // deleted.
        for (int round = 0; round < 8; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    template <typename W> W *find(const QString &name) const {
        W *found = browser->findChild<W *>(name);
        // A fatal assertion is not possible in a function that returns a value, so a missing
        // widget is recorded here with its name and null is returned.
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void press(const QString &name) {
        find<LedgraActionButton>(name)->click();
        settle();
    }
    // Picks the entry by its data key rather than its visible label. The activated signal is
    // emitted by hand because Qt combo boxes send it for a user's choice, not for an index set
    // from code.
    void choose(const QString &box, const QString &key) {
        auto *choice = find<LedgraChoiceBox>(box);
        choice->setCurrentIndex(choice->findData(key));
        emit choice->activated(choice->currentIndex());
        settle();
    }

    HistoryBackend backend;
    test::FakeClock clock;
    test::FakePickers pickers;
    test::FakeClipboard clipboard;
    // Declared last, so it is destroyed before the pickers and clipboard whose addresses it was
    // given.
    std::unique_ptr<TelluraBrowser> browser;
};

TEST_F(TelluraBrowserTest, TheDefaultRequestAsksForThirtyDaysEndingTodayInCustomerMode) {
    open(inputs(true));
    const Json sent = backend.last();
    EXPECT_EQ(sent["p_status"], "all");
    EXPECT_EQ(sent["p_sort"], "date");
    EXPECT_EQ(sent["p_date_field"], "payment");
    EXPECT_EQ(sent["p_ascending"], false);
    EXPECT_EQ(sent["p_offset"], 0);
    EXPECT_EQ(sent["p_limit"], 40);
    EXPECT_EQ(sent["p_query"], "");
    EXPECT_EQ(sent["p_clients"], true);
    // The end sent is exclusive: today is 2026-01-01, so p_until is 2026-01-02, and thirty days
    // before that is 2025-12-03. Both 3 December and 1 January are inside the period.
    EXPECT_EQ(sent["p_from"], "2025-12-03");
    EXPECT_EQ(sent["p_until"], "2026-01-02");
    EXPECT_EQ(browser->items().size(), 2);
    EXPECT_TRUE(browser->shownText().contains(u"120 identités client · espace courant"_s));
    EXPECT_TRUE(browser->isRefreshScheduled());
}

TEST_F(TelluraBrowserTest, ACustomPeriodSendsTheDayAfterItsEndAndShowsBothDays) {
    open();
    // One range is queued, so the first press receives it and the second finds none left, which
    // counts as a cancelled picker.
    pickers.ranges.append(LedgraDateRange{QDate(2026, 3, 3), QDate(2026, 3, 5)});
    press(u"telluraPeriod"_s);
    ASSERT_EQ(pickers.rangeRequests.size(), 1);
    EXPECT_EQ(pickers.rangeRequests[0].firstDate, QDate(1900, 1, 1));
    EXPECT_EQ(pickers.rangeRequests[0].lastDate, QDate(2200, 1, 1));
    // The picker works with inclusive days, so the stored end of 2 January is handed over as 1
    // January. The choice of 3 to 5 March goes the other way and is sent with 6 March as its end,
    // while the button shows the 5th.
    EXPECT_EQ(pickers.rangeRequests[0].initialRange, (LedgraDateRange{QDate(2025, 12, 3), QDate(2026, 1, 1)}));
    EXPECT_EQ(backend.last()["p_from"], "2026-03-03");
    EXPECT_EQ(backend.last()["p_until"], "2026-03-06");
    EXPECT_EQ(find<LedgraActionButton>(u"telluraPeriod"_s)->label(), u"03/03/2026 → 05/03/2026"_s);

    const int before = backend.lists();
    press(u"telluraPeriod"_s); // cancelled: nothing changes
    EXPECT_EQ(backend.lists(), before);
    // The filter keeps the exclusive end, one day after the last day shown on the button.
    EXPECT_EQ(browser->filters().until(), QDate(2026, 3, 6));
}

TEST_F(TelluraBrowserTest, AllDatesSendsNoPeriodAndDisablesBothPeriodButtons) {
    open();
    // The key 0 is the preset without dates. Both bounds must be sent as JSON null, and with no
    // period there is nothing for the previous and next buttons to shift.
    choose(u"telluraPreset"_s, u"0"_s);
    EXPECT_TRUE(backend.last()["p_from"].is_null());
    EXPECT_TRUE(backend.last()["p_until"].is_null());
    EXPECT_FALSE(find<QToolButton>(u"telluraPreviousPeriod"_s)->isEnabled());
    EXPECT_FALSE(find<QToolButton>(u"telluraNextPeriod"_s)->isEnabled());
    EXPECT_EQ(find<LedgraActionButton>(u"telluraPeriod"_s)->label(), u"Choisir une période"_s);
}

TEST_F(TelluraBrowserTest, CounterChipsFilterByTheirStatus) {
    open();
    auto *counters = find<LedgraChipGroup>(u"telluraCounters"_s);
    // The 80 comes from the counts object of the reply, not from the number of items on the page.
    EXPECT_EQ(counters->chip(u"paid"_s)->text(), u"Payées 80"_s);
    counters->chip(u"paid"_s)->click();
    settle();
    EXPECT_EQ(backend.last()["p_status"], "paid");
    // The total chip has no status of its own name: choosing it must put the filter back to all.
    counters->chip(u"total"_s)->click();
    settle();
    EXPECT_EQ(browser->filters().status(), u"all"_s);
}

TEST_F(TelluraBrowserTest, PagesGoBackByFortyButNeverBelowZero) {
    struct Case {
        qint64 next;
        qint64 previous;
    };
    // Going back subtracts the page size of 40 and stops at zero: from 30 the result would be -10
    // and becomes 0, from 80 it is 40. The forward step uses the offset given by the server, which
    // need not be a multiple of 40.
    for (const Case c : {Case{30, 0}, Case{80, 40}}) {
        // Both rounds open with the same request. Without this the second would get the first
        // round's cached page, whose next offset is 30.
        SupabaseTelluraRepository::invalidateCache();
        backend.nextOffset = c.next;
        open();
        press(u"telluraNextPage"_s);
        EXPECT_EQ(backend.last()["p_offset"], c.next);
        press(u"telluraPreviousPage"_s);
        EXPECT_EQ(browser->offset(), c.previous) << c.next;
    }
}

TEST_F(TelluraBrowserTest, TheRangeCountsTheShownRecordsAndNoBarShowsForOneEmptyPage) {
    backend.items.clear();
    for (int n = 0; n < 40; ++n) {
        backend.items.push_back(recordRow(n));
    }
    // The first page must name a next offset for the button to work. It is raised to 80 before the
    // press so that the second page has a successor too.
    backend.nextOffset = 40;
    open();
    backend.nextOffset = 80;
    press(u"telluraNextPage"_s);
    EXPECT_EQ(browser->offset(), 40);
    // The range starts at offset plus one and ends at offset plus the shown records: 40 + 1 = 41
    // and 40 + 40 = 80.
    EXPECT_TRUE(browser->shownText().contains(u"41–80 / 120"_s)) << browser->shownText().toStdString();

    // The backend's total remains 120, so the bar has to disappear because the page is empty and
    // has no neighbours, not because the total is zero.
    backend.items.clear();
    backend.nextOffset = nullptr;
    choose(u"telluraStatus"_s, u"open"_s);
    EXPECT_FALSE(find<QWidget>(u"telluraPagination"_s)->isVisibleTo(browser.get()));
    EXPECT_TRUE(browser->shownText().contains(u"Aucun résultat dans cet espace pour cette période."_s));
}

TEST_F(TelluraBrowserTest, OnlyTheLatestAnswerIsShown) {
    open();
    // From here list calls stay unanswered, so the paid and the open request are pending together
    // and the test decides which finishes first.
    backend.transport->hold(kList);
    choose(u"telluraStatus"_s, u"paid"_s);
    choose(u"telluraStatus"_s, u"open"_s);
    // Built from the newer request, yet valid for the older one as well, since a page echoes only
    // the scope. The browser cannot reject it by its content and has to know that its request was
    // overtaken.
    Json olderPage = backend.page(backend.last());
    olderPage["items"] = Json::array({recordRow(9)});
    backend.transport->release(0, text(olderPage));
    settle();
    EXPECT_TRUE(browser->isLoading());
    EXPECT_TRUE(browser->items().isEmpty());
    // Holding ends before the second release. Index 0 now means the open request, because the paid
    // one has left the queue, and it gets the backend's normal page with bill-1 first.
    backend.transport->hold(kList, false);
    backend.transport->release(0);
    settle();
    EXPECT_FALSE(browser->isLoading());
    ASSERT_EQ(browser->items().size(), 2);
    EXPECT_EQ(browser->items()[0].id(), u"bill-1"_s);
}

TEST_F(TelluraBrowserTest, TheTimerRefreshesForcedAndKeepsTheRowsWhileItRuns) {
    open();
    const int before = backend.lists();
    // Holding the reply freezes the browser in the middle of the refresh, where the old rows must
    // remain but the counts and range, which may be out of date, must not be shown.
    backend.transport->hold(kList);
    clock.advance(120s);
    settle();
    EXPECT_EQ(backend.lists(), before + 1); // past the page cache
    EXPECT_TRUE(browser->isLoading());
    EXPECT_EQ(browser->items().size(), 2);
    EXPECT_FALSE(browser->shownText().contains(u"/ 120"_s));
    EXPECT_FALSE(browser->shownText().contains(u"espace courant"_s));
    backend.transport->hold(kList, false);
    backend.transport->release(0);
    settle();
    EXPECT_TRUE(browser->shownText().contains(u"1–2 / 120"_s));
}

TEST_F(TelluraBrowserTest, WithoutATargetNothingIsSentAndNoTimerRuns) {
    TelluraBrowserInputs none = inputs();
    // Only the target is removed; the repository is still there, so the silence comes from the
    // missing target. The 300 seconds that follow are well past the 120 at which a refresh is due
    // in the timer test.
    none.target.reset();
    open(std::move(none));
    clock.advance(300s);
    settle();
    EXPECT_EQ(backend.transport->calls().size(), 0);
    EXPECT_FALSE(browser->isRefreshScheduled());
    EXPECT_EQ(browser->shownText(), u"Aucun résultat dans cet espace pour cette période."_s);
}

TEST_F(TelluraBrowserTest, ARevisionReloadsForcedAndAnotherTargetResetsSearchAndFilters) {
    open();
    int before = backend.lists();
    // The filters are unchanged, so the page is already cached. The extra request shows that a new
    // revision bypasses the cache.
    browser->setRevision(1);
    settle();
    EXPECT_EQ(backend.lists(), before + 1);

    // The text is set without being submitted; the status change that follows has to send it along
    // with the new filter.
    browser->searchField()->setText(u"Awa"_s);
    choose(u"telluraStatus"_s, u"paid"_s);
    EXPECT_EQ(backend.last()["p_query"], "Awa");
    TelluraBrowserInputs other = inputs();
    other.target = shop(2);
    // Equal to the revision already set, so the reload and the cleared search can only come from
    // the change of store.
    other.revision = 1;
    browser->setInputs(std::move(other));
    settle();
    EXPECT_EQ(browser->searchField()->text(), QString());
    EXPECT_EQ(browser->filters().status(), u"all"_s);
    EXPECT_EQ(backend.last()["p_query"], "");
    EXPECT_EQ(backend.last()["p_store_id"], idText(3, 2));
}

TEST_F(TelluraBrowserTest, FailuresShowTheirTextAndRetryLoadsAgain) {
    const QString slow = u"Le service met trop de temps à répondre. Réessayez dans un instant."_s;
    const QString refused = u"Accès à cet historique non autorisé ou session expirée."_s;
    const QString generic = u"Impossible de charger les factures pour le moment. Réessayez."_s;
    // Timeouts map to one message whether they start in the client, as a cancelled Postgres
    // statement (57014) or in the PostgREST connection pool (PGRST003). Missing rights and session
    // errors share the second message. Anything else gets the generic text, so internal wording
    // such as that of the FormatException is not shown.
    const std::vector<std::pair<std::exception_ptr, QString>> cases{
        {std::make_exception_ptr(TimeoutException(u"lent"_s)), slow},
        {FakeLedgraTransport::restError(u"57014"_s, u"canceling statement"_s, 500), slow},
        {FakeLedgraTransport::restError(u"PGRST003"_s, u"pool"_s, 504), slow},
        {FakeLedgraTransport::restError(u"42501"_s, u"denied"_s, 403), refused},
        {FakeLedgraTransport::restError(u"PGRST301"_s, u"jwt"_s, 401), refused},
        {FakeLedgraTransport::restError(u"PGRST303"_s, u"jwt"_s, 401), refused},
        {std::make_exception_ptr(FormatException(u"Source Tellura hors workspace"_s)), generic},
        {FakeLedgraTransport::restError(u"22P02"_s, u"bad"_s, 400), generic},
    };
    for (const auto &[failure, message] : cases) {
        EXPECT_EQ(telluraHistoryFailure(failure), message);
    }
    // Only the first list call fails, so the retry reaches the normal handler and brings back both
    // records.
    backend.transport->failOnce(kList, FakeLedgraTransport::restError(u"42501"_s, u"denied"_s, 403));
    open();
    EXPECT_EQ(browser->error(), refused);
    EXPECT_TRUE(browser->items().isEmpty());
    EXPECT_FALSE(find<QWidget>(u"telluraPagination"_s)->isVisibleTo(browser.get()));
    press(u"telluraRetry"_s);
    EXPECT_FALSE(browser->error().has_value());
    EXPECT_EQ(browser->items().size(), 2);
}

TEST_F(TelluraBrowserTest, TheViewSwitchShowsTheTableAndOnlyPreviewableRecordsOpen) {
    // The first record holds the boolean true and the second the string "true". Only the real
    // boolean may offer a preview.
    backend.items = {recordRow(1, answers("paid", {{"history.can_preview", true}})),
                     recordRow(2, answers("paid", {{"history.can_preview", "true"}}))};
    QList<QString> opened;
    TelluraBrowserInputs given = inputs();
    given.open = [&opened](const ConnectedImportSubmission &r) { opened << r.id(); };
    open(std::move(given));
    const QList<TelluraHistoryCard *> cards = browser->findChildren<TelluraHistoryCard *>();
    ASSERT_EQ(cards.size(), 2);
    ASSERT_NE(cards[0]->findChild<LedgraActionButton *>(u"telluraPreview"_s), nullptr);
    EXPECT_EQ(cards[1]->findChild<LedgraActionButton *>(u"telluraPreview"_s), nullptr);
    cards[0]->findChild<LedgraActionButton *>(u"telluraPreview"_s)->click();
    EXPECT_EQ(opened, QList<QString>{u"bill-1"_s});

    find<LedgraChipGroup>(u"telluraView"_s)->chip(u"table"_s)->click();
    settle();
    EXPECT_FALSE(browser->showsCards());
    EXPECT_EQ(browser->findChildren<TelluraHistoryCard *>().size(), 0);
    auto *table = find<TelluraHistoryTable>(u"telluraHistoryTable"_s);
    EXPECT_EQ(table->table()->content().columns.size(), TelluraHistoryTable::kColumnCount);
    EXPECT_EQ(table->table()->content().columnWidths, TelluraHistoryTable::columnWidths());
    // The table applies the same rule as the cards: one row has the preview button and the other a
    // locked marker in its place.
    EXPECT_EQ(browser->findChildren<QToolButton *>(u"telluraRowPreview"_s).size(), 1);
    EXPECT_EQ(browser->findChildren<QWidget *>(u"telluraRowLocked"_s).size(), 1);
}

TEST(TelluraHistoryFieldTest, CopiesTheBareValueExceptMaskedOrPlaceholderValues) {
    struct Case {
        QString value;
        bool offered;
    };
    // A star anywhere marks a masked value, so even a*b is refused, as are dashes used as
    // placeholders and the empty string.
    for (const Case &c : {Case{u"+237 690"_s, true}, Case{u"***"_s, false}, Case{u"---"_s, false},
                          Case{u"—"_s, false}, Case{QString(), false}, Case{u"a*b"_s, false}}) {
        EXPECT_EQ(TelluraHistoryField::offersCopy(c.value), c.offered) << c.value.toStdString();
    }
    test::FakeClipboard clipboard;
    QWidget window;
    // The confirmation after a copy appears in the message area of the surrounding window, so one
    // has to be installed before the click.
    LedgraMessageArea::install(&window);
    auto *labelled = new TelluraHistoryField({.value = u"+237 690"_s, .label = u"Téléphone"_s, .copyable = true},
                                             &clipboard, &window);
    auto *bare = new TelluraHistoryField({.value = u"x@y.cm"_s, .copyable = true}, &clipboard, &window);
    auto *masked = new TelluraHistoryField({.value = u"***"_s, .label = u"Reste"_s, .copyable = true}, &clipboard,
                                           &window);
    EXPECT_EQ(labelled->shownText(), u"Téléphone : +237 690"_s);
    EXPECT_EQ(labelled->copyButton()->toolTip(), u"Copier Téléphone"_s);
    EXPECT_EQ(bare->copyButton()->toolTip(), u"Copier la valeur"_s);
    EXPECT_EQ(masked->copyButton(), nullptr);
    EXPECT_EQ(masked->shownText(), u"Reste : ***"_s);
    labelled->copyButton()->click();
    // The clipboard receives the value alone, although the field displays it after its label.
    EXPECT_EQ(clipboard.contents, u"+237 690"_s);
    EXPECT_EQ(LedgraMessageArea::of(labelled)->message(), u"Copié"_s);
}

TEST(TelluraHistoryCardTest, ColumnsWrapWithWidthAndTextScale) {
    using A = TelluraHistoryCard::Arrangement;
    struct Case {
        int width;
        qreal scale;
        A arrangement;
    };
    // The results follow the width divided by the text scale. 900 / 1.5 = 600 gives two rows, 700
    // / 1.5 is about 467 and stacks, and 1134 / 1.5 = 756 fits one row. At scale 1 a width of 479
    // still stacks, and 600 / 3 = 200 does too.
    for (const Case &c : {Case{900, 1.5, A::twoRows}, Case{700, 1.5, A::stacked}, Case{1134, 1.5, A::oneRow},
                          Case{900, 1, A::oneRow}, Case{479, 1, A::stacked}, Case{600, 3, A::stacked}}) {
        EXPECT_EQ(TelluraHistoryCard::arrangementFor(c.width, c.scale), c.arrangement) << c.width << " " << c.scale;
    }
    test::FakeClipboard clipboard;
    TelluraHistoryCard card(TelluraHistoryView(record(1)), {}, &clipboard, 1.5);
    card.resize(900, 400);
    EXPECT_EQ(card.arrangement(), A::twoRows);
    // At 700 the card is stacked and at 900 it has two rows, so the narrower card needs more
    // height.
    EXPECT_GT(card.heightForWidth(700), card.heightForWidth(900));
}

TEST(TelluraHistoryCardTest, AnOpenRecordWithoutNextAmountHasNoCardLineAndADashInTheTable) {
    test::FakeClipboard clipboard;
    // The balance is masked and no next installment amount is given. The mask must still be shown
    // as it is, while the missing amount has no line on the card.
    const ConnectedImportSubmission open = record(1, answers("open", {{"remaining_balance", "***"}}));
    TelluraHistoryCard card(TelluraHistoryView(open), {}, &clipboard);
    QStringList shown;
    for (const TelluraHistoryField *field : card.findChildren<TelluraHistoryField *>()) {
        shown << field->shownText();
    }
    EXPECT_FALSE(shown.join(u'|').contains(u"Prochain paiement"_s));
    EXPECT_TRUE(shown.contains(u"Reste : ***"_s));
    EXPECT_EQ(card.findChild<LedgraActionButton *>(u"telluraPreview"_s), nullptr);

    TelluraHistoryTable table({TelluraHistoryView(open)}, {}, &clipboard);
    const LedgraTableRow &row = table.table()->content().rows.at(0);
    ASSERT_EQ(row.cells.size(), TelluraHistoryTable::kColumnCount);
    // The table has a fixed number of columns and cannot drop one for a single row, so the missing
    // amount appears as a dash.
    EXPECT_EQ(row.cells.at(8).text, u"—"_s);
    EXPECT_EQ(table.findChildren<QToolButton *>(u"telluraRowPreview"_s).size(), 0);
}

TEST(TelluraBrowserScreens, RendersCardsAndTableInBothThemesAndWidths) {
    for (const bool cards : {true, false}) {
        test::saveScreenshots(cards ? u"tellura-browser-cards"_s : u"tellura-browser-table"_s, [cards](int width) {
            // The browser is returned and used after this lambda ends, so the backend and
            // clipboard it refers to must be static. They are shared by all widths and both views,
            // which is why the items are set again on each call.
            static HistoryBackend backend;
            static test::FakeClipboard clipboard;
            backend.items = {recordRow(1, answers("paid", {{"history.can_preview", true}})),
                             recordRow(2, answers("open", {{"payment.next_installment_amount", 10000},
                                                           {"next_payment_date", "2026-01-15"}})),
                             recordRow(3, answers("suspended", {{"email", "***"}}))};
            backend.nextOffset = 40;
            // This test runs without the fixture, so it has to clear the shared cache itself.
            SupabaseTelluraRepository::invalidateCache();
            auto *browser = new TelluraBrowser(
                {shop(), std::make_shared<SupabaseTelluraRepository>(backend.transport), [](auto &) {}, false, 0},
                nullptr, &clipboard);
            // Gives the first page time to arrive before the view is switched and the browser
            // resized to the requested width.
            for (int round = 0; round < 5; ++round) {
                QCoreApplication::processEvents();
            }
            if (!cards) {
                browser->findChild<LedgraChipGroup *>(u"telluraView"_s)->chip(u"table"_s)->click();
            }
            browser->resize(width, 900);
            return browser;
        });
    }
}

} // namespace
} // namespace ledgra

namespace ledgra {
namespace {

TEST_F(TelluraBrowserTest, TheKeyboardStartsInTheSearchAndEnterSearches) {
    open();
    browser->show();
    // Qt reports a focus widget only within the active window, so the browser is activated before
    // focus is requested. Focus given to the browser must end up in the search editor.
    QApplication::setActiveWindow(browser.get());
    browser->setFocus();
    settle();
    auto *editor = browser->findChild<QLineEdit *>(u"telluraSearch"_s);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    QTest::keyClicks(editor, u"Ndiaye"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(backend.last()["p_query"], "Ndiaye");
    QTest::keyClick(editor, Qt::Key_Escape); // nothing to close: the text stays
    EXPECT_EQ(editor->text(), u"Ndiaye"_s);
    // Tab leaves the field for the search button, then the toolbar.
    QWidget *next = editor->nextInFocusChain();
    // The chain also contains widgets that Tab skips, so they are passed over here. It is
    // circular, so the walk ends at the latest when it comes back to the editor.
    while (next && !(next->focusPolicy() & Qt::TabFocus)) {
        next = next->nextInFocusChain();
    }
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->objectName(), u"telluraSearchButton"_s);
}

} // namespace
} // namespace ledgra
