// The lineage of a historical invoice through the real client and transport:
// its versions and links are read, the owner replaces its financial settings
// after a validation and restores a non-payable copy, and a cashier is told
// that these actions are the owner's.
#include "await_task.h"
#include "e2e_program.h"
#include "failure_text.h"
#include "sample_backend_fixture.h"

#include "features/invoices/data/supabase_veyra_invoice_creation_repository.h"
#include "features/invoices/data/supabase_veyra_invoice_history_repository.h"
#include "features/invoices/data/supabase_veyra_invoice_replacement_repository.h"
#include "features/invoices/data/supabase_veyra_invoice_restoration_repository.h"
#include "features/invoices/domain/veyra_invoice_action_failure.h"
#include "features/invoices/domain/veyra_invoice_replacement_shape.h"
#include "integrations/supabase/supabase_ledgra_transport.h"
#include "app/root/presentation/ledgra_app.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "dialog_answerer.h"
#include "features/invoice_screens/presentation/invoice_composer_page.h"
#include "features/invoice_screens/presentation/invoice_creation_reference_card.h"
#include "features/invoice_screens/presentation/invoice_management_page.h"
#include "features/invoice_screens/presentation/invoice_price_adjustment_reason_dialog.h"
#include "features/invoice_screens/presentation/veyra_invoice_history_dialog.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QTimeZone>

namespace ledgra::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// No scenario in this file creates these ids or the bill, so they have to match rows the sample
// backend holds from the start.
const QString kCosmetics = u"8c3e0f1a-2222-4b3c-9d4e-5f6a7b8c0001"_s;
const QString kAkwa = u"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001"_s;
// Every draft built by reopened() names the owner as author, even the one sent in the cashier's
// session, so the draft's author does not tell the two scenarios apart.
const QString kOwnerMembership = u"7a10b2c3-0001-4000-8000-00000000a001"_s;
const QString kBill = u"FA0K7"_s;

// The draft, the creation read and the restoration all take this one target, so they speak of the
// same workspace, business profile and store.
InvoiceDraftTarget akwa() {
    return InvoiceDraftTarget(WorkspaceId(QString::fromLatin1(kKora)), BusinessProfileId(kCosmetics), StoreId(kAkwa),
                              u"Maison Kora"_s, u"Kora Cosmétiques"_s, u"Kora Akwa"_s, u"XAF"_s, std::nullopt);
}

// The historical bill reopened as a training contract at its current price,
// 75 000 in three payments, nothing paid.
InvoiceDraft reopened(const QString &expectedSha256) {
    // Builds the fields first, then the draft, then a copy of it that carries its own shape. The
    // caller supplies only the source hash.
    InvoiceDraftFields fields;
    fields.customerName = u"Mireille Ngo"_s;
    // Gives "tellura:FA0K7", the same reference the scenarios pass to the creation read that
    // returns the hash.
    fields.sourceReference = u"tellura:"_s + kBill;
    fields.author = InvoiceAuthorOption({.membershipId = kOwnerMembership,
                                         .workspaceId = WorkspaceId(QString::fromLatin1(kKora)),
                                         .displayName = u"Awa Mballa"_s,
                                         .role = u"owner"_s});
    fields.target = akwa();
    // A replacement is accepted only while this hash is still the current one, so a draft meant to
    // be sent needs the value from a fresh creation read.
    fields.expectedSourceSha256 = expectedSha256;
    fields.issueOperationId = u"6b1f2e3d-4c5b-4a69-8877-665544330001"_s;
    fields.templateType = InvoiceTemplateType::training;
    fields.declaredInstallmentCount = 3;
    // The whole total, since nothing is paid: 3 × 25 000 = 75 000. A change of unit price has to
    // change this figure too.
    fields.declaredRemainingMinor = 75000;
    // The zone is given outright so that the instant does not depend on the machine's own zone.
    // Thirty days later the due date falls on 5 March 2026 at 10:15.
    const QDateTime paid(QDate(2026, 2, 3), QTime(10, 15), QTimeZone("Africa/Douala"));
    fields.paymentTerms = InvoicePaymentTerms({.paymentAt = paid, .documentAt = paid, .dueAt = paid.addDays(30)});
    fields.lines = {InvoiceLineDraft({.id = 1,
                                      .description = u"Formation esthétique"_s,
                                      .quantity = 3,
                                      .unitPriceMinor = 25000,
                                      .catalogItemId = CatalogItemId(u"4e0c1b2a-3333-4d5e-8f60-000000000001"_s),
                                      .sku = u"KOR-FORM-01"_s})};
    // The shape is computed from a finished draft, hence the two steps. It is taken at 75 000; the
    // first scenario later lowers the price without passing a new shape.
    InvoiceDraft draft(std::move(fields));
    return draft.copyWith({.replacementSourceShape = VeyraInvoiceReplacementShape::fromDraft(draft)});
}

