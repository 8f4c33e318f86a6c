/*
 * Checks how a record of the earlier product becomes product labels and a training copy of an
 * invoice. record() builds a complete submission that can be copied, and a test changes the
 * answers or row fields it is about; copyOf() then runs the factory with a fixed shop,
 * presentation and time zone. Catalogue items and authors are passed in by the test, so a case
 * shows what its codes and names can match.
 */
#include "features/imports/imports_test_support.h"

#include "features/documents/domain/document_presentation.h"
#include "features/invoices/application/tellura_document_factory.h"
#include "features/invoices/application/tellura_product_labels.h"

#include <gtest/gtest.h>

namespace ledgra::imports_testing {
namespace {

// A record of the earlier product; a null change removes the answer.
ConnectedImportSubmission record(const Json &answerChanges = Json::object(), const Json &rowChanges = Json::object()) {
    // The unchanged record can be copied: product 1 is "0", which counts as no product, so KIT-01
    // is its sole product, and 150000 paid plus 50000 remaining make a total of 200000.
    Json answers{{"price_paid", "150000"}, {"remaining_balance", "50000"}, {"payment_date", "2024-05-10"},
                 {"legacy_product_1", "0"},   {"legacy_product_2", "KIT-01"},  {"first_name", "Awa"},
                 {"last_name", "Mballa"},     {"history.can_preview", true}};
    for (auto it = answerChanges.begin(); it != answerChanges.end(); ++it) {
        if (it->is_null()) {
            answers.erase(it.key());
        } else {
            answers[it.key()] = *it;
        }
    }
    Json row{{"id", "TEL-2024-101"},        {"template_key", "legacy_tellura"}, {"source_kind", "tellura"},
             {"form_title", nullptr},       {"answers", answers}};
    // Row changes replace whole top-level keys and a null stays in the row as null, unlike in the
    // answers. An "answers" key here would therefore discard the answers built above.
    row.update(rowChanges);
    return submissionOf(row);
}

// The target decides workspace, brand and currency, so a test can place an item outside the shop's
// reach. The hash of sku and name, modulo 10, gives the last digit of the id.
ConnectedImportCatalogItem item(const QString &sku, const QString &name, const InvoiceDraftTarget &of = shop()) {
    return ConnectedImportCatalogItem({.id = CatalogItemId(u"22222222-2222-4222-8222-22222222222"_s +
                                                           QString::number(qHash(sku + name) % 10)),
                                       .workspaceId = of.workspaceId(),
                                       .businessProfileId = of.businessProfileId(),
                                       .name = name,
                                       .unitPriceMinor = 1000,
                                       .currencyCode = of.currencyCode(),
                                       .sku = sku});
}

InvoiceDraftDocumentBundle copyOf(const ConnectedImportSubmission &submission,
                                  const QList<InvoiceAuthorOption> &authors = {},
                                  const QList<ConnectedImportCatalogItem> &items = {}) {
    return telluraDocument(submission, shop(), DocumentPresentation::defaults(), authors, items, douala());
}

TEST(TelluraProductLabels, NamesEachProductByCatalogueLabelWordsOrCode) {
    // Spaces and lower case in this sku show that a code is matched after trimming and without
    // regard to case: KIT-01 still finds it.
    const ConnectedImportCatalogItem kit = item(u" kit-01 "_s, u"Kit beauté"_s);
    const ConnectedImportCatalogItem elsewhere =
        item(u"X12"_s, u"Autre marque"_s, shop(u"XAF"_s, u"eeeeeeee-0000-4000-8000-000000000005"_s));
    struct Case {
        const char *name;
        Json answers;
        QList<ConnectedImportCatalogItem> items;
        QStringList labels;
    };
    // A code without a catalogue match is kept as written when it holds several words, and marked
    // unreferenced when it is one word or a number; a match under another brand does not count.
    // Zero is judged by value, so "0.0" drops out like "0". Gaps in the numbering are skipped, and
    // the same product named twice gives two labels.
    const Case cases[] = {
        {"0 is no product, KIT-01 is the item", Json::object(), {kit}, {u"Kit beauté"_s}},
        {"0.0 is no product either", {{"legacy_product_1", "0.0"}, {"legacy_product_2", nullptr}}, {}, {}},
        {"a worded code stays", {{"legacy_product_2", "Kit complet visage"}}, {}, {u"Kit complet visage"_s}},
        {"a one-word code is unreferenced", {{"legacy_product_2", "X12"}}, {elsewhere},
         {u"Produit non référencé (X12)"_s}},
        {"the label of the same number wins over the code", {{"legacy_product_2", "X12"}, {"product_label_2", "Sérum"}},
         {}, {u"Sérum"_s}},
        {"numbers in order, a number as code", {{"legacy_product_1", 7}, {"legacy_product_4", "KIT-01"}}, {kit},
         {u"Produit non référencé (7)"_s, u"Kit beauté"_s, u"Kit beauté"_s}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(telluraProductLabels(record(c.answers), shop(), c.items), c.labels) << c.name;
    }
    // These two skus are equal once case is ignored. The lookup has to throw instead of taking the
    // first match, which would put an arbitrary name on the document.
    EXPECT_EQ(messageOf<FormatException>([&] {
                  telluraProductLabels(record(), shop(), {item(u"KIT-01"_s, u"Kit A"_s), item(u"kit-01"_s, u"Kit B"_s)});
              }),
              u"Référence catalogue ambiguë"_s);
}

// The slash and space in the id tell two uses apart: the document number shows the id as recorded,
// while the invoice and snapshot ids turn both characters into underscores.
TEST(TelluraDocument, IsANonPayableTrainingCopyNumberedAfterTheRecord) {
    const InvoiceDraftDocumentBundle copy =
        copyOf(record({{"legacy_quantity", "3.0"}}, {{"id", "TEL/2024 101"}}), {}, {item(u"kit-01"_s, u"Kit beauté"_s)});
    const BillDocumentSnapshot &snapshot = copy.snapshot;
    EXPECT_EQ(snapshot.documentNumber(), u"COPIE-TELLURA-TEL/2024 101"_s);
    EXPECT_EQ(snapshot.invoiceId(), InvoiceId(u"tellura-TEL_2024_101"_s));
    EXPECT_EQ(snapshot.snapshotId(), u"tellura-TEL_2024_101"_s);
    EXPECT_EQ(copy.documentTemplate.id(), u"tellura-training"_s);
    ASSERT_EQ(snapshot.lines().size(), 1);
    EXPECT_EQ(snapshot.lines().first().description(), u"Kit beauté"_s);
    // The total is the sum of what was paid and what remains, 150000 + 50000, not the catalogue
    // price of 1000 that item() sets.
    EXPECT_EQ(snapshot.lines().first().total().minorUnits(), 200000);
    EXPECT_EQ(snapshot.seller().displayName(), u"Kora Cosmétiques"_s);
    EXPECT_EQ(snapshot.issuedAt(), Instant::fromDateTime(localTime(2024, 5, 10)));
    EXPECT_EQ(snapshot.dueAt(), std::nullopt) << "no next date: no deadline";
    ASSERT_TRUE(snapshot.operatingTermsV1());
    EXPECT_EQ(snapshot.operatingTermsV1()->installmentCount(), 3);

    const InvoiceDraftDocumentBundle dated = copyOf(record({{"next_payment_date", "2024-06-10"}}));
    EXPECT_TRUE(dated.snapshot.dueAt().has_value());
}

TEST(TelluraDocument, TheAuthorIsTheWorkspacesMemberOrAHistoricalOne) {
    const InvoiceAuthorOption member({.membershipId = u"dddddddd-0000-4000-8000-000000000001"_s,
                                      .workspaceId = WorkspaceId(kWorkspace),
                                      .displayName = u"Nadia Eto"_s,
                                      .role = u"cashier"_s,
                                      .authorCode = u"NE01"_s});
    // This member has the code AWA01 but belongs to another workspace, so the AWA01 case must not
    // yield their name.
    const InvoiceAuthorOption elsewhere({.membershipId = u"dddddddd-0000-4000-8000-000000000002"_s,
                                         .workspaceId = WorkspaceId(kOtherWorkspace),
                                         .displayName = u"Paul"_s,
                                         .role = u"cashier"_s,
                                         .authorCode = u"AWA01"_s});
    struct Case {
        Json legacy;
        std::optional<QString> name;
        std::optional<QString> code;
    };
    // A member is found by code or by display name. Unmatched text that looks like a code fills
    // both name and code, whereas an unmatched full name leaves the code empty. The null case
    // works through record(), which erases legacy_author and so leads to the placeholder name.
    const Case cases[] = {
        {"NE01", u"Nadia Eto"_s, u"NE01"_s},
        {"Nadia Eto", u"Nadia Eto"_s, u"NE01"_s},
        {"AWA01", u"AWA01"_s, u"AWA01"_s},
        {"Awa Mballa", u"Awa Mballa"_s, std::nullopt},
        {nullptr, u"Auteur historique non renseigné"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        const BillDocumentSnapshot snapshot = copyOf(record({{"legacy_author", c.legacy}}), {member, elsewhere}).snapshot;
        EXPECT_EQ(snapshot.authorDisplayName(), c.name) << c.legacy.dump();
        EXPECT_EQ(snapshot.authorCode(), c.code) << c.legacy.dump();
    }
}

TEST(TelluraDocument, RefusesRecordsItCannotCopy) {
    struct Case {
        const char *name;
        Json answers;
        Json row;
        QString message;
    };
    // Removing product 2 is enough for no product, as product 1 is already "0". The date case has
    // to clear both payment_date and created_at, because the second stands in for the first. A
    // quantity needs a decimal point: "3.0" passes in an earlier test, "2,5" is refused.
    const Case cases[] = {
        {"another workspace", Json::object(), {{"workspace_id", kOtherWorkspace.toStdString()}},
         u"Source historique hors workspace"_s},
        {"a form submission", Json::object(), {{"source_kind", "quorel"}}, u"Source historique hors workspace"_s},
        {"no remaining amount", {{"remaining_balance", nullptr}}, Json::object(),
         u"Montants historiques non renseignés"_s},
        {"the owner's only", {{"history.can_preview", false}}, Json::object(),
         u"Document historique réservé au propriétaire"_s},
        {"no product", {{"legacy_product_2", nullptr}}, Json::object(), u"Produit historique absent"_s},
        {"no date at all", {{"payment_date", nullptr}}, {{"created_at", nullptr}}, u"Date historique non renseignée"_s},
        {"zero instalments", {{"legacy_quantity", "0"}}, Json::object(), u"Nombre de tranches historique invalide"_s},
        {"a decimal comma", {{"legacy_quantity", "2,5"}}, Json::object(), u"Montant historique invalide"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(messageOf<FormatException>([&] { copyOf(record(c.answers, c.row)); }), c.message) << c.name;
    }
    // An absent preview flag is not a refusal; the creation time stands in for the date.
    EXPECT_NO_THROW(copyOf(record({{"history.can_preview", nullptr}, {"payment_date", nullptr}})));
}

} // namespace
} // namespace ledgra::imports_testing
