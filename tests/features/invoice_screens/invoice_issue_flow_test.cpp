// The composer's pure rules: why the button is off, what a failed issue means
// for the draft, and where the draft comes from.
#include "features/invoice_screens/application/invoice_issue_flow.h"

#include "features/invoices/domain/invoice_test_support.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/repository_errors.h"
#include "features/invoices/data/supabase_invoice_draft_issuer.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
namespace t = invoice_issue_texts;

// A draft that nothing blocks: it has a target, and an author from that target's workspace. The
// optional change runs last, so a test can take away exactly the part it wants to see missing.
InvoiceDraft ready(std::function<void(InvoiceDraftFields &)> change = {}) {
    InvoiceDraftFields fields = InvoiceDraft::defaultDraft().fields();
    fields.target = invoice_testing::target();
    fields.author = InvoiceAuthorOption({.membershipId = u"dddddddd-0000-4000-8000-000000000001"_s,
                                         .workspaceId = invoice_testing::target().workspaceId(),
                                         .displayName = u"Awa"_s,
                                         .role = u"cashier"_s});
    // An empty std::function would throw if it were called, and ready() without arguments passes
    // one.
    if (change) {
        change(fields);
    }
    return InvoiceDraft(fields);
}

TEST(InvoiceIssueBlockReason, TheFirstReasonThatHoldsInTheButtonsOrder) {
    // Lacks a target and an author and has an unready shop currency, all at once. With several
    // reasons true together, the one returned reveals the order: issuing, amounts, shop currency,
    // then target and author.
    const auto nothing = [](InvoiceDraftFields &f) {
        f.target.reset();
        f.author.reset();
        f.sourceAnswers = InvoiceSourceAnswers(Json{{"shop_currency_ready", false}});
    };
    struct Case {
        const char *name;
        InvoiceDraft draft;
        InvoiceIssueBlockInputs inputs;
        std::optional<QString> reason;
    };
    // Rows leave out the inputs that do not matter to them. The shop currency row omits
    // amountsReady and still gets past the amounts check, so that input has to default to true.
    // When the composition has no targets, a missing target is not reported and the missing author
    // is named instead.
    const Case cases[] = {
        {"issuing beats everything", ready(nothing), {.issuing = true, .amountsReady = false, .compositionHasTargets = true},
         t::kIssuing},
        {"amounts", ready(nothing), {.amountsReady = false, .compositionHasTargets = true}, t::kAmountsNotReady},
        {"shop currency", ready(nothing), {.compositionHasTargets = true}, t::kShopCurrency},
        {"target", ready([](InvoiceDraftFields &f) { f.target.reset(); f.author.reset(); }),
         {.compositionHasTargets = true}, t::kNoTarget},
        {"no target asked without targets", ready([](InvoiceDraftFields &f) { f.target.reset(); f.author.reset(); }),
         {.compositionHasTargets = false}, t::kNoAuthor},
        {"author", ready([](InvoiceDraftFields &f) { f.author.reset(); }), {.compositionHasTargets = true}, t::kNoAuthor},
        {"a ready currency is no reason", ready([](InvoiceDraftFields &f) {
             f.sourceAnswers = InvoiceSourceAnswers(Json{{"shop_currency_ready", true}});
         }),
         {.compositionHasTargets = true}, std::nullopt},
        {"ready", ready(), {.compositionHasTargets = true}, std::nullopt},
    };
    for (const Case &c : cases) {
        // An empty optional is the expected value for a draft that may be issued, so the same
        // comparison covers blocked and free drafts.
        EXPECT_EQ(invoiceIssueBlockReason(c.draft, c.inputs), c.reason) << c.name;
    }
}