// Built from the program alone: the other members initialise themselves from it in the order they
// are declared. It holds a reference, so the program has to outlive it.
struct Lineage {
    E2eProgram &program;
    // Has to stay above the repositories, which are built from it. It uses the program's own
    // client, so calls made here run in the session opened through the sign-in page.
    SupabaseLedgraTransport transport{*program.client, program.clock};
    SupabaseVeyraInvoiceHistoryRepository history{transport};
    SupabaseVeyraInvoiceReplacementRepository replacement{transport};
    SupabaseVeyraInvoiceRestorationRepository restoration{transport};

    VeyraInvoiceHistory versions() {
        // The number goes in lower case with blanks around it, so the version counts checked below
        // hold only if FA0K7 is found from that form.
        return awaitTask(history.read(WorkspaceId(QString::fromLatin1(kKora)), u" fa0k7 "_s));
    }
    // Runs the action and gives the text a user would be told. The awaitTask call belongs inside
    // the action, so that its exception is raised within the try block.
    QString describedFailureOf(const std::function<void()> &action) {
        try {
            action();
        } catch (...) {
            // current_exception() holds the failure only while this handler runs, so it is
            // described here and not after it.
            return VeyraInvoiceActionFailure::describe(std::current_exception());
        }
        // An action that wrongly succeeds gives this text, which matches no expected message, so
        // the comparison fails instead of passing unnoticed.
        return u"<no failure>"_s;
    }
};

TEST(VeyraLineageScenarios, TheOwnerReplacesAVersionAndRestoresACopy) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    Lineage lineage{program};

    const VeyraInvoiceHistory before = lineage.versions();
    // Asserted because the next lines index the list. Versions come newest first: revision 2 at
    // index 0, the imported one at index 1.
    ASSERT_EQ(before.versions.size(), 2);
    EXPECT_EQ(before.versions[0].revision, 2);
    // The imported revision's figures could not be checked.
    EXPECT_TRUE(before.versions[1].hasUnverifiedAmounts());
    EXPECT_FALSE(before.availableBeforeRevision);
    const QList<VeyraInvoiceLineage> links = awaitTask(lineage.history.lineage(WorkspaceId(QString::fromLatin1(kKora)), kBill));
    // Two links exist beforehand. The replacement adds none and the restored copy adds one, which
    // gives the 3 checked at the end.
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].operation, VeyraLineageOperation::copy);

    // The draft carries the hash the composer read with the creation context.
    SupabaseVeyraInvoiceCreationRepository creation(lineage.transport);
    const InvoiceCreationContext context = awaitTask(creation.read(akwa(), u"tellura:"_s + kBill));
    // Asserted because the hash is dereferenced to build the draft below.
    ASSERT_TRUE(context.sourceSha256);
    EXPECT_TRUE(context.canChangePrice);
    // Equals the 3 × 25 000 of reopened(), so the draft starts from the price the backend knows.
    EXPECT_EQ(context.sourceTotalMinor, 75000);

    // A lower price: validated first, then kept as revision 3 beside the others.
    const InvoiceDraft cheaper = reopened(*context.sourceSha256);
    // Both figures change together: 3 × 20 000 = 60 000, still with nothing paid. The hash stays
    // the one read before any replacement.
    const InvoiceDraft priced = cheaper.copyWith(
        {.declaredRemainingMinor = 60000,
         .lines = QList<InvoiceLineDraft>{cheaper.lines().first().copyWith({.unitPriceMinor = 20000})}});
    awaitTask(lineage.replacement.replace(priced, kBill, u"Tarif étudiant"_s));
    // The history is read again from the backend, so the checks bear on what was stored and not on
    // what was sent.
    const VeyraInvoiceHistory after = lineage.versions();
    ASSERT_EQ(after.versions.size(), 3);
    EXPECT_EQ(after.versions[0].revision, 3);
    EXPECT_EQ(after.versions[0].totalAfter, 60000);
    EXPECT_EQ(after.versions[0].reason, u"Tarif étudiant"_s);
    EXPECT_FALSE(after.versions[0].hasUnverifiedAmounts());

    // The hash has moved on: a second replacement from the same draft is told the invoice changed.
    EXPECT_EQ(lineage.describedFailureOf([&] { awaitTask(lineage.replacement.replace(priced, kBill, u"Encore"_s)); }),
              u"La facture a changé. Actualisez la source et vérifiez les montants."_s);

    // A copy of revision 1, never payable; sent again, the same copy comes back.
    const VeyraHistoricalCopy copy =
        awaitTask(lineage.restoration.restore(akwa(), kBill, 1, u" Copie pour la cliente "_s));
    // The suffix is 2 because one copy of this bill was already saved.
    EXPECT_EQ(copy.number, u"FA0K7-C2"_s);
    EXPECT_EQ(copy.sourceBill, kBill);
    EXPECT_EQ(copy.documentSnapshot["payable"], false);
    // Same revision and same reason, this time without the blanks around it. Equality here and the
    // count of 2 below show that the second call added no copy.
    const VeyraHistoricalCopy again = awaitTask(lineage.restoration.restore(akwa(), kBill, 1, u"Copie pour la cliente"_s));
    EXPECT_EQ(again, copy);
    const QList<VeyraHistoricalCopySummary> copies =
        awaitTask(lineage.restoration.list(WorkspaceId(QString::fromLatin1(kKora)), kBill));
    // Copies run the other way from versions: the newest comes last, at index 1.
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies[1].number, u"FA0K7-C2"_s);
    EXPECT_EQ(copies[1].sourceRevision, 1);
    EXPECT_EQ(awaitTask(lineage.history.lineage(WorkspaceId(QString::fromLatin1(kKora)), kBill)).size(), 3);
}

