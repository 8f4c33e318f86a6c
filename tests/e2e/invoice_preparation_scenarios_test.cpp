// Saved preparations, the issued-invoice history, an invoice's origin and the
// author codes, through the real client and transport once the owner has
// signed in through the sign-in screen: below the widgets, and through the
// composer's preparation bar and its Réglages section.
#include "await_task.h"
#include "dialog_answerer.h"
#include "e2e_program.h"
#include "failure_text.h"
#include "sample_backend_fixture.h"
#include "sample_state.h"

#include "app/root/presentation/ledgra_app.h"
#include "app/root/presentation/ledgra_shell.h"
#include "core/persistence/remote_rest_failure.h"
#include "core/widgets/ledgra_action_button.h"
#include "features/invoice_screens/presentation/invoice_composer_page.h"
#include "features/invoice_screens/presentation/invoice_management_page.h"
#include "features/invoice_screens/presentation/invoice_preparation_bar.h"
#include "features/invoices/application/invoice_preparation_codec.h"
#include "features/invoices/data/invoice_preparation_repository.h"
#include "features/invoices/data/supabase_invoice_author_repository.h"
#include "features/invoices/data/supabase_invoice_draft_issuer.h"
#include "features/invoices/data/supabase_invoice_origin_repository.h"
#include "features/invoices/data/supabase_issued_invoice_repository.h"
#include "features/invoices/domain/quorel_mapped_answers.h"
#include "features/payments/data/supabase_invoice_financial_repository.h"
#include "integrations/supabase/supabase_ledgra_transport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

