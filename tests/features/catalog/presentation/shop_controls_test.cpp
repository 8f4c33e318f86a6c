// The shared catalog controls: the shop logo, the shop picker and the shop
// selector that opens it.
#include "features/catalog/presentation/catalog_shop_selector.h"

#include "await_task.h"
#include "core/async/shared_result.h"
#include "core/platform/ledgra_remote_images.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_overlay.h"
#include "dialog_answerer.h"
#include "features/catalog/catalog_screen_rows.h"
#include "features/catalog/presentation/shop_picker.h"
#include "features/catalog/presentation/shop_store_logo.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {
namespace {

using test::processEvents;

// Images answered by the test: each ask is recorded and waits until answered.
class FakeImages final : public LedgraRemoteImages {
public:
    // One image request as the logo made it, with the result that the test settles later.
    struct Ask {
        QUrl address;
        QString version;
        SharedResult<std::optional<QImage>> answer;
    };

    // Records the request before handing back its pending task, so a test can count the asks right
    // after creating a logo, without waiting for events.
    QCoro::Task<std::optional<QImage>> image(QUrl address, QString version) override {
        asks.append(Ask{address, version, {}});
        return asks.last().answer.task();
    }
    // Nothing counts as already kept, so a logo cannot show a picture without going through
    // image().
    std::optional<QImage> keptImage(const QUrl &, const QString &) const override { return std::nullopt; }

    // Gives the same outcome to each recorded ask; nullopt plays a failed load. With no asks it
    // does nothing, and the list is left as it is, so a test that wants a fresh count clears it.
    void answerAll(std::optional<QImage> image) {
        for (Ask &ask : asks) {
            ask.answer.setValue(image);
        }
    }

    // In order of request, the newest last.
    QList<Ask> asks;
};

QImage square(QColor colour) {
    QImage image(48, 48, QImage::Format_ARGB32);
    // A QImage of a given size starts with undefined pixels, so it is filled before use.
    image.fill(colour);
    return image;
}

// Two calls with the same arguments give equal but separate identities, which the logo test uses
// to show that an unchanged logo is not loaded twice.
ShopStoreIdentity identity(const QString &source, int n, std::optional<QString> logo = std::nullopt,
                           std::optional<QString> version = std::nullopt) {
    return ShopStoreIdentity(source, test::shopStore(n), std::move(logo), std::move(version));
}

// The version is fixed at "v1", so shops made here differ by source, store, name and logo. The
// source and the store form the key: source "shopify" with store 2 gives "shopify:" followed by
// shopStore(2).
CatalogShop shop(const char *source, int n, const QString &name, std::optional<QString> logo = std::nullopt) {
    return CatalogShop(QString::fromLatin1(source), test::shopStore(n), name, test::kCatalogBrand, std::nullopt,
                       identity(QString::fromLatin1(source), n, std::move(logo), QStringLiteral("v1")));
}

// Tests address these by index, so keep the order. Two shops share a provider, to let a provider
// search find more than one, and the first alone has a logo address.
std::vector<CatalogShop> brandShops() {
    return {shop("youcan", 1, QStringLiteral("Kora en ligne"), QStringLiteral("https://cdn.example.com/kora.png")),
            shop("shopify", 2, QStringLiteral("Kora Export")), shop("shopify", 3, QStringLiteral("Kora Diaspora")),
            shop("ledgra", 4, QStringLiteral("Kora Akwa"))};
}

// A shown window with one selector, which records what the selector reports. The signal handlers
// hold the address of this object, so it must stay where it was built.
struct Window {
    std::unique_ptr<QWidget> widget = std::make_unique<QWidget>();
    CatalogShopSelector *selector;
    // An entry of nullopt means that "all shops" was chosen; an empty list means that nothing was
    // chosen at all.
    QList<std::optional<CatalogShop>> chosen;
    int creations = 0;

