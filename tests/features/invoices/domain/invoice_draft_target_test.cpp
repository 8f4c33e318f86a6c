/*
 * Checks the target an invoice is issued for: its key, its display label, its optional legal name
 * and its currency. The target itself takes only a normalised currency code, while
 * shopInvoiceTargetCurrency cleans up the currency of a shop order and returns a copy that differs
 * only in that respect.
 */
#include "features/invoices/domain/invoice_draft_target.h"

#include "invoice_test_support.h"

using namespace ledgra;
using namespace ledgra::invoice_testing;

namespace {

// The three ids and the currency are fixed, so targets built here differ only in their names.
InvoiceDraftTarget named(const QString &brand, const QString &store, std::optional<QString> legalName = {}) {
    return InvoiceDraftTarget(WorkspaceId(u"w"_s), BusinessProfileId(u"b"_s), StoreId(u"s"_s), u"Espace"_s, brand,
                              store, u"XAF"_s, std::move(legalName));
}

} // namespace

TEST(InvoiceDraftTarget, KeyIsTheThreeIdsOnly) {
    const auto first = named(u"Marque"_s, u"Akwa"_s);
    const auto renamed = named(u"Autre marque"_s, u"Bonanjo"_s);
    EXPECT_EQ(first.key(), u"w/b/s"_s);
    EXPECT_EQ(renamed.key(), first.key());
    EXPECT_EQ(target().key(),
              u"aaaaaaaa-0000-4000-8000-000000000001/bbbbbbbb-0000-4000-8000-000000000002/"
              "cccccccc-0000-4000-8000-000000000003"_s);
}

TEST(InvoiceDraftTarget, ContextLabelLeavesOutAShopThatRepeatsTheBrand) {
    // The two names are compared trimmed and without regard to case, so " MARQUE  " repeats
    // "Marque" and is left out.
    const struct {
        QString brand, store, label;
    } cases[] = {
        {u"Marque"_s, u"Akwa"_s, u"Marque · Akwa"_s},
        {u"Marque"_s, u"Marque"_s, u"Marque"_s},
        {u"Marque"_s, u" MARQUE  "_s, u"Marque"_s},
        // Compared trimmed, shown as named.
        {u" Marque "_s, u"marque"_s, u" Marque "_s},
        {u" Marque"_s, u"Akwa "_s, u" Marque · Akwa "_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(named(c.brand, c.store).contextLabel(), c.label) << c.brand << "/" << c.store;
    }
}

TEST(InvoiceDraftTarget, LegalNameAbsentUnlessGiven) {
    EXPECT_FALSE(named(u"M"_s, u"S"_s).legalName().has_value());
    // A legal name of spaces only counts as not given.
    EXPECT_FALSE(named(u"M"_s, u"S"_s, u"  "_s).legalName().has_value());
    EXPECT_EQ(named(u"M"_s, u"S"_s, u"Marque SARL"_s).legalName(), u"Marque SARL"_s);
}

TEST(InvoiceDraftTarget, CurrencyMustBeNormalised) {
    // The constructor refuses even "xaf" and "FCFA" rather than converting them; a caller has to
    // normalise first.
    for (const QString &bad : {u"xaf"_s, u"FCFA"_s, u"ZZZ"_s, u""_s}) {
        EXPECT_EQ(argumentFailureOf([&] { target(bad); }).name, u"currencyCode"_s) << bad;
    }
}

TEST(InvoiceDraftTarget, ShopOrderCurrencyKeepsEverythingElse) {
    const auto base = named(u"Marque"_s, u"Akwa"_s, u"Marque SARL"_s);
    // Trims the text and maps the everyday name "fcfa" to XAF. That is already the base currency,
    // so the USD copy below is what proves a change.
    const auto copy = shopInvoiceTargetCurrency(base, u" fcfa "_s);
    EXPECT_EQ(copy.currencyCode(), u"XAF"_s);
    const auto usd = shopInvoiceTargetCurrency(base, Json("usd"));
    EXPECT_EQ(usd.currencyCode(), u"USD"_s);
    EXPECT_EQ(usd.key(), base.key());
    EXPECT_EQ(usd.contextLabel(), base.contextLabel());
    EXPECT_EQ(usd.legalName(), base.legalName());
    // The base target is not modified by making the copies.
    EXPECT_EQ(base.currencyCode(), u"XAF"_s);
    // An unknown code, a null and a number all end in the same format error instead of falling
    // back to the base currency.
    for (const Json &bad : {Json("ZZZ"), Json(nullptr), Json(12)}) {
        EXPECT_EQ(messageOf<FormatException>([&] { shopInvoiceTargetCurrency(base, bad); }),
                  u"Devise de la commande inconnue."_s);
    }
}
