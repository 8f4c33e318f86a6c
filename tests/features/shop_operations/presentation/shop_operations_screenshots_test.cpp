// The shops page while a change runs, the creation dialog after an
// unconfirmed attempt and the journal with a next page, rendered in both
// themes at both widths (the loaded, filtered and confirmation pictures come
// from the shell in the e2e scenarios).
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog.h"
#include "core/widgets/ledgra_field_row.h"
#include "features/shop_operations/presentation/shop_creation_dialog.h"
#include "features/shop_operations/presentation/shop_operation_history_dialog.h"
#include "screenshots.h"
#include "shop_operations_screen_fixture.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace test;
using namespace test::shops;

// Needs a folder for its pictures and is skipped without one. It checks no values: each section
// brings the page into one state and hands it to saveScreenshots().
TEST(ShopOperationsScreenshots, BusyPageFailedCreationAndJournalPage) {
    if (screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR is not set";
    }
    ShopsScreenFixture f;
    // This reply lacks the source and created fields and names a store id that the dialog did not
    // send, so the attempt ends unconfirmed without moving the clock.
    f.inner.answer(kCreate, bytes(envelope({{"store_id", "x"}})));
    Json rows = Json::array();
    // Odd numbers are sales and even ones receipts, and the third row has no name, so the picture
    // also shows the fallback text. The day is built by appending n to "2025-12-2", which works
    // for a single digit only.
    for (int n = 1; n <= 4; ++n) {
        rows.push_back(Json{{"id", QStringLiteral("eeeeeeee-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')).toStdString()},
                            {"occurred_at", "2025-12-2" + std::to_string(n) + "T09:15:00Z"},
                            {"quantity_delta_milliunits", n % 2 ? -1500 : 12000},
                            {"name", n == 3 ? Json() : Json("Savon noir 250 g")},
                            {"kind", n % 2 ? "sale_issue" : "receipt"}});
    }
    // The source and store id are those of the first shop in the fixture, whose journal is opened
    // further down.
    f.inner.answer(kHistory, bytes(envelope({{"source", "youcan"}, {"source_store_id", storeId(1)},
                                             {"history_available", true}, {"timezone", "Africa/Douala"},
                                             {"movements", rows},
                                             {"next_cursor", {{"occurred_at", "2025-12-24T09:15:00Z"}, {"id", "z"}}}})));
    const auto page = [&](int width) {
        auto *made = new ShopOperationsPage(f.composition(), {shopTarget(1, QStringLiteral("Kora Cosmétiques"), 1)},
                                            f.ports());
        made->resize(width, 640);
        made->show();
        // The sections below take the first shop of the controller, so the list has to be loaded
        // before the page is handed back.
        waitUntil([&] { return !made->panel()->controller().isBusy(); });
        return made;
    };

    // Lives outside the lambda, so the changes started there are still held while the pictures are
    // taken and until they are released below.
    std::vector<SharedResult<void>> changes;
    f.inner.hold(kChange);
    saveScreenshots(QStringLiteral("shops-page-busy"), [&](int width) -> QWidget * {
        ShopOperationsPage *made = page(width);
        ShopOperationsController &controller = made->panel()->controller();
        // Calls the controller directly instead of clicking the toggle, which would put the
        // confirmation dialog into the picture.
        changes.push_back(SharedResult<void>::start(controller.change(controller.shops().first())));
        processEvents();
        return made;
    }, 640);
    // Ends the hold before emptying the queue, so that later changes are not parked as well.
    // Releasing index 0 each time works because the held calls move up as the queue shrinks.
    f.inner.hold(kChange, false);
    while (f.inner.heldCount() > 0) {
        f.inner.release(0);
    }
    processEvents();

    saveScreenshots(QStringLiteral("shops-creation-failed"), [&](int width) -> QWidget * {
        ShopOperationsPage *made = page(width);
        // Parented to the page, so it appears in the picture of the page that is returned. Two
        // brands fill the brand field with a real choice.
        auto *dialog = new ShopCreationDialog(kWorkspaceText, made->panel()->controller().repository(),
                                              {shopTarget(1, QStringLiteral("Kora Cosmétiques"), 1),
                                               shopTarget(2, QStringLiteral("Kora Maison"), 2)},
                                              f.clock, f.random, made);
        dialog->open();
        dialog->nameField()->lineEdit()->setText(QStringLiteral("Kora Bonapriso"));
        dialog->codeField()->lineEdit()->setText(QStringLiteral("DLA-BONAPRISO"));
        dialog->submitButton()->click();
        waitUntil([&] { return !dialog->isSaving(); });
        return made;
    }, 640);

    saveScreenshots(QStringLiteral("shops-history-next-page"), [&](int width) -> QWidget * {
        ShopOperationsPage *made = page(width);
        made->panel()->openHistory(made->panel()->controller().shops().first());
        processEvents();
        auto *dialog = made->findChild<ShopOperationHistoryDialog *>();
        // The null check comes first, so a dialog that did not open makes the wait run out instead
        // of being dereferenced.
        waitUntil([&] { return dialog && !dialog->isLoading(); });
        return made;
    }, 760);
}

} // namespace
} // namespace ledgra
