/*
 * Pins how remote failures become RepositoryException kinds with French messages. One test feeds
 * pairs of code and message to Mapper::map and opens the returned exception_ptr with mappedOf. The
 * next throws failures of unrelated types inside coroutines given to Mapper::guard and reads what
 * comes out. The others check that results and RepositoryException failures cross the guard
 * untouched, and how a kind shows in the text form. Messages that name the operation take it from
 * kLabel, so the expected texts repeat its words.
 */
#include "await_task.h"
#include "fake_ledgra_transport.h"
#include "failure_text.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/postgrest_repository_error_mapper.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ledgra;
using Kind = RepositoryException::Kind;
using Mapper = PostgrestRepositoryErrorMapper;

namespace {

const QString kLabel = QStringLiteral("lecture des marques");

// Copy of the two values under test, taken while the exception is being handled, so that they can
// be compared once it is gone.
struct Mapped {
    Kind kind;
    QString message;
};

// Mapper::map returns its exception instead of throwing it, so it is rethrown here to be caught by
// type and read through the second callback.
Mapped mappedOf(const std::exception_ptr &failure) {
    return test::failureOf<RepositoryException>([&] { std::rethrow_exception(failure); },
                                                [](const RepositoryException &e) { return Mapped{e.kind(), e.message()}; });
}

} // namespace

TEST(PostgrestRepositoryErrorMapper, MapsCodesAndServerTokensInTableOrder) {
    struct Case {
        const char *code;
        // Counts as a token only if, once trimmed, it is one unbroken run of plain characters. A
        // space inside, a final full stop or an ö leaves the code alone to decide.
        const char *message;
        Kind kind;
        const char *expected;
    };
    // Several rows carry two signals at once to fix which one wins. 22023 alone is a validation
    // failure, but with invoice_revision_conflict it becomes a write conflict, and with
    // invoice_not_found a missing resource. Tokens are trimmed and compared without regard to
    // case, so the padded, mixed-case stock token still matches. Codes are compared as given:
    // PGRST116 followed by a space matches nothing and ends as unavailable. An empty code is
    // accepted, and the suffix _not_found is enough by itself.
    const std::vector<Case> cases{
        {"42501", "whatever", Kind::scopeViolation, "Accès refusé pour lecture des marques."},
        {"P0001", "ledgra_permission_denied", Kind::scopeViolation, "Accès refusé pour lecture des marques."},
        // 42501 wins over every token.
        {"42501", "kelvro_insufficient_stock", Kind::scopeViolation, "Accès refusé pour lecture des marques."},
        {"P0001", "kelvro_sales_location_required", Kind::validationFailure,
         "Choisissez un emplacement des ventes dans Stock pour cette boutique."},
        {"P0001", "kelvro_sales_location_invalid", Kind::validationFailure,
         "L\u2019emplacement des ventes est indisponible. Vérifiez la boutique dans Stock."},
        {"P0001", "  Kelvro_Insufficient_STOCK \n", Kind::validationFailure,
         "Stock disponible insuffisant. Ajoutez une entrée ou ajustez la quantité."},
        {"P0001", "kelvro_invoice_item_invalid", Kind::validationFailure,
         "Vérifiez le code et le suivi de stock des produits de cette facture."},
        {"P0001", "kelvro_valuation_currency_conflict", Kind::validationFailure,
         "La devise de la facture doit correspondre à celle du stock."},
        {"P0001", "kelvro_negative_historical_stock", Kind::validationFailure,
         "Cette date rendrait un solde historique négatif. Vérifiez les mouvements."},
        {"P0001", "kelvro_future_movement_not_allowed", Kind::validationFailure,
         "La date du mouvement doit être antérieure ou égale à maintenant."},
        {"P0001", "kelvro_catalog_purchase_cost_required", Kind::validationFailure,
         "Le propriétaire doit renseigner le prix d\u2019achat du produit dans le catalogue."},
        {"P0001", "kelvro_receipt_catalog_identity_required", Kind::validationFailure,
         "Renseignez le code du produit dans le catalogue de cette boutique."},
        // Stock tokens win over the conflict, not-found and validation codes.
        {"40001", "kelvro_insufficient_stock", Kind::validationFailure,
         "Stock disponible insuffisant. Ajoutez une entrée ou ajustez la quantité."},
        {"PGRST116", "kelvro_invoice_item_invalid", Kind::validationFailure,
         "Vérifiez le code et le suivi de stock des produits de cette facture."},
        {"22023", "kelvro_negative_historical_stock", Kind::validationFailure,
         "Cette date rendrait un solde historique négatif. Vérifiez les mouvements."},
        {"40001", "", Kind::writeConflict, "Conflit détecté pour lecture des marques."},
        {"55000", "", Kind::writeConflict, "Conflit détecté pour lecture des marques."},
        {"23505", "duplicate key value violates unique constraint", Kind::writeConflict,
         "Conflit détecté pour lecture des marques."},
        {"22023", "invoice_revision_conflict", Kind::writeConflict, "Conflit détecté pour lecture des marques."},
        {"", "payment_idempotency_collision", Kind::writeConflict, "Conflit détecté pour lecture des marques."},
        {"PGRST116", "", Kind::notFound, "Ressource introuvable pour lecture des marques."},
        {"22023", "invoice_not_found", Kind::notFound, "Ressource introuvable pour lecture des marques."},
        {"", "_not_found", Kind::notFound, "Ressource introuvable pour lecture des marques."},
        {"22023", "", Kind::validationFailure, "Données refusées pour lecture des marques."},
        {"22007", "invalid input syntax", Kind::validationFailure, "Données refusées pour lecture des marques."},
        {"23514", "", Kind::validationFailure, "Données refusées pour lecture des marques."},
        // A sentence yields no token: only the code decides.
        {"P0001", "invoice not_found", Kind::unavailable, "lecture des marques est temporairement indisponible."},
        {"P0001", "ledgra_permission_denied.", Kind::unavailable,
         "lecture des marques est temporairement indisponible."},
        {"P0001", "kelvro_insufficient_stöck", Kind::unavailable,
         "lecture des marques est temporairement indisponible."},
        {"500", "", Kind::unavailable, "lecture des marques est temporairement indisponible."},
        {"PGRST116 ", "", Kind::unavailable, "lecture des marques est temporairement indisponible."},
    };
    for (const Case &c : cases) {
        const Mapped mapped =
            mappedOf(Mapper::map(QString::fromUtf8(c.code), QString::fromUtf8(c.message), kLabel));
        EXPECT_EQ(mapped.kind, c.kind) << c.code << " " << c.message;
        // The literals hold accents and curly apostrophes in UTF-8, so they must be decoded as
        // such; reading them as Latin-1 would make the comparison fail.
        EXPECT_EQ(mapped.message, QString::fromUtf8(c.expected)) << c.code << " " << c.message;
    }
    // A token of 101 characters is no token.
    const QString longToken = QString(91, QLatin1Char('a')) + QStringLiteral("_not_found");
    // 91 letters plus the 10 characters of _not_found make 101. With a null code, nothing else can
    // classify the failure, so it ends as unavailable.
    EXPECT_EQ(mappedOf(Mapper::map(QString(), longToken, kLabel)).kind, Kind::unavailable);
    // Dropping the first letter leaves 90 + 10 = 100 characters, still a token, and the suffix
    // decides.
    EXPECT_EQ(mappedOf(Mapper::map(QString(), longToken.mid(1), kLabel)).kind, Kind::notFound);
}