// Separates refusals, where the invoice surely was not created, from failures that leave this
// open, such as a lost connection or a reply that could not be read. The second group must stay
// unconfirmed, since issuing again could create a second invoice.
TEST(InvoiceIssueFailure, BackendRefusalsAreDefiniteAndEverythingOpenHoldsTheDraft) {
    using Kind = InvoiceIssueFailure::Kind;
    struct Case {
        const char *name;
        // An exception_ptr lets unrelated exception types share one column while each keeps its
        // real type for the classifier.
        std::exception_ptr failure;
        InvoiceIssueFailure expected;
    };
    // The first two rows have the same exception type and differ in text alone: the number-exists
    // code makes a collision, any other conflict is a plain refusal. A validation failure passes
    // its own text on, and the other refusals get the general one. A type the classifier does not
    // know, here std::runtime_error, lands on the cautious side as unconfirmed.
    const Case cases[] = {
        {"collision", std::make_exception_ptr(RepositoryWriteConflict(u"ledgra_invoice_number_already_exists"_s)),
         {Kind::numberCollision, {}}},
        {"other conflict", std::make_exception_ptr(RepositoryWriteConflict(u"Conflit."_s)),
         {Kind::refused, t::kNotIssued}},
        {"validation keeps its text", std::make_exception_ptr(RepositoryValidationFailure(u"Code produit absent."_s)),
         {Kind::refused, u"Code produit absent."_s}},
        {"scope", std::make_exception_ptr(RepositoryScopeViolation(u"Hors espace."_s)), {Kind::refused, t::kNotIssued}},
        {"not found", std::make_exception_ptr(RepositoryNotFound(u"Absent."_s)), {Kind::refused, t::kNotIssued}},
        {"checked before sending", std::make_exception_ptr(FormatException(u"Choisissez une destination autorisée"_s)),
         {Kind::refused, t::kNotIssued}},
        {"argument", std::make_exception_ptr(ArgumentException(u"Montant."_s)), {Kind::refused, t::kNotIssued}},
        {"unavailable", std::make_exception_ptr(RepositoryUnavailable(u"Service indisponible."_s)),
         {Kind::unconfirmed, t::kUnconfirmed}},
        {"unreadable reply",
         std::make_exception_ptr(InvoiceIssueReplyUnreadable(u"Réponse distante invalide pour création de facture."_s)),
         {Kind::unconfirmed, t::kUnconfirmed}},
        {"anything unknown", std::make_exception_ptr(std::runtime_error("socket")), {Kind::unconfirmed, t::kUnconfirmed}},
    };
    for (const Case &c : cases) {
        // Compares kind and text together, so the collision row also requires that no text comes
        // with it.
        EXPECT_EQ(classifyInvoiceIssueFailure(c.failure), c.expected) << c.name;
    }
}

TEST(InvoiceDraftProvenance, FollowsTheSourceReference) {
    // Answers default to an empty object, so a case that gives a reference alone also shows what
    // is displayed when the source sent no details.
    const auto with = [](std::optional<QString> reference, Json answers = Json::object()) {
        return ready([&](InvoiceDraftFields &f) {
            f.sourceReference = reference;
            f.sourceAnswers = InvoiceSourceAnswers(answers);
        });
    };
    EXPECT_EQ(invoiceDraftProvenance(with(std::nullopt)), u"Préparation locale · facture non émise"_s);
    // The part before the colon selects the text. The rest of the reference, "F-1" here, does not
    // appear in it.
    EXPECT_EQ(invoiceDraftProvenance(with(u"tellura:F-1"_s)), u"Préparation depuis Tellura · émission requise"_s);
    EXPECT_EQ(invoiceDraftProvenance(with(u"quorel:abc"_s)), u"Source Quorel"_s);
    // Shop, store, order reference and currency come from the answers and not from the reference,
    // whose ending "s:1" is not shown.
    EXPECT_EQ(invoiceDraftProvenance(with(u"shop_order:youcan:s:1"_s,
                                          Json{{"shop_source", "youcan"}, {"shop_store", "Bissi"},
                                               {"shop_reference", "#77"}, {"shop_currency", "EUR"}})),
              u"YouCan · Bissi · Commande #77 · EUR · NON ÉMIS"_s);
    // The same layout with no answers at all: shop, store and order each fall back to a
    // placeholder, and the currency reads XAF.
    EXPECT_EQ(invoiceDraftProvenance(with(u"vantro:o-1"_s)),
              u"Shop · Boutique à vérifier · Commande à vérifier · XAF · NON ÉMIS"_s);
}

} // namespace
} // namespace ledgra