TEST(VeyraLineageScenarios, ACashierReadsTheLineageButNeitherReplacesNorRestores) {
    E2eProgram program;
    ASSERT_TRUE(
        program.signInWithPassword(QString::fromLatin1(kCashierEmail), QString::fromLatin1(kCashierPassword)));
    ASSERT_TRUE(program.waitForShell());
    Lineage lineage{program};

    EXPECT_EQ(lineage.versions().versions.size(), 2);
    SupabaseVeyraInvoiceCreationRepository creation(lineage.transport);
    const InvoiceCreationContext context = awaitTask(creation.read(akwa(), u"tellura:"_s + kBill));
    // The cashier still receives the context and its hash, only without the right to change the
    // price.
    EXPECT_FALSE(context.canChangePrice);

    // The draft carries the hash just read and an unchanged price, so neither a stale source nor a
    // new amount can explain the refusal.
    EXPECT_EQ(lineage.describedFailureOf([&] {
                  awaitTask(lineage.replacement.replace(reopened(*context.sourceSha256), kBill, u"Tarif"_s));
              }),
              u"Remplacement réservé au propriétaire vérifié."_s);
    EXPECT_EQ(lineage.describedFailureOf(
                  [&] { awaitTask(lineage.restoration.restore(akwa(), kBill, 1, u"Copie pour la cliente"_s)); }),
              u"Chargez une version autorisée avec sa justification."_s);
    // Two versions and one copy, as before the attempts: the refused calls wrote nothing.
    EXPECT_EQ(lineage.versions().versions.size(), 2);
    EXPECT_EQ(awaitTask(lineage.restoration.list(WorkspaceId(QString::fromLatin1(kKora)), kBill)).size(), 1);
}