namespace ledgra::test {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString kCosmetics = u"8c3e0f1a-2222-4b3c-9d4e-5f6a7b8c0001"_s;
const QString kAkwa = u"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001"_s;
const QString kBastos = u"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4002"_s;
const QString kOwnerMembership = u"7a10b2c3-0001-4000-8000-00000000a001"_s;
// The seeded preparation's draft id comes back as the issue operation id of the restored draft,
// which is how the last test recognises it.
const QString kSeededDraft = u"d2a7f1c0-1111-4a2b-8c3d-000000000001"_s;
// A preparation is stored under its draft's operation id, so these two ids serve both to build the
// drafts and to find them in lists and rows.
const QString kNewDraft = u"3c9e2b1a-5d4f-4e6a-9b8c-7d6e5f4a3b21"_s;
const QString kQuorelDraft = u"3c9e2b1a-5d4f-4e6a-9b8c-7d6e5f4a3b22"_s;

WorkspaceId kora() { return WorkspaceId(QString::fromLatin1(kKora)); }

// The shop's name follows the id here, and any id other than Akwa's is named Bastos. A third shop
// would need its own case.
InvoiceDraftTarget koraShop(const QString &store) {
    return InvoiceDraftTarget(kora(), BusinessProfileId(kCosmetics), StoreId(store), u"Maison Kora"_s,
                              u"Kora Cosmétiques"_s, store == kAkwa ? u"Kora Akwa"_s : u"Kora Bastos"_s, u"XAF"_s,
                              std::nullopt);
}

// The code AM-1 has to agree with the one the sample holds for this membership, because the same
// value is expected from the issued document and from the list of authors.
InvoiceAuthorOption owner() {
    return InvoiceAuthorOption({.membershipId = kOwnerMembership,
                                .workspaceId = kora(),
                                .displayName = u"Awa Mballa"_s,
                                .role = u"owner"_s,
                                .authorCode = u"AM-1"_s,
                                .canEditCode = true});
}

// Everything but the operation id is fixed, so the expected values in the tests below can be
// written out as plain constants.
InvoiceDraft manualDraft(const QString &operation) {
    InvoiceDraftFields fields;
    fields.customerName = u"Mireille Ngo"_s;
    fields.customerPhone = u"+237 699 00 00 00"_s;
    fields.author = owner();
    fields.target = koraShop(kAkwa);
    // The wall time is fixed but read in the machine's own zone, so the instant differs between
    // machines. No assertion below names a date.
    const QDateTime now(QDate(2026, 2, 3), QTime(10, 15), QTimeZone::systemTimeZone());
    fields.paymentTerms = InvoicePaymentTerms({.paymentAt = now, .documentAt = now, .dueAt = now.addDays(14)});
    fields.issueOperationId = operation;
    // One line of 4 × 2 500 gives 10 000, the total expected later in the history, the document
    // and the financial state.
    fields.lines = {InvoiceLineDraft({.id = 1,
                                      .description = u"Savon noir 250 g"_s,
                                      .quantity = 4,
                                      .unitPriceMinor = 2500,
                                      .catalogPriceMinor = 2500,
                                      .catalogItemId = CatalogItemId(u"e5b1c2d3-4444-4e5f-9a6b-00000000c001"_s),
                                      .sku = u"KC-SAV-250"_s})};
    fields.templateType = InvoiceTemplateType::retail;
    return InvoiceDraft(std::move(fields));
}

// A draft made from the seeded form submission, its answers mapped as the import maps them.
InvoiceDraft quorelDraft() {
    const Json answers{{"q_prenom", "Clarisse"},
                       {"q_nom", "Mbida"},
                       {"whatsapp_number", "+237 677 12 34 56"},
                       {"amount_paid", "15000"}};
    // Just the two name questions have a field entry that gives them a meaning. The phone number
    // and the amount paid come with their key alone, so both kinds of answer go through the
    // mapping.
    const Json fields{{{"key", "q_prenom"}, {"semanticKey", "customer.first_name"}},
                      {{"key", "q_nom"}, {"semanticKey", "customer.last_name"}}};
    // The customer's name is set by hand to what the two name answers say together. The reference
    // ties the draft to the submission, from which the backend takes the fingerprint.
    return manualDraft(kQuorelDraft).copyWith({.customerName = u"Clarisse Mbida"_s,
                                               .sourceAnswers = InvoiceSourceAnswers(QuorelMappedAnswers::decode(answers, fields)),
                                               .sourceReference = u"quorel:KORA-2026-0042"_s});
}

// Build it once the program exists, as its transport uses the program's client. The transport is
// shared because the repositories take it as a shared pointer; the issuer and the author
// repository take a plain reference, so this object has to stay alive while they work.
struct Signed {
    E2eProgram &program;
    std::shared_ptr<SupabaseLedgraTransport> transport =
        std::make_shared<SupabaseLedgraTransport>(*program.client, program.clock);
};

// The result points into the list passed in, so it is valid until that list is changed or
// reassigned, and a temporary list must not be passed. An id that is not found gives a null
// pointer, which the callers assert on first.
const InvoicePreparationChoice *choiceOf(const QList<InvoicePreparationChoice> &choices, const QString &draftId) {
    for (const InvoicePreparationChoice &choice : choices) {
        if (choice.draftId == draftId) {
            return &choice;
        }
    }
    return nullptr;
}

TEST(InvoicePreparationScenarios, TheOwnerSavesADraftListsItAndReadsItBack) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    Signed run{program};
    InvoicePreparationRepository preparations(run.transport);
    const QList<InvoiceDraftTarget> targets{koraShop(kAkwa), koraShop(kBastos)};

    // The seeded preparation reads back with its author and revision.
    QList<InvoicePreparationChoice> choices = awaitTask(preparations.list(kora(), targets));
    // The single entry is the seeded one, and the later counts build on it.
    ASSERT_EQ(choices.size(), 1);
    EXPECT_EQ(choices.first().customerName, u"Fatou Bella"_s);
    const InvoiceDraft seeded = awaitTask(preparations.read(choices.first()));
    EXPECT_EQ(seeded.lines().first().sku(), u"KC-SAV-250"_s);
    EXPECT_EQ(seeded.author()->displayName(), u"Awa Mballa"_s);
    // Revisions are compared as text. The seeded preparation already stands at 2, while a new one
    // starts at 1.
    EXPECT_EQ(seeded.preparationStamp()->revision(), u"2"_s);

