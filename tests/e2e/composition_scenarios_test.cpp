// The invoicing compositions as the start-up gate loads them from the sample
// backend: the owner's targets and authors, then the composition's own road
// from issuing through a payment to the payment statement, and the brand
// presentation of a shop.
#include "await_task.h"
#include "e2e_program.h"
#include "sample_backend_fixture.h"

#include "app/root/presentation/ledgra_app.h"
#include "core/persistence/ledgra_transaction_commands.h"
#include "features/documents/data/document_presentation_repository.h"
#include "features/payments/application/invoice_payment_statement_actions.h"
#include "features/payments/data/supabase_invoice_financial_repository.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace ledgra::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// Two ids of the sample data; the scenario finds its shop by comparing kAkwa with each target's
// store id.
const QString kCosmetics = u"8c3e0f1a-2222-4b3c-9d4e-5f6a7b8c0001"_s;
const QString kAkwa = u"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001"_s;
const QString kOwnerMembership = u"7a10b2c3-0001-4000-8000-00000000a001"_s;

// Builds a draft of one line, 2 × 3500 = 7000, the sum the scenario then pays in full. The
// author's workspace comes from the target, so the two cannot disagree whichever target is passed.
InvoiceDraft retailDraft(const InvoiceDraftTarget &target) {
    InvoiceDraftFields fields;
    fields.customerName = u"Mireille Ngo"_s;
    fields.author = InvoiceAuthorOption({.membershipId = kOwnerMembership,
                                         .workspaceId = target.workspaceId(),
                                         .displayName = u"Awa Mballa"_s,
                                         .role = u"owner"_s});
    fields.target = target;
    fields.presentation = DocumentPresentation::defaults();
    // A fixed instant in a named zone keeps the draft the same on any machine and day. Payment and
    // document share it, and the due date falls 14 days later, on 17 February 2026 at 10:15.
    const QDateTime now(QDate(2026, 2, 3), QTime(10, 15), QTimeZone("Africa/Douala"));
    fields.paymentTerms = InvoicePaymentTerms({.paymentAt = now, .documentAt = now, .dueAt = now.addDays(14)});
    // A constant id is enough here: the test issues once, and each E2eProgram creates its own
    // backend.
    fields.issueOperationId = u"6b1f2e3d-4c5b-4a69-8877-665544339901"_s;
    fields.lines = {InvoiceLineDraft({.id = 1,
                                      .description = u"Beurre de karité 100 ml"_s,
                                      .quantity = 2,
                                      .unitPriceMinor = 3500,
                                      .catalogItemId = CatalogItemId(u"e5b1c2d3-4444-4e5f-9a6b-00000000c002"_s),
                                      .sku = u"KC-KAR-100"_s})};
    fields.templateType = InvoiceTemplateType::retail;
    return InvoiceDraft(std::move(fields));
}

TEST(CompositionScenarios, TheOwnersCompositionsIssueCollectAndStateThePayment) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    // The cast gives null for a screen of another type, so the assertion below stops the test
    // before any composition is read.
    auto *app = qobject_cast<LedgraApp *>(program.screen());
    ASSERT_NE(app, nullptr);
    // A reference into the running app, not a copy: it and the target pointer taken from it below
    // hold only while that app lives, so the program must not be restarted in between.
    const std::optional<InvoiceIssueComposition> &invoices = app->compositions().invoices;
    ASSERT_TRUE(invoices.has_value());
    ASSERT_TRUE(app->compositions().imports.has_value());
    EXPECT_EQ(app->compositions().imports->targets.size(), invoices->targets.size());

    const InvoiceDraftTarget *akwa = nullptr;
    for (const InvoiceDraftTarget &target : invoices->targets) {
        if (target.storeId().value() == kAkwa) {
            akwa = &target;
        }
    }
    ASSERT_NE(akwa, nullptr);
    QStringList codes;
    for (const InvoiceAuthorOption &author : invoices->authors) {
        // An author without a code adds an empty entry, which shows as a gap between commas in the
        // failure text.
        codes << author.authorCode().value_or(QString());
    }
    EXPECT_TRUE(codes.contains(u"AM-1"_s)) << codes.join(u',').toStdString();

    // Issued through the composition: target, product codes, then the backend.
    const IssueInvoiceResult issued = awaitTask(invoices->issue(retailDraft(*akwa)));
    // The statement's file name further down carries this same number in lower case, f0a1.
    EXPECT_EQ(issued.invoiceNumber, u"F0A1"_s);
    const InvoiceId invoiceId(issued.invoiceId);

    // Collected in full, through the journal.
    const Money amount(7000, Currency(u"XAF"_s, 0));
    // The single allocation takes the whole 7000, the draft's total, so nothing of the payment
    // stays unallocated. The time is read from the program's clock, which the backend shares, and
    // not from the machine.
    const RecordConfirmedPaymentCommand payment(akwa->workspaceId(), akwa->storeId(), amount, PaymentMethod::cash,
                                                program.clock.now(), u"ledgra-ui:0123456789abcdef0123456789abcdef"_s,
                                                {ConfirmedPaymentAllocationInput{invoiceId, std::nullopt, amount}});
    // Awaited before the statement is prepared, because the statement is about this payment.
    awaitTask(invoices->financialRepository->recordPayment(payment));

    const PdfExportRequest statement = awaitTask(
        invoices->paymentStatementActions->prepareExport(akwa->workspaceId(), invoiceId, InvoiceDocumentFormat::pos80));
    // Just the start of the name is compared; what follows the "-r" is left open.
    EXPECT_TRUE(statement.fileName().value().startsWith(u"recu-reglement-f0a1-r"_s)) << statement.fileName().value().toStdString();
    EXPECT_EQ(statement.document().templateId(), u"reglement-pos80-v1"_s);
    // A floor on the size catches an empty or stub document without tying the test to exact bytes.
    EXPECT_GT(statement.document().bytes().size(), 1000);

    // The shop's stored presentation, read and saved under its revision.
    const DocumentPresentationRepository::Scope scope{akwa->workspaceId(), akwa->businessProfileId(),
                                                      akwa->storeId()};
    // Read before saving: withBrand builds on the presentation read here, so the save starts from
    // revision 2 and the backend answers with 3.
    const DocumentPresentationRepository::ReadResult read = awaitTask(invoices->presentationRepository->read(scope));
    EXPECT_TRUE(read.canManage);
    EXPECT_EQ(read.presentation.model(), u"retail"_s);
    EXPECT_EQ(read.presentation.revision(), 2);
    const DocumentPresentation saved = awaitTask(invoices->presentationRepository->save(
        scope, read.presentation.withBrand({{u"name"_s, u"Kora Akwa"_s}})));
    EXPECT_EQ(saved.revision(), 3);
    EXPECT_EQ(saved.value(u"name"_s), u"Kora Akwa"_s);
}

} // namespace
} // namespace ledgra::test
