/*
 * Pins down how route texts become destinations and route plans. normalize() reduces a text to a
 * bare path, resolve() matches that path exactly, and build() joins a route with an optional typed
 * argument into a plan. The query is read separately by shopHandOff(), so the raw text has to
 * survive next to the normalized one. Most checks are tables of input and expected value that
 * print the input on failure, so that the failing row can be found.
 */
#include "navigation/ledgra_route_map.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString kWorkspace = u"aaaaaaaa-0000-4000-8000-000000000001"_s;
const QString kUuidB = u"bbbbbbbb-0000-4000-8000-000000000002"_s;

TEST(LedgraRouteMapTest, NormalizesRouteTexts) {
    struct Case {
        std::optional<QString> input;
        QString expected;
    };
    // The steps show in the results: "#/stock?shop_workspace=x" loses its "#" and its query and
    // gives "/stock", while "invoices" gains a leading "/". A text with nothing left, such as
    // "?a=b", becomes "/". Letter case is kept, which matters because resolve() tells cases apart.
    const Case cases[] = {
        {std::nullopt, u"/"_s},
        {u""_s, u"/"_s},
        {u"   \t "_s, u"/"_s},
        {u"invoices"_s, u"/invoices"_s},
        {u"  invoices  "_s, u"/invoices"_s},
        {u"#/stock?shop_workspace=x"_s, u"/stock"_s},
        {u"#stock"_s, u"/stock"_s},
        {u"##/stock"_s, u"/#/stock"_s}, // only one "#" is dropped
        {u"#"_s, u"/"_s},
        {u"?a=b"_s, u"/"_s},
        {u"/invoices/"_s, u"/invoices"_s},
        {u"//"_s, u"/"_s},
        {u"/invoices//"_s, u"/invoices/"_s}, // only one final "/" is dropped
        {u"/Invoices"_s, u"/Invoices"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LedgraRouteMap::normalize(c.input), c.expected) << c.input.value_or(u"<none>"_s).toStdString();
    }
}

TEST(LedgraRouteMapTest, ResolvesExactRoutesAndFallsBackToTheOverview) {
    struct Case {
        QString route;
        LedgraDestination expected;
    };
    // An unknown path gives the overview, not an error. "/invoices//" is one: normalizing drops a
    // single final "/", and the remaining "/invoices/" matches no route.
    const Case cases[] = {
        {u"/"_s, LedgraDestination::overview},
        {u"invoices"_s, LedgraDestination::invoices},
        {u"/invoices/"_s, LedgraDestination::invoices},
        {u"/invoices//"_s, LedgraDestination::overview},
        {u"/INVOICES"_s, LedgraDestination::overview},
        {u"/Invoices"_s, LedgraDestination::overview},
        {u"/invoices/edit"_s, LedgraDestination::overview},
        {u"/nowhere"_s, LedgraDestination::overview},
        {u"#/stock?x=1"_s, LedgraDestination::stock},
        {u"/imports"_s, LedgraDestination::imports},
        {u"/invoices?shop_workspace=%1&shop_source=vantro:%2"_s.arg(kWorkspace, kUuidB), LedgraDestination::invoices},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LedgraRouteMap::resolve(c.route), c.expected) << c.route.toStdString();
    }
    // Every destination's own route leads back to it.
    for (LedgraDestination destination : kLedgraDestinations) {
        // Two destinations sharing a route would fail here, since one text can lead back to only
        // one of them.
        EXPECT_EQ(LedgraRouteMap::resolve(ledgraDestinationRoute(destination)), destination);
    }
}

TEST(LedgraRouteMapTest, DestinationsKeepTheirOrderRoutesAndLabels) {
    QStringList routes;
    QStringList labels;
    for (LedgraDestination destination : kLedgraDestinations) {
        routes << ledgraDestinationRoute(destination);
        labels << ledgraDestinationLabel(destination);
    }
    // The order counts in this comparison, so a moved destination fails as well as a renamed one.
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(routes, (QStringList{u"/"_s, u"/invoices"_s, u"/brand"_s, u"/customers"_s, u"/catalog"_s,
                                   u"/categories"_s, u"/shops"_s, u"/stock"_s, u"/imports"_s, u"/downloads"_s,
                                   u"/settings"_s}));
    EXPECT_EQ(labels, (QStringList{u"Aperçu"_s, u"Factures"_s, u"Brand"_s, u"Clients"_s, u"Produits"_s,
                                   u"Catégories"_s, u"Boutiques"_s, u"Stock"_s, u"Imports"_s,
                                   u"Téléchargements"_s, u"Paramètres"_s}));
}

