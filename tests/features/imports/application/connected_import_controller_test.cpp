/*
 * Drives ConnectedImportController with catalogue and search answers that a test prepares, holds
 * back or turns into failures. Loading goes from target to catalogue to a first search, and the
 * tests stop between those steps to look at the controller. Counted owns the session and the
 * controller and counts the changed signal, so a late answer can be shown to cause no
 * notification. Tasks begun through run can stay pending on a held answer, while awaitTask sees
 * one through to its end. The later tests cover paging, merging of pages, automatic opening and
 * the conditions for a draft.
 */
#include "features/imports/connected_import_test_support.h"

#include "core/persistence/repository_errors.h"

namespace ledgra::imports_testing {
namespace {

using test::awaitTask;

// Starts the task without waiting for its end, so the test can look at the controller between two
// answers. The returned handle tells through isDone() when the task has finished; callers that
// just need the call to be under way drop it.
SharedResult<void> run(QCoro::Task<void> task) {
    return SharedResult<void>::start(std::move(task));
}

QStringList idsOf(const QList<ConnectedImportSubmission> &submissions) {
    QStringList ids;
    for (const ConnectedImportSubmission &submission : submissions) {
        ids << submission.id();
    }
    return ids;
}

// The session is declared before the controller, so the controller is destroyed first and does not
// outlive what it was made from. The signal handler holds this, so a Counted has to stay where it
// was built.
struct Counted {
    ImportSession session;
    std::unique_ptr<ConnectedImportController> controller;
    int changes = 0;

