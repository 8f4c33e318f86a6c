// Issuing through the real client and transport, once the owner or a cashier
// has signed in through the sign-in screen: the sample backend numbers the
// invoice, answers a repeated issue as a replay and keeps a cashier to the shop.
#include "await_task.h"
#include "e2e_program.h"
#include "failure_text.h"
#include "sample_backend_fixture.h"
#include "sample_state.h"

#include "core/persistence/repository_errors.h"
#include "features/invoices/data/supabase_invoice_draft_issuer.h"
#include "integrations/supabase/supabase_ledgra_transport.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace ledgra::test {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString kCosmetics = u"8c3e0f1a-2222-4b3c-9d4e-5f6a7b8c0001"_s;
const QString kAkwa = u"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001"_s;
const QString kBastos = u"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4002"_s;
const QString kOwnerMembership = u"7a10b2c3-0001-4000-8000-00000000a001"_s;
const QString kCashierMembership = u"7a10b2c3-0004-4000-8000-00000000a004"_s;
// The backend counts idempotent calls by function name and key together, so this has to be the
// full name with its schema.
const QString kIssue = u"ledgra.create_and_issue_invoice_v5"_s;

InvoiceDraftTarget koraShop(const QString &store) {
    return InvoiceDraftTarget(WorkspaceId(QString::fromLatin1(kKora)), BusinessProfileId(kCosmetics), StoreId(store),
                              u"Maison Kora"_s, u"Kora Cosmétiques"_s, u"Kora"_s, u"XAF"_s, std::nullopt);
}

// Equal arguments give equal drafts: the dates, the customer and the line are all fixed. The
// replay test needs this, since it builds the draft anew for the repeat, and the backend refuses a
// known key that comes with other content.
InvoiceDraft manualDraft(const QString &store, const QString &membership, const QString &operation) {
    InvoiceDraftFields fields;
    fields.customerName = u"Mireille Ngo"_s;
    fields.author = InvoiceAuthorOption({.membershipId = membership,
                                         .workspaceId = WorkspaceId(QString::fromLatin1(kKora)),
                                         .displayName = u"Vendeur"_s,
                                         .role = u"owner"_s});
    fields.target = koraShop(store);
    // The zone is named, so the payload does not change with the machine's own zone. The due date
    // falls 14 days after 3 February, on 17 February.
    const QDateTime now(QDate(2026, 2, 3), QTime(10, 15), QTimeZone("Africa/Douala"));
    fields.paymentTerms = InvoicePaymentTerms({.paymentAt = now, .documentAt = now, .dueAt = now.addDays(14)});
    fields.issueOperationId = operation;
    // One line of 2 × 12 500 gives the total of 25 000 that the stored invoice is checked for.
    fields.lines = {InvoiceLineDraft({.id = 1,
                                      .description = u"Coffret karité"_s,
                                      .quantity = 2,
                                      .unitPriceMinor = 12500,
                                      .catalogItemId = CatalogItemId(u"4e0c1b2a-3333-4d5e-8f60-000000000001"_s),
                                      .sku = u"KOR-KAR-01"_s})};
    fields.templateType = InvoiceTemplateType::retail;
    return InvoiceDraft(std::move(fields));
}

// The invoices the sample numbered in its own series, beside the seeded ones.
QList<Json> issuedHere(E2eProgram &program) {
    QList<Json> rows;
    for (const Json &row : program.backend->state().rows(u"ledgra.invoices"_s)) {
        // The default value covers a row that has no invoice number yet; without it the lookup
        // would throw on the missing key.
        if (sample::valueText(row.value("invoice_number", Json())).startsWith(u"F0"_s)) {
            rows.append(row);
        }
    }
    return rows;
}

// The program is held by reference and the transport is built on its client, so an Issuing must
// not outlive the program it was made from.
struct Issuing {
    E2eProgram &program;
    SupabaseLedgraTransport transport{*program.client, program.clock};

    // Each call makes a new issuer, scoped by the draft's own target, so no issuer carries
    // anything from one issue to the next. The draft must have a target, as it is read without a
    // check.
    IssueInvoiceResult issue(const InvoiceDraft &draft) {
        const SupabaseInvoiceDraftIssuer issuer(transport, draft.target()->workspaceId(),
                                                draft.target()->businessProfileId(), draft.target()->storeId());
        return awaitTask(issuer.issue(draft));
    }
};

