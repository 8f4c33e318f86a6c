/*
 * Checks how an invoice draft becomes a document bundle, meaning a snapshot plus a template. A
 * test builds a draft with draftWith, and Documents turns it into a context through the local
 * provider, then hands both to either the strict factory or the preview factory. Clock and random
 * source are fixed, so invented ids can be compared as literal text. The strict path refuses
 * incomplete drafts with a coded failure, while the preview path fills gaps with placeholder text
 * but still rejects amounts that are too large. Amounts are in minor units throughout.
 */
#include "../domain/invoice_test_support.h"
#include "draft_document_test_support.h"

#include "fake_clock.h"

#include "features/invoices/application/invoice_draft_document_factory.h"
#include "features/invoices/application/invoice_preview_document_factory.h"
#include "features/invoices/application/local_invoice_draft_document_context.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace invoice_testing;
using test::FakeClock;

// The store name is padded with spaces on purpose: a document expected to show "Kora Akwa" then
// proves that the name was trimmed. Passing std::nullopt as the legal name makes the seller fall
// back to the business name, Maison Kora.
InvoiceDraftTarget shop(std::optional<QString> legalName = u"Kora SARL"_s, const QString &currency = u"XAF"_s) {
    return InvoiceDraftTarget(WorkspaceId(u"aaaaaaaa-0000-4000-8000-000000000001"_s),
                              BusinessProfileId(u"bbbbbbbb-0000-4000-8000-000000000002"_s),
                              StoreId(u"cccccccc-0000-4000-8000-000000000003"_s), u"Espace"_s, u"Maison Kora"_s,
                              u" Kora Akwa "_s, currency, std::move(legalName));
}

// Bundles everything needed to produce a document. The provider is built from clock and random,
// and C++ initialises members in declaration order, so those two must stay declared above it.
struct Documents {
    InvoiceDraftDocumentContext contextFor(const InvoiceDraft &draft, std::optional<QString> proposed = std::nullopt) {
        return provider(draft, proposed);
    }
    // The two factories take their arguments in opposite order: context then draft here, draft
    // then context for the preview. Each call asks the provider for a new context, so a clock
    // change between calls shows up in the ids.
    InvoiceDraftDocumentBundle create(const InvoiceDraft &draft) { return factory.create(contextFor(draft), draft); }
    InvoiceDraftDocumentBundle preview(const InvoiceDraft &draft) {
        return InvoicePreviewDocumentFactory().create(draft, contextFor(draft));
    }
    // The failure's code and message, or nothing.
    std::optional<std::pair<InvoiceDraftDocumentFailureCode, QString>> failureOf(const InvoiceDraft &draft) {
        // Catches the coded failure and nothing else. Another exception type, such as the
        // FormatException of an overlong shop address, escapes and fails the test, so an empty
        // result does mean that the document was created.
        try {
            create(draft);
        } catch (const InvoiceDraftDocumentFailure &failure) {
            return std::pair{failure.code(), failure.message()};
        }
        return std::nullopt;
    }

    FakeClock clock; // 2026-01-01T00:00:00Z
    std::shared_ptr<FixedRandom> random = std::make_shared<FixedRandom>();
    LocalInvoiceDraftDocumentContextProvider provider{clock, random};
    InvoiceDraftDocumentFactory factory;
};

// Starts from the default draft and makes it complete: a named customer, a target and one line of
// 2 x 5000 = 10000. The change runs last, so it can replace or clear what was set here, and a test
// states just the field it is about.
InvoiceDraft draftWith(const std::function<void(InvoiceDraftFields &)> &change) {
    InvoiceDraftFields fields = InvoiceDraft::defaultDraft().fields();
    fields.customerName = u"Awa Mballa"_s;
    fields.lines = {catalogLine(1, 2, 5000)};
    fields.target = shop();
    change(fields);
    return InvoiceDraft(fields);
}

