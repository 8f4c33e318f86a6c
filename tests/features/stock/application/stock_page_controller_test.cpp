/*
 * Drives the stock page controller through its states with a loader whose answers the test
 * releases by hand. A fixture wires catalog, policy, loader and controller together and counts
 * change signals; each test starts controller calls, then answers or fails the recorded loads in
 * the order it wants. This exposes the moments between request and answer, where late replies,
 * disposal and retries matter. The last test checks the stock totals on their own.
 */
#include "features/stock/application/stock_page_composition.h"
#include "features/stock/application/stock_page_controller.h"

#include "await_task.h"
#include "core/async/resume_in.h"
#include "core/async/shared_result.h"
#include "core/domain/ledgra_errors.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;

// Every load waits until the test answers it, in any order.
class HeldLoader final : public StockPageLoader {
public:
    // Keeps what the controller asked for next to the handle that answers it.
    struct Load {
        StockPageSelection selection;
        SharedResult<StockPageData> result;
    };

    // Takes the selection by value so that the suspended coroutine holds its own copy.
    QCoro::Task<StockPageData> load(StockPageSelection selection) override {
        SharedResult<StockPageData> result;
        // Recorded before waiting, so the test can find the load as soon as the controller has
        // asked. The stored SharedResult shares its state with the local one: setting a value on
        // the copy resumes the wait below.
        loads.push_back(Load{selection, result});
        co_return co_await result;
    }

    std::vector<Load> loads;
};

// The label identifies which answer reached the state. The quantities are milliunits, 48000 on
// hand and 7000 reserved, which makes 41000 available.
StockPageData dataNamed(const QString &label) {
    return StockPageData({{label, u"T-shirt"_s, 48000, 7000}}, {}, {}, {}, {}, {});
}

// Runs a controller call to its end, whatever it answers.
void run(QCoro::Task<void> task) {
    // The returned handle is dropped, so this comes back even when the task is suspended on a held
    // load. The test then answers that load and the controller continues from there.
    SharedResult<void>::start(std::move(task));
}

// Creates a controller over a held loader; unless a test passes its own policy, every shop is
// readable but not manageable.
struct ControllerFixture {
    explicit ControllerFixture(StockContextCatalog catalog, StockPolicyFor policy = [](const QString &, const QString &) {
        return StockAccessPolicy::readOnly();
    })
        : loader(std::make_shared<HeldLoader>()),
          composition(std::move(catalog), loader, std::move(policy), StockPageRuntimeMode::remoteReadOnly),
          controller(composition.createController()), spy(controller.get(), &StockPageController::changed) {}

    // Loads the test left unanswered end with the controller, so no
    // coroutine is left waiting.
    ~ControllerFixture() {
        // The controller goes first, so that the answers below find nobody to update. The loop
        // also reaches loads the test has already answered, so a second setValue must do no harm.
        controller.reset();
        for (HeldLoader::Load &load : loader->loads) {
            load.result.setValue(StockPageData());
        }
    }

    // Returns a reference to the live state; a test that compares before and after has to take a
    // copy.
    const StockPageState &state() const { return controller->state(); }

    // Declaration order matters here: the composition needs the loader, the controller comes from
    // the composition, and the spy watches the controller.
    std::shared_ptr<HeldLoader> loader;
    StockPageComposition composition;
    std::unique_ptr<StockPageController> controller;
    QSignalSpy spy;
};

// W1 has no shop, W2 has S1 with two locations and S2 with one, and S9 belongs to W3. The first
// usable choice is therefore W2, S1, L1, and S9 is a known shop in the wrong workspace.
StockContextCatalog twoShops() {
    return StockContextCatalog({{u"L1"_s, u"S1"_s, u"Rayon"_s, u"Boutique"_s},
                                {u"L2"_s, u"S1"_s, u"Dépôt"_s, u"Entrepôt"_s},
                                {u"L3"_s, u"S2"_s, u"Réserve"_s, u"Entrepôt"_s}},
                               {{u"S1"_s, u"W2"_s, u"Akwa"_s, std::nullopt},
                                {u"S2"_s, u"W2"_s, u"Bastos"_s, std::nullopt},
                                {u"S9"_s, u"W3"_s, u"Ailleurs"_s, std::nullopt}},
                               {{u"W1"_s, u"Sans boutique"_s}, {u"W2"_s, u"Kora"_s}, {u"W3"_s, u"Autre"_s}});
}

