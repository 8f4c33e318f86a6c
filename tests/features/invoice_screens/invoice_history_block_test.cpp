/*
 * Runs the invoice history pane against one fake transport that serves the brand settings, the
 * earlier product's records and the issued invoices. The brand's model decides the layout: retail
 * gives the plain block, training gives two tabs with a Tellura browser, and a failed read gives a
 * retry button. A test builds a Pane, scripts the brand answer and then calls make(), which shows
 * the widget and waits for the block to leave its loading state. The brand must be scripted before
 * make(), because the read starts there. The Tellura repository keeps a cache shared by the whole
 * process, so Pane clears it at both ends of its life.
 */
#include "await_task.h"
#include "fake_ledgra_transport.h"
#include "screenshots.h"

#include "core/widgets/ledgra_action_button.h"
#include "features/documents/data/document_presentation_repository.h"
#include "features/invoice_screens/presentation/invoice_history_pane.h"
#include "features/invoice_screens/presentation/tellura_browser.h"
#include "features/invoices/data/supabase_issued_invoice_repository.h"
#include "features/invoices/data/supabase_tellura_repository.h"
#include "features/pellik/presentation/ledgra_original_invoice_history.h"

#include <gtest/gtest.h>

#include <QTest>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::FakeLedgraTransport;
using test::waitUntil;

// Each name serves twice: an answer is registered under it, and callCount counts the calls made
// under it.
const QString kBrand = u"ledgra.read_document_presentation_settings_v1"_s;
const QString kAccess = u"ledgra.read_tellura_history_access_v2"_s;
const QString kList = u"ledgra.list_tellura_history_v2"_s;
const QString kIssued = u"ledgra.list_invoice_history_v1"_s;

// Builds a UUID-shaped id from two decimal numbers padded with zeros: idOf(2, 1) gives
// 00000002-0000-4000-8000-000000000001. The first group tells kinds of object apart, so a
// workspace and a store with the same number never share an id.
QString idOf(int kind, int n) {
    return u"%1-0000-4000-8000-%2"_s.arg(kind, 8, 10, QChar(u'0')).arg(n, 12, 10, QChar(u'0'));
}
std::string idText(int kind, int n) { return idOf(kind, n).toStdString(); }
QByteArray text(const Json &value) { return QByteArray::fromStdString(value.dump()); }

// Takes the default presentation and changes its model alone, so the layout a test sees can be put
// down to the model.
QByteArray brand(const QString &model) {
    return text(Json{{"presentation", DocumentPresentation::defaults().withModel(model).toJson()}});
}

// A Tellura record as the list call returns it. Setting history.can_preview is what lets the row
// be opened in the preview test, which later recognises the record by its id: recordRow(1) is
// "bill-1".
Json recordRow(int n) {
    return Json{{"id", "bill-" + std::to_string(n)},
                {"form_id", "tellura"},
                {"template_key", "training"},
                {"status", "imported"},
                {"answers", {{"first_name", "Awa"}, {"last_name", "Ndiaye"}, {"history.category", "paid"},
                             {"price_paid", 150000}, {"remaining_balance", 25000},
                             {"payment_date", "2025-12-20T09:30:00Z"}, {"history.can_preview", true}}},
                {"workspace_id", idText(1, 1)},
                {"source_kind", "tellura"}};
}

// One backend for the brand, the earlier product's history and the issued invoices.
struct Pane {
    // Declared before the composition, so it is destroyed after the repositories that were built
    // on it.
    std::shared_ptr<FakeLedgraTransport> transport = std::make_shared<FakeLedgraTransport>();
    InvoiceIssueComposition composition;
    QStringList opened;

    Pane() {
        // The cache is static and could still hold what an earlier test read, in which case the
        // scripted answers would never be asked for.
        SupabaseTelluraRepository::invalidateCache();
        // The single target uses the same workspace, profile and store numbers as the replies
        // below, so the history is read for a scope that the replies confirm.
        composition.targets = {InvoiceDraftTarget(WorkspaceId(idOf(1, 1)), BusinessProfileId(idOf(2, 1)),
                                                  StoreId(idOf(3, 1)), u"Maison Kora"_s, u"Kora"_s, u"Kora Akwa"_s,
                                                  u"XAF"_s, std::nullopt)};
        composition.presentationRepository = std::make_shared<DocumentPresentationRepository>(*transport);
        composition.issuedInvoices = std::make_shared<SupabaseIssuedInvoiceRepository>(transport);
        transport->answer(kIssued, "[]");
        // The store id is copied from the request, so the reply fits whichever store was asked
        // for. The other ids are fixed to those of the target above.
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
        // Echoes the requested scope and client flag back, and keeps its own figures consistent:
        // two items, a total of 2, both counted as paid, and a null next_offset because no further
        // page follows.
        transport->answerWith(kList, [](const FakeLedgraTransport::Call &call) {
            const Json &p = call.parameters;
            return FakeLedgraTransport::Reply::text(text(Json{
                {"version", 2},
                {"workspace_id", p["p_workspace_id"]},
                {"business_profile_id", p["p_business_profile_id"]},
                {"store_id", p["p_store_id"]},
                {"clients", p["p_clients"]},
                {"counts", {{"total", 2}, {"paid", 2}, {"open", 0}, {"suspended", 0}}},
                {"search_required", false},
                {"items", Json::array({recordRow(1), recordRow(2)})},
                {"total", 2},
                {"next_offset", nullptr},
                {"can_view_summary", true},
                {"access_role", "owner"},
                {"admin_quota_exceeded", false}}));
        });
    }
    // Clears the cache again so that tests in other suites of the same process do not find these
    // two records.
    ~Pane() { SupabaseTelluraRepository::invalidateCache(); }

