/*
 * Checks the address built for a product's page and the widget that opens it through a launcher.
 * ProductDiscovery filters language and currency into a URL; ProductDiscoveryRedirect hands such a
 * URL to the launcher once it is first shown, then reports the outcome and leaves buttons for
 * another try. A fake launcher records what was opened. The automatic opening finishes through the
 * event loop, so the tests wait for isOpening() to turn false before they look at the result.
 */
#include "core/platform/ledgra_url_launcher.h"
#include "await_task.h"
#include "core/domain/ledgra_errors.h"
#include "core/widgets/ledgra_action_button.h"
#include "failure_text.h"
#include "fake_url_launcher.h"
#include "navigation/ledgra_product_discovery.h"
#include "navigation/presentation/product_discovery_redirect.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <stdexcept>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString kHost = u"products.example"_s;

TEST(ProductDiscoveryTest, AddressTakesCheckedLanguageAndCurrency) {
    struct Case {
        QString startAddress;
        QString language;
        QString expected;
    };
    // A lang in the start address takes precedence over the language asked for, even when it is
    // not accepted: "EN" with "en" gives "fr", not "en". Currency is lower-cased, so "XAF" becomes
    // "xaf", and one that is not accepted is left out. "xaf%26x%3D1" decodes to "xaf&x=1", which
    // matches no currency and so adds no parameter.
    const Case cases[] = {
        {u""_s, u"fr"_s, u"https://products.example/ledgra/?lang=fr"_s},
        {u""_s, u"en"_s, u"https://products.example/ledgra/?lang=en"_s},
        {u""_s, u""_s, u"https://products.example/ledgra/?lang=fr"_s},
        {u""_s, u"he"_s, u"https://products.example/ledgra/?lang=fr"_s},
        {u"https://app.example/?lang=EN"_s, u"en"_s, u"https://products.example/ledgra/?lang=fr"_s},
        {u"https://app.example/?lang=en"_s, u"fr"_s, u"https://products.example/ledgra/?lang=en"_s},
        {u"https://app.example/?currency=XAF"_s, u"fr"_s, u"https://products.example/ledgra/?lang=fr&currency=xaf"_s},
        {u"https://app.example/?currency=gbp&lang=en"_s, u"fr"_s,
         u"https://products.example/ledgra/?lang=en&currency=gbp"_s},
        {u"https://app.example/?currency=JPY"_s, u"fr"_s, u"https://products.example/ledgra/?lang=fr"_s},
        {u"https://app.example/?currency=xaf%26x%3D1"_s, u"fr"_s, u"https://products.example/ledgra/?lang=fr"_s},
    };
    for (const Case &c : cases) {
        const ProductDiscovery discovery(u"ledgra"_s, QUrl(c.startAddress), kHost);
        EXPECT_EQ(discovery.uri(c.language).toString(QUrl::FullyEncoded), c.expected) << c.startAddress.toStdString();
    }
}

TEST(ProductDiscoveryTest, UnknownProductIsAnArgumentError) {
    // The constructor itself must throw; uri() is never called here.
    EXPECT_EQ(test::argumentFailureOf([] { ProductDiscovery(u"other"_s, {}, kHost); }).name, u"product"_s);
}

using test::FakeUrlLauncher;

// An empty back callback leaves the page without a back button, which the first redirect test
// checks.
ProductDiscoveryRedirect::Options options(std::function<void()> refresh = {}, std::function<void()> back = {}) {
    ProductDiscoveryRedirect::Options result;
    result.host = kHost;
    result.refresh = std::move(refresh);
    result.back = std::move(back);
    return result;
}

QString shownMessage(const ProductDiscoveryRedirect &page) {
    return page.findChild<QLabel *>(u"productDiscoveryMessage"_s)->text();
}

TEST(ProductDiscoveryRedirectTest, OpensOnceWhenShownAndAgainOnEachPress) {
    FakeUrlLauncher launcher;
    int refreshes = 0;
    ProductDiscoveryRedirect page(options([&] { ++refreshes; }), launcher);
    // Already true from construction, so waiting for it to turn false cannot succeed before the
    // opening has run.
    EXPECT_TRUE(page.isOpening());
    EXPECT_TRUE(launcher.opened.isEmpty()); // not before it is shown

    page.resize(800, 600);
    page.show();
    ASSERT_TRUE(test::waitUntil([&] { return !page.isOpening(); }));
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened.constFirst(), QUrl(u"https://products.example/ledgra/?lang=fr"_s));
    EXPECT_TRUE(page.isOpened());
    EXPECT_EQ(shownMessage(page), u"La page du produit est ouverte dans votre navigateur."_s);

    page.hide();
    page.show();
    // The automatic opening comes through the event loop, so events must run before an unchanged
    // count proves anything.
    test::processEvents();
    EXPECT_EQ(launcher.opened.size(), 1); // shown again: no second automatic opening

    // A press reaches the launcher within click(), without a turn of the event loop.
    page.findChild<LedgraActionButton *>(u"productDiscoveryOpenButton"_s)->click();
    EXPECT_EQ(launcher.opened.size(), 2);
    page.findChild<LedgraActionButton *>(u"productDiscoveryRefreshButton"_s)->click();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(page.findChild<LedgraActionButton *>(u"productDiscoveryBackButton"_s), nullptr);
}

TEST(ProductDiscoveryRedirectTest, RefusedOrFailingLauncherLeavesTheActions) {
    for (auto answer : {FakeUrlLauncher::Answer::refused, FakeUrlLauncher::Answer::throws}) {
        FakeUrlLauncher launcher;
        launcher.answer = answer;
        int backs = 0;
        ProductDiscoveryRedirect page(options({}, [&] { ++backs; }), launcher);
        page.show();
        // isOpening() must also end when the launcher throws; otherwise this wait runs to its
        // default deadline of 10 seconds.
        ASSERT_TRUE(test::waitUntil([&] { return !page.isOpening(); }));
        EXPECT_FALSE(page.isOpened());
        EXPECT_EQ(shownMessage(page), u"La page du produit n’a pas pu s’ouvrir."_s);
        auto *back = page.findChild<LedgraActionButton *>(u"productDiscoveryBackButton"_s);
        ASSERT_NE(back, nullptr);
        back->click();
        EXPECT_EQ(backs, 1);
        EXPECT_TRUE(page.findChild<LedgraActionButton *>(u"productDiscoveryOpenButton"_s)->isEnabled());
    }
}

} // namespace
} // namespace ledgra
