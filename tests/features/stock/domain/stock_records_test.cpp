/*
 * Checks the rules that the stock location, stock movement and reorder rule constructors enforce.
 * Small builders fix the identifiers and texts a rule does not depend on, so a case varies just
 * the arguments under test. Tables then run the cases through a lambda that builds the record and
 * throws away the result: an accepted case must not throw, a refused one must raise an
 * ArgumentException with the exact French text. Where the offending argument matters too, the
 * message, argument name and value are compared together as one ArgumentFailure.
 */
#include "features/stock/domain/stock_location.h"
#include "features/stock/domain/stock_movement.h"
#include "features/stock/domain/stock_records.h"

#include "failure_text.h"
#include "features/stock/stock_test_ids.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using test::ArgumentFailure;
using test::stockId;

// The identifiers and the idempotency key are constant because no case here depends on them.
// withStore decides between a fixed shop and nullopt, which is what the rule tying the kind to a
// shop looks at.
StockLocation location(const QString &code, const QString &name, StockLocationKind kind, bool withStore,
                       bool allowNegative = false) {
    return StockLocation(StockLocationId(stockId('c', 1)), WorkspaceId(stockId('a', 1)),
                         withStore ? std::optional<StoreId>(StoreId(stockId('b', 1))) : std::nullopt, code, name,
                         kind, QStringLiteral("stock-location:") + stockId('c', 1), allowNegative);
}

// Length limits apply to the trimmed text: 1 to 40 characters for a code, up to 120 for a name. A
// location of kind store needs a shop, while warehouse and virtual ones can do without. Each
// refused row breaks one rule only, so the expected failure does not depend on the order in which
// the constructor checks its arguments.
TEST(StockLocationTest, ConstructorRules) {
    // 42 characters as passed, 40 once the two outer spaces are trimmed, so it sits exactly on the
    // limit. code41 has nothing to trim and is one over.
    const QString code40 = QStringLiteral(" ") + QString(40, QLatin1Char('C')) + QStringLiteral(" ");
    const QString code41 = QString(41, QLatin1Char('C'));
    const QString name120 = QString(120, QLatin1Char('n'));
    const QString name121 = QString(121, QLatin1Char('n'));
    struct Case {
        const char *what;
        QString code;
        QString name;
        StockLocationKind kind;
        bool withStore;
        bool allowNegative;
        // Empty means the constructor must accept the row; otherwise it holds the message, the
        // argument name and the value expected in the exception. The value is the text as passed,
        // so the code of spaces is reported with its three spaces and not as an empty string.
        std::optional<ArgumentFailure> failure;
    };
    const QString codeMessage = QStringLiteral("Code emplacement invalide");
    const QString nameMessage = QStringLiteral("Nom emplacement invalide");
    const std::vector<Case> cases{
        {"code of 40 after trimming", code40, QStringLiteral("Rayon"), StockLocationKind::store, true, false, {}},
        {"code of 41", code41, QStringLiteral("Rayon"), StockLocationKind::store, true, false,
         ArgumentFailure{codeMessage, QStringLiteral("code"), code41}},
        {"code of spaces", QStringLiteral("   "), QStringLiteral("Rayon"), StockLocationKind::store, true, false,
         ArgumentFailure{codeMessage, QStringLiteral("code"), QStringLiteral("   ")}},
        {"name of 120", QStringLiteral("R1"), name120, StockLocationKind::store, true, false, {}},
        {"name of 121", QStringLiteral("R1"), name121, StockLocationKind::store, true, false,
         ArgumentFailure{nameMessage, QStringLiteral("name"), name121}},
        {"store without shop", QStringLiteral("R1"), QStringLiteral("Rayon"), StockLocationKind::store, false, false,
         ArgumentFailure{QStringLiteral("Une boutique est obligatoire pour ce type"), QStringLiteral("storeId"), {}}},
        {"warehouse without shop", QStringLiteral("R1"), QStringLiteral("Dépôt"), StockLocationKind::warehouse, false,
         false, {}},
        {"virtual without shop", QStringLiteral("R1"), QStringLiteral("Transit"), StockLocationKind::virtualLocation,
         false, false, {}},
        {"negative stock", QStringLiteral("R1"), QStringLiteral("Rayon"), StockLocationKind::store, true, true,
         ArgumentFailure{QStringLiteral("Le stock négatif est incompatible avec la valorisation pondérée v1"),
                         QStringLiteral("allowNegativeStock"),
                         {}}},
    };
    for (const Case &c : cases) {
        // The built location is dropped at once, since the constructor does the checking and only
        // its exception matters.
        const auto make = [&] { location(c.code, c.name, c.kind, c.withStore, c.allowNegative); };
        if (c.failure) {
            EXPECT_EQ(test::argumentFailureOf(make), *c.failure) << c.what;
        } else {
            EXPECT_NO_THROW(make()) << c.what;
        }
    }
    // Trimming is for validation only: the 42-character code and the padded name come back
    // unchanged. A caller that wants clean text must trim before it constructs, as trimming on
    // storage would break these two expectations.
    const StockLocation kept = location(code40, QStringLiteral(" Rayon "), StockLocationKind::store, true);
    EXPECT_EQ(kept.code(), code40) << "stored untrimmed";
    EXPECT_EQ(kept.name(), QStringLiteral(" Rayon "));
}

