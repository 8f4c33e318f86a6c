// The customers destination end to end: the history browser of the earlier
// billing product in customer mode, read from the sample backend.
#include "await_task.h"
#include "e2e_program.h"
#include "features/invoice_screens/presentation/tellura_browser.h"
#include "features/invoice_screens/presentation/tellura_history_card.h"
#include "features/invoice_screens/presentation/tellura_history_table.h"
#include "core/widgets/ledgra_chips.h"
#include "core/widgets/ledgra_field_row.h"
#include "features/invoices/domain/tellura_history_view.h"
#include "core/widgets/ledgra_choice_box.h"
#include "sample_backend_fixture.h"
#include "screenshots.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace ledgra::test {
namespace {

const QByteArray kList = QByteArrayLiteral("/rest/v1/rpc/list_tellura_history_v2");

TEST(TelluraCustomersScenarios, TheCustomersDestinationListsTheShopsHistoryAsCardsAndAsATable) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    ASSERT_TRUE(program.click(QStringLiteral("ledgra-nav-customers")));
    TelluraBrowser *browser = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        browser = program.visible<TelluraBrowser>(QStringLiteral("telluraCustomersPage"));
        return browser && !browser->isLoading() && !program.exchanges(kList).isEmpty();
    }));
    EXPECT_EQ(program.exchanges(kList).last().status, 200);
    EXPECT_FALSE(browser->error().has_value()) << browser->error().value_or(QString()).toStdString();

    // The default period counts back from the program's clock, as the seed's payment days do.
    EXPECT_FALSE(browser->items().isEmpty()) << browser->shownText().toStdString();

    // Every date of the history: the seed's records of the shop, as cards.
    auto *preset = browser->findChild<LedgraChoiceBox *>(QStringLiteral("telluraPreset"));
    ASSERT_NE(preset, nullptr);
    preset->setCurrentIndex(preset->findData(QStringLiteral("0")));
    emit preset->activated(preset->currentIndex());
    ASSERT_TRUE(waitUntil([&] { return !browser->isLoading(); }));
    EXPECT_FALSE(browser->error().has_value());
    ASSERT_FALSE(browser->items().isEmpty());
    EXPECT_TRUE(browser->shownText().contains(QStringLiteral("identités client · espace courant")));
    // The cards of the 30 days' list go at the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(browser->findChildren<TelluraHistoryCard *>().size(), browser->items().size());
    // Customer mode opens nothing.
    EXPECT_EQ(browser->findChild<QWidget *>(QStringLiteral("telluraPreview")), nullptr);
    // The program's own theme; both themes of the browser are pictured by its unit test.
    const auto shoot = [&](const QString &name) {
        for (const int width : {1280, 560}) {
            program.screen()->window()->resize(width, 860);
            processEvents();
            saveScreenshot(program.screen()->window(), QStringLiteral("%1-%2.png").arg(name).arg(width));
        }
    };
    shoot(QStringLiteral("tellura-customers-cards"));

    browser->findChild<LedgraChipGroup *>(QStringLiteral("telluraView"))->chip(QStringLiteral("table"))->click();
    processEvents();
    EXPECT_NE(browser->findChild<TelluraHistoryTable *>(QStringLiteral("telluraHistoryTable")), nullptr);
    shoot(QStringLiteral("tellura-customers-table"));

    // A search the backend answers with the matching records only.
    const QString someone = browser->items().constFirst().answerText(QStringLiteral("last_name")).value_or(QString());
    ASSERT_FALSE(someone.isEmpty());
    ASSERT_TRUE(program.type(QStringLiteral("telluraSearch"), someone));
    const qsizetype reads = program.exchanges(kList).size();
    QTest::keyClick(browser->searchField()->findChild<QLineEdit *>(QStringLiteral("telluraSearch")), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return program.exchanges(kList).size() > reads && !browser->isLoading(); }));
    ASSERT_FALSE(browser->items().isEmpty());
    for (const ConnectedImportSubmission &record : browser->items()) {
        EXPECT_TRUE(TelluraHistoryView(record).name().contains(someone, Qt::CaseInsensitive));
    }
}

} // namespace
} // namespace ledgra::test
