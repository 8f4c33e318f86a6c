/*
 * Runs real dashboard widgets against a scripted permission repository and checks what is visible
 * after each answer. A page asks its question as soon as it is constructed; the repository records
 * it and suspends the call until the test completes the matching answer, in whatever order it
 * likes. Tests then process events before they look at the effect of an answer. Tests that can
 * leave a question open finish with settleAll. The grid and welcome panel tests need no permission
 * answer and check layout and callbacks directly.
 */
#include "await_task.h"
#include "core/widgets/ledgra_action_button.h"
#include "features/dashboard/presentation/dashboard_page.h"
#include "features/financial_privacy/domain/private_financial_access_repository.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <stdexcept>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;

const WorkspaceId kWorkspace(u"aaaaaaaa-0000-4000-8000-000000000001"_s);

// Each question waits for the answer the test gives it.
class ScriptedFinancialAccess final : public PrivateFinancialAccessRepository {
public:
    // The two lists grow together: answers[i] completes the question recorded in asked[i].
    QList<WorkspaceId> asked;
    QList<SharedResult<bool>> answers;

    QCoro::Task<bool> canViewPrivateFinancials(WorkspaceId workspaceId) override {
        asked << workspaceId;
        // The copy in the list and the local one share their state, so setting answers[i] from a
        // test resumes the co_await below. A QCoro task starts running at once, so both lists are
        // already filled when the caller gets its task back.
        SharedResult<bool> answer;
        answers << answer;
        co_return co_await answer;
    }

    // Ends the questions still waiting, so that no suspended call outlives the test.
    void settleAll() {
        // Questions already answered get a second value here too, as in the owner case, which
        // answers true before it calls this.
        for (SharedResult<bool> &answer : answers) {
            answer.setValue(false);
        }
        // Lets the resumed calls run to their end while the page and repository still exist.
        test::processEvents();
    }
};

DashboardPage::Options optionsFor(std::shared_ptr<PrivateFinancialAccessRepository> repository,
                                  std::optional<WorkspaceId> workspace = kWorkspace) {
    // createFromShop stays unset, which leaves the shop button disabled; a test that needs it sets
    // it on the returned options.
    DashboardPage::Options options;
    options.createInvoice = [] {};
    options.createFromForm = [] {};
    options.workspaceId = std::move(workspace);
    options.privateFinancialAccess = std::move(repository);
    return options;
}

// isHidden reads the widget's own flag, so the result holds even for a page that was not shown,
// where isVisible would be false. Missing content counts as not shown.
bool overviewShown(const DashboardPage &page) {
    auto *content = page.findChild<QWidget *>(u"dashboardOwnerOverviewContent"_s);
    return content && !content->isHidden();
}

TEST(DashboardPageTest, NoWorkspaceOrNoRepositoryAsksNothingAndShowsNoOverview) {
    auto repository = std::make_shared<ScriptedFinancialAccess>();
    DashboardPage withoutWorkspace(optionsFor(repository, std::nullopt));
    DashboardPage withoutRepository(optionsFor(nullptr));
    // Gives a question that was merely queued the chance to appear before the list is checked for
    // emptiness.
    test::processEvents();
    EXPECT_TRUE(repository->asked.isEmpty());
    for (const DashboardPage *page : {&withoutWorkspace, &withoutRepository}) {
        EXPECT_EQ(page->ownerOverview()->permission(), OwnerOverviewSection::Permission::denied);
        EXPECT_FALSE(overviewShown(*page));
        EXPECT_NE(page->findChild<QWidget *>(u"dashboardWelcomePanel"_s), nullptr);
    }
}

TEST(DashboardPageTest, OverviewShowsOnlyForAnOwner) {
    struct Case {
        const char *name;
        std::function<void(SharedResult<bool> &)> answer;
        bool shown;
    };
    // A failed question must look the same as a refusal, and an unanswered one must leave the
    // overview hidden after events have run.
    const Case cases[] = {
        {"owner", [](SharedResult<bool> &a) { a.setValue(true); }, true},
        {"member", [](SharedResult<bool> &a) { a.setValue(false); }, false},
        {"failure", [](SharedResult<bool> &a) { a.setError(std::make_exception_ptr(std::runtime_error("down"))); },
         false},
        {"pending", [](SharedResult<bool> &) {}, false},
    };
    for (const Case &c : cases) {
        auto repository = std::make_shared<ScriptedFinancialAccess>();
        DashboardPage page(optionsFor(repository));
        page.resize(1280, 900);
        page.show();
        // Constructing and then showing the page must give one question, not two. The check is an
        // ASSERT because answers[0] is used below.
        ASSERT_EQ(repository->asked, QList<WorkspaceId>{kWorkspace}) << c.name;
        EXPECT_FALSE(overviewShown(page)) << c.name; // nothing while pending
        c.answer(repository->answers[0]);
        test::processEvents();
        EXPECT_EQ(overviewShown(page), c.shown) << c.name;
        // Comes before the label checks because a failed ASSERT_NE there leaves the test at once,
        // and no call should still be suspended then.
        repository->settleAll();
        if (c.shown) {
            QStringList labels;
            // Permission alone brings no figures: the four cards appear with their labels, but the
            // values read "Non disponible". The index in the object name also fixes the order of
            // the labels.
            for (int i = 0; i < 4; ++i) {
                auto *card = page.findChild<QWidget *>(u"dashboardMetricCard%1"_s.arg(i));
                ASSERT_NE(card, nullptr);
                labels << card->findChild<QLabel *>(u"dashboardMetricLabel"_s)->text();
                EXPECT_EQ(card->findChild<QLabel *>(u"dashboardMetricValue"_s)->text(), u"Non disponible"_s);
            }
            EXPECT_EQ(labels, (QStringList{u"Factures ce mois"_s, u"Chiffre d’affaires"_s, u"À encaisser"_s,
                                           u"Alertes stock"_s}));
            EXPECT_EQ(page.findChild<QLabel *>(u"dashboardOwnerOverviewTitle"_s)->text(), u"Vue d’ensemble"_s);
        }
    }
}