// Source, reference, key and instant (2026-01-01T00:00:00Z) are valid constants, so a throw can
// come only from the kind, the delta or the valuation. Left out, the valuation has no field set,
// which is itself an accepted state.
StockMovement movement(StockMovementKind kind, qint64 delta, StockMovementValuation valuation = {}) {
    return StockMovement(StockMovementId(stockId('d', 1)), WorkspaceId(stockId('a', 1)),
                         StockLocationId(stockId('c', 1)), CatalogItemId(stockId('e', 1)), kind, delta,
                         QStringLiteral("receipt"), QStringLiteral("REC-1"), QStringLiteral("stock-receipt:1"),
                         Instant::fromSecondsSinceEpoch(1'767'225'600), std::move(valuation));
}

// Cost, currency, version and value delta are passed as optionals so that a case can leave out any
// one of them. The scope is just a flag, because the rule under test depends on whether it is
// present and not on which scope it is.
StockMovementValuation valuation(std::optional<qint64> cost, std::optional<QString> currency,
                                 std::optional<qint64> version, bool scope, std::optional<qint64> delta) {
    StockMovementValuation v;
    v.unitCostMinor = cost;
    v.currencyCode = std::move(currency);
    v.valuationVersion = version;
    if (scope) {
        v.valuationScopeId = StockValuationScopeId(stockId('f', 1));
    }
    v.valueDeltaMinor = delta;
    return v;
}

// Receipts, customer returns and incoming transfers refuse a negative delta; sale issues, supplier
// returns and outgoing transfers refuse a positive one. An adjustment takes both signs, as 7 and
// -7 show.
TEST(StockMovementTest, SignFollowsTheKind) {
    using K = StockMovementKind;
    struct Case {
        K kind;
        qint64 delta;
        bool accepted;
    };
    const std::vector<Case> cases{
        {K::receipt, 1, true},         {K::receipt, -1, false},       {K::customerReturn, -1, false},
        {K::transferIn, -1, false},    {K::saleIssue, 1, false},      {K::saleIssue, -1, true},
        {K::supplierReturn, 1, false}, {K::transferOut, 1, false},    {K::transferOut, -5, true},
        {K::adjustment, 7, true},      {K::adjustment, -7, true},
    };
    for (const Case &c : cases) {
        // No valuation is passed, so the sign alone decides the outcome.
        const auto make = [&] { movement(c.kind, c.delta); };
        if (c.accepted) {
            EXPECT_NO_THROW(make()) << stockMovementKindText(c.kind).toStdString() << " " << c.delta;
        } else {
            EXPECT_EQ(test::messageOf<ArgumentException>(make),
                      QStringLiteral("Le signe ne correspond pas au type de mouvement"))
                << stockMovementKindText(c.kind).toStdString() << " " << c.delta;
        }
    }
    // Zero has its own message, distinct from the sign mismatch, and it is refused even for an
    // adjustment, which has no sign to respect. The failure carries the quantity as the text 0.
    for (const K kind : {K::receipt, K::saleIssue, K::adjustment}) {
        EXPECT_EQ(test::argumentFailureOf([&] { movement(kind, 0); }),
                  (ArgumentFailure{QStringLiteral("Quantité de mouvement invalide"),
                                   QStringLiteral("quantityDeltaMilliunits"), QStringLiteral("0")}));
    }
    // Built directly because movement() fixes these texts. Only the first text, a single space, is
    // at fault: a blank counts as missing, and the message names source and idempotency key
    // together.
    EXPECT_EQ(test::messageOf<ArgumentException>([] {
                  StockMovement(StockMovementId(stockId('d', 1)), WorkspaceId(stockId('a', 1)),
                                StockLocationId(stockId('c', 1)), CatalogItemId(stockId('e', 1)),
                                StockMovementKind::receipt, 1, QStringLiteral(" "), QStringLiteral("x"),
                                QStringLiteral("k"), Instant());
              }),
              QStringLiteral("Source et idempotence stock obligatoires"));
}

// A valuation is either wholly absent or has at least a cost of 0 or more, a currency of three
// capital letters without padding, and a version of 1 or more. Scope and value delta are an
// optional pair: both or neither. When present, the value delta must be 0 or have the sign of the
// quantity, so 500 fits a quantity of 1000 while -500 does not.
TEST(StockMovementTest, ValuationRule) {
    const QString xaf = QStringLiteral("XAF");
    struct Case {
        const char *what;
        qint64 delta;
        StockMovementValuation valuation;
        bool accepted;
    };
    const std::vector<Case> cases{
        {"none", 1000, {}, true},
        {"cost 0 XAF v1 without scope and delta", 1000, valuation(0, xaf, 1, false, std::nullopt), true},
        {"lower-case currency", 1000, valuation(0, QStringLiteral("xaf"), 1, false, std::nullopt), false},
        {"padded currency", 1000, valuation(0, QStringLiteral(" XAF"), 1, false, std::nullopt), false},
        {"four letters", 1000, valuation(0, QStringLiteral("XAFX"), 1, false, std::nullopt), false},
        {"negative cost", 1000, valuation(-1, xaf, 1, false, std::nullopt), false},
        {"no cost", 1000, valuation(std::nullopt, xaf, 1, false, std::nullopt), false},
        {"version 0", 1000, valuation(0, xaf, 0, false, std::nullopt), false},
        {"delta without scope", 1000, valuation(10, xaf, 1, false, 500), false},
        {"scope without delta", 1000, valuation(10, xaf, 1, true, std::nullopt), false},
        {"delta with the sign", 1000, valuation(10, xaf, 1, true, 500), true},
        {"delta against the sign", 1000, valuation(10, xaf, 1, true, -500), false},
        {"delta 0 on an entry", 1000, valuation(10, xaf, 1, true, 0), true},
        {"delta 0 on an exit", -1000, valuation(10, xaf, 1, true, 0), true},
        {"negative delta on an exit", -1000, valuation(10, xaf, 1, true, -500), true},
        {"only a currency", 1000, valuation(std::nullopt, xaf, std::nullopt, false, std::nullopt), false},
    };
    for (const Case &c : cases) {
        // An adjustment accepts both 1000 and -1000, so the sign rule for kinds cannot interfere
        // and a refusal has to come from the valuation.
        const StockMovementKind kind = StockMovementKind::adjustment;
        const auto make = [&] { movement(kind, c.delta, c.valuation); };
        if (c.accepted) {
            EXPECT_NO_THROW(make()) << c.what;
        } else {
            // Every refused row expects this same text: the message does not tell which part of
            // the valuation was wrong, so c.what is what identifies the row when an expectation
            // fails.
            EXPECT_EQ(test::messageOf<ArgumentException>(make),
                      QStringLiteral("Valorisation du mouvement incomplète ou invalide"))
                << c.what;
        }
    }
}

// The order to keep is 0 <= minimum <= target, with a lead time from 0 to 365 days and a key that
// is not blank.
TEST(StockReorderRuleTest, ThresholdsAndLeadTime) {
    const auto rule = [](qint64 minimum, qint64 target, qint64 lead, const QString &key = QStringLiteral("remote:r")) {
        return StockReorderRule(StockReorderRuleId(stockId('9', 1)), WorkspaceId(stockId('a', 1)),
                                StoreId(stockId('b', 1)), StockLocationId(stockId('c', 1)),
                                CatalogItemId(stockId('e', 1)), minimum, target, lead, key);
    };
    // Both ends are inclusive: the target may equal the minimum, 365 days is the longest lead
    // time, and a rule made of zeros is valid.
    EXPECT_EQ(rule(5000, 5000, 365).targetAvailableMilliunits(), 5000) << "target equal to the minimum";
    EXPECT_EQ(rule(0, 0, 0).leadTimeDays(), 0);
    const QString thresholds = QStringLiteral("Seuil ou cible de réapprovisionnement invalide");
    // A negative minimum and a target below the minimum (9 against 10) share one message, so these
    // two checks cannot be told apart by their text.
    EXPECT_EQ(test::messageOf<ArgumentException>([&] { rule(-1, 10, 1); }), thresholds);
    EXPECT_EQ(test::messageOf<ArgumentException>([&] { rule(10, 9, 1); }), thresholds);
    EXPECT_EQ(test::argumentFailureOf([&] { rule(1, 2, 366); }),
              (ArgumentFailure{QStringLiteral("Délai de réapprovisionnement invalide"), QStringLiteral("leadTimeDays"),
                               QStringLiteral("366")}));
    // 366 and -1 fall just outside the two ends of the range. Here only the reported value is
    // compared, which shows that the negative number is passed on as it was given.
    EXPECT_EQ(test::argumentFailureOf([&] { rule(1, 2, -1); }).value, QStringLiteral("-1"));
    EXPECT_EQ(test::messageOf<ArgumentException>([&] { rule(1, 2, 3, QStringLiteral("  ")); }),
              QStringLiteral("Idempotence réapprovisionnement obligatoire"));
}

} // namespace
} // namespace ledgra
