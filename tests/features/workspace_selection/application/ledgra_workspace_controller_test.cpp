/*
 * Checks how the workspace controller builds its list of choices, picks a first selection and
 * reacts to later calls. A controller is built from draft targets, workspaces and a preferred id;
 * the selection then narrows the targets to one workspace. Selecting another choice emits the
 * changed signal, while refreshing also raises the revision and makes the read caches load again.
 * The tests count signals with a local counter and, for the cache, count loader runs under a fake
 * clock.
 */
#include "features/workspace_selection/application/ledgra_workspace_controller.h"

#include "await_task.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_read_cache.h"
#include "fake_clock.h"
#include "failure_text.h"
#include "workspace_test_fixtures.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using test::kWorkspaceA;
using test::kWorkspaceB;
using test::kWorkspaceC;
using test::targetIn;
using test::workspaceNamed;

// Drops the labels so that a test can compare membership and order alone.
QStringList idsOf(const QList<LedgraWorkspaceChoice> &choices) {
    QStringList ids;
    for (const LedgraWorkspaceChoice &choice : choices) {
        ids.append(choice.id.value());
    }
    return ids;
}

// Beta occurs twice among the targets but gives one choice, at the place of its first occurrence.
// The targets serve as the source just when the workspace list is empty.
TEST(LedgraWorkspaceControllerTest, ChoicesComeFromTheWorkspacesElseFromTheTargetsInFirstOrder) {
    const QList<InvoiceDraftTarget> targets{targetIn(kWorkspaceB, "Beta", "1"), targetIn(kWorkspaceA, "Alpha", "2"),
                                            targetIn(kWorkspaceB, "Beta", "3")};
    const LedgraWorkspaceController fromTargets(targets, {}, QString());
    EXPECT_EQ(fromTargets.choices(), (QList<LedgraWorkspaceChoice>{{WorkspaceId(kWorkspaceB), "Beta"},
                                                                    {WorkspaceId(kWorkspaceA), "Alpha"}}));

    const LedgraWorkspaceController fromWorkspaces(
        targets, {workspaceNamed(kWorkspaceC, "Gamma"), workspaceNamed(kWorkspaceA, "Alpha")}, QString());
    EXPECT_EQ(idsOf(fromWorkspaces.choices()), (QStringList{kWorkspaceC, kWorkspaceA}));
    // The choices do not filter the targets: the two Beta targets stay although Beta is not a
    // choice here.
    EXPECT_EQ(fromWorkspaces.targets().size(), 3);
}

// The rules apply in order: the preferred id if it is a choice, then the workspace of the first
// target, then the first workspace, then nothing.
TEST(LedgraWorkspaceControllerTest, InitialSelectionFollowsItsRules) {
    const QList<InvoiceDraftTarget> targets{targetIn(kWorkspaceB, "Beta", "1")};
    const QList<Workspace> workspaces{workspaceNamed(kWorkspaceA, "Alpha"), workspaceNamed(kWorkspaceB, "Beta")};
    struct Case {
        const char *what;
        QList<InvoiceDraftTarget> targets;
        QList<Workspace> workspaces;
        QString preferred;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"preferred among the choices", targets, workspaces, kWorkspaceA, kWorkspaceA},
        {"preferred outside the choices is ignored", targets, workspaces, kWorkspaceC, kWorkspaceB},
        {"first target even when the list starts elsewhere", targets, workspaces, QString(), kWorkspaceB},
        {"first workspace without targets", {}, workspaces, QString(), kWorkspaceA},
        {"nothing at all", {}, {}, kWorkspaceA, std::nullopt},
    };
    for (const Case &c : cases) {
        const LedgraWorkspaceController controller(c.targets, c.workspaces, c.preferred);
        const std::optional<WorkspaceId> &selected = controller.selectedWorkspaceId();
        // Compared as optional text, so having no selection stays distinct from an empty id.
        EXPECT_EQ(selected ? std::optional(selected->value()) : std::nullopt, c.expected) << c.what;
        EXPECT_EQ(controller.revision(), 0) << c.what;
    }
}