    // A new draft: saved, listed, read back as it was sent, saved again on its revision.
    const InvoiceDraft draft = manualDraft(kNewDraft);
    // A typed draft has no form submission behind it, so no source fingerprint is passed.
    EXPECT_EQ(awaitTask(preparations.save(draft, std::nullopt)).revision(), u"1"_s);
    choices = awaitTask(preparations.list(kora(), targets));
    ASSERT_EQ(choices.size(), 2);
    // This pointer looks into choices and is used up before the list is read again further down.
    const InvoicePreparationChoice *saved = choiceOf(choices, kNewDraft);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->customerName, u"Mireille Ngo"_s);
    EXPECT_EQ(saved->model, u"retail"_s);
    const InvoiceDraft read = awaitTask(preparations.read(*saved));
    // Comparing the encoded forms covers all that the codec writes at once, so a field lost on the
    // way to the backend and back would show here.
    EXPECT_EQ(InvoicePreparationCodec::encode(read), InvoicePreparationCodec::encode(draft));
    // The copy keeps the revision it was read with, 1, which is still the stored one, so the save
    // is accepted and moves it to 2.
    EXPECT_EQ(awaitTask(preparations.save(read.copyWith({.customerName = u"Mireille Ngo Bassa"_s}), std::nullopt))
                  .revision(),
              u"2"_s);
    // A save on a revision that moved on is the backend's refusal, unchanged.
    {
        // This repository took no part in the earlier saves. The draft it is given still carries
        // revision 1 while 2 is stored, as if a second screen had been left open.
        InvoicePreparationRepository other(run.transport);
        const QString token = failureOf<RemoteRestFailure>([&] { awaitTask(other.save(read, std::nullopt)); },
                                                           [](const RemoteRestFailure &e) { return e.restMessage(); });
        EXPECT_EQ(token, u"ledgra_invoice_preparation_revision_conflict"_s);
    }

    // A form draft saves on the submission's current fingerprint and reads its answers back.
    const InvoiceDraft form = quorelDraft();
    // The fingerprint is fetched before the save and sent with it, and the saved stamp must return
    // the same value.
    const std::optional<QString> sha = awaitTask(preparations.sourceHash(form));
    ASSERT_TRUE(sha.has_value());
    // Both sides are optional, but the assertion above proved that sha holds a value, so two empty
    // values cannot pass as equal.
    EXPECT_EQ(awaitTask(preparations.save(form, sha)).sourceSha256(), sha);
    // Reading the list anew ends the life of the pointer taken from it earlier, so the form draft
    // is looked up afresh.
    choices = awaitTask(preparations.list(kora(), targets));
    const InvoicePreparationChoice *formChoice = choiceOf(choices, kQuorelDraft);
    ASSERT_NE(formChoice, nullptr);
    EXPECT_EQ(awaitTask(preparations.read(*formChoice)).sourceAnswers(), form.sourceAnswers());
}