TEST(LocalInvoiceDraftDocumentContext, InventsTheIdentityOfAnUnissuedDocument) {
    Documents documents;
    const InvoiceDraftDocumentContext local = documents.contextFor(InvoiceDraft::defaultDraft());
    // The shared suffix is the UTC time down to the millisecond, a hyphen, then sixteen hex digits
    // from the fixed random source. The invoice id, snapshot id and document number of one context
    // all end in the same key.
    const QString key = u"20260101T000000000Z-0001020304050607"_s;
    EXPECT_EQ(local.workspaceId, WorkspaceId(u"local-preview-workspace"_s));
    EXPECT_EQ(local.businessProfileId, BusinessProfileId(u"local-preview-profile"_s));
    EXPECT_EQ(local.storeId, StoreId(u"local-preview-store"_s));
    EXPECT_EQ(local.invoiceId, InvoiceId(u"draft-invoice-"_s + key));
    EXPECT_EQ(local.snapshotId, u"draft-snapshot-"_s + key);
    EXPECT_EQ(local.templateId, u"draft-template-training"_s);
    EXPECT_EQ(local.documentNumber, u"BROUILLON-NON-EMIS-"_s + key);
    EXPECT_EQ(local.seller, BillDocumentParty({.displayName = u"VOTRE ENTREPRISE"_s}));
    EXPECT_EQ(local.issuedAt, documents.clock.now());

    // Moves the clock to 123456 microseconds past midnight. The snapshot id below ends its time in
    // 000000123, so the last 456 microseconds are dropped, not rounded into the key. It also shows
    // that the provider reads this clock at each call rather than keeping a start time.
    documents.clock.setWall(Instant::fromMicrosecondsSinceEpoch(1'767'225'600'123'456));
    const InvoiceDraftDocumentContext proposed =
        documents.contextFor(draftWith([](InvoiceDraftFields &) {}), u"FA1B2"_s);
    // A proposed number takes the place of the whole key in the document number and switches the
    // prefix to PROPOSE. The snapshot id still uses the time and random key, so it doesn't depend
    // on the proposal.
    EXPECT_EQ(proposed.documentNumber, u"BROUILLON-PROPOSE-FA1B2"_s);
    EXPECT_EQ(proposed.snapshotId, u"draft-snapshot-20260101T000000123Z-0001020304050607"_s);
    EXPECT_EQ(proposed.workspaceId, shop().workspaceId());
    EXPECT_EQ(proposed.seller.displayName(), u"Kora SARL"_s);
    EXPECT_EQ(documents.contextFor(draftWith([](InvoiceDraftFields &f) { f.target = shop(std::nullopt); }))
                  .seller.displayName(),
              u"Maison Kora"_s);

    // Three ways to be refused: lower-case letters, 41 characters, and a leading hyphen. With the
    // 40 character number accepted after the loop, the length limit is pinned exactly at 40.
    for (const QString &number : {u"fa1b2"_s, QString(41, u'A'), u"-FA1"_s}) {
        SCOPED_TRACE(number.toStdString());
        EXPECT_EQ(test::messageOf<StateException>([&] { documents.contextFor(InvoiceDraft::defaultDraft(), number); }),
                  u"Numéro proposé invalide"_s);
    }
    EXPECT_NO_THROW(documents.contextFor(InvoiceDraft::defaultDraft(), QString(40, u'A')));
}

TEST(InvoiceDraftDocumentFactory, BuildsTheIssuedFormOfACompleteDraft) {
    Documents documents;
    const InvoiceDraft draft = draftWith([](InvoiceDraftFields &f) {
        // Phone, store name and address line all carry outer spaces, and the expectations below
        // hold the trimmed text.
        f.customerPhone = u" +237 699 11 22 33 "_s;
        f.customerEmail = u"awa@example.cm"_s;
        f.templateType = InvoiceTemplateType::retail;
        f.documentFormat = InvoiceDocumentFormat::pos80;
        // Nested braces of string and value pairs become JSON objects. Of the billing address,
        // line1 and city reach the printed address lines; the country code CM is given but is not
        // expected among them.
        f.sourceAnswers = InvoiceSourceAnswers(Json{
            {"shop_store", " Kora Bonapriso "},
            {"shop_customer", {{"billing_address", {{"line1", " Rue 12 "}, {"city", "Douala"}, {"country", "CM"}}}}}});
    });
    const InvoiceDraftDocumentBundle bundle = documents.create(draft);
    const BillDocumentSnapshot &snapshot = bundle.snapshot;
    // Stops the test here when there is no customer, since the next check dereferences the
    // optional.
    ASSERT_TRUE(snapshot.customer());
    EXPECT_EQ(*snapshot.customer(), BillDocumentParty({.displayName = u"Awa Mballa"_s,
                                                       .addressLines = {u"Rue 12"_s, u"Douala"_s},
                                                       .phone = u"+237 699 11 22 33"_s,
                                                       .email = u"awa@example.cm"_s}));
    ASSERT_EQ(snapshot.lines().size(), 1);
    EXPECT_EQ(snapshot.lines().at(0).id(), u"line-1"_s);
    EXPECT_EQ(snapshot.lines().at(0).quantityLabel(), u"2"_s);
    EXPECT_EQ(snapshot.lines().at(0).sku(), u"SKU-1"_s);
    // 2 x 5000 = 10000. The balance equals the total because this draft has no payment to
    // subtract.
    EXPECT_EQ(snapshot.amounts().total().minorUnits(), 10000);
    EXPECT_EQ(snapshot.amounts().balance().minorUnits(), 10000);
    // The store name in the shop's own answers wins over the target's name, which is used further
    // down when the answers are absent.
    EXPECT_EQ(snapshot.storeName(), u"Kora Bonapriso"_s);
    EXPECT_EQ(snapshot.revision(), 0);
    EXPECT_TRUE(snapshot.operatingTermsV1());
    EXPECT_EQ(bundle.documentTemplate.name(), u"Vente de produits"_s);
    // The document format chosen in the draft decides the layout, and the template type decides
    // the name and presentation model. The default draft further down gives A4 and "Formation"
    // instead.
    EXPECT_EQ(bundle.documentTemplate.layout(), BillDocumentLayout::pos80());
    EXPECT_EQ(bundle.documentTemplate.theme(), BillDocumentTheme::standard());
    EXPECT_EQ(bundle.documentTemplate.supportedKinds(), QList<BillDocumentKind>{BillDocumentKind::invoice});
    ASSERT_TRUE(bundle.documentTemplate.presentation());
    EXPECT_EQ(bundle.documentTemplate.presentation()->model(), u"retail"_s);

    // Without the shop's own name: the target's, trimmed.
    EXPECT_EQ(documents.create(draftWith([](InvoiceDraftFields &) {})).snapshot.storeName(), u"Kora Akwa"_s);

    // Without target: XAF and the local identity.
    const InvoiceDraftDocumentBundle local = documents.create(draftWith([](InvoiceDraftFields &f) {
        // With no target there is no currency to read from the draft, so the amounts must fall
        // back to XAF and the seller to the local placeholder name.
        f.target.reset();
        f.lines = {line(1, 1, 750)};
    }));
    EXPECT_EQ(local.snapshot.seller().displayName(), u"VOTRE ENTREPRISE"_s);
    EXPECT_EQ(local.snapshot.amounts().total().currency().code(), u"XAF"_s);
    EXPECT_TRUE(local.snapshot.documentNumber().startsWith(u"BROUILLON-NON-EMIS-"_s));
    EXPECT_EQ(local.documentTemplate.layout(), BillDocumentLayout::a4());
    EXPECT_EQ(local.documentTemplate.name(), u"Formation"_s);

    // The target's currency and its digits.
    const InvoiceDraftDocumentBundle dollars =
        documents.create(draftWith([](InvoiceDraftFields &f) { f.target = shop(u"Kora SARL"_s, u"USD"_s); }));
    EXPECT_EQ(dollars.snapshot.amounts().total().currency(), currencyForCode(u"USD"_s));
}

TEST(InvoiceDraftDocumentFactory, ADiscountOverTheSubtotalIsCutToIt) {
    Documents documents;
    const InvoiceDraftDocumentBundle bundle = documents.create(draftWith([](InvoiceDraftFields &f) {
        // The discount of 99999 is cut to the subtotal of 10000, and shipping is added afterwards:
        // 10000 - 10000 + 1500 = 1500. A discount can therefore bring the goods to zero but
        // doesn't eat into the shipping charge.
        f.discountMinor = 99999;
        f.shippingMinor = 1500;
    }));
    EXPECT_EQ(bundle.snapshot.amounts().subtotal().minorUnits(), 10000);
    EXPECT_EQ(bundle.snapshot.amounts().discount().minorUnits(), 10000);
    EXPECT_EQ(bundle.snapshot.amounts().shipping().minorUnits(), 1500);
    EXPECT_EQ(bundle.snapshot.amounts().total().minorUnits(), 1500);
}

TEST(InvoiceDraftDocumentFactory, DraftsThatCannotBeADocument) {
    using Code = InvoiceDraftDocumentFailureCode;
    const QString precision = u"Les montants de la facture dépassent la précision autorisée."_s;
    const QString incomplete = u"Une ligne de la facture est incomplète ou invalide."_s;
    // One row is one change to an otherwise complete draft, so the expected failure can be put
    // down to that change. An empty failure means that the document must be created.
    struct Case {
        const char *name;
        std::function<void(InvoiceDraftFields &)> change;
        std::optional<std::pair<Code, QString>> failure;
    };
    // The codes also show the order of checks. A unit price of 999999999999 passes as a line and
    // fails later on the amounts, whereas 10^12 is already refused as an invalid line.
    const QList<Case> cases{
        {"a phone without a name",
         [](InvoiceDraftFields &f) {
             f.customerName = u"  "_s;
             f.customerPhone = u"699112233"_s;
         },
         std::pair{Code::invalidCustomer, u"Le nom du client est requis lorsque ses coordonnées sont renseignées."_s}},
        {"a name too long to print", [](InvoiceDraftFields &f) { f.customerName = QString(181, u'a'); },
         std::pair{Code::invalidCustomer, u"Les informations du client sont invalides."_s}},
        {"999999 times 999999999999", [](InvoiceDraftFields &f) { f.lines = {catalogLine(1, 999999, 999999999999)}; },
         std::pair{Code::invalidAmounts, precision}},
        {"a subtotal past 2^53 - 1",
         [](InvoiceDraftFields &f) {
             // Each line is exact on its own; the sum is not. 9000 x 999999999999 =
             // 8999999999991000 lies below 2^53 - 1 = 9007199254740991, and the second line adds
             // 7999999999992, giving 9007999999990992.
             f.lines = {catalogLine(1, 9000, 999999999999), catalogLine(2, 8, 999999999999)};
         },
         std::pair{Code::invalidAmounts, precision}},
        {"no line", [](InvoiceDraftFields &f) { f.lines.clear(); },
         std::pair{Code::emptyLines, u"Ajoutez au moins une ligne à la facture."_s}},
        {"a blank description",
         [](InvoiceDraftFields &f) { f.lines = {f.lines.at(0).copyWith({.description = u"  "_s})}; },
         std::pair{Code::invalidLine, incomplete}},
        {"quantity 0", [](InvoiceDraftFields &f) { f.lines = {catalogLine(1, 0, 500)}; },
         std::pair{Code::invalidLine, incomplete}},
        {"a unit price of 10^12", [](InvoiceDraftFields &f) { f.lines = {catalogLine(1, 1, 1'000'000'000'000)}; },
         std::pair{Code::invalidLine, incomplete}},
        {"a blank product code", [](InvoiceDraftFields &f) { f.lines = {f.lines.at(0).copyWith({.sku = u" "_s})}; },
         std::pair{Code::invalidLine, incomplete}},
        {"a negative discount", [](InvoiceDraftFields &f) { f.discountMinor = -1; },
         std::pair{Code::invalidAmounts, u"Les montants de la facture sont invalides."_s}},
        {"a negative shipping charge", [](InvoiceDraftFields &f) { f.shippingMinor = -1; },
         std::pair{Code::invalidAmounts, u"Frais de livraison invalides."_s}},
        {"an author name the document refuses",
         [](InvoiceDraftFields &f) {
             // The author belongs to the same workspace as the target, which leaves the 181
             // character name as the thing to refuse. It is reported as a context failure, not as
             // a customer or line failure.
             f.author = InvoiceAuthorOption({.membershipId = u"dddddddd-0000-4000-8000-000000000004"_s,
                                             .workspaceId = shop().workspaceId(),
                                             .displayName = QString(181, u'x'),
                                             .role = u"owner"_s});
         },
         std::pair{Code::invalidContext, u"Le contexte du document est invalide."_s}},
        {"an e-mail alone names no customer",
         [](InvoiceDraftFields &f) {
             // Unlike a phone number, an e-mail without a name is no error: the document is
             // created and, as checked after the loop, simply has no customer.
             f.customerName.clear();
             f.customerEmail = u"awa@example.cm"_s;
         },
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Documents documents;
        EXPECT_EQ(documents.failureOf(draftWith(c.change)), c.failure);
    }
    Documents documents;
    EXPECT_FALSE(documents.create(draftWith([](InvoiceDraftFields &f) {
                                      f.customerName.clear();
                                      f.customerEmail = u"awa@example.cm"_s;
                                  }))
                     .snapshot.customer());
    EXPECT_EQ(toString(Code::invalidCustomer), u"InvoiceDraftDocumentFailureCode.invalidCustomer"_s);
}

TEST(InvoiceDraftDocumentFactory, AShopAddressTooLongFailsTheDocument) {
    Documents documents;
    const InvoiceDraft draft = draftWith([](InvoiceDraftFields &f) {
        // The overlong address surfaces as a FormatException and not as a coded document failure,
        // hence messageOf here instead of failureOf. The numeric city does not change which
        // message comes out.
        f.sourceAnswers = InvoiceSourceAnswers(
            Json{{"shop_customer", {{"billing_address", {{"line1", std::string(181, 'r')}, {"city", 12}}}}}});
    });
    EXPECT_EQ(test::messageOf<FormatException>([&] { documents.create(draft); }),
              u"Adresse Shop trop longue pour le document."_s);
}

TEST(InvoicePreviewDocumentFactory, AnEmptyDraftPreviewsWithPlaceholdersButCannotBePrinted) {
    Documents documents;
    const InvoiceDraft empty = InvoiceDraft::defaultDraft();
    // The default draft already holds a line, but an incomplete one. The preview shows placeholder
    // text for it, while the strict factory reports invalidLine and not emptyLines.
    const InvoiceDraftDocumentBundle preview = documents.preview(empty);
    ASSERT_TRUE(preview.snapshot.customer());
    EXPECT_EQ(preview.snapshot.customer()->displayName(), u"Client à renseigner"_s);
    ASSERT_EQ(preview.snapshot.lines().size(), 1);
    EXPECT_EQ(preview.snapshot.lines().at(0).description(), u"Produit à renseigner"_s);
    EXPECT_EQ(preview.snapshot.amounts().total().minorUnits(), 0);
    EXPECT_EQ(documents.failureOf(empty),
              (std::pair{InvoiceDraftDocumentFailureCode::invalidLine,
                         u"Une ligne de la facture est incomplète ou invalide."_s}));

    // Here the line list is truly empty: the preview adds a placeholder line and keeps the real
    // customer name, so placeholders replace just what is missing. The strict factory answers
    // emptyLines.
    const InvoiceDraft noLines = draftWith([](InvoiceDraftFields &f) { f.lines.clear(); });
    EXPECT_EQ(documents.preview(noLines).snapshot.lines().at(0).description(), u"Produit à renseigner"_s);
    EXPECT_EQ(documents.preview(noLines).snapshot.customer()->displayName(), u"Awa Mballa"_s);
    EXPECT_EQ(documents.failureOf(noLines)->first, InvoiceDraftDocumentFailureCode::emptyLines);

    // Every other check still applies to a preview.
    const InvoiceDraft tooMuch = draftWith([](InvoiceDraftFields &f) { f.lines = {catalogLine(1, 999999, 999999999999)}; });
    EXPECT_THROW(documents.preview(tooMuch), InvoiceDraftDocumentFailure);
}

} // namespace
} // namespace ledgra
