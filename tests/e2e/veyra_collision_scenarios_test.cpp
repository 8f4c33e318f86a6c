// An issue refused because its number exists, through the real client and
// transport: the collision dialog offers the owner both ways out, and "Créer
// avec un nouveau numéro" sends the same invoice again, which the sample
// backend numbers with the next free number.
#include "await_task.h"
#include "dialog_answerer.h"
#include "e2e_program.h"
#include "sample_backend_fixture.h"
#include "sample_state.h"

#include "app/root/presentation/ledgra_app.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "features/invoice_screens/presentation/invoice_composer_page.h"
#include "features/invoice_screens/presentation/invoice_management_page.h"
#include "features/invoice_screens/presentation/veyra_invoice_collision.h"

#include <gtest/gtest.h>

#include <QTest>

namespace ledgra::test {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString kAkwa = u"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001"_s;
const QString kOwnerMembership = u"7a10b2c3-0001-4000-8000-00000000a001"_s;
const QByteArray kIssuePath = "/rest/v1/rpc/create_and_issue_invoice_v5";

// The sample's own compact series: the n-th number of a shop.
QString seriesNumber(qint64 n) {
    // A digit, a letter and a digit after the F, with the last digit running fastest: 0 gives
    // F0A0, 37 gives F0D7, 260 gives F1A0. After 2600 numbers the series starts over, so 2600
    // gives F0A0 again.
    return u"F%1%2%3"_s.arg((n / 260) % 10).arg(QChar(u'A' + int((n / 10) % 26))).arg(n % 10);
}

// Counts the shop's invoices whose number has the compact form, four characters starting with F,
// which is the form seriesNumber() builds. Numbers of another length and invoices of other shops
// are left out, as they would shift the expected next number.
qint64 seriesCount(E2eProgram &program, const QString &store) {
    qint64 count = 0;
    for (const Json &row : program.backend->state().rows(u"ledgra.invoices"_s)) {
        const QString number = sample::valueText(row.value("invoice_number", Json()));
        if (sample::valueText(row.value("store_id", Json())) == store && number.size() == 4 &&
            number.startsWith(u"F"_s)) {
            ++count;
        }
    }
    return count;
}

// The order matters: the composer first loads its proposed number, then the conflicting invoice is
// planted in the backend, and only then is the issue clicked. The screen therefore learns of the
// conflict from the refusal.
TEST(VeyraCollisionScenarios, TheOwnerIssuesWithTheNextNumberAfterACollision) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    auto *app = qobject_cast<LedgraApp *>(program.screen());
    ASSERT_NE(app, nullptr);
    const std::optional<InvoiceIssueComposition> &invoices = app->compositions().invoices;
    ASSERT_TRUE(invoices.has_value());
    const InvoiceDraftTarget *akwa = nullptr;
    for (const InvoiceDraftTarget &target : invoices->targets) {
        if (target.storeId().value() == kAkwa) {
            // Points into the composition's own target list, so it holds only as long as that list
            // is unchanged. The target is copied into the draft, but the pointer is still read
            // when the conflicting row is built.
            akwa = &target;
        }
    }
    ASSERT_NE(akwa, nullptr);