TEST(InvoicePreparationScenarios, AnIssuedInvoiceAppearsInTheHistoryWithItsDocumentMoneyAndOrigin) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    Signed run{program};
    const InvoiceDraft draft = manualDraft(kNewDraft);
    // The issuer is bound to one workspace, brand and shop, the same three that the draft's target
    // names.
    const SupabaseInvoiceDraftIssuer issuer(*run.transport, kora(), BusinessProfileId(kCosmetics), StoreId(kAkwa));
    const IssueInvoiceResult issued = awaitTask(issuer.issue(draft));

    SupabaseIssuedInvoiceRepository invoices(run.transport);
    const QList<InvoiceHistoryEntry> page = awaitTask(invoices.list(kora(), {}));
    EXPECT_EQ(page.size(), 7); // six seeded in the workspace, and this one
    // The entry is found by id, so the test does not rely on where a new invoice stands in the
    // history.
    const auto entry = std::find_if(page.begin(), page.end(),
                                    [&](const InvoiceHistoryEntry &e) { return e.invoiceId == issued.invoiceId; });
    // The iterator is read on the next line, so a missing entry has to stop the test here.
    ASSERT_NE(entry, page.end());
    // The whole entry is compared at once: 10 000 in total, issued, and still unpaid as no payment
    // has been recorded.
    EXPECT_EQ(*entry, (InvoiceHistoryEntry{issued.invoiceId, issued.invoiceNumber, u"Mireille Ngo"_s, u"XAF"_s, 10000,
                                           u"issued"_s, u"unpaid"_s}));
    // The query has blanks around it and a small first letter, yet it finds "Mireille Ngo": the
    // search ignores both.
    const QList<InvoiceHistoryEntry> found = awaitTask(invoices.list(kora(), {.query = u" mireille "_s}));
    ASSERT_EQ(found.size(), 2); // this one and the seeded invoice of the same customer
    // The id is a cursor and its own row is left out. Of seven entries, those after index 4 are 5
    // and 6, so two come back and the first is index 5.
    const QList<InvoiceHistoryEntry> after = awaitTask(invoices.list(kora(), {}, page[4].invoiceId));
    EXPECT_EQ(after.size(), 2);
    EXPECT_EQ(after.first().invoiceId, page[5].invoiceId);

    const IssuedInvoiceDocument document = awaitTask(invoices.read(kora(), issued.invoiceId));
    EXPECT_EQ(document.snapshot().documentNumber(), issued.invoiceNumber);
    EXPECT_EQ(document.snapshot().lines().first().sku(), u"KC-SAV-250"_s);
    EXPECT_EQ(document.snapshot().amounts().total().minorUnits(), 10000);
    EXPECT_EQ(document.snapshot().authorCode(), u"AM-1"_s);

    SupabaseInvoiceFinancialRepository money(run.transport, nullptr);
    const InvoiceFinancialState state = awaitTask(money.read(kora(), issued.invoiceId));
    EXPECT_EQ(state.totalMinor(), 10000);
    // Nothing has been paid, so the balance equals the total.
    EXPECT_EQ(state.balanceMinor(), 10000);

    SupabaseInvoiceOriginRepository origins(run.transport);
    const InvoiceOrigin origin = awaitTask(origins.read(kora(), issued.invoiceId));
    // A manual draft names no lead source, so the origin starts out empty and can then be filled
    // in.
    EXPECT_EQ(origin.leadSource, std::nullopt);
    EXPECT_TRUE(origin.canManage);
    // The origin object carries the revision it was read at, and the correction is returned with
    // the next one.
    const InvoiceOrigin corrected = awaitTask(origins.save(origin, u"facebook"_s, u"Client venu par la page"_s));
    EXPECT_EQ(corrected.leadSource, u"facebook"_s);
    EXPECT_EQ(corrected.originRevision, origin.originRevision + 1);
    // The first origin object is sent again with its old revision. The backend refuses it, so a
    // later correction cannot silently replace one its author has not seen.
    EXPECT_EQ(failureOf<RemoteRestFailure>([&] { awaitTask(origins.save(origin, u"autre"_s, u"Correction"_s)); },
                                           [](const RemoteRestFailure &e) { return e.restMessage(); }),
              u"ledgra_invoice_origin_revision_conflict"_s);

    SupabaseInvoiceAuthorRepository authors(*run.transport);
    const QList<InvoiceAuthorOption> listed = awaitTask(authors.list(kora()));
    const auto awa = std::find_if(listed.begin(), listed.end(),
                                  [](const InvoiceAuthorOption &a) { return a.membershipId() == kOwnerMembership; });
    ASSERT_NE(awa, listed.end());
    EXPECT_EQ(awa->authorCode(), u"AM-1"_s);
    // The author is taken from the list just read, which has to stay in place while the iterator
    // is used.
    EXPECT_EQ(awaitTask(authors.updateCode(*awa, u"AM-2"_s)).authorCode(), u"AM-2"_s);
    // The document is read again after the change and shows the new code. An issued invoice
    // therefore follows its author's current code and does not keep the one from its issue.
    EXPECT_EQ(awaitTask(invoices.read(kora(), issued.invoiceId)).snapshot().authorCode(), u"AM-2"_s);
}

