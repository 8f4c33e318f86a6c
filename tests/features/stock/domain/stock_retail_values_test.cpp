/*
 * Checks the value types behind the stock history screen and the choice of error text shown to the
 * user. A history is narrowed by methods that return a new value, for access rights, for a set of
 * products or for dropping private data, and the tests pin down which parts each of them clears
 * and which it keeps. The error tests pass exceptions of different types through
 * StockRetailErrors::message and expect either their own text or a fallback.
 */
#include "features/stock/application/stock_retail_errors.h"
#include "features/stock/data/stock_error_mapping.h"
#include "features/stock/domain/stock_retail_values.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/repository_errors.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;

StockRetailSummary summaryOf(const QString &item) {
    StockRetailSummary summary;
    summary.catalogItemId = item;
    summary.name = u"Savon"_s;
    return summary;
}

StockRetailMovement movementOf(const QString &item) {
    StockRetailMovement movement;
    movement.catalogItemId = item;
    movement.id = item + u"-m"_s;
    return movement;
}

StockRetailAvailability availabilityOf(const QString &item) {
    StockRetailAvailability availability;
    availability.catalogItemId = item;
    return availability;
}

// Products a and b both have a summary and a movement, but only b has availability. Filtering on b
// therefore leaves the availability list as it was, while filtering on another product empties it.
StockRetailHistory history(bool visible) {
    return StockRetailHistory({summaryOf(u"a"_s), summaryOf(u"b"_s)}, {movementOf(u"a"_s), movementOf(u"b"_s)},
                              Instant::fromSecondsSinceEpoch(100), StockHistoryCursor{Instant(), u"b-m"_s}, visible,
                              {availabilityOf(u"b"_s)});
}

TEST(StockRetailHistoryTest, Derivations) {
    const StockRetailHistory visible = history(true);

    // Permission cannot bring back a summary that was already hidden: the result is visible only
    // if the history was visible and the caller is allowed. The two summary rows passed to the
    // constructor are not exposed either.
    const StockRetailHistory hiddenAllowed = history(false).restrictSummary(true);
    EXPECT_TRUE(hiddenAllowed.summary().isEmpty());
    EXPECT_FALSE(hiddenAllowed.summaryVisible());
    // Refusing access takes away the summary alone; movements and the paging cursor stay.
    const StockRetailHistory refused = visible.restrictSummary(false);
    EXPECT_TRUE(refused.summary().isEmpty());
    EXPECT_FALSE(refused.summaryVisible());
    EXPECT_EQ(refused.movements(), visible.movements());
    EXPECT_EQ(refused.nextCursor(), visible.nextCursor());
    EXPECT_EQ(visible.restrictSummary(true), visible);

    // An empty product set means no product matches, not that there is no filter. The cursor
    // survives because later pages are still reachable, and the visibility flag stays true
    // although no row is left: an empty summary and a hidden one are different states.
    const StockRetailHistory none = visible.forProducts({});
    EXPECT_TRUE(none.summary().isEmpty() && none.movements().isEmpty() && none.availability().isEmpty());
    EXPECT_EQ(none.nextCursor(), visible.nextCursor()) << "the journal can page on";
    EXPECT_TRUE(none.summaryVisible());

    // In contrast to the empty set above, nullopt means no filter and gives back an equal history.
    EXPECT_EQ(forProduct(visible, std::nullopt), visible);
    const StockRetailHistory onlyB = forProduct(visible, u"b"_s);
    EXPECT_EQ(onlyB.summary(), QList<StockRetailSummary>{summaryOf(u"b"_s)});
    EXPECT_EQ(onlyB.movements(), QList<StockRetailMovement>{movementOf(u"b"_s)});
    EXPECT_EQ(onlyB.availability(), visible.availability());
    const StockRetailHistory nothing = forProduct(visible, u"z"_s);
    EXPECT_TRUE(nothing.summary().isEmpty() && nothing.movements().isEmpty() && nothing.availability().isEmpty());

    // Clears summary, movements and cursor and turns visibility off. Availability and the read
    // time are kept, so what can still be shown remains dated.
    const StockRetailHistory discarded = visible.discardPrivateHistory();
    EXPECT_TRUE(discarded.summary().isEmpty() && discarded.movements().isEmpty());
    EXPECT_FALSE(discarded.nextCursor());
    EXPECT_FALSE(discarded.summaryVisible());
    EXPECT_EQ(discarded.availability(), visible.availability());
    EXPECT_EQ(discarded.readAt(), visible.readAt());
    // Compares against a freshly built history, after all the derivations above, so a method that
    // altered its receiver would be caught here.
    EXPECT_EQ(visible, history(true)) << "the receiver never changes";
}

// A code made of spaces counts as no code, whereas one with a leading space counts. isActive is
// optional, so a reader has to choose what absence means; here it is read as false.
TEST(StockRetailProductTest, CodeAndActivity) {
    StockRetailProduct product;
    EXPECT_FALSE(product.hasCode());
    product.sku = u"  "_s;
    EXPECT_FALSE(product.hasCode());
    product.sku = u" SAV-01"_s;
    EXPECT_TRUE(product.hasCode());
    EXPECT_FALSE(product.isActive.value_or(false)) << "absent counts as not active";
}

// Only the text of repository and format exceptions is passed on. Time-outs, state and type errors
// and the two shop markers give the fallback even when they carry a French sentence, and so does a
// null pointer. An exception meant to explain itself to the user must therefore be one of the two
// shown types.
TEST(StockRetailErrorsTest, OnlyRepositoryAndFormatTextsReachTheScreen) {
    const QString fallback = StockRetailErrors::kDefaultFallback;
    EXPECT_EQ(fallback, u"Impossible de charger ou enregistrer le stock. Actualisez puis réessayez."_s);
    struct Case {
        const char *what;
        std::exception_ptr error;
        QString shown;
    };
    const std::vector<Case> cases{
        {"repository", RepositoryException::make(RepositoryException::Kind::writeConflict, u"Conflit."_s),
         u"Conflit."_s},
        {"format", std::make_exception_ptr(FormatException(u"Réponse stock hors boutique."_s)),
         u"Réponse stock hors boutique."_s},
        {"time-out", std::make_exception_ptr(TimeoutException(u"Délai de chargement Stock dépassé."_s)), fallback},
        {"state", std::make_exception_ptr(StateException(u"Session Ledgra indisponible."_s)), fallback},
        {"access marker", std::make_exception_ptr(StockShopAccessDenied()), fallback},
        {"binding marker", std::make_exception_ptr(StockShopBindingDeferred()), fallback},
        {"type", std::make_exception_ptr(TypeException(u"Texte stock invalide."_s)), fallback},
        {"nothing", nullptr, fallback},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StockRetailErrors::message(c.error), c.shown) << c.what;
    }
    // The second argument replaces the default fallback; the exception's own text, x, stays hidden
    // as before.
    EXPECT_EQ(StockRetailErrors::message(std::make_exception_ptr(StateException(u"x"_s)), u"Autre."_s), u"Autre."_s);
}

} // namespace
} // namespace ledgra