TEST(VeyraLineageScenarios, TheOwnerOpensTheHistoryFromTheNumberCardSavesACopyAndRestoresAnother) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    auto *app = qobject_cast<LedgraApp *>(program.screen());
    ASSERT_NE(app, nullptr);
    // The workspace is selected before the route changes, and it is the one the draft's target
    // names.
    app->workspaceController().select(WorkspaceId(QString::fromLatin1(kKora)));
    // A fixed hash is enough here, since this scenario opens the draft and reads its history but
    // never sends a replacement.
    app->replaceRoute({u"/invoices"_s, reopened(u"93f7b65d5b64e02ff1582a1f6648e2f11e522d8a998eda258c8c0467eea4948d"_s)});
    processEvents();
    auto *page = app->currentRoute()->findChild<InvoiceManagementPage *>(u"invoiceManagementPage"_s);
    ASSERT_NE(page, nullptr);
    // The composer and its number context arrive after the page does, and the card is looked up
    // and read only once both are there.
    ASSERT_TRUE(waitUntil([page] { return page->composer() && page->composer()->numberContext(); }));
    auto *card = page->composer()->findChild<InvoiceCreationReferenceCard *>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->context()->sourceBill, kBill);

    // Held by QPointer so that the wait below sees null, not a dangling address, should the dialog
    // be destroyed.
    QPointer<VeyraInvoiceHistoryDialog> dialog = card->openHistory();
    ASSERT_NE(dialog, nullptr);
    // Versions, saved copies and links each have to arrive before the counts below mean anything.
    ASSERT_TRUE(waitUntil([dialog] {
        return dialog && dialog->tiles().size() == 2 && dialog->browser() && dialog->browser()->copies() &&
               dialog->lineage() && dialog->lineage()->links();
    }));
    EXPECT_EQ(dialog->lineage()->links()->size(), 2);
    ASSERT_EQ(dialog->browser()->openButtons().size(), 1);

    // The saved copy opens and goes to the file the user chooses.
    QTemporaryDir folder;
    // Set before the export button is clicked, because this is the answer the save dialog gives.
    program.saveDialog->path = folder.filePath(u"copie.pdf"_s);
    dialog->browser()->openButtons().first()->click();
    ASSERT_TRUE(waitUntil([dialog] { return dialog->browser()->viewer(); }));
    EXPECT_EQ(dialog->browser()->viewer()->copy().number, u"FA0K7-C1"_s);
    dialog->browser()->viewer()->card()->exportButton()->click();
    ASSERT_TRUE(waitUntil([dialog] { return !dialog->browser()->viewer()->isExporting(); }));
    EXPECT_EQ(dialog->browser()->viewer()->error(), std::nullopt);
    // value(0) yields an empty string when no name was suggested, so an export that never asked
    // fails the comparison without reading out of range.
    EXPECT_EQ(program.saveDialog->suggested.value(0), u"Ledgra-Historique-FA0K7-C1.pdf"_s);
    QFile saved(folder.filePath(u"copie.pdf"_s));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("%PDF"));

    // A new copy of the first revision; the card reads its number again.
    const QByteArray contextRead = "/rest/v1/rpc/read_veyra_invoice_creation_context_v1";
    // Counted before the restoration, so the last wait can require exactly one further read.
    const qsizetype contextReads = program.exchanges(contextRead).size();
    // Has to be in place before the restore button is clicked, as that click opens the reason
    // dialog it fills in.
    DialogAnswerer<InvoicePriceAdjustmentReasonDialog> answer([](InvoicePriceAdjustmentReasonDialog &d) {
        d.field()->setText(u"Copie pour la cliente"_s);
        d.apply();
    });
    // Tiles follow the order of the versions, newest first, so the first revision is the last
    // tile. The assertion below confirms it before anything is restored.
    VeyraInvoiceVersionTile *first = dialog->tiles().last();
    ASSERT_EQ(first->version().revision, 1);
    first->restoreButton()->click();
    ASSERT_TRUE(answer.wait());
    ASSERT_TRUE(waitUntil([dialog] { return dialog->restoredCopy() && !dialog->isRestoring(); }));
    EXPECT_EQ(dialog->restoredCopy()->number, u"FA0K7-C2"_s);
    // The open dialog refreshes by itself: from 1 copy to 2 and from 2 links to 3.
    ASSERT_TRUE(waitUntil([dialog] {
        return dialog->browser()->copies() && dialog->browser()->copies()->size() == 2 && dialog->lineage()->links() &&
               dialog->lineage()->links()->size() == 3;
    }));
    // The read alone is not enough: the composer must also hold a number context again.
    ASSERT_TRUE(waitUntil([&] {
        return program.exchanges(contextRead).size() == contextReads + 1 && page->composer()->numberContext();
    }));
    dialog->reject();
}

} // namespace
} // namespace ledgra::test