TEST(InvoicePreparationScenarios, TheComposersBarSavesTheDraftThenRestoresTheSeededOne) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    auto *app = qobject_cast<LedgraApp *>(program.screen());
    ASSERT_NE(app, nullptr);
    // The compositions are optional, so their presence is asserted before the reference below
    // reads through them.
    ASSERT_TRUE(app->compositions().invoices.has_value());
    const std::optional<InvoiceIssueComposition> &invoices = app->compositions().invoices;
    // The target comes from the application's own list and not from koraShop, so the draft opens
    // on a shop that the running program really offers.
    const auto akwa = std::find_if(invoices->targets.begin(), invoices->targets.end(),
                                   [](const InvoiceDraftTarget &t) { return t.storeId().value() == kAkwa; });
    ASSERT_NE(akwa, invoices->targets.end());
    // The workspace is selected before the route changes, so the invoice page opens with the
    // draft's workspace already current.
    app->workspaceController().select(akwa->workspaceId());
    app->replaceRoute({u"/invoices"_s, manualDraft(kNewDraft).copyWith({.target = *akwa})});
    processEvents();
    auto *page = app->currentRoute()->findChild<InvoiceManagementPage *>(u"invoiceManagementPage"_s);
    ASSERT_NE(page, nullptr);
    // The user saves once the composer has read its number context and brand.
    ASSERT_TRUE(waitUntil([page] {
        // All three are needed: a composer, its number context and the draft's presentation. The
        // two tests on the left also guard the calls that follow them.
        return page->composer() && page->composer()->numberContext() && page->composer()->draft().presentation();
    }));
    processEvents();
    InvoicePreparationBar *bar = page->composer()->findChild<InvoicePreparationBar *>(u"invoicePreparationBar"_s);
    ASSERT_NE(bar, nullptr);
    // A mouse click on a disabled button does nothing, so this reports the real cause where the
    // wait below would just time out.
    ASSERT_TRUE(bar->saveButton()->isEnabled());

    QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
    // The wait ends on any message, and the text is compared afterwards. A failed save thus shows
    // its own message in the test output.
    ASSERT_TRUE(waitUntil([bar] { return !bar->message().isEmpty(); }));
    EXPECT_EQ(bar->message(), invoice_preparation_texts::kSaved);
    // The bar's message alone does not prove the save, so the backend's rows are searched for the
    // draft's id.
    bool stored = false;
    for (const Json &row : program.backend->state().rows(u"ledgra.invoice_preparations"_s)) {
        stored = stored || sample::valueText(row.value("draft_id", Json())) == kNewDraft;
    }
    EXPECT_TRUE(stored);

    // The seeded preparation replaces the typed draft once the user agrees.
    InvoiceComposerPage *before = page->composer();
    QStringList listed;
    // Both answerers are set up before the click that opens the first dialog, because the second
    // one follows as soon as a preparation is chosen.
    DialogAnswerer<InvoicePreparationPickerDialog> pick(
        [&listed](InvoicePreparationPickerDialog &dialog) {
            for (QPushButton *row : dialog.findChildren<QPushButton *>()) {
                if (row->objectName().startsWith(u"invoice-preparation-"_s)) {
                    listed << row->accessibleName();
                }
            }
            // The names are collected in the order the dialog gives its buttons, and the position
            // in that list is used as the index to choose. A name that is not listed would give
            // -1.
            dialog.choose(int(listed.indexOf(u"Fatou Bella"_s)));
        },
        std::chrono::seconds(10));
    DialogAnswerer<InvoicePreparationReloadDialog> reload(
        [](InvoicePreparationReloadDialog &dialog) { dialog.reloadButton()->click(); }, std::chrono::seconds(10));
    QTest::mouseClick(bar->restoreButton(), Qt::LeftButton);
    ASSERT_TRUE(pick.wait());
    // Two are offered: the seeded preparation and the draft saved a moment ago.
    EXPECT_EQ(listed.size(), 2);
    ASSERT_TRUE(reload.wait());
    // Restoring puts a new composer in place of the old one. The old pointer is compared and never
    // followed, since its object may be gone by then.
    ASSERT_TRUE(waitUntil([page, before] { return page->composer() && page->composer() != before; }))
        << bar->message().toStdString();
    EXPECT_EQ(page->composer()->draft().customerName(), u"Fatou Bella"_s);
    // The restored draft takes over the id it was saved under, so it is not a copy with a new id.
    EXPECT_EQ(page->composer()->draft().issueOperationId(), kSeededDraft);

    // Réglages sets the restored draft's activity.
    ASSERT_NE(app->currentShell(), nullptr);
    app->currentShell()->sections().select(InvoiceSection::settings);
    processEvents();
    // The field is looked up in the current composer, as widgets found before the restore belong
    // to the replaced one.
    auto *activity = page->composer()->findChild<QComboBox *>(u"invoice-template"_s);
    ASSERT_NE(activity, nullptr);
    EXPECT_TRUE(activity->isVisible());
    const int services = activity->findText(u"Services"_s);
    activity->setCurrentIndex(services);
    // Qt sends activated when a user picks an entry, not when the index is set from code, so the
    // test sends it itself.
    emit activity->activated(services);
    EXPECT_EQ(page->composer()->draft().templateType(), InvoiceTemplateType::service);
    QTest::qWait(1500); // a preview of a replaced composer may still render on the worker
}

} // namespace
} // namespace ledgra::test