    // An empty search reply is prepared before the controller exists, because loading a lone
    // target ends in a search. With holdCatalog the catalogue waits in session.heldCatalog until
    // the test resolves or rejects it.
    explicit Counted(QList<InvoiceDraftTarget> targets = {shop()}, bool holdCatalog = false) {
        session.targets = std::move(targets);
        session.holdCatalog = holdCatalog;
        session.inner.answer(kSearch, searchReply({}));
        controller = session.controller();
        QObject::connect(controller.get(), &ConnectedImportController::changed, [this] { ++changes; });
    }
    // Selected, with its catalogue and the first listing behind it.
    void ready() {
        // Needs a single target, as load() selects none when there are several. A failed ASSERT
        // here leaves ready() but does not end the calling test.
        awaitTask(controller->load());
        ASSERT_TRUE(controller->selectedTarget());
        ASSERT_FALSE(controller->isCatalogLoading());
    }
};

TEST(ConnectedImportController, LoadSelectsASingleTargetLoadsItsCatalogueThenListsItsRecentSubmissions) {
    Counted c({shop()}, true);
    c.session.inner.answer(kSearch, searchReply({awaRow()}));
    const SharedResult<void> loading = run(c.controller->load());
    // The ready status does not wait for the catalogue: it is reported while the catalogue request
    // is still open.
    EXPECT_EQ(c.controller->status(), ConnectedImportStatus::ready);
    ASSERT_TRUE(c.controller->selectedTarget());
    EXPECT_EQ(c.controller->selectedTarget()->key(), shop().key());
    EXPECT_TRUE(c.controller->isCatalogLoading());
    EXPECT_EQ(c.session.heldCatalog.callCount(), 1);
    EXPECT_TRUE(c.session.searchCalls().isEmpty()) << "nothing is searched before the catalogue is there";

    c.session.heldCatalog.resolve({article(shop(), 15000)});
    // No event processing comes between the answer and this check, so the rest of load(), search
    // included, has run by the time resolve returns.
    EXPECT_TRUE(loading.isDone());
    EXPECT_FALSE(c.controller->isCatalogLoading());
    EXPECT_EQ(c.controller->catalog(), QList<ConnectedImportCatalogItem>{article(shop(), 15000)});
    EXPECT_EQ(c.session.searchedIdentifiers(), QStringList{QString()});
    EXPECT_EQ(c.session.searchCalls().constFirst().at("p_offset"), 0);
    EXPECT_EQ(idsOf(c.controller->results()), QStringList{u"sub-awa"_s});

    // With several targets and none chosen, load only makes the controller ready.
    Counted several({shop(), shop(u"XAF"_s, kOtherBrand)}, true);
    awaitTask(several.controller->load());
    EXPECT_EQ(several.controller->status(), ConnectedImportStatus::ready);
    EXPECT_FALSE(several.controller->selectedTarget());
    EXPECT_EQ(several.session.heldCatalog.callCount(), 0);
    EXPECT_TRUE(several.session.searchCalls().isEmpty());
}

TEST(ConnectedImportController, ACatalogueThatDoesNotBelongToTheTargetIsUnavailable) {
    // The first case mixes a fitting article with a foreign one: one misfit voids the whole
    // catalogue rather than being filtered out. A refused catalogue and a failed request end in
    // the same error text, and the search for submissions goes ahead regardless.
    const struct {
        const char *name;
        std::function<void(test::Deferred<QList<ConnectedImportCatalogItem>, InvoiceDraftTarget> &)> answer;
    } cases[] = {
        {"an article of another brand",
         [](auto &held) { held.resolve({article(shop(), 100), article(shop(u"XAF"_s, kOtherBrand), 200)}); }},
        {"an article in dollars", [](auto &held) { held.resolve({article(shop(u"USD"_s), 100)}); }},
        {"a failed load", [](auto &held) { held.rejectWith(StateException(u"réseau"_s)); }},
    };
    for (const auto &k : cases) {
        Counted c({shop()}, true);
        const SharedResult<void> loading = run(c.controller->load());
        k.answer(c.session.heldCatalog);
        EXPECT_TRUE(loading.isDone()) << k.name;
        EXPECT_EQ(c.controller->catalogError(), u"Le catalogue de cette destination est indisponible."_s) << k.name;
        EXPECT_TRUE(c.controller->catalog().isEmpty()) << k.name;
        EXPECT_FALSE(c.controller->isCatalogLoading()) << k.name;
        EXPECT_EQ(c.session.searchCalls().size(), 1) << "the search still runs: " << k.name;
    }
}

TEST(ConnectedImportController, AnswersOvertakenByAnotherTargetAreDropped) {
    const InvoiceDraftTarget first = shop();
    const InvoiceDraftTarget second = shop(u"XAF"_s, kOtherBrand);
    Counted c({first, second}, true);
    awaitTask(c.controller->load());
    const SharedResult<void> one = run(c.controller->selectTarget(first));
    const SharedResult<void> two = run(c.controller->selectTarget(second));
    ASSERT_EQ(c.session.heldCatalog.callCount(), 2);

    const int before = c.changes;
    // This answer belongs to a target that has since been replaced. Its task ends quietly: no
    // signal, no catalogue, no search, and the second load still shows as running.
    c.session.heldCatalog.resolveAt(0, {article(first, 100)});
    EXPECT_TRUE(one.isDone());
    EXPECT_EQ(c.changes, before) << "the first shop's catalogue changes nothing";
    EXPECT_TRUE(c.controller->isCatalogLoading());
    EXPECT_TRUE(c.controller->catalog().isEmpty());
    EXPECT_TRUE(c.session.searchCalls().isEmpty());

    c.session.heldCatalog.resolveAt(1, {article(second, 200)});
    EXPECT_TRUE(two.isDone());
    EXPECT_EQ(c.controller->catalog(), QList<ConnectedImportCatalogItem>{article(second, 200)});
    ASSERT_EQ(c.session.searchCalls().size(), 1);
    EXPECT_EQ(c.session.searchCalls().constFirst().at("p_business_profile_id"), kOtherBrand.toStdString());

    // A failure that comes too late is dropped as well.
    Counted late({first, second}, true);
    awaitTask(late.controller->load());
    run(late.controller->selectTarget(first));
    run(late.controller->selectTarget(second));
    late.session.heldCatalog.rejectWith(StateException(u"réseau"_s));
    EXPECT_FALSE(late.controller->catalogError());
    // The exception leaves through the awaited task; a target outside the offered list is refused
    // even though it is well formed.
    EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(late.controller->selectTarget(shop(u"XAF"_s, u"ffffffff-0000-4000-8000-000000000006"_s))); }),
              u"Destination inconnue."_s);
}