    explicit Window(LedgraRemoteImages *images = nullptr, bool creation = true) {
        widget->resize(900, 700);
        auto *column = new QVBoxLayout(widget.get());
        selector = new CatalogShopSelector({.images = images, .offersCreation = creation}, widget.get());
        column->addWidget(selector);
        column->addStretch(1);
        QObject::connect(selector, &CatalogShopSelector::shopChosen,
                         [this](const std::optional<CatalogShop> &shop) { chosen << shop; });
        QObject::connect(selector, &CatalogShopSelector::creationRequested, [this] { ++creations; });
        widget->show();
        widget->activateWindow();
        // The picker tests check focus and type into the focused widget, which needs an active
        // window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(widget.get()));
    }

    // Clicks the selector and gives the picker it opened, or null if there is none. The pointer is
    // good until that picker closes, so call this again for the next one.
    ShopPicker *open() {
        selector->click();
        processEvents();
        return selector->openPicker();
    }
    // The picker's list as the user reads it: the all-shops row, then each row's name.
    static QStringList rows(ShopPicker *picker) {
        QStringList names;
        for (QPushButton *row : picker->findChildren<QPushButton *>()) {
            // This test comes first because the name of the all-shops row starts with the same
            // prefix as the shop rows. Other buttons with the prefix but no name label are left
            // out.
            if (row->objectName() == QLatin1String("catalog-shop-all")) {
                names << QStringLiteral("Toutes les boutiques");
            } else if (row->objectName().startsWith(QLatin1String("catalog-shop-")) &&
                       row->findChild<QLabel *>(QStringLiteral("catalog-shop-name"))) {
                names << row->accessibleName();
            }
        }
        return names;
    }
};

// Replaces the search text through real key events, so the picker filters as it does for a user.
void type(ShopPicker *picker, const QString &text) {
    QLineEdit *search = picker->findChild<QLineEdit *>(QStringLiteral("catalog-shop-search"));
    ASSERT_NE(search, nullptr);
    search->selectAll();
    // Typing an empty string sends no key at all. Backspace removes the selected text instead,
    // which is how the case with "" empties the filter.
    if (text.isEmpty()) {
        QTest::keyClick(search, Qt::Key_Backspace);
    }
    QTest::keyClicks(search, text);
}

// The filter is trimmed and put in lower case, then compared with the provider as well as the
// shop's name. The all-shops row stays whatever is typed.
TEST(ShopPickerTest, TypingAProviderNameFindsThatProvidersShopsAndNeverHidesAllShops) {
    Window window;
    window.selector->setShops(brandShops(), std::nullopt);
    ShopPicker *picker = window.open();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->findChild<QLineEdit *>(QStringLiteral("catalog-shop-search"))->hasFocus())
        << "the search takes the keyboard at once";
    EXPECT_EQ(picker->listedKeys().size(), 4);