TEST(StockPageControllerTest, InitializeChoosesTheFirstWorkspaceWithAShop) {
    struct Case {
        const char *what;
        StockContextCatalog catalog;
        StockPageStatus status;
        std::optional<QString> message;
        std::size_t loads;
    };
    // Having no workspace counts as empty, whereas having workspaces without any shop counts as
    // denied. Neither reaches the loader.
    const std::vector<Case> cases{
        {"no workspace", StockContextCatalog(), StockPageStatus::empty, u"Aucun workspace Kelvro disponible."_s, 0},
        {"no shop anywhere", StockContextCatalog({}, {}, {{u"W1"_s, {}}, {u"W2"_s, {}}}), StockPageStatus::denied,
         u"Aucune boutique disponible dans les workspaces autorisés."_s, 0},
        {"W1 without shop, W2 with", twoShops(), StockPageStatus::loading, std::nullopt, 1},
    };
    for (const Case &c : cases) {
        ControllerFixture f(c.catalog);
        run(f.controller->initialize());
        EXPECT_EQ(f.state().status(), c.status) << c.what;
        EXPECT_EQ(f.state().errorMessage(), c.message) << c.what;
        EXPECT_EQ(f.loader->loads.size(), c.loads) << c.what;
        // The count must stay the same even while the first load is still unanswered.
        run(f.controller->initialize());
        EXPECT_EQ(f.loader->loads.size(), c.loads) << c.what << ": initialize runs once";
    }

    ControllerFixture f(twoShops());
    run(f.controller->initialize());
    // W1 is skipped for lack of a shop. The two stores and two locations that follow are those of
    // W2 and S1, not the catalog's three of each.
    EXPECT_EQ(f.state().selection(), (StockPageSelection{u"W2"_s, u"S1"_s, u"L1"_s, std::nullopt}));
    EXPECT_EQ(f.state().stores().size(), 2);
    EXPECT_EQ(f.state().locations().size(), 2);
    EXPECT_EQ(f.loader->loads.front().selection, *f.state().selection());
}

TEST(StockPageControllerTest, ShopSelectionBranches) {
    ControllerFixture f(twoShops());
    run(f.controller->selectStore(u"S1"_s));
    EXPECT_EQ(f.state().status(), StockPageStatus::initial) << "nothing without a selection";
    EXPECT_EQ(f.spy.count(), 0);

    run(f.controller->initialize());
    f.loader->loads.back().result.setValue(dataNamed(u"PRD-1"_s));
    ASSERT_EQ(f.state().status(), StockPageStatus::ready);

    // S9 exists in the catalog but under W3, so it fails on the workspace check. This denial drops
    // the selection and the right to read, and asks for no load.
    run(f.controller->selectStore(u"S9"_s));
    EXPECT_EQ(f.state().status(), StockPageStatus::denied);
    EXPECT_EQ(f.state().errorMessage(), u"Boutique incompatible avec le workspace."_s);
    EXPECT_FALSE(f.state().selection());
    EXPECT_FALSE(f.state().policy().canRead());
    EXPECT_EQ(f.loader->loads.size(), 1u);

    // S2 would be valid within W2, but the selection that named W2 is gone, so the call is
    // ignored.
    run(f.controller->selectStore(u"S2"_s));
    EXPECT_EQ(f.state().status(), StockPageStatus::denied) << "a denial ends the selection";
    EXPECT_EQ(f.loader->loads.size(), 1u);
}

TEST(StockPageControllerTest, AShopWithoutLocationIsReadyWithEmptyData) {
    // Without a location there is nothing to load: the page goes straight to ready and opens the
    // locations section. The single signal shows that no loading state is announced in between.
    ControllerFixture f(StockContextCatalog({}, {{u"S1"_s, u"W1"_s, u"Akwa"_s, std::nullopt}}, {{u"W1"_s, {}}}));
    run(f.controller->initialize());
    EXPECT_EQ(f.state().status(), StockPageStatus::ready);
    EXPECT_EQ(f.state().section(), StockPageSection::locations);
    EXPECT_EQ(f.state().data(), StockPageData());
    EXPECT_FALSE(f.state().selection()->locationId);
    EXPECT_TRUE(f.loader->loads.empty());
    EXPECT_EQ(f.spy.count(), 1);
}