TEST(LedgraRouteMapTest, InitialRouteReadsTheFragmentElseThePath) {
    // A non-empty fragment wins over the path, so "/base/" plays no part here. With a bare "#" the
    // fragment is empty, and the path "/shops" is used without its query.
    EXPECT_EQ(LedgraRouteMap::initialRoute(QUrl(u"https://app.example/base/#/catalog"_s)), u"/catalog"_s);
    EXPECT_EQ(LedgraRouteMap::initialRoute(QUrl(u"https://app.example/stock/"_s)), u"/stock"_s);
    EXPECT_EQ(LedgraRouteMap::initialRoute(QUrl(u"https://app.example/shops?x=1#"_s)), u"/shops"_s);
    // The desktop's base address is the working folder: it names no destination.
    const QString fromFolder = LedgraRouteMap::initialRoute(QUrl::fromLocalFile(u"/home/user/work"_s));
    // Only the resolved destination is checked, because a folder path need not normalize to "/":
    // it is enough that it matches no route.
    EXPECT_EQ(LedgraRouteMap::resolve(fromFolder), LedgraDestination::overview);

    // An explicit route beats the address and keeps its query, where the hand-off values are. Only
    // without one does the address decide.
    EXPECT_EQ(LedgraRouteMap::startRoute(u"/invoices?shop_workspace=x"_s, QUrl(u"https://a.example/#/stock"_s)),
              u"/invoices?shop_workspace=x"_s);
    EXPECT_EQ(LedgraRouteMap::startRoute(std::nullopt, QUrl(u"https://a.example/#/stock"_s)), u"/stock"_s);
}

TEST(LedgraRouteMapTest, BuildReadsTheArgumentsItUnderstands) {
    const LedgraRoutePlan plain = LedgraRouteMap::build({u"/invoices"_s, {}});
    EXPECT_EQ(plain.destination, LedgraDestination::invoices);
    EXPECT_EQ(plain.scopeInitialSection(), InvoiceSection::history);
    EXPECT_FALSE(plain.argumentIsDraft());
    EXPECT_FALSE(plain.fastInvoice);

    const LedgraRoutePlan intent =
        LedgraRouteMap::build({u"/invoices"_s, InvoiceNavigationIntent{InvoiceSection::numbering}});
    EXPECT_EQ(intent.scopeInitialSection(), InvoiceSection::numbering);
    EXPECT_FALSE(intent.draft);

    // A draft leaves the initialSection field at history; the edit section comes from
    // scopeInitialSection(). The field alone therefore does not tell where a draft opens.
    const LedgraRoutePlan draft = LedgraRouteMap::build({u"/invoices"_s, InvoiceDraft(InvoiceDraftFields{})});
    EXPECT_TRUE(draft.argumentIsDraft());
    EXPECT_EQ(draft.initialSection, InvoiceSection::history);
    EXPECT_EQ(draft.scopeInitialSection(), InvoiceSection::edit);

    // The value is set only after build(), so the plan can see it only if its result shares state
    // with this one. The ASSERT ends the test before an empty pendingIdentifier would be
    // dereferenced.
    SharedResult<QString> pending;
    const LedgraRoutePlan fast = LedgraRouteMap::build({u"/invoices"_s, QuorelFastInvoiceIntent{pending}});
    EXPECT_TRUE(fast.fastInvoice);
    ASSERT_TRUE(fast.pendingIdentifier);
    pending.setValue(u"Q-42"_s);
    EXPECT_EQ(fast.pendingIdentifier->get(), u"Q-42"_s); // the same pending read, not a copy of its state
    EXPECT_EQ(fast.scopeInitialSection(), InvoiceSection::history);

    // rawName must keep the query: normalize() cuts it off, and the workspace id would be lost
    // with it.
    const QString raw = u"/invoices?shop_workspace=%1"_s.arg(kWorkspace);
    EXPECT_EQ(LedgraRouteMap::build({raw, {}}).rawName, raw);
}