// Failures are held as exception_ptr so that one loop can throw types with no common base, down to
// a bare int.
TEST(PostgrestRepositoryErrorMapper, GuardTranslatesEveryFailureInOrder) {
    struct Case {
        std::exception_ptr failure;
        Kind kind;
        const char *expected;
    };
    // A transport error is classified by its code, as in map, so 42501 is an access refusal here
    // too. A malformed answer and bad parameters are both validation failures but have different
    // messages. std::out_of_range counts as a bad parameter while std::runtime_error does not, so
    // a general handler for std::exception placed first would give the wrong kind. The int derives
    // from no exception class, so a handler for std::exception would miss it.
    const std::vector<Case> cases{
        {test::FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("denied")),
         Kind::scopeViolation, "Accès refusé pour lecture des marques."},
        {std::make_exception_ptr(FormatException(QStringLiteral("UUID invalide pour id"))), Kind::validationFailure,
         "Réponse distante invalide pour lecture des marques."},
        {std::make_exception_ptr(ArgumentException(QStringLiteral("x"), QStringLiteral("name"))),
         Kind::validationFailure, "Paramètres invalides pour lecture des marques."},
        {std::make_exception_ptr(std::out_of_range("index")), Kind::validationFailure,
         "Paramètres invalides pour lecture des marques."},
        {std::make_exception_ptr(TimeoutException(QStringLiteral("trop long"))), Kind::unavailable,
         "lecture des marques est temporairement indisponible."},
        {std::make_exception_ptr(StateException(QStringLiteral("Session Ledgra indisponible."))), Kind::unavailable,
         "lecture des marques est temporairement indisponible."},
        {std::make_exception_ptr(UnsupportedException(QStringLiteral("RPC interdite en consultation DB02."))),
         Kind::unavailable, "lecture des marques est temporairement indisponible."},
        {std::make_exception_ptr(std::runtime_error("network")), Kind::unavailable,
         "lecture des marques est temporairement indisponible."},
        {std::make_exception_ptr(42), Kind::unavailable, "lecture des marques est temporairement indisponible."},
    };
    for (const Case &c : cases) {
        const auto action = [failure = c.failure]() -> QCoro::Task<int> {
            std::rethrow_exception(failure);
            // Never reached, but a co_return is what makes this lambda a coroutine: the throw then
            // happens inside the task body and surfaces when the task is awaited. Without it, the
            // call itself would throw.
            co_return 0;
        };
        // The guarded task is both created and awaited inside the callback, so a failure at either
        // step is caught.
        const Mapped mapped = test::failureOf<RepositoryException>(
            [&] { test::awaitTask(Mapper::guard(kLabel, action)); },
            [](const RepositoryException &e) { return Mapped{e.kind(), e.message()}; });
        EXPECT_EQ(mapped.kind, c.kind) << c.expected;
        EXPECT_EQ(mapped.message, QString::fromUtf8(c.expected));
    }
}