// The refusal comes before any change, so the old selection stands and no signal goes out.
TEST(LedgraWorkspaceControllerTest, SelectRefusesIdsOutsideTheChoicesAndChangesNothing) {
    LedgraWorkspaceController controller({targetIn(kWorkspaceA, "Alpha", "1")}, {}, QString());
    int notified = 0;
    QObject::connect(&controller, &LedgraWorkspaceController::changed, [&] { ++notified; });
    EXPECT_EQ(test::messageOf<FormatException>([&] { controller.select(WorkspaceId(kWorkspaceB)); }),
              QStringLiteral("Workspace non autorisé."));
    EXPECT_EQ(controller.selectedWorkspaceId(), WorkspaceId(kWorkspaceA));
    EXPECT_EQ(notified, 0);

    // Without choices each id is refused, and the accessors answer with empty results instead of
    // failing.
    LedgraWorkspaceController empty({}, {}, QString());
    EXPECT_THROW(empty.select(WorkspaceId(kWorkspaceA)), FormatException);
    EXPECT_FALSE(empty.selectedWorkspaceId().has_value());
    EXPECT_FALSE(empty.selectedChoice().has_value());
    EXPECT_TRUE(empty.scopedTargets().isEmpty());
}

// A select counts as a change just when the id differs, while a refresh is announced even if
// nothing moved. The signals add up to 0, then 1, then 3, and the revision ends at 2 because
// select does not raise it.
TEST(LedgraWorkspaceControllerTest, ListenersAreToldOnEveryChangeAndOnlyThen) {
    LedgraWorkspaceController controller(
        {targetIn(kWorkspaceA, "Alpha", "1"), targetIn(kWorkspaceB, "Beta", "2"), targetIn(kWorkspaceA, "Alpha", "3")},
        {}, QString());
    int notified = 0;
    QObject::connect(&controller, &LedgraWorkspaceController::changed, [&] { ++notified; });

    controller.select(WorkspaceId(kWorkspaceA)); // already selected
    EXPECT_EQ(notified, 0);
    ASSERT_EQ(controller.scopedTargets().size(), 2);
    // The first and third targets belong to A and keep their order, so index 1 is store-3.
    EXPECT_EQ(controller.scopedTargets().at(1).storeId().value(), QStringLiteral("store-3"));

    controller.select(WorkspaceId(kWorkspaceB));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(controller.selectedChoice()->label, QStringLiteral("Beta"));
    ASSERT_EQ(controller.scopedTargets().size(), 1);
    EXPECT_EQ(controller.scopedTargets().constFirst().storeId().value(), QStringLiteral("store-2"));

    controller.refresh();
    controller.refresh(); // nothing else changed: still told
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(controller.revision(), 2);
    EXPECT_EQ(controller.selectedWorkspaceId(), WorkspaceId(kWorkspaceB));
}

TEST(LedgraWorkspaceControllerTest, RefreshEmptiesTheReadCachesAndRaisesTheRevision) {
    // The clock is not advanced in this test, so a second load cannot come from an entry growing
    // old.
    test::FakeClock clock;
    LedgraReadCache cache(clock);
    int loads = 0;
    // Returns the running count, so the value read tells which load produced it. The closure has a
    // name because a coroutine lambda reaches its captures through the closure object, which must
    // outlive the task.
    const LedgraReadCache::Loader loader = [&]() -> QCoro::Task<Json> {
        ++loads;
        co_return Json(loads);
    };
    const auto read = [&] {
        return *test::awaitTask(cache.read(RemoteFunction{QStringLiteral("ledgra"), QStringLiteral("list_x_v1")}, loader,
                                           Json::object(), QStringLiteral("user|token")));
    };
    LedgraWorkspaceController controller({targetIn(kWorkspaceA, "Alpha", "1")}, {}, QString());

    EXPECT_EQ(read(), Json(1));
    EXPECT_EQ(read(), Json(1)); // served from the cache
    // The generation is reached through a free function and also moves when other tests refresh,
    // so the check is relative to the value before the call.
    const qint64 generation = ledgraWriteGeneration();
    controller.refresh();
    EXPECT_EQ(ledgraWriteGeneration(), generation + 1);
    EXPECT_EQ(controller.revision(), 1);
    EXPECT_EQ(read(), Json(2));
    EXPECT_EQ(loads, 2);
}

} // namespace
} // namespace ledgra