TEST(ConnectedImportController, SearchAnswersOvertakenByANewerSearchAnInvalidationOrDisposeAreDropped) {
    const struct {
        const char *name;
        std::function<void(Counted &)> overtake;
    } cases[] = {
        {"a newer search", [](Counted &c) { run(c.controller->searchIdentifier(u"bob@y.org"_s)); }},
        {"an invalidation", [](Counted &c) { c.controller->invalidateSearch(); }},
        {"dispose", [](Counted &c) { c.controller->dispose(); }},
    };
    for (const auto &k : cases) {
        for (const bool failing : {false, true}) {
            Counted c;
            c.ready();
            c.session.inner.hold(kSearch);
            const SharedResult<void> searching = run(c.controller->searchIdentifier(u"awa"_s));
            EXPECT_TRUE(c.controller->isSearching());
            k.overtake(c);
            // Taken after the overtaking, since a newer search is itself held and may keep the
            // flag up. What counts is that the old answer leaves the flag and the signal count as
            // they were.
            const bool searchingAfter = c.controller->isSearching();
            const int before = c.changes;
            if (failing) {
                c.session.inner.releaseFailure(0, std::make_exception_ptr(StateException(u"réseau"_s)));
            } else {
                c.session.inner.release(0, searchReply({awaRow()}, 1));
            }
            test::processEvents();
            EXPECT_TRUE(searching.isDone()) << k.name;
            EXPECT_EQ(c.changes, before) << k.name << (failing ? " (failure)" : "");
            EXPECT_TRUE(c.controller->results().isEmpty()) << k.name;
            EXPECT_FALSE(c.controller->searchError()) << k.name;
            EXPECT_EQ(c.controller->isSearching(), searchingAfter) << k.name;
            EXPECT_NE(c.controller->lastIdentifier(), u"awa"_s) << k.name;
        }
    }
}

TEST(ConnectedImportController, MoreAsksForTheNextPageOfTheLastCompletedSearchOnly) {
    Counted c;
    c.ready();
    // The reply carries one exact match and 30 as the next offset, which comes back as p_offset in
    // the request for more.
    c.session.inner.answer(kSearch, searchReply({awaRow()}, 1, 30));
    awaitTask(c.controller->searchIdentifier(u"awa"_s));
    const qsizetype calls = c.session.searchCalls().size();

    awaitTask(c.controller->searchIdentifier(u"awa "_s, std::nullopt, true));
    awaitTask(c.controller->searchIdentifier(u"awa"_s, u"form-9"_s, true));
    EXPECT_EQ(c.session.searchCalls().size(), calls) << "another identifier or form: nothing";

    c.session.inner.hold(kSearch);
    run(c.controller->searchIdentifier(u"awa"_s, std::nullopt, true));
    // The request before this one is still held, so this one returns without a call of its own.
    run(c.controller->searchIdentifier(u"awa"_s, std::nullopt, true));
    EXPECT_EQ(c.session.searchCalls().size(), calls + 1) << "while searching: nothing";
    EXPECT_EQ(c.session.searchCalls().constLast().at("p_offset"), 30);
    // This page comes without a next offset, which marks the end of the listing: a further request
    // for more then sends nothing.
    c.session.inner.release(0, searchReply({}, 1));
    c.session.inner.hold(kSearch, false);
    test::processEvents();
    EXPECT_FALSE(c.controller->nextOffset());
    awaitTask(c.controller->searchIdentifier(u"awa"_s, std::nullopt, true));
    EXPECT_EQ(c.session.searchCalls().size(), calls + 1) << "without a next offset: nothing";

    // A failed page keeps what was listed.
    c.session.inner.answer(kSearch, searchReply({awaRow()}, 1, 30));
    // Without the more flag the search starts over and brings a next offset again, so the failing
    // call after it does go out.
    awaitTask(c.controller->searchIdentifier(u"awa"_s));
    c.session.inner.failOnce(kSearch, std::make_exception_ptr(StateException(u"réseau"_s)));
    awaitTask(c.controller->searchIdentifier(u"awa"_s, std::nullopt, true));
    EXPECT_EQ(c.controller->searchError(), u"La recherche est indisponible. Réessayez sans modifier vos données."_s);
    EXPECT_EQ(idsOf(c.controller->results()), QStringList{u"sub-awa"_s});
}

TEST(ConnectedImportController, TwoPagesSharingASubmissionListItOnceAtItsFirstPlaceWithTheNewerCopy) {
    Counted c;
    c.ready();
    const Json older = personRow(u"s2"_s, {{"first_name", "Ancien"}});
    const Json newer = personRow(u"s2"_s, {{"first_name", "Nouveau"}});
    // Page one is s1 and the old s2, with next offset 2. Page two brings the new s2, s3 and a
    // second s3 of source kind tellura. The merged list is s1, s2, s3, s3: the new s2 takes the
    // old one's place in second position, and the two s3 stay apart because their source differs.
    c.session.inner.answerOnce(kSearch, searchReply({personRow(u"s1"_s, Json::object()), older}, 3, 2));
    c.session.inner.answerOnce(kSearch, searchReply({newer, personRow(u"s3"_s, Json::object()),
                                                     personRow(u"s3"_s, Json::object(), {{"source_kind", "tellura"}})},
                                                    3));
    awaitTask(c.controller->searchIdentifier(u"699"_s));
    awaitTask(c.controller->searchIdentifier(u"699"_s, std::nullopt, true));
    EXPECT_EQ(c.session.searchCalls().constLast().at("p_offset"), 2);
    EXPECT_EQ(idsOf(c.controller->results()), (QStringList{u"s1"_s, u"s2"_s, u"s3"_s, u"s3"_s}))
        << "a record of the earlier product is another source";
    EXPECT_EQ(c.controller->results().at(1).answerText(u"first_name"_s), u"Nouveau"_s);
    EXPECT_FALSE(c.controller->nextOffset());
}