TEST(PostgrestRepositoryErrorMapper, GuardPassesResultsAndRepositoryFailuresUnchanged) {
    EXPECT_EQ(test::awaitTask(Mapper::guard(kLabel, []() -> QCoro::Task<int> { co_return 7; })), 7);
    // There is no value to compare here; the check is that the void form compiles and that
    // awaiting it throws nothing.
    test::awaitTask(Mapper::guard(kLabel, []() -> QCoro::Task<void> { co_return; }));

    const auto original = std::make_exception_ptr(RepositoryNotFound(QStringLiteral("Ressource introuvable pour x.")));
    const RepositoryException *originalObject = nullptr;
    try {
        std::rethrow_exception(original);
    } catch (const RepositoryException &e) {
        // The address stays usable after this handler ends because original still owns the
        // exception object.
        originalObject = &e;
    }
    const auto rethrowing = [original]() -> QCoro::Task<void> {
        std::rethrow_exception(original);
        co_return;
    };
    // Caught as RepositoryNotFound, the concrete type, then pointed to through the base so that it
    // can be compared with originalObject. A guard that built a new exception with the same text
    // would pass the text check but fail the address check.
    const auto [object, text] = test::failureOf<RepositoryNotFound>(
        [&] { test::awaitTask(Mapper::guard(kLabel, rethrowing)); },
        [](const RepositoryNotFound &e) { return std::pair<const RepositoryException *, QString>(&e, e.toString()); });
    EXPECT_EQ(object, originalObject) << "the same object";
    EXPECT_EQ(text, QStringLiteral("RepositoryNotFound: Ressource introuvable pour x."));
    // A failure while starting the action is translated too.
    EXPECT_THROW(test::awaitTask(Mapper::guard(kLabel, []() -> QCoro::Task<int> {
                     // With no co_return this lambda is an ordinary function: it throws at the
                     // call, before there is a task to carry the failure. The guard must therefore
                     // have its handlers in place before it calls the action, not only around the
                     // await.
                     throw FormatException(QStringLiteral("x"));
                 })),
                 RepositoryValidationFailure);
}

TEST(RepositoryException, KindNamesInTheTextForm) {
    const std::vector<std::pair<Kind, const char *>> kinds{
        {Kind::unavailable, "RepositoryUnavailable"},       {Kind::validationFailure, "RepositoryValidationFailure"},
        {Kind::notFound, "RepositoryNotFound"},             {Kind::writeConflict, "RepositoryWriteConflict"},
        {Kind::scopeViolation, "RepositoryScopeViolation"},
    };
    for (const auto &[kind, name] : kinds) {
        // Mapped is reused here with toString() in its message field. For notFound and the message
        // "m." the text is "RepositoryNotFound: m.".
        const Mapped made = test::failureOf<RepositoryException>(
            [&] { std::rethrow_exception(RepositoryException::make(kind, QStringLiteral("m."))); },
            [](const RepositoryException &e) { return Mapped{e.kind(), e.toString()}; });
        EXPECT_EQ(made.kind, kind);
        EXPECT_EQ(made.message, QString::fromLatin1(name) + QStringLiteral(": m."));
    }
}