    // The caller owns the returned pane. It points at this Pane's composition and its callback
    // writes to opened, so the Pane has to outlive it. The tests ensure that by declaring the Pane
    // first.
    InvoiceHistoryWorkspacePane *make(int width = 1000) {
        auto *pane = new InvoiceHistoryWorkspacePane(
            {.composition = &composition,
             .workspaceId = WorkspaceId(idOf(1, 1)),
             .onNewInvoice = [] {},
             .onOpenHistoricalRecord = [this](const ConnectedImportSubmission &r) { opened << r.id(); }});
        pane->resize(width, 900);
        pane->show();
        // A timeout is not reported here. The block would then still be loading, and the caller's
        // own check of shown() would fail.
        waitUntil([pane] { return pane->history()->shown() != WorkspaceInvoiceHistory::Shown::loading; });
        return pane;
    }
};

TEST(WorkspaceInvoiceHistory, ARetailBrandGetsThePlainBlockAnyOtherTheTwoTabsWithOneTelluraBrowser) {
    struct Case {
        QString model;
        WorkspaceInvoiceHistory::Shown shown;
        int telluraBrowsers;
        QString picture;
    };
    // The browser count guards both ways: a retail brand must not build a hidden Tellura browser,
    // and a training brand must build exactly one.
    for (const Case &c : {Case{u"retail"_s, WorkspaceInvoiceHistory::Shown::plain, 0, u"invoice-history-retail"_s},
                          Case{u"training"_s, WorkspaceInvoiceHistory::Shown::twoTab, 1,
                               u"invoice-history-two-tab"_s}}) {
        Pane p;
        p.transport->answer(kBrand, brand(c.model));
        std::unique_ptr<InvoiceHistoryWorkspacePane> pane(p.make());
        EXPECT_EQ(pane->history()->shown(), c.shown) << c.model.toStdString();
        EXPECT_EQ(pane->findChildren<TelluraBrowser *>().size(), c.telluraBrowsers) << c.model.toStdString();
        EXPECT_NE(pane->findChild<QWidget *>(u"new-invoice"_s), nullptr);
        // Each width gets a new pane from the same Pane, so the scripted brand answer has to stand
        // for repeated reads.
        test::saveScreenshots(c.picture, [&p](int width) {
            InvoiceHistoryWorkspacePane *shown = p.make(width);
            // The plain block has no Tellura browser, so a null pointer counts as nothing left to
            // wait for.
            waitUntil([shown] { return !shown->telluraBrowser() || !shown->telluraBrowser()->isLoading(); });
            return shown;
        }, 900);
    }
}

TEST(WorkspaceInvoiceHistory, WithoutABrandReadTheTwoTabsShowAndAPreviewableRecordOpens) {
    Pane p;
    // Dropped before make(), since the pane picks its repositories up from the composition. With
    // no brand to read, the block falls back to the two tabs instead of an error.
    p.composition.presentationRepository.reset();
    std::unique_ptr<InvoiceHistoryWorkspacePane> pane(p.make());
    EXPECT_EQ(pane->history()->shown(), WorkspaceInvoiceHistory::Shown::twoTab);
    EXPECT_EQ(p.transport->callCount(kBrand), 0);
    // Without the presentation's transport the earlier history reads nothing.
    ASSERT_NE(pane->telluraBrowser(), nullptr);
    EXPECT_EQ(p.transport->callCount(kList), 0);

    Pane q;
    q.transport->answer(kBrand, brand(u"training"_s));
    std::unique_ptr<InvoiceHistoryWorkspacePane> twoTab(q.make());
    // Waits for the preview button as well as the end of loading, because the next line uses the
    // found button without a check.
    ASSERT_TRUE(waitUntil([&] { return !twoTab->telluraBrowser()->isLoading() &&
                                       twoTab->findChild<LedgraActionButton *>(u"telluraPreview"_s); }));
    twoTab->findChild<LedgraActionButton *>(u"telluraPreview"_s)->click();
    // Both scripted rows can be previewed. The click goes to the first button found, so exactly
    // one record is reported, and it is the first.
    EXPECT_EQ(q.opened, QStringList{u"bill-1"_s});
    auto *block = twoTab->findChild<LedgraOriginalInvoiceHistory *>();
    ASSERT_NE(block, nullptr);
    QTest::mouseClick(block->issuedButton(), Qt::LeftButton);
    EXPECT_TRUE(block->showsIssued());
    // isVisibleTo asks whether the list would show inside this pane, so it also notices a parent
    // between the two that is hidden.
    EXPECT_TRUE(twoTab->browser()->isVisibleTo(twoTab.get()));
}

TEST(WorkspaceInvoiceHistory, AFailedBrandReadOffersARetryThatReadsAgain) {
    Pane p;
    // The failure is used up by the first read and the standing retail answer serves the next.
    // That makes the retry succeed without scripting anything in between.
    p.transport->failOnce(kBrand, FakeLedgraTransport::restError(u"PGRST301"_s, u"down"_s, 503));
    p.transport->answer(kBrand, brand(u"retail"_s));
    std::unique_ptr<InvoiceHistoryWorkspacePane> pane(p.make());
    ASSERT_EQ(pane->history()->shown(), WorkspaceInvoiceHistory::Shown::failed);
    auto *retry = pane->findChild<LedgraActionButton *>(u"retry-invoice-history-block"_s);
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->label(), u"Historique indisponible. Réessayer"_s);
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return pane->history()->shown() == WorkspaceInvoiceHistory::Shown::plain; }));
    // Two calls are the failed read and the retry. One would mean the button reused the old
    // result, and three that something read on its own.
    EXPECT_EQ(p.transport->callCount(kBrand), 2);
}

} // namespace
} // namespace ledgra