    InvoiceDraftFields fields;
    fields.customerName = u"Mireille Ngo"_s;
    fields.author = InvoiceAuthorOption({.membershipId = kOwnerMembership,
                                         .workspaceId = akwa->workspaceId(),
                                         .displayName = u"Awa Mballa"_s,
                                         .role = u"owner"_s});
    fields.target = *akwa;
    fields.issueOperationId = u"6b1f2e3d-4c5b-4a69-8877-665544339931"_s;
    // One line of 2 at 3500 minor units each, 7000 in all.
    fields.lines = {InvoiceLineDraft({.id = 1,
                                      .description = u"Beurre de karité 100 ml"_s,
                                      .quantity = 2,
                                      .unitPriceMinor = 3500,
                                      .catalogItemId = CatalogItemId(u"e5b1c2d3-4444-4e5f-9a6b-00000000c002"_s),
                                      .sku = u"KC-KAR-100"_s})};
    fields.templateType = InvoiceTemplateType::retail;
    // The workspace is selected before the route opens, so the invoices page starts in the
    // workspace the draft belongs to.
    app->workspaceController().select(akwa->workspaceId());
    // Moves the fields into the draft, so they must not be read after this line.
    app->replaceRoute({u"/invoices"_s, InvoiceDraft(std::move(fields))});
    processEvents();
    auto *page = app->currentRoute()->findChild<InvoiceManagementPage *>(u"invoiceManagementPage"_s);
    ASSERT_NE(page, nullptr);
    // The composer gets its number context and its presentation only after loading. The next line
    // dereferences the context, and issuing before both are there would not exercise the
    // collision.
    ASSERT_TRUE(waitUntil([page] {
        return page->composer() && page->composer()->numberContext() && page->composer()->draft().presentation();
    }));
    // Kept now, because the dialog's title is later compared with the number that was proposed
    // before the conflict existed.
    const QString proposed = page->composer()->numberContext()->proposedNumber();

    // Another desk takes the number this issue is about to draw.
    const qint64 before = seriesCount(program, kAkwa);
    // The planted row counts in the series as well. With 4 numbers before, it makes 5, so the next
    // one is number 6, F0A6, and that is the number the row takes. The accepted invoice must then
    // get number 7, F0A7, which is before + 3.
    const QString taken = seriesNumber(before + 2);
    // Written straight into the backend's state without a request, so the open composer is not
    // told. Workspace, business profile and shop are those of the draft, which puts the row in the
    // same series.
    program.backend->state().rows(u"ledgra.invoices"_s).append(
        Json{{"id", "0b8e6d2c-7777-4a1b-9c3d-00000000f001"},
             {"workspace_id", akwa->workspaceId().value().toStdString()},
             {"business_profile_id", akwa->businessProfileId().value().toStdString()},
             {"store_id", kAkwa.toStdString()},
             {"invoice_number", taken.toStdString()},
             {"issued_at", "2026-01-02T08:00:00Z"}});

    // Filled in by the answerer's callback through references, so both variables are declared
    // before it. The callback reads the title and the button before its click lets the dialog go.
    bool replaceOffered = false;
    QString title;
    DialogAnswerer<VeyraInvoiceCollisionDialog> answer([&](VeyraInvoiceCollisionDialog &dialog) {
        title = dialog.titleRow()->title();
        replaceOffered = dialog.replaceButton()->isEnabled();
        QTest::mouseClick(dialog.newNumberButton(), Qt::LeftButton);
    });
    // Fetched before the click, for the failure text below, as the page may show another view once
    // the invoice is issued.
    InvoiceComposerPage *composer = page->composer();
    QTest::mouseClick(page->findChild<LedgraActionButton *>(u"issue-invoice"_s), Qt::LeftButton);
    ASSERT_TRUE(answer.wait()) << composer->issueError().toStdString();
    EXPECT_EQ(title, u"La facture "_s + proposed + u" existe déjà"_s);
    EXPECT_TRUE(replaceOffered) << "the owner may replace";
    ASSERT_TRUE(waitUntil([page] { return page->view() == InvoiceManagementPage::View::issued; }));

    // Refused once, then accepted: one invoice, under the next free number.
    const QList<sample::SampleExchange> issues = program.exchanges(kIssuePath);
    ASSERT_EQ(issues.size(), 2);
    EXPECT_EQ(issues[0].status, 409);
    EXPECT_EQ(issues[1].status, 200);
    // Without this flag the loop would pass silently if no stored row had the id of the open
    // invoice.
    bool stored = false;
    for (const Json &row : program.backend->state().rows(u"ledgra.invoices"_s)) {
        if (sample::valueText(row.value("id", Json())) == page->openInvoiceId()->value()) {
            stored = true;
            EXPECT_EQ(sample::valueText(row.value("invoice_number", Json())), seriesNumber(before + 3));
        }
    }
    EXPECT_TRUE(stored);
    // The live preview of the replaced composer may still render on the worker: let it land.
    QTest::qWait(1500);
}

} // namespace
} // namespace ledgra::test