TEST(DashboardPageTest, NewRevisionAsksAgainAndStaleAnswersAreDropped) {
    auto repository = std::make_shared<ScriptedFinancialAccess>();
    DashboardPage page(optionsFor(repository));
    page.show();
    page.setRevision(0); // unchanged: no question
    ASSERT_EQ(repository->asked.size(), 1);

    page.setRevision(1);
    ASSERT_EQ(repository->asked.size(), 2);
    // The newer question is refused first and the older one granted after it. If the late answer
    // were applied, the overview would appear, so the hidden state shows it was dropped.
    repository->answers[1].setValue(false);
    repository->answers[0].setValue(true); // the answer of the earlier revision arrives late
    test::processEvents();
    EXPECT_FALSE(overviewShown(page));

    page.setRevision(2);
    ASSERT_EQ(repository->asked.size(), 3);
    repository->answers[2].setValue(true);
    test::processEvents();
    EXPECT_TRUE(overviewShown(page));
    page.setRevision(3); // asking again hides the figures until the answer comes
    // Checked without processing events: setRevision must hide the overview itself, before it
    // returns.
    EXPECT_FALSE(overviewShown(page));
    repository->settleAll();
}

TEST(DashboardPageTest, ClosedPageIsNeverResumed) {
    auto repository = std::make_shared<ScriptedFinancialAccess>();
    auto page = std::make_unique<DashboardPage>(optionsFor(repository));
    ASSERT_EQ(repository->answers.size(), 1);
    // Destroys the page while its question is suspended. The test still holds the repository, so
    // the answer can arrive afterwards; getting through the event loop without a crash is the
    // whole check.
    page.reset();
    repository->answers[0].setValue(true); // must not touch the destroyed section
    test::processEvents();
}

TEST(DashboardPageTest, MetricGridColumnsFollowTheWidth) {
    // The pairs sit on both sides of each limit: 960 gives four columns and 959 two, 560 gives two
    // and 559 one.
    const std::pair<int, int> cases[] = {{1240, 4}, {960, 4}, {959, 2}, {560, 2}, {559, 1}, {320, 1}};
    for (auto [width, columns] : cases) {
        EXPECT_EQ(DashboardMetricGrid::columnsFor(width), columns) << width;
    }
    // One grid goes through the widths in turn, so the change from four columns to two and then
    // one is tested on a live layout.
    DashboardMetricGrid grid;
    for (auto [width, columns] : cases) {
        grid.resize(width, 400);
        grid.show();
        test::processEvents();
        EXPECT_EQ(grid.columns(), columns) << width;
        // The gaps lie between columns, so there is one fewer than columns: four columns lose
        // three gaps, and one column at 559 keeps the full 559. The tolerance of 1 absorbs the
        // integer division.
        const int expected = (width - (columns - 1) * DashboardMetricGrid::kSpacing) / columns;
        EXPECT_NEAR(grid.findChild<QWidget *>(u"dashboardMetricCard0"_s)->width(), expected, 1) << width;
    }
}

TEST(DashboardPageTest, WelcomeActionsCallTheShellAndShopNeedsItsAction) {
    int invoices = 0;
    int forms = 0;
    int shops = 0;
    DashboardPage::Options options = optionsFor(nullptr);
    options.createInvoice = [&] { ++invoices; };
    options.createFromForm = [&] { ++forms; };
    // Without a shop action the button is still present, but disabled.
    DashboardPage withoutShop(options);
    auto *shop = withoutShop.findChild<LedgraActionButton *>(u"dashboardCreateFromShopButton"_s);
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(shop->isEnabled());
    withoutShop.findChild<LedgraActionButton *>(u"dashboardCreateInvoiceButton"_s)->click();
    withoutShop.findChild<LedgraActionButton *>(u"dashboardCreateFromFormButton"_s)->click();
    EXPECT_EQ(invoices, 1);
    EXPECT_EQ(forms, 1);

    // The first page keeps the options it was built with, so a second page is needed to see the
    // enabled button.
    options.createFromShop = [&] { ++shops; };
    DashboardPage withShop(options);
    auto *enabledShop = withShop.findChild<LedgraActionButton *>(u"dashboardCreateFromShopButton"_s);
    EXPECT_TRUE(enabledShop->isEnabled());
    enabledShop->click();
    EXPECT_EQ(shops, 1);
}

TEST(DashboardPageTest, WelcomePanelStacksWhenNarrow) {
    // The same panel is narrowed after being shown, so stacking has to follow a resize and not
    // just the initial width.
    DashboardWelcomePanel panel([] {}, [] {}, {});
    panel.resize(1240, 200);
    panel.show();
    test::processEvents();
    EXPECT_FALSE(panel.isStacked());
    panel.resize(600, 300);
    test::processEvents();
    EXPECT_TRUE(panel.isStacked());
}

} // namespace
} // namespace ledgra
