/*
 * Checks the commerce card from its first read to a confirmed or refused save. The fixture tests
 * put the card on a deferred repository, so each test decides when a read or save is answered and
 * can look at the card in between. The CommerceCardCacheTest cases use the real repository over a
 * fake backend client, where the number and names of the RPC calls show what was cached and
 * malformed replies go through the real parsing. Both kinds act and read through ScreenDriver.
 */
#include "core/widgets/ledgra_select_field.h"
#include "core/widgets/ledgra_switch.h"
#include "fake_backend_client.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "features/meta_tracking/presentation/workspace_commerce_card.h"
#include "features/meta_tracking/tracking_test_support.h"
#include "features/meta_tracking/presentation/tracking_widget_support.h"

#include <gtest/gtest.h>

#include <QComboBox>

namespace ledgra::test {
namespace {

struct CommerceCardTest : ::testing::Test {
    // Builds and shows a card, which starts one read. With answer false that read stays pending,
    // for tests that reject it themselves. Calling it again replaces the card and points ui at the
    // new one.
    void open(const std::function<void(Json &)> &change = {}, bool answer = true) {
        card = std::make_unique<WorkspaceCommerceCard>(kWorkspaceA, 0, commerce);
        card->resize(900, 600);
        card->show();
        ui = ScreenDriver(card.get());
        processEvents();
        if (answer) {
            commerce->reads.resolve(commerceReply(change));
            processEvents();
        }
    }
    QComboBox *combo(const char *name) { return ui.find<QComboBox>(QString::fromLatin1(name)); }
    // As a user picks an entry.
    void choose(const char *name, int index) {
        QComboBox *box = combo(name);
        // setCurrentIndex does not emit activated, which Qt keeps for a user's pick, so the signal
        // is emitted by hand.
        box->setCurrentIndex(index);
        emit box->activated(index);
        processEvents();
    }