const QString kOperation = u"6b1f2e3d-4c5b-4a69-8877-665544332211"_s;

TEST(InvoiceIssueScenarios, TheOwnerIssuesAnInvoiceAndARepeatIsAnsweredAsItsReplay) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    Issuing issuing{program};

    const IssueInvoiceResult first = issuing.issue(manualDraft(kAkwa, kOwnerMembership, kOperation));
    EXPECT_EQ(first.invoiceNumber, u"F0A1"_s);
    // A time-out or a lost answer is retried with the same draft: the same invoice comes back.
    EXPECT_EQ(issuing.issue(manualDraft(kAkwa, kOwnerMembership, kOperation)), first);
    // Both calls reached the backend under one key while a single invoice was stored. The repeat
    // was therefore recognised there and not held back by the client.
    EXPECT_EQ(program.backend->idempotentCalls(kIssue, u"manual:"_s + kOperation), 2);
    ASSERT_EQ(issuedHere(program).size(), 1);
    EXPECT_EQ(issuedHere(program).first()["total_minor"], 25000);

    // The same key with other parameters is refused, not issued again.
    const auto refusal = [&](const InvoiceDraft &draft) {
        // The failure is compared as its whole text, which checks the kind of exception and the
        // message shown to the user in one go.
        return failureOf<RepositoryException>([&] { issuing.issue(draft); },
                                              [](const RepositoryException &e) { return e.toString(); });
    };
    // The operation id is kept and just the customer's name changes, so the key is known to the
    // backend but the content no longer agrees with it.
    const InvoiceDraft renamed =
        manualDraft(kAkwa, kOwnerMembership, kOperation).copyWith({.customerName = u"Mireille Ngo Bassa"_s});
    EXPECT_EQ(refusal(renamed), u"RepositoryWriteConflict: Conflit détecté pour création de facture."_s);
    // A fresh operation id rules out the key conflict tested above, which leaves the missing
    // catalogue article as the cause of the refusal.
    const InvoiceDraft unbound = manualDraft(kAkwa, kOwnerMembership, u"6b1f2e3d-4c5b-4a69-8877-665544332213"_s);
    EXPECT_EQ(refusal(unbound.copyWith({.lines = QList<InvoiceLineDraft>{
                                            unbound.lines().first().copyWith({.clearCatalog = true})}})),
              u"RepositoryValidationFailure: Chaque produit doit être sélectionné dans le catalogue et posséder un "
              u"code produit (SKU). Complétez les codes dans Produits."_s);
    // Neither refusal left a row behind.
    EXPECT_EQ(issuedHere(program).size(), 1);

    // Another draft is another invoice, with the shop's next number.
    const IssueInvoiceResult second =
        issuing.issue(manualDraft(kAkwa, kOwnerMembership, u"6b1f2e3d-4c5b-4a69-8877-665544332212"_s));
    EXPECT_NE(second.invoiceId, first.invoiceId);
    // The numbers run from F0A1 straight to F0A2: the replay and the two refusals in between used
    // none up.
    EXPECT_EQ(second.invoiceNumber, u"F0A2"_s);
}

TEST(InvoiceIssueScenarios, ACashierKeptToOneShopIssuesThereOnly) {
    E2eProgram program;
    ASSERT_TRUE(
        program.signInWithPassword(QString::fromLatin1(kCashierEmail), QString::fromLatin1(kCashierPassword)));
    ASSERT_TRUE(program.waitForShell());
    Issuing issuing{program};

    // The draft names Bastos, a shop outside the cashier's reach, and the failure arrives as a
    // scope violation and not as a validation or conflict error.
    EXPECT_EQ(failureOf<RepositoryException>(
                  [&] { issuing.issue(manualDraft(kBastos, kCashierMembership, kOperation)); },
                  [](const RepositoryException &e) { return e.toString(); }),
              u"RepositoryScopeViolation: Accès refusé pour création de facture."_s);
    EXPECT_TRUE(issuedHere(program).isEmpty());
    // The same operation id now goes through for Akwa and gets the first number. The refused
    // attempt neither bound the key nor spent a number.
    EXPECT_EQ(issuing.issue(manualDraft(kAkwa, kCashierMembership, kOperation)).invoiceNumber, u"F0A1"_s);
}

} // namespace
} // namespace ledgra::test