    struct Case {
        const char *typed;
        QStringList keys;
    };
    // "  SHOP " becomes "shop" and finds both Shopify shops by their provider. "vente ledgra"
    // appears in no shop name, so that match comes from the provider too, while "diaspora" matches
    // a name.
    const Case cases[] = {
        {"shopify", {QStringLiteral("shopify:") + test::shopStore(2), QStringLiteral("shopify:") + test::shopStore(3)}},
        {"  SHOP ", {QStringLiteral("shopify:") + test::shopStore(2), QStringLiteral("shopify:") + test::shopStore(3)}},
        {"vente ledgra", {QStringLiteral("ledgra:") + test::shopStore(4)}},
        {"diaspora", {QStringLiteral("shopify:") + test::shopStore(3)}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        type(picker, QString::fromLatin1(c.typed));
        EXPECT_EQ(picker->filter(), QString::fromLatin1(c.typed).trimmed().toLower());
        // Empty keys mark the case with no text, where the whole list is expected; the count after
        // the loop checks it.
        if (!c.keys.isEmpty()) {
            EXPECT_EQ(picker->listedKeys(), c.keys);
        }
        // Checked for each filter, including those that leave a single shop.
        EXPECT_NE(picker->findChild<QPushButton *>(QStringLiteral("catalog-shop-all")), nullptr);
    }
    // Works because the last case of the table emptied the search. Keep that case at the end.
    EXPECT_EQ(picker->listedKeys().size(), 4) << "an empty filter lists every shop";

    // No shop matches, so the list gives way to the empty label.
    type(picker, QStringLiteral("zzz"));
    EXPECT_TRUE(picker->listedKeys().isEmpty());
    EXPECT_NE(picker->findChild<QLabel *>(QStringLiteral("catalog-shop-empty")), nullptr);
    picker->reject();
    processEvents();
    EXPECT_TRUE(window.chosen.isEmpty());
}

TEST(ShopPickerTest, WithoutShopsItOffersAllShopsAndSaysThatNoneIsAccessible) {
    // No shops are set on the selector, and the creation entry is turned off.
    Window window(nullptr, false);
    ShopPicker *picker = window.open();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(Window::rows(picker), QStringList{QStringLiteral("Toutes les boutiques")});
    QLabel *empty = picker->findChild<QLabel *>(QStringLiteral("catalog-shop-empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), QStringLiteral("Aucune boutique accessible trouvée."));
    EXPECT_EQ(picker->findChild<QWidget *>(QStringLiteral("catalog-shop-create")), nullptr)
        << "the stock page's selector has no creation entry";
    picker->findChild<QPushButton *>(QStringLiteral("catalog-shop-all"))->click();
    processEvents();
    // Choosing all shops is reported as one choice holding nullopt, which is different from
    // reporting no choice.
    EXPECT_EQ(window.chosen, (QList<std::optional<CatalogShop>>{std::nullopt}));
}

TEST(ShopPickerTest, EachEntryAnswersItsChoiceAndTheCurrentShopIsMarked) {
    const std::vector<CatalogShop> shops = brandShops();
    Window window;
    // The third shop is the current one. The selector shows its name, and the tooltip adds the
    // provider.
    window.selector->setShops(shops, shops[2]);
    EXPECT_EQ(window.selector->shownName(), QStringLiteral("Kora Diaspora"));
    EXPECT_EQ(window.selector->toolTip(), QStringLiteral("Kora Diaspora · Shopify"));

    ShopPicker *picker = window.open();
    ASSERT_NE(picker, nullptr);
    // A shop row is named by the prefix followed by the shop's key, so a test can find it without
    // relying on its position.
    const QString currentRow = QStringLiteral("catalog-shop-") + shops[2].key();
    EXPECT_NE(
        picker->findChild<QPushButton *>(currentRow)->findChild<QWidget *>(QStringLiteral("catalog-shop-current")),
        nullptr);
    // Searches the whole picker, to show that no second row carries the mark.
    EXPECT_EQ(picker->findChildren<QWidget *>(QStringLiteral("catalog-shop-current")).size(), 1);
    picker->findChild<QPushButton *>(QStringLiteral("catalog-shop-") + shops[0].key())->click();
    processEvents();
    ASSERT_EQ(window.chosen.size(), 1);
    EXPECT_EQ(window.chosen.first(), shops[0]);
    // The selector reports the click and keeps showing the third shop. Its owner must call
    // setShops() to make a new choice visible.
    EXPECT_EQ(window.selector->selectedShop(), shops[2]) << "the owner keeps the choice";

    // The choice closed the first picker, so a new one is opened and the old pointer is replaced.
    picker = window.open();
    ASSERT_NE(picker, nullptr);
    // The entry is looked up as a plain QWidget, which has no click(), so a mouse press and
    // release is sent to it.
    QTest::mouseClick(picker->findChild<QWidget *>(QStringLiteral("catalog-shop-create")), Qt::LeftButton);
    processEvents();
    EXPECT_EQ(window.creations, 1);
    // Still the one choice from before: asking for a creation does not count as choosing a shop.
    EXPECT_EQ(window.chosen.size(), 1);
}

// Each way out of the picker must remove it without reporting a choice or a creation.
TEST(ShopPickerTest, AClosedPickerChangesNothing) {
    Window window;
    window.selector->setShops(brandShops(), std::nullopt);
    // The name is for the trace and the function closes the picker it is given. Esc goes to the
    // focused widget, as a real key press would, and the last entry clicks near the overlay's
    // corner, away from the picker.
    const std::vector<std::pair<const char *, std::function<void(ShopPicker *)>>> closings{
        {"Fermer",
         [](ShopPicker *p) {
             QTest::mouseClick(p->findChild<QWidget *>(QStringLiteral("catalog-shop-close")), Qt::LeftButton);
         }},
        {"the title's button", [](ShopPicker *p) { p->titleRow()->closeButton()->click(); }},
        {"Esc", [](ShopPicker *) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"a press beside it",
         [](ShopPicker *p) { QTest::mouseClick(LedgraOverlay::of(p), Qt::LeftButton, {}, QPoint(4, 4)); }},
    };
    for (const auto &[name, close] : closings) {
        SCOPED_TRACE(name);
        // The QPointer turns null when the picker is deleted, so the loop can tell a picker that
        // is gone from one that is merely hidden.
        QPointer<ShopPicker> picker = window.open();
        ASSERT_TRUE(picker);
        close(picker);
        processEvents();
        // The deletion may need more than one pass of the event loop, so the test waits for it
        // before opening the next picker.
        test::waitUntil([&] { return picker.isNull(); });
        EXPECT_TRUE(picker.isNull());
    }
    EXPECT_TRUE(window.chosen.isEmpty());
    EXPECT_EQ(window.creations, 0);
    EXPECT_TRUE(window.selector->isEnabled()) << "the page is back in reach";
}

// Tries both a mouse click and a click from code while disabled. The same mouse click works after
// enabling, which shows that the disabled state was what stopped it.
TEST(CatalogShopSelectorTest, ADisabledSelectorDoesNotOpen) {
    Window window;
    window.selector->setShops(brandShops(), std::nullopt);
    window.selector->setEnabled(false);
    QTest::mouseClick(window.selector, Qt::LeftButton);
    window.selector->click();
    processEvents();
    EXPECT_EQ(window.selector->openPicker(), nullptr);
    window.selector->setEnabled(true);
    QTest::mouseClick(window.selector, Qt::LeftButton);
    processEvents();
    ASSERT_NE(window.selector->openPicker(), nullptr);
    // Closes the picker before the window goes out of scope.
    window.selector->openPicker()->reject();
    processEvents();
}

// Goes from the selector to a chosen row and back using keys alone.
TEST(CatalogShopSelectorTest, TheKeyboardOpensThePickerAndChoosesARow) {
    const std::vector<CatalogShop> shops = brandShops();
    Window window;
    window.selector->setShops(shops, std::nullopt);
    window.selector->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.selector, Qt::Key_Return);
    processEvents();
    ShopPicker *picker = window.selector->openPicker();
    ASSERT_NE(picker, nullptr);
    // Typed into whatever has the focus, which works because the picker puts it in the search. The
    // filter leaves "Kora Akwa" as the one shop, so two Tabs are enough to reach it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("akwa"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    processEvents();
    EXPECT_TRUE(window.chosen.isEmpty()) << "Enter in the search chooses nothing";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // "Toutes les boutiques"
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // Kora Akwa
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("catalog-shop-") + shops[3].key());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    processEvents();
    ASSERT_EQ(window.chosen.size(), 1);
    EXPECT_EQ(window.chosen.first(), shops[3]);
    // The focus returns once the picker has closed, so that is awaited before the check.
    test::waitUntil([&] { return window.selector->openPicker() == nullptr; });
    EXPECT_TRUE(window.selector->hasFocus()) << "the keyboard comes back to the field";
}

TEST(ShopStoreLogoTest, APublicLogoLoadsByAddressAndVersionAndAnythingElseShowsThePlaceholder) {
    FakeImages images;
    struct Case {
        // The asks field says whether a request is expected, and with it whether an image may
        // appear in the end.
        const char *name;
        std::optional<ShopStoreIdentity> identity;
        bool asks;
    };
    const Case cases[] = {
        {"no identity", std::nullopt, false},
        {"no logo", identity(QStringLiteral("youcan"), 1), false},
        {"plain http", identity(QStringLiteral("youcan"), 1, QStringLiteral("http://cdn.example.com/a.png")), false},
        {"a numeric host", identity(QStringLiteral("youcan"), 1, QStringLiteral("https://10.0.0.1/a.png")), false},
        {"a public logo", identity(QStringLiteral("youcan"), 1, QStringLiteral("https://cdn.example.com/a.png")), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts from zero, as the fake keeps the asks of earlier cases.
        images.asks.clear();
        ShopStoreLogo logo(&images, c.identity, 32);
        EXPECT_EQ(logo.size(), QSize(32, 32));
        // Before any answer each case shows the placeholder, the public logo included.
        EXPECT_FALSE(logo.showsImage());
        EXPECT_EQ(images.asks.size(), c.asks ? 1 : 0);
        images.answerAll(square(Qt::red));
        // Where nothing was asked, answerAll() had nothing to settle and the placeholder stays.
        // Where one was asked, the image shows right after the answer, with no event pass in
        // between.
        EXPECT_EQ(logo.showsImage(), c.asks);
    }

    // The second half keeps one logo and changes its identity, to see when an image is kept,
    // reloaded or dropped.
    images.asks.clear();
    ShopStoreLogo logo(
        &images,
        identity(QStringLiteral("youcan"), 1, QStringLiteral("https://cdn.example.com/a.png"), QStringLiteral("1")),
        24);
    images.answerAll(square(Qt::red));
    // A new identity object with the same content. Reloading here would bring an extra request,
    // and a flicker, on each refresh of a list.
    logo.setIdentity(
        identity(QStringLiteral("youcan"), 1, QStringLiteral("https://cdn.example.com/a.png"), QStringLiteral("1")));
    EXPECT_EQ(images.asks.size(), 1) << "same address and version: the image stays";
    EXPECT_TRUE(logo.showsImage());
    logo.setIdentity(
        identity(QStringLiteral("youcan"), 1, QStringLiteral("https://cdn.example.com/a.png"), QStringLiteral("2")));
    // The address is the same and the version went from "1" to "2", so the version alone is enough
    // to load again.
    ASSERT_EQ(images.asks.size(), 2) << "a new version loads again";
    EXPECT_EQ(images.asks.last().version, QStringLiteral("2"));
    EXPECT_FALSE(logo.showsImage()) << "the placeholder while it loads";
    images.asks.last().answer.setValue(std::nullopt);
    EXPECT_FALSE(logo.showsImage()) << "and when it fails";

    // An answer for an identity the logo no longer shows is dropped.
    logo.setIdentity(identity(QStringLiteral("youcan"), 1, QStringLiteral("https://cdn.example.com/b.png")));
    // Clears the identity while the request for b.png is still open. The blue image then answers
    // that request and must not appear.
    logo.setIdentity(std::nullopt);
    images.asks.last().answer.setValue(square(Qt::blue));
    EXPECT_FALSE(logo.showsImage());
}

TEST(ShopStoreLogoTest, ThePlaceholderIsTheStorefrontAtSeventyPercentInTheMutedColour) {
    // Fixes the theme for the length of the test, since the muted colour compared below comes from
    // the palette.
    const test::ScopedTheme theme(false);
    ShopStoreLogo logo(nullptr, std::nullopt, 100);
    QImage shot(100, 100, QImage::Format_ARGB32_Premultiplied);
    // Starts from full transparency, so any pixel with some alpha was drawn by the logo.
    shot.fill(Qt::transparent);
    // Passing DrawChildren alone leaves out the window background, which would otherwise fill the
    // whole square and hide the icon's edges.
    logo.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    // Both start outside the picture, so the first drawn pixel sets them. If nothing is drawn,
    // right - left is -101: the two edge checks would pass, and the width check below is what
    // fails.
    int left = 100, right = -1;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (qAlpha(shot.pixel(x, y)) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // 70 of 100 pixels, centred, cover columns 15 to 84. The limits 14 and 85 leave one pixel on
    // each side for smoothed edges.
    EXPECT_GE(left, 14);
    EXPECT_LE(right, 85) << "the icon stays inside 70 % of the side";
    EXPECT_GT(right - left, 50);
    const QColor muted = logo.palette().color(QPalette::PlaceholderText);
    int solid = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            const QRgb pixel = shot.pixel(x, y);
            // Takes a fully opaque pixel, as the smoothed ones at the edges are partly transparent
            // and would not give the exact colour.
            if (qAlpha(pixel) == 255) {
                ++solid;
                EXPECT_EQ(QColor(pixel), muted) << "drawn in the muted colour";
                // Ends both loops at the first such pixel, so solid is 0 or 1 and the last check
                // means that one was found.
                y = x = 100;
            }
        }
    }
    EXPECT_EQ(solid, 1);
}

// The selector in its states, and the picker open over a page.
TEST(ShopControlsScreenshots, RenderInBothThemesAtBothWidths) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR not set";
    }
    // Static, so it outlives the windows whose logos hold a pointer to it.
    static FakeImages images;
    const auto selectors = [](int width) {
        auto *page = new QWidget();
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        const std::vector<CatalogShop> shops = brandShops();
        const auto add = [&](std::optional<CatalogShop> selected, bool enabled) {
            auto *selector = new CatalogShopSelector({.images = &images, .offersCreation = enabled}, page);
            selector->setShops(shops, std::move(selected));
            selector->setEnabled(enabled);
            // Shares out wide pages in thirds: a width of 840 gives (840 - 32 - 24) / 3 = 261
            // after integer division. Below 840 the limit is the page width itself.
            selector->setMaximumWidth(width >= 840 ? (width - 32 - 24) / 3 : width);
            column->addWidget(selector);
        };
        // Three states from top to bottom: no shop chosen, a shop with a logo, and a disabled
        // selector whose shop has none.
        add(std::nullopt, true);
        add(shops[0], true);
        add(shops[3], false);
        QImage logo(64, 64, QImage::Format_ARGB32);
        logo.fill(QColor(0xE3, 0x6C, 0x2F));
        // Settles the logo requests before the page is returned, so the picture shows the image
        // and not the placeholder.
        images.answerAll(logo);
        return page;
    };
    EXPECT_EQ(test::saveScreenshots(QStringLiteral("catalog-shop-selector"), selectors).size(), 4);

    EXPECT_EQ(test::saveScreenshots(
                  QStringLiteral("catalog-shop-picker"),
                  [&](int width) {
                      auto *window = selectors(width);
                      // The one with a shop chosen: its row is marked.
                      auto *selector = window->findChildren<CatalogShopSelector *>().at(1);
                      // The click waits for the event loop, so the page is handed over before the
                      // picker opens on it.
                      QTimer::singleShot(0, window, [selector] {
                          selector->click();
                          // A second pass is needed because the picker's rows ask for their logos
                          // once it is open; answering earlier would miss them. The selector as
                          // context drops the call if the page is gone.
                          QTimer::singleShot(0, selector, [] {
                              QImage logo(64, 64, QImage::Format_ARGB32);
                              logo.fill(QColor(0xE3, 0x6C, 0x2F));
                              images.answerAll(logo);
                          });
                      });
                      return window;
                  },
                  720)
                  .size(),
              4);
    // The pickers went with their windows: their answers settle now.
    processEvents();
    // Settles what is left before clearing, so no task keeps waiting on a result that the list has
    // dropped.
    images.answerAll(std::nullopt);
    images.asks.clear();
}

} // namespace
} // namespace ledgra
