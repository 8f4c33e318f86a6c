// The settings destination end to end: the owner opens "Paramètres", edits and
// saves the workspace pixel, hands the conversion key over once and sees the
// pixel become ready for sales; the sample backend keeps only that a key came.
#include "await_task.h"
#include "core/widgets/ledgra_action_button.h"
#include "dialog_answerer.h"
#include "e2e_program.h"
#include "features/meta_tracking/presentation/secure_capi_dialog.h"
#include "sample_backend_fixture.h"
#include "sample_state.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace ledgra::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// Typed into the dialog once, then searched for in the stored rows, the logs and the input fields.
// It must be a text that occurs nowhere else, or those searches would find something unrelated.
const QString kKey = u"EAIWewmpjaArmtHpg-0e5h7z2p9z0b"_s;

// The stored revision is the thread through this scenario: 3 after the first save, 4 after the key
// hand-off, 5 after the second save. Each step starts from the revision the one before it left.
TEST(TrackingScenario, TheOwnerSavesThePixelAndHandsTheKeyOverOnce) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    ASSERT_TRUE(program.click(u"ledgra-nav-settings"_s));
    // An enabled save button is the sign that the settings have loaded. The lookup can return null
    // while the page is being built, hence the check before isEnabled().
    ASSERT_TRUE(waitUntil([&] {
        auto *save = program.visible<QAbstractButton>(u"pixel-save"_s);
        return save && save->isEnabled();
    }));
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/ledgra_pixel_read_v1").size(), 1);
    EXPECT_EQ(program.find<QLineEdit>(u"pixel-dataset"_s)->text(), u"1234567890123"_s);
    EXPECT_EQ(program.labelText(u"pixel-status"_s), u"Prêt pour panier"_s);
    // The shop invoicing link of the seed.
    ASSERT_TRUE(waitUntil([&] { return program.find<QComboBox>(u"commerce-store"_s)->currentIndex() >= 0; }));
    EXPECT_EQ(program.find<QComboBox>(u"commerce-store"_s)->currentText(), u"Kora Akwa · Kora Cosmétiques SARL · XAF"_s);
    EXPECT_EQ(program.find<QComboBox>(u"commerce-author"_s)->currentText(), u"Awa Mballa"_s);

    // Edited and saved.
    ASSERT_TRUE(program.type(u"pixel-business"_s, u"5566778899"_s));
    ASSERT_TRUE(program.click(u"pixel-add-account"_s));
    // The second account field exists only after the add button was clicked. The first one keeps
    // its seeded value, so the saved list below holds both, in this order.
    ASSERT_TRUE(program.type(u"pixel-account-2"_s, u"9988776655"_s));
    // The key cannot be handed over while edits are unsaved, so the save has to come before the
    // click on this button further down.
    EXPECT_FALSE(program.find<QAbstractButton>(u"pixel-connect"_s)->isEnabled()) << "unsaved values first";
    ASSERT_TRUE(program.click(u"pixel-save"_s));
    ASSERT_TRUE(waitUntil([&] { return program.labelText(u"pixel-message"_s) == u"Configuration enregistrée."_s; }));
    // Read from the backend's state and not from the screen, so the check covers what was really
    // stored.
    const Json &stored = program.backend->state().rows(u"public.ledgra_pixel_settings"_s).constFirst();
    EXPECT_EQ(stored.at("revision"), 3);
    EXPECT_EQ(stored.at("ad_account_ids"), Json({"4455667788", "9988776655"}));
    EXPECT_EQ(stored.at("business_id"), "5566778899");

    // The key, once.
    DialogAnswerer<SecureCapiDialog> answer([](SecureCapiDialog &dialog) {
        // Return in the key field submits the dialog, so no button is needed.
        QTest::keyClicks(dialog.keyEdit(), kKey);
        QTest::keyClick(dialog.keyEdit(), Qt::Key_Return);
    });
    // The answerer is set up before this click so that it is ready when the dialog opens; wait()
    // then tells whether the dialog was answered.
    ASSERT_TRUE(program.click(u"pixel-connect"_s));
    ASSERT_TRUE(answer.wait());
    ASSERT_TRUE(waitUntil([&] { return program.labelText(u"pixel-status"_s) == u"Prêt pour ventes"_s; }));
    const auto handOffs = program.exchanges("/functions/v1/ledgra-meta-connection");
    ASSERT_EQ(handOffs.size(), 1);
    EXPECT_EQ(handOffs[0].status, 200);
    ASSERT_TRUE(program.client->currentSession());
    // The hand-off must carry the access token of the signed-in session.
    EXPECT_EQ(handOffs[0].bearer, program.client->currentSession()->accessToken);
    const Json &connected = program.backend->state().rows(u"public.ledgra_pixel_settings"_s).constFirst();
    EXPECT_EQ(connected.at("connection_state"), "verified");
    // The row keeps a flag that a key arrived, not the key, which the searches at the end confirm.
    EXPECT_EQ(connected.at("capi_key_received"), true);
    EXPECT_EQ(connected.at("revision"), 4);

    // The next save goes with the revision the hand-off returned.
    ASSERT_TRUE(program.click(u"pixel-save"_s));
    ASSERT_TRUE(waitUntil([&] { return program.labelText(u"pixel-message"_s) == u"Configuration enregistrée."_s; }));
    EXPECT_EQ(program.backend->state().rows(u"public.ledgra_pixel_settings"_s).constFirst().at("revision"), 5);

    // The key is nowhere: not in the backend's state, its console or the screen.
    for (const QString &relation : {u"public.ledgra_pixel_settings"_s, u"public.ledgra_vantro_settings"_s}) {
        // dump() writes out the whole row, so the key would be found in whichever column it had
        // landed.
        for (const Json &row : program.backend->state().rows(relation)) {
            EXPECT_FALSE(QString::fromStdString(row.dump()).contains(kKey));
        }
    }
    for (const QString &line : program.console + program.diagnostics) {
        EXPECT_FALSE(line.contains(kKey)) << line.toStdString();
    }
    // Covers the input fields still present under the program's root, hidden ones included, since
    // findChildren does not look at visibility.
    for (QLineEdit *edit : program.root->findChildren<QLineEdit *>()) {
        EXPECT_FALSE(edit->text().contains(kKey));
    }
}

TEST(TrackingScenario, TheOwnerLinksTheShopOrdersToAnotherShop) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    ASSERT_TRUE(program.click(u"ledgra-nav-settings"_s));
    auto *store = program.find<QComboBox>(u"commerce-store"_s);
    // A combo box has index -1 while nothing is selected, so this waits until the stored link is
    // shown and the box can be changed.
    ASSERT_TRUE(waitUntil([&] { return store->currentIndex() >= 0 && store->isEnabled(); }));
    store->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it to act as the owner picking the entry.
    emit store->activated(1);
    ASSERT_TRUE(program.click(u"commerce-enabled"_s));
    ASSERT_TRUE(program.click(u"commerce-save"_s));
    ASSERT_TRUE(waitUntil([&] { return program.labelText(u"commerce-message"_s) == u"Raccordement enregistré."_s; }));
    const Json &link = program.backend->state().rows(u"public.ledgra_vantro_settings"_s).constFirst();
    EXPECT_EQ(link.at("store_id"), "9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4002");
    // One click on the control must end as true, so the scenario relies on the link being off in
    // the seed.
    EXPECT_EQ(link.at("enabled"), true);
    EXPECT_EQ(link.at("revision"), 2);
}

} // namespace
} // namespace ledgra::test