TEST(LedgraRouteMapTest, ShopHandOffValuesAreCheckedByTheirPatterns) {
    const QString upper = kWorkspace.toUpper();
    const QString order = u"shop_order:youcan:%1:%2"_s.arg(kWorkspace, kUuidB);
    struct Case {
        QString route;
        std::optional<LedgraShopHandOff> expected;
    };
    // Parameter order and unknown parameters such as "utm" make no difference, and "%3A" is read
    // as a colon. The source may be absent, but a malformed one refuses the whole hand-off, even
    // beside a valid workspace. A repeated parameter is refused too, even when both values are
    // equal, and a "shop_order" source needs both ids: with kUuidB alone it gives nothing.
    const Case cases[] = {
        {u"/invoices?shop_workspace=%1"_s.arg(kWorkspace), LedgraShopHandOff{WorkspaceId(kWorkspace), std::nullopt}},
        {u"/invoices?shop_workspace=%1"_s.arg(upper), LedgraShopHandOff{WorkspaceId(kWorkspace), std::nullopt}},
        {u"/invoices?shop_workspace=%1&shop_source=vantro:%2"_s.arg(kWorkspace, kUuidB),
         LedgraShopHandOff{WorkspaceId(kWorkspace), u"vantro:%1"_s.arg(kUuidB)}},
        {u"/invoices?shop_source=%1&shop_workspace=%2"_s.arg(order, kWorkspace),
         LedgraShopHandOff{WorkspaceId(kWorkspace), order}},
        {u"/invoices?shop_workspace=%1&shop_source=%2"_s.arg(kWorkspace, QString(order).replace(u':', u"%3A"_s)),
         LedgraShopHandOff{WorkspaceId(kWorkspace), order}},
        {u"/invoices?shop_workspace=%1&utm=x"_s.arg(kWorkspace), LedgraShopHandOff{WorkspaceId(kWorkspace), std::nullopt}},
        // Refused: nothing is selected and nothing is opened.
        {u"/invoices"_s, std::nullopt},
        {u"/invoices?shop_source=vantro:%1"_s.arg(kUuidB), std::nullopt},
        {u"/invoices?shop_workspace=not-a-uuid"_s, std::nullopt},
        {u"/invoices?shop_workspace=%1x"_s.arg(kWorkspace), std::nullopt},
        {u"/invoices?shop_workspace=%1&shop_workspace=%2"_s.arg(kWorkspace, kUuidB), std::nullopt},
        {u"/invoices?shop_workspace=%1&shop_source=vantro:%2&shop_source=vantro:%2"_s.arg(kWorkspace, kUuidB),
         std::nullopt},
        {u"/invoices?shop_workspace=%1&shop_source=other:%2"_s.arg(kWorkspace, kUuidB), std::nullopt},
        {u"/invoices?shop_workspace=%1&shop_source=vantro:%2%0A"_s.arg(kWorkspace, kUuidB), std::nullopt},
        {u"/invoices?shop_workspace=%1&shop_source=shop_order:youcan:%2"_s.arg(kWorkspace, kUuidB), std::nullopt},
        {u"/invoices?shop_workspace=%1%27%20OR%201=1"_s.arg(kWorkspace), std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LedgraRouteMap::shopHandOff(c.route), c.expected) << c.route.toStdString();
    }
}

TEST(LedgraRouteMapTest, ShopPreparationRouteCarriesOnlyValidHandOffValues) {
    const InvoiceDraftTarget target(WorkspaceId(kWorkspace), BusinessProfileId(u"brand"_s), StoreId(u"store"_s),
                                    u"Espace"_s, u"Marque"_s, u"Boutique"_s, u"XAF"_s, std::nullopt);
    const auto draftOf = [&](std::optional<InvoiceDraftTarget> draftTarget, std::optional<QString> reference) {
        InvoiceDraftFields fields;
        fields.target = std::move(draftTarget);
        fields.sourceReference = std::move(reference);
        return InvoiceDraft(std::move(fields));
    };
    const QString order = u"shop_order:youcan:%1:%2"_s.arg(kWorkspace, kUuidB);
    const QString route = LedgraRouteMap::shopPreparationRoute(draftOf(target, order));
    // arg() with two arguments substitutes in one pass, so the "%3A" inside the encoded reference
    // is not taken for another place marker.
    EXPECT_EQ(route, u"/invoices?shop_workspace=%1&shop_source=%2"_s.arg(kWorkspace, QString(order).replace(u':', u"%3A"_s)))
        << "the colons form-encoded";
    EXPECT_EQ(LedgraRouteMap::resolve(route), LedgraDestination::invoices);
    EXPECT_EQ(LedgraRouteMap::shopHandOff(route), (LedgraShopHandOff{WorkspaceId(kWorkspace), order}));

    // The route carries both values or neither. A target without a reference gives plain
    // "/invoices", although shopHandOff() would accept a workspace alone, and "quorel:123" is
    // dropped because it fits neither source form accepted above.
    EXPECT_EQ(LedgraRouteMap::shopPreparationRoute(draftOf(std::nullopt, order)), u"/invoices"_s);
    EXPECT_EQ(LedgraRouteMap::shopPreparationRoute(draftOf(target, std::nullopt)), u"/invoices"_s);
    EXPECT_EQ(LedgraRouteMap::shopPreparationRoute(draftOf(target, u"quorel:123"_s)), u"/invoices"_s);
}

} // namespace
} // namespace ledgra