    std::shared_ptr<DeferredCommerceRepository> commerce = std::make_shared<DeferredCommerceRepository>();
    // Declared after the repository and therefore destroyed before the fixture lets go of it.
    std::unique_ptr<WorkspaceCommerceCard> card;
    // Has no root until open() assigns one, so no lookup may come before that.
    ScreenDriver ui{nullptr};
};

TEST_F(CommerceCardTest, ShowsTheSavedLinkAndSavesTheChoice) {
    open();
    EXPECT_EQ(std::get<0>(commerce->reads.arguments()), kWorkspaceA);
    EXPECT_EQ(combo("commerce-store")->count(), 2);
    EXPECT_EQ(combo("commerce-store")->currentText(), QStringLiteral("Akwa · Kora SARL · XAF"));
    EXPECT_EQ(combo("commerce-author")->currentText(), QStringLiteral("Awa Mballa"));
    EXPECT_TRUE(ui.find<LedgraSwitch>(QStringLiteral("commerce-enabled"))->isChecked());
    EXPECT_TRUE(ui.enabled(QStringLiteral("commerce-save")));
    // Index 1 is shop s2 and member m2, and the click turns the switch from on to off. These are
    // the values the save must carry, together with revision 4 of the loaded link.
    choose("commerce-store", 1);
    choose("commerce-author", 1);
    ui.click(QStringLiteral("commerce-enabled"));
    EXPECT_TRUE(card->state().dirty());
    ui.click(QStringLiteral("commerce-save"));
    ASSERT_EQ(commerce->saves.callCount(), 1);
    EXPECT_EQ(commerce->saves.arguments(), std::make_tuple(kWorkspaceA, QStringLiteral("s2"), QStringLiteral("m2"), false,
                                                           qint64(4)));
    // The save is still unanswered here, which is the moment to see that refresh is locked.
    EXPECT_FALSE(ui.enabled(QStringLiteral("commerce-refresh"))) << "busy";
    // The reply repeats the chosen values under revision 5, so the card compares equal to what is
    // saved and is clean again.
    commerce->saves.resolve(commerceReply([](Json &r) {
        r["configuration"] = {{"store_id", "s2"}, {"author_membership_id", "m2"}, {"enabled", false}, {"revision", 5}};
    }));
    processEvents();
    EXPECT_EQ(ui.label(QStringLiteral("commerce-message")), QStringLiteral("Raccordement enregistré."));
    EXPECT_FALSE(card->state().dirty());

    // The card is clean, yet save is still enabled and sends a second call. Its rejection must
    // leave the shop confirmed by the first save on screen.
    ui.click(QStringLiteral("commerce-save"));
    commerce->saves.reject(FakeLedgraTransport::restError(QStringLiteral("40001"), QStringLiteral("stale")));
    processEvents();
    EXPECT_EQ(ui.label(QStringLiteral("commerce-message")),
              QStringLiteral("Enregistrement non confirmé. Actualisez avant de réessayer."));
    EXPECT_EQ(combo("commerce-store")->currentText(), QStringLiteral("Bastos · Kora SARL · XAF"));
}

TEST_F(CommerceCardTest, WhatTheReplyAllows) {
    struct Case {
        const char *name;
        std::function<void(Json &)> change;
        bool saveEnabled;
        bool choicesEnabled;
        QString shownStore;
    };
    // Missing or unknown shops block the save but leave the fields open, so an owner can still
    // pick another. A member sees the saved shop with everything but refresh locked.
    const Case cases[] = {
        {"no stores", [](Json &r) { r["stores"] = Json::array(); }, false, true, QString()},
        {"an unknown stored shop", [](Json &r) { r["configuration"]["store_id"] = "gone"; }, false, true, QString()},
        {"a member", [](Json &r) { r["can_manage"] = false; }, false, false, QStringLiteral("Akwa · Kora SARL · XAF")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new repository for each case keeps calls of the previous card out of this one.
        commerce = std::make_shared<DeferredCommerceRepository>();
        open(c.change);
        EXPECT_EQ(ui.enabled(QStringLiteral("commerce-save")), c.saveEnabled);
        EXPECT_EQ(ui.enabled(QStringLiteral("commerce-store")), c.choicesEnabled);
        EXPECT_EQ(ui.enabled(QStringLiteral("commerce-author")), c.choicesEnabled);
        EXPECT_EQ(ui.enabled(QStringLiteral("commerce-enabled")), c.choicesEnabled);
        EXPECT_TRUE(ui.enabled(QStringLiteral("commerce-refresh")));
        // No selection is index -1, which is compared as an empty name.
        EXPECT_EQ(combo("commerce-store")->currentIndex() < 0 ? QString() : combo("commerce-store")->currentText(),
                  c.shownStore);
    }
    // Choosing a shop after an unknown one enables the save.
    commerce = std::make_shared<DeferredCommerceRepository>();
    open([](Json &r) { r["configuration"]["store_id"] = "gone"; });
    choose("commerce-store", 0);
    EXPECT_TRUE(ui.enabled(QStringLiteral("commerce-save")));
}

TEST_F(CommerceCardTest, WithoutASavedLinkTheSaveSendsRevisionZero) {
    // Without a stored configuration nothing is selected and the switch is off, and that empty
    // state counts as clean.
    open([](Json &r) { r.erase("configuration"); });
    EXPECT_LT(combo("commerce-store")->currentIndex(), 0);
    EXPECT_LT(combo("commerce-author")->currentIndex(), 0);
    EXPECT_FALSE(ui.find<LedgraSwitch>(QStringLiteral("commerce-enabled"))->isChecked());
    EXPECT_FALSE(card->state().dirty());
    choose("commerce-store", 0);
    choose("commerce-author", 0);
    ui.click(QStringLiteral("commerce-save"));
    ASSERT_EQ(commerce->saves.callCount(), 1);
    // The fifth argument is the expected revision; 0 stands for no link saved yet.
    EXPECT_EQ(std::get<4>(commerce->saves.arguments()), 0);
    // Answers the pending save so that none is left open when the fixture is destroyed.
    commerce->saves.resolve(commerceReply());
    processEvents();
}

TEST_F(CommerceCardTest, ALoadFailureShowsItsTextAndLeavesOnlyRefresh) {
    struct Case {
        const char *name;
        std::exception_ptr failure;
        QString message;
    };
    // A reply that can't be accepted gets the general retry text, while a 42501 refusal with
    // status 403 gets the text about which account to use.
    const Case cases[] = {
        {"another workspace",
         std::make_exception_ptr(FormatException(QStringLiteral("Configuration Vantro indisponible."))),
         QStringLiteral("Raccordement indisponible. Actualisez pour réessayer.")},
        {"refused", FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("denied"), 403),
         QStringLiteral("Pour consulter cette configuration, utilisez un compte propriétaire ou membre actif de cet espace.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        commerce = std::make_shared<DeferredCommerceRepository>();
        // The read is left pending here, because the next line rejects it.
        open({}, false);
        commerce->reads.reject(c.failure);
        processEvents();
        EXPECT_EQ(ui.label(QStringLiteral("commerce-message")), c.message);
        EXPECT_FALSE(ui.enabled(QStringLiteral("commerce-save")));
        EXPECT_FALSE(ui.enabled(QStringLiteral("commerce-store")));
        EXPECT_TRUE(ui.enabled(QStringLiteral("commerce-refresh")));
    }
}

TEST_F(CommerceCardTest, ARefreshKeepsAChangedAuthorAndReloadsACleanCard) {
    open();
    choose("commerce-author", 1);
    // The changed author makes the card dirty, so the new revision starts no read and the choice
    // stays.
    card->setRevision(1);
    processEvents();
    EXPECT_EQ(commerce->reads.callCount(), 1);
    EXPECT_EQ(combo("commerce-author")->currentText(), QStringLiteral("Jean Etoga"));

    // Going back to the saved author makes the card clean again. Revision 2 then brings the count
    // to 2: the skipped revision 1 is not made up for with a read of its own.
    choose("commerce-author", 0);
    card->setRevision(2);
    processEvents();
    EXPECT_EQ(commerce->reads.callCount(), 2);
    commerce->reads.resolve(commerceReply());
    processEvents();
}

// Over the real transport: "Actualiser le raccordement" within 30 s is the
// cached reply; after a save the backend is read again.
TEST(CommerceCardCacheTest, ARefreshWithin30SecondsIsTheCachedReply) {
    // The clock is not advanced, so the whole test falls within the 30 seconds. Clock and client
    // are declared before the card and so outlive it.
    FakeClock clock;
    FakeBackendClient client;
    client.signInAs({kWorkspaceA, QStringLiteral("access"), QStringLiteral("refresh"),
                     clock.now().secondsSinceEpoch() + 3600});
    // Reads and saves get the same reply at once, so each click has finished its call by the time
    // it returns.
    client.onRpc = [](const FakeBackendClient::RpcCall &) { return commerceReply(); };
    WorkspaceCommerceCard card(kWorkspaceA, 0, std::make_shared<SupabaseWorkspaceCommerceRepository>(client, clock));
    card.show();
    processEvents();
    ScreenDriver ui(&card);
    ui.click(QStringLiteral("commerce-refresh"));
    // Showing the card made the one call, and the refresh added none.
    EXPECT_EQ(client.rpcCalls.size(), 1);
    ui.click(QStringLiteral("commerce-save"));
    ui.click(QStringLiteral("commerce-refresh"));
    // One first read, one save and one read after it. The refresh reaches the backend again
    // because the save made the cached reply stale.
    EXPECT_EQ(client.rpcCalls.size(), 3);
    EXPECT_EQ(client.rpcCalls.last().function.name, QStringLiteral("ledgra_vantro_settings_read_v1"));
}

// Through the real repository: a reply that passes for another workspace, or
// whose shops are no list, is no reply at all.
TEST(CommerceCardCacheTest, AMalformedReplyShowsTheFallbackAndNothingToChoose) {
    // The first reply names workspace B for a card opened on A; the second sends the shops as an
    // object instead of an array.
    const std::function<void(Json &)> changes[] = {
        [](Json &r) { r["workspace_id"] = kWorkspaceB.toStdString(); },
        [](Json &r) { r["stores"] = Json::object(); },
    };
    for (const auto &change : changes) {
        FakeClock clock;
        FakeBackendClient client;
        client.signInAs({kWorkspaceA, QStringLiteral("access"), QStringLiteral("refresh"),
                         clock.now().secondsSinceEpoch() + 3600});
        client.onRpc = [&](const FakeBackendClient::RpcCall &) { return commerceReply(change); };
        WorkspaceCommerceCard card(kWorkspaceA, 0,
                                   std::make_shared<SupabaseWorkspaceCommerceRepository>(client, clock));
        card.show();
        processEvents();
        ScreenDriver ui(&card);
        EXPECT_EQ(ui.label(QStringLiteral("commerce-message")),
                  QStringLiteral("Raccordement indisponible. Actualisez pour réessayer."));
        // None of the reply is used, not even its well-formed parts, so the shop list stays empty.
        EXPECT_EQ(ui.find<QComboBox>(QStringLiteral("commerce-store"))->count(), 0);
        EXPECT_FALSE(ui.enabled(QStringLiteral("commerce-save")));
        EXPECT_TRUE(ui.enabled(QStringLiteral("commerce-refresh")));
    }
}

} // namespace
} // namespace ledgra::test