TEST(ConnectedImportController, OpensByItselfOnlyAfterASearchForSomeoneWithOneExactMatch) {
    // The reply lists one row in each case, so it is exactCount and not the number of rows that
    // decides. Empty and blank identifiers are refused even with a count of 1.
    const struct {
        const char *name;
        QString identifier;
        qint64 exactCount;
        bool held;
        bool expected;
    } cases[] = {
        {"one exact match", u"awa"_s, 1, false, true},
        {"two exact matches", u"awa"_s, 2, false, false},
        {"none", u"awa"_s, 0, false, false},
        {"an empty identifier", QString(), 1, false, false},
        {"a blank identifier", u"   "_s, 1, false, false},
        {"while the search runs", u"awa"_s, 1, true, false},
    };
    for (const auto &k : cases) {
        Counted c;
        c.ready();
        c.session.inner.answer(kSearch, searchReply({awaRow()}, k.exactCount));
        if (k.held) {
            // A completed search with one exact match comes first, which by itself would allow
            // opening; the held repeat is what turns it off.
            awaitTask(c.controller->searchIdentifier(k.identifier));
            c.session.inner.hold(kSearch);
            run(c.controller->searchIdentifier(k.identifier));
        } else {
            awaitTask(c.controller->searchIdentifier(k.identifier));
        }
        EXPECT_EQ(c.controller->canAutoOpen(), k.expected) << k.name;
    }
}

TEST(ConnectedImportController, DraftsOnlyASettledSelection) {
    const QString incomplete = u"Sélection Quorel incomplète."_s;
    const ConnectedImportSubmission awa = decodeConnectedImportSubmission(awaRow());

    Counted none({shop(), shop(u"XAF"_s, kOtherBrand)});
    awaitTask(none.controller->load());
    EXPECT_EQ(messageOf<FormatException>([&] { none.controller->draftFor(awa); }), incomplete) << "no target";

    Counted loading({shop()}, true);
    // The search reply contains the row, so the catalogue is what stands in the way, first while
    // it loads and then after it failed.
    loading.session.inner.answer(kSearch, searchReply({awaRow()}, 1));
    run(loading.controller->load());
    EXPECT_EQ(messageOf<FormatException>([&] { loading.controller->draftFor(awa); }), incomplete)
        << "the catalogue still loads";
    loading.session.heldCatalog.rejectWith(StateException(u"réseau"_s));
    EXPECT_EQ(messageOf<FormatException>([&] { loading.controller->draftFor(awa); }), incomplete)
        << "the catalogue failed";

    Counted c;
    c.ready();
    // Target and catalogue are settled here, but the prepared listing is empty, so the submission
    // is refused for not being among the results.
    EXPECT_EQ(messageOf<FormatException>([&] { c.controller->draftFor(awa); }), incomplete) << "not listed";

    c.session.inner.answer(kSearch, searchReply({awaRow()}, 1));
    awaitTask(c.controller->searchIdentifier(u"awa.ndongo@example.com"_s));
    // The same shop at a price of 999, while the loaded catalogue has the article at 15000: an
    // item that merely looks alike is not accepted.
    EXPECT_EQ(messageOf<FormatException>([&] { c.controller->selectCatalogItem(article(shop(), 999)); }),
              u"Article inconnu."_s);
    c.controller->selectCatalogItem(article(shop(), 15000));
    const InvoiceDraft draft = c.controller->draftFor(c.controller->results().constFirst());
    EXPECT_EQ(draft.sourceReference(), u"quorel:sub-awa"_s);
    EXPECT_EQ(draft.lines().constFirst().catalogItemId(), article(shop(), 15000).id());
    EXPECT_EQ(draft.totalMinor(), 15000);
}

} // namespace
} // namespace ledgra::imports_testing