TEST(StockPageControllerTest, APolicyWithoutReadDenies) {
    ControllerFixture f(twoShops(), [](const QString &, const QString &) { return StockAccessPolicy::unavailable(); });
    run(f.controller->initialize());
    EXPECT_EQ(f.state().status(), StockPageStatus::denied);
    EXPECT_EQ(f.state().errorMessage(), u"Accès stock indisponible."_s);
    // Unlike a shop from the wrong workspace, a refusing policy leaves the selection in place; the
    // message is the policy's own denial reason.
    EXPECT_TRUE(f.state().selection()) << "the selection is kept";
    EXPECT_TRUE(f.loader->loads.empty());
}

TEST(StockPageControllerTest, OnlyTheLatestLocationsAnswerCounts) {
    ControllerFixture f(twoShops());
    run(f.controller->initialize());
    // The load for L1 is still unanswered, so two loads are now in flight.
    run(f.controller->selectLocation(u"L2"_s));
    ASSERT_EQ(f.loader->loads.size(), 2u);
    EXPECT_EQ(f.loader->loads[1].selection.locationId, u"L2"_s);

    // Answers the newer load first and the older one afterwards, the order in which stale data
    // could overwrite the current location's.
    f.loader->loads[1].result.setValue(dataNamed(u"L2-DATA"_s));
    const int afterL2 = int(f.spy.count());
    f.loader->loads[0].result.setValue(dataNamed(u"L1-DATA"_s));
    EXPECT_EQ(f.state().status(), StockPageStatus::ready);
    EXPECT_EQ(f.state().data()->availability().front().label, u"L2-DATA"_s);
    EXPECT_EQ(f.spy.count(), afterL2) << "the late answer changes nothing";

    run(f.controller->selectLocation(u"L9"_s));
    EXPECT_EQ(f.loader->loads.size(), 2u) << "an unknown location is ignored";
}

TEST(StockPageControllerTest, AFailureKeepsTheDataAndReloadRetries) {
    ControllerFixture f(twoShops());
    run(f.controller->initialize());
    f.loader->loads.back().result.setValue(dataNamed(u"PRD-1"_s));
    // A reload goes back to loading without dropping PRD-1, which is why the data is still there
    // after the failure below.
    run(f.controller->reload());
    EXPECT_EQ(f.state().status(), StockPageStatus::loading);
    // The checks follow without running an event loop, so the controller has to react within
    // setError. The exception's own text does not reach the page, which shows a general message.
    f.loader->loads.back().result.setError(std::make_exception_ptr(FormatException(u"Réponse invalide"_s)));
    EXPECT_EQ(f.state().status(), StockPageStatus::error);
    EXPECT_EQ(f.state().errorMessage(), u"Impossible de charger le stock."_s);
    EXPECT_EQ(f.state().data(), dataNamed(u"PRD-1"_s));

    run(f.controller->reload());
    EXPECT_FALSE(f.state().errorMessage()) << "the retry clears the message";
    // Fills just the last list, the locations, to show that the page counts as ready without a
    // single availability row.
    f.loader->loads.back().result.setValue(StockPageData({}, {}, {}, {}, {}, {{u"Rayon"_s, u"R1"_s, u"Boutique"_s}}));
    EXPECT_EQ(f.state().status(), StockPageStatus::ready) << "locations alone are data";
    f.loader->loads.back().result.setValue(StockPageData());
    run(f.controller->reload());
    // An answer with nothing in it ends in empty, even though the previous load had data.
    f.loader->loads.back().result.setValue(StockPageData());
    EXPECT_EQ(f.state().status(), StockPageStatus::empty);
}

TEST(StockPageControllerTest, DisposeDuringALoadNotifiesNobody) {
    ControllerFixture f(twoShops());
    run(f.controller->initialize());
    const int before = int(f.spy.count());
    // After dispose() the object still exists but is inert: the answer, the section change and the
    // reload must leave the state at loading and start no second load.
    f.controller->dispose();
    f.loader->loads.back().result.setValue(dataNamed(u"PRD-1"_s));
    f.controller->selectSection(StockPageSection::alerts);
    run(f.controller->reload());
    EXPECT_EQ(f.spy.count(), before);
    EXPECT_EQ(f.state().status(), StockPageStatus::loading);
    EXPECT_EQ(f.loader->loads.size(), 1u);

    // A controller destroyed while its load runs is never resumed.
    ControllerFixture g(twoShops());
    run(g.controller->initialize());
    // Here the object itself is gone when the answer arrives. No expectation follows because the
    // test is that setValue returns without touching the controller.
    g.controller.reset();
    g.loader->loads.back().result.setValue(dataNamed(u"PRD-1"_s));
}

