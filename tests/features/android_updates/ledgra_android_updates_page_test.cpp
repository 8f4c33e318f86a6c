/*
 * Drives the Android downloads page, and the button that opens it, as live widgets. Opening a page
 * starts a load that stays pending until the test answers it, so the states before the answer,
 * after a failure and after the page has gone can be reached in a fixed order. Results are read as
 * a user would see them, from visible labels and cards found by object name, and from the
 * launcher's list of opened links. The last test draws the page in both themes, compares pixels
 * and can save the pictures.
 */
#include "features/android_updates/presentation/ledgra_android_updates_button.h"
#include "features/android_updates/presentation/ledgra_android_updates_page.h"

#include "app/auth/auth_test_fakes.h"
#include "await_task.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_message_area.h"
#include "ledgra_build_settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

using namespace ledgra;
using namespace ledgra::test;

namespace {

using Releases = QList<LedgraAndroidRelease>;

// The release goes through fromJson, so the arguments must keep the catalog's entry rules;
// otherwise this throws.
LedgraAndroidRelease release(qint64 build, bool active, qint64 size = 31'457'280) {
    const std::string host = build::kReleaseDownloadHost;
    return LedgraAndroidRelease::fromJson(
        Json{{"version", "2.3." + std::to_string(build)},
             {"build", build},
             {"url", "https://" + host + "/ledgra-releases/ledgra-" + std::to_string(build) + ".apk"},
             {"sha256", std::string(64, 'c')},
             {"size", size},
             {"published_at", "2026-02-01T09:00:00Z"}},
        active);
}

// Highest build first with the first one active, which the tests rely on when they use an index.
// The list is built before main, so an entry that fromJson refuses would end the program before
// any test runs.
const Releases kThree{release(14, true), release(13, false, 29'884'416), release(12, false, 262'144)};

// Each load waits until the test answers it.
class ScriptedLoader {
public:
    // The function captures this, so the ScriptedLoader must outlive every page and button that
    // may still start a load. The copy kept in pending shares its result with the returned task,
    // so setting the copy finishes the load.
    LedgraAndroidReleaseLoader loader() {
        return [this]() {
            SharedResult<Releases> answer;
            pending.append(answer);
            return answer.task();
        };
    }
    // Answers the latest load and leaves earlier ones as they are. At least one load must have
    // started, since last() needs a non-empty list. Answered loads stay in pending, so its size
    // counts all loads so far.
    void succeed(Releases releases) { pending.last().setValue(std::move(releases)); }
    void fail() {
        pending.last().setError(std::make_exception_ptr(LedgraAndroidReleaseCatalogException(u"catalog_unavailable"_qs)));
    }
    QList<SharedResult<Releases>> pending;
};

// Events are handled first so that pending layout work is done and the positions are current. The
// search does not follow the layout, hence the sort by y: index 0 is the topmost card. isVisible()
// is also false under a hidden parent, so the page must be shown.
QList<QFrame *> cardsOf(const QWidget *page) {
    processEvents();
    QList<QFrame *> cards;
    for (QFrame *card : page->findChildren<QFrame *>(QStringLiteral("androidReleaseCard"))) {
        if (card->isVisible()) {
            cards << card;
        }
    }
    std::sort(cards.begin(), cards.end(), [](QFrame *a, QFrame *b) { return a->y() < b->y(); });
    return cards;
}

// A missing label, a hidden one and an empty one all give an empty string, so comparing with
// QString() means that no text is seen, not that the label does not exist.
QString labelText(const QWidget *parent, const char *name) {
    const QLabel *label = parent->findChild<QLabel *>(QString::fromLatin1(name));
    return label && label->isVisible() ? label->text() : QString();
}

// The assertion leaves only this function. After a null button the calling test goes on, with the
// failure recorded.
void click(QAbstractButton *button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    processEvents();
}

// loader and launcher belong to the fixture, so they outlive the pages and buttons that the tests
// hold as local variables.
class DownloadsPage : public ::testing::Test {
protected:
    // Each call starts a load of its own, which becomes the last entry in pending and is the one
    // that succeed() or fail() answers next.
    std::unique_ptr<LedgraAndroidUpdatesPage> open(LedgraPageTitle title = LedgraPageTitle::own) {
        auto page = std::make_unique<LedgraAndroidUpdatesPage>(loader.loader(), launcher, title);
        page->resize(520, 900);
        page->show();
        processEvents();
        return page;
    }
    LedgraActionButton *refreshButton(const QWidget *page) {
        return page->findChild<LedgraActionButton *>(QStringLiteral("androidUpdatesRefreshButton"));
    }

    ScriptedLoader loader;
    RecordingLauncher launcher;
};

} // namespace

TEST(LedgraAndroidUpdatesTexts, SizeAndStatus) {
    // A Mo is 1,048,576 bytes here: 31,457,280 / 1,048,576 = 30.0. The text has one decimal and a
    // half goes up, so 262,144 bytes, exactly 0.25, read 0.3 and not 0.2.
    EXPECT_EQ(ledgraReleaseSizeText(31'457'280), u"30.0 Mo");
    EXPECT_EQ(ledgraReleaseSizeText(1'572'864), u"1.5 Mo");
    EXPECT_EQ(ledgraReleaseSizeText(262'144), u"0.3 Mo"); // 0.25 rounds up
    EXPECT_EQ(ledgraReleaseSizeText(1), u"0.0 Mo");
    EXPECT_EQ(ledgraReleaseSizeText(524'288'000), u"500.0 Mo");
    // The release's build comes first and the installed one second: 8 against 7 is an update, 6
    // against 7 an earlier version.
    EXPECT_EQ(ledgraReleaseStatusText(7, 7), u"Installée sur cet appareil");
    EXPECT_EQ(ledgraReleaseStatusText(8, 7), u"Mise à jour disponible");
    EXPECT_EQ(ledgraReleaseStatusText(6, 7), u"Version précédente");
}

TEST_F(DownloadsPage, ListsTheReleasesAsCards) {
    auto page = open();
    ASSERT_EQ(loader.pending.size(), 1);
    EXPECT_TRUE(page->findChild<QProgressBar *>(QStringLiteral("androidUpdatesProgress"))->isVisible());
    // The button stays disabled while a load runs, so a click cannot start a second one beside it.
    EXPECT_FALSE(refreshButton(page.get())->isEnabled());

    loader.succeed(kThree);
    EXPECT_FALSE(page->isLoading());
    EXPECT_FALSE(page->findChild<QProgressBar *>(QStringLiteral("androidUpdatesProgress"))->isVisible());
    EXPECT_TRUE(refreshButton(page.get())->isEnabled());
    EXPECT_EQ(labelText(page.get(), "androidUpdatesInstalled"), u"Version installée : non applicable sur cet appareil");
    EXPECT_EQ(labelText(page.get(), "androidUpdatesError"), QString());
    EXPECT_EQ(labelText(page.get(), "androidUpdatesTitle"), u"Téléchargements Ledgra");

    const QList<QFrame *> cards = cardsOf(page.get());
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(labelText(cards[0], "androidReleaseActive"), u"Dernière version active");
    EXPECT_EQ(labelText(cards[1], "androidReleaseActive"), QString());
    EXPECT_EQ(labelText(cards[0], "androidReleaseTitle"), u"2.3.14 (14)");
    // 29,884,416 / 1,048,576 = 28.5.
    EXPECT_EQ(labelText(cards[1], "androidReleaseSize"), u"28.5 Mo");
    // There is no installed build to compare with here, so the older builds 13 and 12 read as
    // available updates too.
    for (QFrame *card : cards) {
        EXPECT_EQ(labelText(card, "androidReleaseStatus"), u"Mise à jour disponible");
    }
}

TEST_F(DownloadsPage, AFailedRefreshKeepsThePreviousCards) {
    auto page = open();
    loader.succeed(kThree);
    click(refreshButton(page.get()));
    // The first load is still counted, so 2 means that the click started exactly one more.
    ASSERT_EQ(loader.pending.size(), 2);
    loader.fail();
    EXPECT_EQ(labelText(page.get(), "androidUpdatesError"), u"Versions indisponibles. Réessayez.");
    EXPECT_EQ(cardsOf(page.get()).size(), 3);
    EXPECT_TRUE(refreshButton(page.get())->isEnabled());

    // A later success clears the error.
    click(refreshButton(page.get()));
    // The new list replaces the old cards: one release leaves one card, not four.
    loader.succeed({release(15, true)});
    EXPECT_EQ(labelText(page.get(), "androidUpdatesError"), QString());
    EXPECT_EQ(cardsOf(page.get()).size(), 1);
}

TEST_F(DownloadsPage, AnEmptyCatalogShowsNoCardAndNoError) {
    auto page = open();
    loader.succeed({});
    EXPECT_TRUE(cardsOf(page.get()).isEmpty());
    EXPECT_EQ(labelText(page.get(), "androidUpdatesError"), QString());
}

TEST_F(DownloadsPage, OpensAndCopiesTheCheckedLink) {
    auto page = open();
    loader.succeed(kThree);
    // value(1) gives a null pointer when there are fewer cards, which the next line reports;
    // indexing would be undefined.
    QFrame *second = cardsOf(page.get()).value(1);
    ASSERT_NE(second, nullptr);
    click(second->findChild<LedgraActionButton *>(QStringLiteral("androidReleaseOpenLink")));
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened[0], kThree[1].downloadUrl());
    EXPECT_EQ(launcher.opened[0].scheme(), u"https");

    // Clears what an earlier copy may have left, so the text below can only come from this click.
    QApplication::clipboard()->clear();
    click(second->findChild<LedgraActionButton *>(QStringLiteral("androidReleaseCopyLink")));
    EXPECT_EQ(QApplication::clipboard()->text(), kThree[1].downloadUrl().toString());
    // Shown on its own, the page hosts its message area; in the shell it uses the frame's.
    ASSERT_NE(LedgraMessageArea::of(second), nullptr);
    EXPECT_EQ(LedgraMessageArea::of(second)->message(), u"Lien copié");
    EXPECT_EQ(LedgraMessageArea::of(second)->parentWidget(), page.get());

    // The second half puts a page inside a frame that already has a message area. The page must
    // then use that area and not one of its own.
    QWidget frame;
    frame.resize(520, 900);
    LedgraMessageArea *shellArea = LedgraMessageArea::install(&frame);
    frame.show();
    auto inShell = open(LedgraPageTitle::shownByHeader);
    inShell->setParent(&frame);
    // setParent() hides a widget, and cardsOf() skips hidden cards, so the page has to be shown
    // again.
    inShell->show();
    // Two pages are open now. This answers the load of the page opened last, the one in the frame.
    loader.succeed(kThree);
    click(cardsOf(inShell.get()).value(0)->findChild<LedgraActionButton *>(QStringLiteral("androidReleaseCopyLink")));
    EXPECT_EQ(shellArea->message(), u"Lien copié");
    EXPECT_EQ(LedgraMessageArea::of(inShell.get()), shellArea);
    // Takes the page back from the frame, so that the unique_ptr is its only owner.
    inShell->setParent(nullptr);
}

TEST_F(DownloadsPage, ALoadEndingAfterTheCloseChangesNothing) {
    // Searches all widgets of the application and not just one page, so a card or message that
    // came back as a window of its own would be found too.
    const auto pageWidgets = [] {
        QStringList names;
        for (const QWidget *widget : QApplication::allWidgets()) {
            if (widget->objectName().startsWith(u"android")) {
                names << widget->objectName();
            }
        }
        return names;
    };
    auto page = open();
    ASSERT_EQ(loader.pending.size(), 1);
    // Shows that the name filter matches while the page is open. Without this, the empty list at
    // the end would prove nothing.
    ASSERT_FALSE(pageWidgets().isEmpty());
    page.reset();
    loader.succeed(kThree); // must not touch the destroyed page
    processEvents();
    EXPECT_EQ(pageWidgets(), QStringList()) << "no card, snack or page comes back";
    EXPECT_EQ(loader.pending.size(), 1) << "no second load";
    EXPECT_TRUE(launcher.opened.isEmpty());
}

TEST_F(DownloadsPage, UnderTheShellHeaderItDrawsNoTitleBar) {
    auto page = open(LedgraPageTitle::shownByHeader);
    EXPECT_EQ(page->findChild<QWidget *>(QStringLiteral("androidUpdatesAppBar")), nullptr);
    loader.succeed({});
}

TEST_F(DownloadsPage, TheButtonOpensThePageInsideItsWindow) {
    // A button created with false stays hidden even after an explicit show().
    LedgraAndroidUpdatesButton hidden(false, loader.loader(), launcher);
    hidden.show();
    EXPECT_FALSE(hidden.isVisible());

    QWidget window;
    auto *button = new LedgraAndroidUpdatesButton(true, loader.loader(), launcher, &window);
    window.resize(400, 300);
    window.show();
    processEvents();
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->actionButton()->label(), u"Téléchargements Android");
    // Showing the button loads nothing; the load starts when the page opens.
    EXPECT_TRUE(loader.pending.isEmpty());

    click(button->actionButton());
    // A QPointer turns null when the page is destroyed, which the waits below depend on. A plain
    // pointer would dangle.
    QPointer<LedgraAndroidUpdatesPage> page = button->openedPage();
    ASSERT_TRUE(page);
    // Over the screen that opened it, never a window of its own that may run off the screen.
    EXPECT_FALSE(page->isWindow());
    EXPECT_EQ(page->window(), &window);
    EXPECT_EQ(page->size(), window.size());
    EXPECT_FALSE(button->isEnabled());
    ASSERT_EQ(loader.pending.size(), 1);
    loader.succeed(kThree);
    EXPECT_EQ(cardsOf(page).size(), 3);

    click(page->findChild<LedgraActionButton *>(QStringLiteral("androidUpdatesBackButton")));
    EXPECT_TRUE(waitUntil([&] { return page.isNull(); }));
    EXPECT_EQ(button->openedPage(), nullptr);
    EXPECT_TRUE(button->isEnabled());

    // A screen replaced while its page is open takes the page along.
    auto *sibling = new QWidget(&window);
    click(button->actionButton());
    page = button->openedPage();
    ASSERT_TRUE(page);
    // Widgets under the open page are disabled, the button as well as its sibling. They must be
    // enabled again when the page goes, even if that happens because the button was deleted.
    EXPECT_FALSE(sibling->isEnabled());
    // The window stays alive, so its own destruction cannot be what removes the page.
    delete button;
    // Gone on the next turn of the event loop, deferred deletions included.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }));
    EXPECT_TRUE(sibling->isEnabled());
    loader.succeed({}); // the load that was under way ends on nothing
    processEvents();
}

TEST_F(DownloadsPage, DrawsInBothThemesWithTheActiveTintBehindItsLinks) {
    // Empty when the variable is not set, and then no picture is saved.
    const QString directory = qEnvironmentVariable("LEDGRA_SCREENSHOT_DIR");
    for (const LedgraTheme &theme : {LedgraTheme::light(), LedgraTheme::dark()}) {
        theme.applyToApplication();
        QWidget window;
        theme.applyTo(&window);
        window.resize(520, 760);
        auto *button = new LedgraAndroidUpdatesButton(true, loader.loader(), launcher, &window);
        window.show();
        click(button->actionButton());
        LedgraAndroidUpdatesPage *page = button->openedPage();
        ASSERT_NE(page, nullptr);
        loader.succeed(kThree);
        QFrame *active = cardsOf(page).value(0);
        ASSERT_NE(active, nullptr);
        auto *copy = active->findChild<LedgraActionButton *>(QStringLiteral("androidReleaseCopyLink"));
        auto *open = active->findChild<LedgraActionButton *>(QStringLiteral("androidReleaseOpenLink"));
        ASSERT_TRUE(copy && open);
        // Inside the card beside its padding the tint; the same right of the links and under them.
        const QImage card = active->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The samples lie on the row through the middle of the copy link: one 6 pixels from the
        // card's left edge, one 16 pixels past the link's right edge. mapTo() turns positions in a
        // link into positions in the card, which match the image's pixels at a device pixel ratio
        // of 1.
        const int y = copy->mapTo(active, copy->rect().center()).y();
        const QColor tint = card.pixelColor(6, y);
        const QColor afterLinks = card.pixelColor(copy->mapTo(active, QPoint(copy->width() + 16, 0)).x(), y);
        // This point lies just inside the open link's corner, so a link that painted a background
        // of its own would differ from the tint.
        const QColor underLink = card.pixelColor(open->mapTo(active, QPoint(2, 2)));
        EXPECT_EQ(afterLinks, tint) << afterLinks.name().toStdString() << " " << tint.name().toStdString();
        EXPECT_EQ(underLink, tint) << underLink.name().toStdString() << " " << tint.name().toStdString();

        click(copy);
        const QImage shot = page->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        if (!directory.isEmpty()) {
            const QString name = theme.brightness() == LedgraBrightness::dark ? u"dark"_qs : u"light"_qs;
            shot.save(QDir(directory).filePath(QStringLiteral("downloads_%1.png").arg(name)));
        }
        page->close();
        processEvents();
    }
    // The theme belongs to the application and outlasts this test, so the light one is put back
    // for whatever runs next in the same process.
    LedgraTheme::light().applyToApplication();
}
