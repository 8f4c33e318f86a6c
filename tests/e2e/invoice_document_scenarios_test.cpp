// Draft documents, end to end: the invoices destination previews and prints
// the workspace's draft, and the creation context a print numbers it with is
// read from the sample backend through the real client.
#include "app/root/presentation/ledgra_app.h"
#include "app/root/presentation/ledgra_pending_invoice_page.h"
#include "await_task.h"
#include "e2e_program.h"
#include "sample_backend_fixture.h"

#include "features/invoices/data/supabase_veyra_invoice_creation_repository.h"
#include "integrations/supabase/supabase_ledgra_transport.h"

#include "core/widgets/ledgra_message_area.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace ledgra::test {
namespace {

using namespace Qt::StringLiterals;

// Two shops of the same brand with separate numbering, which the creation context test compares.
const QString kKoraAkwa = u"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001"_s;
const QString kKoraBastos = u"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4002"_s;

// Looks the app up again at each call. The cast gives null while another screen is showing, so it
// is called after waitForShell() has succeeded.
LedgraApp *appOf(E2eProgram &program) {
    return qobject_cast<LedgraApp *>(program.screen());
}

// Returns a copy of the target whose shop matches. A missing shop fails the test through
// ADD_FAILURE but does not stop it, so the first target is returned in its place.
InvoiceDraftTarget targetOf(E2eProgram &program, const QString &store) {
    for (const InvoiceDraftTarget &target : appOf(program)->workspaceController().targets()) {
        if (target.storeId().value() == store) {
            return target;
        }
    }
    ADD_FAILURE() << "no target for " << store.toStdString();
    return appOf(program)->workspaceController().targets().constFirst();
}

TEST(InvoiceDocumentScenarios, TheInvoicesPageSaysWhyANewDraftCannotBeOutputAndOpensNoDialog) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(u"awa.mballa@example.com"_s, QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    ASSERT_TRUE(program.click(u"ledgra-nav-invoices"_s));
    ASSERT_TRUE(waitUntil([&] { return program.visible(u"invoiceManagementPage"_s) != nullptr; }));
    // The destination opens on its history, whose actions follow the brand's
    // read; a new invoice opens the composer.
    ASSERT_TRUE(waitUntil([&] { return program.visible(u"new-invoice"_s) != nullptr; }));
    // The button exists once the history's read has ended, hence the wait just before it.
    ASSERT_TRUE(program.click(u"new-invoice"_s));
    ASSERT_TRUE(waitUntil([&] { return program.visible(u"show-invoice-preview"_s) != nullptr; }));

    const QString missing = u"Code produit (SKU) obligatoire : ligne 1. Renseignez le code dans Produits puis "
                            u"sélectionnez l’article du catalogue."_s;
    // The header opens the preview section; its live preview tells why it cannot render.
    ASSERT_TRUE(program.click(u"show-invoice-preview"_s));
    // The live preview renders 180 ms after the draft's last change, on the program's clock.
    ASSERT_TRUE(waitUntil([&] {
        // The preview's delay runs on the fake clock, which does not move by itself. Each poll
        // advances it by 200 ms, more than the 180 ms delay, so a draft that changes again between
        // two polls still gets its render.
        program.clock.advance(std::chrono::milliseconds(200));
        return program.visible(u"documentExactPreviewErrorText"_s) != nullptr;
    }));
    // The error label can be visible before it holds its final text, so the text is awaited
    // separately.
    ASSERT_TRUE(waitUntil([&] { return program.labelText(u"documentExactPreviewErrorText"_s) == missing; }))
        << program.labelText(u"documentExactPreviewErrorText"_s).toStdString();
    // The print button has to be enabled before it is clicked; the wait gives it time to become
    // so.
    ASSERT_TRUE(waitUntil([&] { return program.visible<QWidget>(u"print-draft"_s)->isEnabled(); }));
    ASSERT_TRUE(program.click(u"print-draft"_s));
    // The print has ended when the button is enabled again and the message is shown. The message
    // area is tested for null before its message is read, because it may not be there in the first
    // polls.
    ASSERT_TRUE(waitUntil([&] {
        return program.visible<QWidget>(u"print-draft"_s)->isEnabled() &&
               program.visible<LedgraMessageArea>(u"ledgraMessageArea"_s) &&
               program.visible<LedgraMessageArea>(u"ledgraMessageArea"_s)->message() == missing;
    }));
    // The missing code stops the output before a print dialog is asked for.
    EXPECT_EQ(program.printDialog->asked, 0);
    // The number card reads the proposed number (which reserves nothing); a draft output issues nothing.
    EXPECT_TRUE(program.exchanges("/rest/v1/rpc/create_and_issue_invoice_v5").isEmpty());

    // Through the program's own composition: a draft with a product code is
    // previewed locally, and saved where the user chose.
    InvoiceDraftFields fields = InvoiceDraft::defaultDraft().fields();
    fields.customerName = u"Élodie Ngono"_s;
    // The product code is what separates this line from the one refused above: 2 pieces at 3500
    // with a code, and no catalogue article.
    fields.lines = {InvoiceLineDraft({.id = 1, .description = u"Café moulu 500 g"_s, .quantity = 2,
                                      .unitPriceMinor = 3500, .sku = u"CAF-500"_s})};
    const InvoiceDraft local(fields);
    // A PDF file begins with these characters, so this checks that a document came back without
    // depending on its content.
    EXPECT_TRUE(awaitTask(appOf(program)->documentComposition().previewPdf(local)).startsWith("%PDF-"));
    QTemporaryDir folder;
    // The save dialog answers with this path, so it has to be set before the export.
    program.saveDialog->path = folder.filePath(u"brouillon.pdf"_s);
    EXPECT_EQ(awaitTask(appOf(program)->documentComposition().exportPdf(local)),
              InvoiceDraftDocumentActionOutcome::pdfSaved);
    EXPECT_TRUE(QFile::exists(*program.saveDialog->path));
    // The suggested file name marks the document as a draft that has not been issued. The last
    // suggestion is the one made by this export.
    EXPECT_TRUE(program.saveDialog->suggested.constLast().startsWith(u"facture-brouillon-non-emis-"_s));
}

TEST(InvoiceDocumentScenarios, TheCreationContextComesFromTheShopsNumberingAndItsHistoricalBills) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(u"awa.mballa@example.com"_s, QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    // A transport of the test's own over the program's client. It shares the signed-in session, so
    // the backend answers for this user without going through the screens.
    SupabaseLedgraTransport transport(*program.client, program.clock);
    SupabaseVeyraInvoiceCreationRepository creation(transport);

    // Reads the shop's own numbering, with no source bill involved.
    const InvoiceCreationContext generic = awaitTask(creation.readGeneric(targetOf(program, kKoraAkwa)));
    EXPECT_EQ(generic.nextNumber, u"FA2C7"_s);
    EXPECT_TRUE(generic.canChangePrice);

    const InvoiceCreationContext historical =
        awaitTask(creation.read(targetOf(program, kKoraAkwa), u"tellura:TEL-2024-0187"_s));
    // The prefix before the colon names the source and is dropped, so the bill number remains. For
    // the same shop, the proposed number is now F-0188 and no longer FA2C7: a source bill changes
    // which number is proposed.
    EXPECT_EQ(historical.sourceBill, u"TEL-2024-0187"_s);
    EXPECT_EQ(historical.sourceTotalMinor, 185000);
    EXPECT_EQ(historical.proposedNumber(), u"F-0188"_s);

    // Without a source reference, read() proposes the number of the shop itself, and the other
    // shop has a series of its own.
    const InvoiceCreationContext manual = awaitTask(creation.read(targetOf(program, kKoraBastos), std::nullopt));
    EXPECT_EQ(manual.proposedNumber(), u"FB1A3"_s);
    EXPECT_EQ(manual.sourceBill, std::nullopt);

    // A reference to a bill that does not exist is a failure, not a context with empty fields.
    EXPECT_THROW(awaitTask(creation.read(targetOf(program, kKoraAkwa), u"tellura:TEL-0000"_s)), LedgraException);
}

TEST(InvoiceDocumentScenarios, ACashierKeptToOneShopReadsOnlyThatShopAndMayNotChangePrices) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kCashierEmail), QString::fromLatin1(kCashierPassword)));
    ASSERT_TRUE(program.waitForShell());
    SupabaseLedgraTransport transport(*program.client, program.clock);
    SupabaseVeyraInvoiceCreationRepository creation(transport);
    // The same shop and the same next number as for the owner; the right to change prices is what
    // differs, so it depends on the user and not on the shop.
    const InvoiceCreationContext own = awaitTask(creation.readGeneric(targetOf(program, kKoraAkwa)));
    EXPECT_EQ(own.nextNumber, u"FA2C7"_s);
    EXPECT_FALSE(own.canChangePrice);
    // Put together by hand with the workspace and brand of the cashier's own target, so that the
    // shop is the part being refused.
    const InvoiceDraftTarget bastos(targetOf(program, kKoraAkwa).workspaceId(),
                                    targetOf(program, kKoraAkwa).businessProfileId(), StoreId(kKoraBastos),
                                    u"Maison Kora"_s, u"Kora"_s, u"Kora Bastos"_s, u"XAF"_s, std::nullopt);
    // The refusal arrives as an exception, so no context for the other shop is returned.
    EXPECT_THROW(awaitTask(creation.readGeneric(bastos)), LedgraException);
}

} // namespace
} // namespace ledgra::test