TEST(StockPageControllerTest, SectionsNotifyOnlyWhenTheyChange) {
    ControllerFixture f(twoShops());
    // Availability is the section a new controller starts with, so choosing it is no change and
    // sends no signal.
    f.controller->selectSection(StockPageSection::availability);
    EXPECT_EQ(f.spy.count(), 0);
    f.controller->selectSection(StockPageSection::movements);
    EXPECT_EQ(f.state().section(), StockPageSection::movements);
    EXPECT_EQ(f.spy.count(), 1);
}

TEST(StockPageControllerTest, DisabledReasonsInOrder) {
    // Grants locations and movements but not reservations, so createReservation fails on the
    // capability while recordReceipt passes that check.
    const auto managing = [](const QString &, const QString &) {
        return StockAccessPolicy({StockApplicationCapability::read, StockApplicationCapability::manageLocations,
                                  StockApplicationCapability::recordMovements});
    };
    const StockContextCatalog noLocation({}, {{u"S1"_s, u"W1"_s, u"Akwa"_s, std::nullopt}}, {{u"W1"_s, {}}});
    struct Case {
        const char *what;
        StockContextCatalog catalog;
        bool initialize;
        StockPageAction action;
        QString reason;
    };
    // Each reason is reached by meeting the conditions before it: selection, then capability, then
    // location. When all are met, this composition still reports the action as not configured.
    const std::vector<Case> cases{
        {"no selection", twoShops(), false, StockPageAction::createLocation, u"Contexte Kelvro indisponible."_s},
        {"capability missing", twoShops(), true, StockPageAction::createReservation,
         u"Consultation uniquement : action réservée au gestionnaire."_s},
        {"location missing", noLocation, true, StockPageAction::recordReceipt,
         u"Créez ou sélectionnez d’abord un emplacement."_s},
        {"createLocation needs no location", noLocation, true, StockPageAction::createLocation,
         u"Action non configurée dans cette composition Kelvro."_s},
        {"everything in place", twoShops(), true, StockPageAction::recordReceipt,
         u"Action non configurée dans cette composition Kelvro."_s},
    };
    for (const Case &c : cases) {
        ControllerFixture f(c.catalog, managing);
        if (c.initialize) {
            run(f.controller->initialize());
        }
        EXPECT_EQ(f.controller->actionDisabledReason(c.action), c.reason) << c.what;
        // A copy, because state() returns a reference that would follow any change made by
        // executeAction.
        const StockPageState before = f.state();
        const int notified = int(f.spy.count());
        f.controller->executeAction(c.action);
        EXPECT_EQ(f.state(), before) << c.what << ": executing changes nothing";
        EXPECT_EQ(f.spy.count(), notified);
    }
    // With no location and no managing right, the missing right is the reason given. The same
    // action under `managing` got past that check.
    ControllerFixture readOnly(noLocation);
    run(readOnly.controller->initialize());
    EXPECT_EQ(readOnly.controller->actionDisabledReason(StockPageAction::createLocation),
              u"Consultation uniquement : action réservée au gestionnaire."_s);
}

TEST(StockPageDataTest, SumsOverTheAvailabilityRows) {
    EXPECT_EQ(StockPageData().onHandMilliunits(), 0);
    EXPECT_TRUE(StockPageData().isEmpty());
    EXPECT_TRUE(StockPageData({}, {}, {}, {}, {}, {}, true).isEmpty()) << "the flag does not count";
    // Two rows at kMaxExactInteger plus 2500 go past that limit, so the totals are summed as
    // Int128 and must be exact.
    const StockPageData data({{u"A"_s, u"a"_s, 2500, 3000}, {u"B"_s, u"b"_s, kMaxExactInteger, 0},
                              {u"C"_s, u"c"_s, kMaxExactInteger, 0}},
                             {}, {}, {}, {}, {});
    EXPECT_EQ(data.reservedMilliunits(), 3000);
    EXPECT_EQ(data.onHandMilliunits(), Int128(2500) + 2 * Int128(kMaxExactInteger));
    EXPECT_EQ(data.availableMilliunits(), data.onHandMilliunits() - 3000);
    // Reservations may exceed the stock: 2500 on hand less 3000 reserved gives -500, not a value
    // clamped at zero.
    EXPECT_EQ(StockPageData({{u"A"_s, u"a"_s, 2500, 3000}}, {}, {}, {}, {}, {}).availableMilliunits(), -500);
}

} // namespace
} // namespace ledgra
