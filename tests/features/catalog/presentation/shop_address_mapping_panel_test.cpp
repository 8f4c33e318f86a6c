/*
 * Drives the address mapping panel through its real controller, repository and widgets, with a
 * scripted transport standing in for the backend. A test scripts the replies first, then opens the
 * panel, which reads the stored rules; edits go through the field editor into a working map, and a
 * save sends that map with the revision it was read at. Replies can be held and released by hand,
 * which lets the tests look at the loading and saving states and at answers that come late or out
 * of order. The last test only takes pictures and runs when a screenshot folder is set.
 */
#include "features/catalog/presentation/shop_address_mapping_panel.h"

#include "await_task.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_menu_button.h"
#include "core/widgets/ledgra_status_line.h"
#include "dialog_answerer.h"
#include "fake_ledgra_transport.h"
#include "features/catalog/data/supabase_shop_mapping_configuration_repository.h"
#include "features/catalog/presentation/shop_address_field_editor.h"
#include "features/catalog/shop_mapping_rows.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ledgra {
namespace {

using test::jsonText;
using test::processEvents;

// Follows the version text while the working rules differ from the stored ones: "Version : 4"
// becomes "Version : 4 · modifications non enregistrées".
const QString kUnsaved = u" · modifications non enregistrées"_s;

// Members are destroyed in reverse order, so the window and the panel in it go before the
// transport their repository was built on. The panel is a QPointer because the window owns it: it
// turns null when either is deleted, which the closing test relies on.
struct PanelTest : ::testing::Test {
    test::FakeLedgraTransport transport;
    std::unique_ptr<QWidget> window;
    QPointer<ShopAddressMappingPanel> panel;

    // Script the read before calling this, since the panel reads while it opens. A second call in
    // the same test replaces the window and deletes the earlier panel with it.
    void open(const QString &provider = u"youcan"_s) {
        window = std::make_unique<QWidget>();
        window->resize(1000, 900);
        auto *layout = new QVBoxLayout(window.get());
        panel = new ShopAddressMappingPanel(test::mappingTarget(), test::mappingSource(provider),
                                            std::make_shared<SupabaseShopMappingConfigurationRepository>(transport),
                                            window.get());
        layout->addWidget(panel);
        window->show();
        window->activateWindow();
        // Qt gives keyboard focus to widgets of the active window, so the focus checks and the
        // typed keys depend on this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Lets a read that already has its answer arrive, so a test can check the loaded panel
        // right after open(). A held read stays pending through this.
        processEvents();
    }

    // Looks a child up by object name. A missing one is reported with its name, which the
    // accessors below would otherwise not tell.
    template <typename T = QWidget> T *find(const QString &name) const {
        T *found = panel->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QString text(const QString &name) const { return find<QLabel>(name)->text(); }
    QString rule(const char *key) const { return text(u"address-field-rule-"_s + QLatin1String(key)); }
    // Asks whether the widget is hidden inside the panel, whatever the state of the window around
    // it.
    bool shown(const QString &name) const { return find(name)->isVisibleTo(panel); }
    LedgraActionButton *button(const char *name) const {
        return find<LedgraActionButton>(u"address-mapping-"_s + QLatin1String(name));
    }
    QToolButton *edit(const char *key) const {
        return find<QToolButton>(u"address-field-edit-"_s + QLatin1String(key));
    }

    // Opens the editor of `key` and lets `answer` act in it.
    void editWith(const char *key, const std::function<void(ShopAddressFieldEditor &)> &answer) {
        // The answerer has to exist before the click, because it is what acts on the editor that
        // the click opens.
        test::DialogAnswerer<ShopAddressFieldEditor> answerer(answer);
        edit(key)->click();
        // A failed ASSERT leaves this helper but not the test that called it, so the expectations
        // after the call still run.
        ASSERT_TRUE(answerer.wait());
        processEvents();
    }
};

// Types a path as a user would, replacing what the field holds. The custom mode is set first
// because the path belongs to that mode. It returns void, as ASSERT_NE requires.
void typePath(ShopAddressFieldEditor &editor, const QString &path) {
    editor.setMode(u"custom"_s);
    auto *field = qobject_cast<QPlainTextEdit *>(editor.pathField()->editor());
    ASSERT_NE(field, nullptr);
    // Without the selection the new text would be added to a path already in the field.
    field->selectAll();
    QTest::keyClicks(field, path);
}

TEST_F(PanelTest, ShowsTheEightRulesWithTheAutomaticDescriptionsOfTheSource) {
    // The reply stores one rule, for the city. The other fields have no entry and must read as
    // automatic.
    transport.answer(test::kReadAddress, jsonText(test::addressReply({{"city", "/payload/customer/town"}})));
    open();
    EXPECT_FALSE(panel->controller()->isLoading());
    EXPECT_EQ(text(u"address-mapping-version"_s), u"Version : 4"_s);
    EXPECT_FALSE(shown(u"address-mapping-read-only"_s));
    EXPECT_FALSE(shown(u"address-mapping-progress"_s));
    // This source builds the name from two values, and the description joins their paths with a
    // plus sign.
    EXPECT_EQ(rule("display_name"), u"Automatique : /contact/first_name + /contact/last_name"_s);
    EXPECT_EQ(rule("email"), u"Automatique : /contact/email"_s);
    EXPECT_EQ(rule("city"), u"Personnalisée : /payload/customer/town"_s);
    // The source has no postal code to offer, so the automatic rule says that the field stays
    // empty instead of naming a path.
    EXPECT_EQ(rule("postal_code"), u"Automatique : Non fourni : reste vide"_s);
    EXPECT_EQ(
        text(u"address-field-target-line1"_s),
        u"Interface : sourceAnswers.district\nSupabase : ledgra.invoices.customer_snapshot.billing_address.line1"_s);
    EXPECT_EQ(edit("phone")->toolTip(), u"Modifier Téléphone"_s);
    EXPECT_TRUE(edit("phone")->isEnabled());
    EXPECT_FALSE(button("save")->isEnabled()) << "nothing to save yet";
    EXPECT_TRUE(button("restore")->isEnabled());
    // One opening makes one read; a second one here would mean that the panel loads twice.
    EXPECT_EQ(transport.callCount(test::kReadAddress), 1);

    // A null revision stands for a shop with no saved map. The version line then says "règles
    // automatiques" where a number would be.
    transport.answer(test::kReadAddress,
                     jsonText(test::addressReply(Json::object(), {{"revision", nullptr}}, "vantro")));
    // The same fields under another provider: the name now comes from the single path
    // /order/customer_name and the email has no source, so the descriptions follow the source and
    // are not fixed per field.
    open(u"vantro"_s);
    EXPECT_EQ(text(u"address-mapping-version"_s), u"Version : règles automatiques"_s);
    EXPECT_EQ(rule("display_name"), u"Automatique : /order/customer_name"_s);
    EXPECT_EQ(rule("email"), u"Automatique : Non fourni : reste vide"_s);
    EXPECT_EQ(rule("line1"), u"Automatique : /order/address"_s);
}

TEST_F(PanelTest, AnEditedRuleIsSavedWithTheWholeMapAndTheRevision) {
    // The phone rule is stored and left alone in this test, to show that a save also carries the
    // rules nobody touched.
    transport.answer(test::kReadAddress, jsonText(test::addressReply({{"phone", "ignore"}})));
    open();
    editWith("line1", [](ShopAddressFieldEditor &editor) {
        EXPECT_EQ(editor.mode(), u"auto"_s);
        // The spaces around the path are dropped and those inside it are kept: the rule read back
        // below ends in "Adresse de livraison" with no space after it.
        typePath(editor, u"  /payload/extra_fields/Adresse de livraison "_s);
        // Return applies the editor here, although the path is typed in a multi-line text widget
        // where it would normally start a new line.
        QTest::keyClick(editor.pathField()->editor(), Qt::Key_Return);
    });
    ShopAddressMappingController &state = *panel->controller();
    EXPECT_TRUE(state.isDirty());
    EXPECT_EQ(rule("line1"), u"Personnalisée : /payload/extra_fields/Adresse de livraison"_s);
    EXPECT_EQ(text(u"address-mapping-version"_s), u"Version : 4"_s + kUnsaved);
    ASSERT_TRUE(button("save")->isEnabled());

    // Holding the save keeps it in flight, so the busy state can be checked before any answer
    // exists.
    transport.hold(test::kSaveAddress);
    button("save")->click();
    EXPECT_TRUE(state.isSaving());
    EXPECT_TRUE(shown(u"address-mapping-progress"_s));
    EXPECT_FALSE(button("refresh")->isEnabled());
    EXPECT_FALSE(button("save")->isEnabled());
    // Editing is locked during the save, so the working rules cannot drift from the map that was
    // sent.
    EXPECT_FALSE(edit("city")->isEnabled());
    // The full map is expected, the untouched phone rule included. A request with line1 alone
    // would fail the comparison.
    const Json sent{{"phone", "ignore"}, {"line1", "/payload/extra_fields/Adresse de livraison"}};
    EXPECT_EQ(transport.lastCall().parameters["p_fields"], sent);
    // The revision travels as the string "4", not as a number, and is the one the panel read at
    // opening.
    EXPECT_EQ(transport.lastCall().parameters["p_expected_revision"], "4");
    // The reply repeats the map that was sent, which is what makes the save count as confirmed;
    // the next test answers with a different map. Its revision 5 becomes the version shown.
    transport.release(0, jsonText(test::addressReply(sent, {{"revision", "5"}, {"was_replayed", false}})));
    processEvents();

    EXPECT_FALSE(state.isSaving());
    EXPECT_FALSE(state.isDirty());
    EXPECT_EQ(text(u"address-mapping-version"_s), u"Version : 5"_s);
    EXPECT_EQ(text(u"address-mapping-notice"_s),
              u"Correspondances enregistrées. Préparez à nouveau le brouillon pour appliquer ces règles."_s);
    EXPECT_TRUE(shown(u"address-mapping-notice"_s));
    EXPECT_FALSE(button("save")->isEnabled());
    // The rule that was not edited is still there after the panel took over the reply.
    EXPECT_EQ(rule("phone"), u"Laisser vide"_s);
}

// Covers two ways for a save to fail: a reply that arrives but does not match what was sent, and
// an error from the backend. In both the member's edit must survive.
TEST_F(PanelTest, AFailedSaveKeepsTheWorkingRules) {
    transport.answer(test::kReadAddress, jsonText(test::addressReply()));
    open();
    editWith("email", [](ShopAddressFieldEditor &editor) {
        editor.setMode(u"ignore"_s);
        editor.apply();
    });
    // The working map holds edited or stored fields and nothing else. After one edit on an empty
    // map it has one entry, not eight.
    ASSERT_EQ(panel->controller()->rules(), (ShopAddressRules{{u"email"_s, u"ignore"_s}}));
    // Confirmed by another value: the backend kept something else.
    transport.answer(test::kSaveAddress, jsonText(test::addressReply({{"email", "auto"}}, {{"was_replayed", false}})));
    button("save")->click();
    processEvents();
    const ShopAddressMappingController &state = *panel->controller();
    // The call itself succeeded, yet "auto" came back where "ignore" was sent, so the panel
    // reports the save as unconfirmed instead of adopting the reply.
    EXPECT_EQ(state.error(),
              u"Enregistrement non confirmé. Les droits ou la version ont changé. Actualisez avant de réessayer."_s);
    EXPECT_EQ(find<LedgraStatusLine>(u"address-mapping-error"_s)->text(), state.error());
    EXPECT_TRUE(state.isDirty());
    EXPECT_EQ(state.rules(), (ShopAddressRules{{u"email"_s, u"ignore"_s}}));
    EXPECT_EQ(rule("email"), u"Laisser vide"_s);
    // The version stays at 4 with the unsaved suffix, since nothing was taken over from the reply.
    EXPECT_EQ(text(u"address-mapping-version"_s), u"Version : 4"_s + kUnsaved);
    EXPECT_TRUE(button("save")->isEnabled()) << "the member may try again";

    // The backend refuses with a revision conflict. The save button was still enabled, so the same
    // edit is simply sent again.
    transport.fail(test::kSaveAddress,
                   test::FakeLedgraTransport::restError(u"40001"_s, u"address_mapping_revision_conflict"_s, 409));
    button("save")->click();
    processEvents();
    EXPECT_EQ(state.error(), ShopAddressMappingController::kSaveFailure) << "never the backend's own text";
    EXPECT_TRUE(state.isDirty());
}

TEST_F(PanelTest, RequiredFieldsCannotBeLeftEmptyAndAStoredIgnoredReadsAsLeftEmpty) {
    // The stored spelling is "ignored", while the editor writes "ignore". Both have to read as
    // "Laisser vide".
    transport.answer(test::kReadAddress, jsonText(test::addressReply({{"postal_code", "ignored"}})));
    open();
    EXPECT_EQ(rule("postal_code"), u"Laisser vide"_s);
    for (const char *key : {"display_name", "line1"}) {
        editWith(key, [key](ShopAddressFieldEditor &editor) {
            // A required field has no "ignore" entry in its drop-down, so the user cannot reach
            // that mode.
            EXPECT_EQ(editor.modeButton()->entry(u"ignore"_s), nullptr) << key;
            EXPECT_NE(editor.modeButton()->entry(u"custom"_s), nullptr) << key;
            // Asks for the mode in code, past the drop-down: the editor itself must turn it down
            // and stay on "auto".
            editor.setMode(u"ignore"_s);
            EXPECT_EQ(editor.mode(), u"auto"_s) << "refused for a required field";
            // Closes without applying. The check after the loop counts on this to find no
            // display_name entry.
            editor.reject();
        });
    }
    // Applies the editor without changing anything. That alone turns the stored "ignored" into
    // "ignore" in the working map.
    editWith("postal_code", [](ShopAddressFieldEditor &editor) {
        EXPECT_NE(editor.modeButton()->entry(u"ignore"_s), nullptr);
        EXPECT_EQ(editor.mode(), u"ignore"_s);
        EXPECT_EQ(editor.modeButton()->text(), u"Laisser vide"_s);
        EXPECT_TRUE(editor.pathField()->text().isEmpty());
        editor.apply();
    });
    EXPECT_EQ(panel->controller()->rules().value(u"postal_code"_s), u"ignore"_s) << "the editor writes ignore";
    // The key must be absent, not present with "auto": an entry would be sent with the next save.
    EXPECT_FALSE(panel->controller()->rules().contains(u"display_name"_s)) << "a cancelled editor changes nothing";

    // A custom rule opens in its mode with its path; "Automatique" stores "auto".
    editWith("postal_code", [](ShopAddressFieldEditor &editor) {
        typePath(editor, u"/order/zip"_s);
        editor.apply();
    });
    editWith("postal_code", [](ShopAddressFieldEditor &editor) {
        EXPECT_EQ(editor.mode(), u"custom"_s);
        EXPECT_EQ(editor.pathField()->text(), u"/order/zip"_s);
        QAction *automatic = editor.modeButton()->entry(u"auto"_s);
        ASSERT_NE(automatic, nullptr);
        // Triggers the menu's own action, so the path from the drop-down to the mode is exercised
        // and not just setMode().
        automatic->trigger();
        processEvents();
        EXPECT_EQ(editor.mode(), u"auto"_s);
        EXPECT_TRUE(editor.findChild<QLabel *>(u"address-rule-automatic"_s)->isVisibleTo(&editor));
        editor.apply();
    });
    // Choosing the automatic mode keeps an explicit "auto" entry for the field, unlike the restore
    // button, which leaves an empty map.
    EXPECT_EQ(panel->controller()->rules().value(u"postal_code"_s), u"auto"_s);
}

// A refused path must neither close the editor nor reach the controller. The editor gives no rule,
// shows its message and waits for another try.
TEST_F(PanelTest, AnInvalidPathKeepsTheEditorOpen) {
    transport.answer(test::kReadAddress, jsonText(test::addressReply()));
    open();
    editWith("city", [](ShopAddressFieldEditor &editor) {
        typePath(editor, u"/payload/headers/Cookie"_s);
        editor.apply();
        EXPECT_TRUE(editor.isVisible());
        EXPECT_FALSE(editor.rule());
        EXPECT_EQ(editor.errorLine()->text(), ShopAddressFieldEditor::kInvalidPath);
        // The editor is still open after the refusal, so the test has to close it. Cancelling also
        // shows that the refused text leaves no trace in the rules.
        editor.findChild<LedgraActionButton *>(u"address-rule-cancel"_s)->click();
    });
    EXPECT_FALSE(panel->controller()->isDirty());
}

// Without the management right the panel still shows the stored rules and can refresh, but
// editing, restoring and saving are closed, in the widgets and in the controller.
TEST_F(PanelTest, AMemberWithoutTheRightOnlyReads) {
    transport.answer(test::kReadAddress,
                     jsonText(test::addressReply({{"city", "/order/city"}}, {{"can_manage", false}})));
    open();
    EXPECT_TRUE(shown(u"address-mapping-read-only"_s));
    EXPECT_EQ(text(u"address-mapping-read-only"_s),
              u"Consultation seule : droit de gestion du catalogue requis pour modifier."_s);
    for (const ShopAddressField &field : ShopAddressField::all()) {
        // The temporary from toLatin1() lives until the end of the full expression, which is long
        // enough for edit() to read the pointer.
        EXPECT_FALSE(edit(field.key().toLatin1().constData())->isEnabled()) << field.key().toStdString();
    }
    EXPECT_FALSE(button("save")->isEnabled());
    EXPECT_FALSE(button("restore")->isEnabled());
    EXPECT_TRUE(button("refresh")->isEnabled());
    // Calls the controller directly, past the disabled buttons. It must refuse by itself, so the
    // city keeps "/order/city" and nothing becomes unsaved.
    panel->controller()->restoreAutomaticRules();
    panel->controller()->applyRule(u"city"_s, u"auto"_s);
    EXPECT_EQ(panel->controller()->rules().value(u"city"_s), u"/order/city"_s);
    EXPECT_FALSE(panel->controller()->isDirty());
}

TEST_F(PanelTest, RestoringTheAutomaticRulesSavesAnEmptyMap) {
    transport.answer(test::kReadAddress, jsonText(test::addressReply({{"city", "/order/city"}, {"phone", "ignore"}})));
    open();
    // Restoring changes the working rules and sends nothing; the panel is dirty until the save
    // below.
    button("restore")->click();
    processEvents();
    EXPECT_TRUE(panel->controller()->isDirty());
    EXPECT_EQ(rule("city"), u"Automatique : Même adresse → /order/shipping_city → champ checkout Ville → "
                            u"/payload/customer/city"_s);
    transport.answer(test::kSaveAddress,
                     jsonText(test::addressReply(Json::object(), {{"revision", "5"}, {"was_replayed", false}})));
    button("save")->click();
    processEvents();
    // The map sent is an empty object, not null and not a list of "auto" entries.
    EXPECT_EQ(transport.lastCall().parameters["p_fields"], Json::object());
    EXPECT_EQ(transport.lastCall().parameters["p_expected_revision"], "4");
    EXPECT_FALSE(panel->controller()->isDirty());
    // An empty map that was saved has a revision of its own, so the line shows 5 and not the
    // "règles automatiques" of a shop that never saved one.
    EXPECT_EQ(text(u"address-mapping-version"_s), u"Version : 5"_s);
}

TEST_F(PanelTest, OnlyTheLatestReadApplies) {
    // Both reads are held so that the test decides the order in which they are answered.
    transport.hold(test::kReadAddress);
    open();
    EXPECT_TRUE(panel->controller()->isLoading());
    EXPECT_TRUE(shown(u"address-mapping-progress"_s));
    EXPECT_FALSE(shown(u"address-mapping-rules"_s));
    EXPECT_TRUE(button("refresh")->isEnabled()) << "usable while a read runs";
    EXPECT_FALSE(button("restore")->isEnabled());
    // Starts a second read while the first is pending. The held call 0 is now the one from opening
    // and call 1 the one from this click.
    button("refresh")->click();
    ASSERT_EQ(transport.heldCount(), 2);

    // The newer read is answered first and ends the loading state, although the older one is still
    // out.
    transport.release(1, jsonText(test::addressReply({{"city", "/order/new"}}, {{"revision", "7"}})));
    processEvents();
    EXPECT_FALSE(panel->controller()->isLoading());
    EXPECT_EQ(rule("city"), u"Personnalisée : /order/new"_s);

    // The overtaken answer comes last with revision 6. Applying it would put "/order/old" and an
    // older revision back, and the next save would then send that revision.
    transport.release(0, jsonText(test::addressReply({{"city", "/order/old"}}, {{"revision", "6"}})));
    processEvents();
    EXPECT_EQ(rule("city"), u"Personnalisée : /order/new"_s) << "the older answer is dropped";
    EXPECT_EQ(text(u"address-mapping-version"_s), u"Version : 7"_s);
    EXPECT_FALSE(panel->controller()->isLoading());
}

TEST_F(PanelTest, AFailedReadShowsOnlyTheTextsAndActions) {
    transport.fail(test::kReadAddress, test::FakeLedgraTransport::restError(u"42501"_s, u"permission denied"_s, 403));
    open();
    // The message is the panel's own French text; the "permission denied" of the reply does not
    // appear in it.
    EXPECT_EQ(find<LedgraStatusLine>(u"address-mapping-error"_s)->text(),
              u"Correspondances d’adresses indisponibles ou accès refusé."_s);
    EXPECT_FALSE(shown(u"address-mapping-rules"_s));
    EXPECT_FALSE(button("save")->isEnabled());
    EXPECT_FALSE(button("restore")->isEnabled());

    // The scripted answer takes the place of the failure, so a refresh is enough to recover: the
    // error clears and the rules come back.
    transport.answer(test::kReadAddress, jsonText(test::addressReply()));
    button("refresh")->click();
    processEvents();
    EXPECT_TRUE(panel->controller()->error().isEmpty());
    EXPECT_TRUE(shown(u"address-mapping-rules"_s));
}

// Deletes the panel once during a read and once during a save, then lets the answer arrive.
TEST_F(PanelTest, APanelClosedMidReadIsNeverTouched) {
    transport.hold(test::kReadAddress);
    transport.hold(test::kSaveAddress);
    open();
    // Deleting a child takes it out of its parent, so the window does not delete it a second time.
    delete panel.data();
    transport.release(0, jsonText(test::addressReply()));
    processEvents();
    EXPECT_TRUE(panel.isNull());

    // Reads are answered at once again, while saves stay held by the call above.
    transport.hold(test::kReadAddress, false);
    transport.answer(test::kReadAddress, jsonText(test::addressReply()));
    open();
    panel->controller()->restoreAutomaticRules();
    panel->controller()->save();
    // The earlier read was released, so the one held call is the save.
    ASSERT_EQ(transport.heldCount(), 1);
    delete panel.data();
    transport.release(0, jsonText(test::addressReply(Json::object(), {{"revision", "5"}, {"was_replayed", false}})));
    // No expectation follows: letting the late answer run with the panel gone is the check itself.
    processEvents();
}

TEST_F(PanelTest, TheKeyboardReachesEveryAction) {
    transport.answer(test::kReadAddress, jsonText(test::addressReply()));
    open();
    QWidget *refresh = button("refresh");
    // Gives the test a known place to start the Tab chain from.
    refresh->setFocus(Qt::TabFocusReason);
    processEvents();
    ASSERT_TRUE(refresh->hasFocus());
    // The save button is disabled while nothing changed: Tab goes on to the restore button, then the first card.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), button("restore"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), edit("display_name"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // This leaves the focus on the phone's button, and the two Space presses below open that
    // field's editor.
    EXPECT_EQ(QApplication::focusWidget(), edit("phone"));

    // Space opens the editor; it starts on the rule's drop-down, Esc closes it with nothing.
    {
        test::DialogAnswerer<ShopAddressFieldEditor> answerer([](ShopAddressFieldEditor &editor) {
            // Lets the editor settle its initial focus before the check.
            processEvents();
            EXPECT_EQ(QApplication::focusWidget(), editor.modeButton());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        ASSERT_TRUE(answerer.wait());
    }
    processEvents();
    EXPECT_FALSE(panel->controller()->isDirty());

    // In the path, Tab goes on to the buttons; Enter on "Appliquer à la règle" applies.
    {
        test::DialogAnswerer<ShopAddressFieldEditor> answerer([](ShopAddressFieldEditor &editor) {
            processEvents();
            editor.setMode(u"custom"_s);
            // Choosing the custom mode moves the focus into the path, so the user can type at
            // once.
            EXPECT_EQ(QApplication::focusWidget(), editor.pathField()->editor());
            QTest::keyClicks(QApplication::focusWidget(), u"/contact/mobile"_s);
            // Tab leaves the text field instead of inserting a tab character. It reaches the
            // cancel button first, then the apply button.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), u"address-rule-cancel"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), u"address-rule-apply"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        // Relies on the focus having returned to the phone's button when Esc closed the first
        // editor. The final check on the "phone" rule would fail if it had gone elsewhere.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        ASSERT_TRUE(answerer.wait());
    }
    processEvents();
    EXPECT_EQ(panel->controller()->rules().value(u"phone"_s), u"/contact/mobile"_s);
}

TEST(ShopAddressMappingLook, RendersInBothThemesAtBothWidths) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR not set";
    }
    test::FakeLedgraTransport transport;
    transport.answer(test::kReadAddress,
                     jsonText(test::addressReply(
                         {{"line1", "/payload/extra_fields/Adresse de livraison"}, {"postal_code", "ignored"}},
                         {{"can_manage", true}})));
    // Builds a new panel for each picture, since each theme and width needs its own window.
    const auto page = [&transport](int) {
        auto *frame = new QWidget();
        auto *column = new QVBoxLayout(frame);
        column->setContentsMargins(24, 24, 24, 24);
        auto *panel =
            new ShopAddressMappingPanel(test::mappingTarget(), test::mappingSource(),
                                        std::make_shared<SupabaseShopMappingConfigurationRepository>(transport), frame);
        column->addWidget(panel);
        // The stored rules have to be in before a rule is applied on top of them. The picture then
        // shows the panel with an unsaved change.
        processEvents();
        panel->controller()->applyRule(u"city"_s, u"/order/shipping_city"_s);
        return frame;
    };
    EXPECT_EQ(test::saveScreenshots(u"address-mapping-panel"_s, page).size(), 4);
    // The editor of a field over the panel, as opened from its card.
    const auto editor = [&page](const QString &key, const QString &provider, const QString &rule, bool apply) {
        return [&page, key, provider, rule, apply](int width) {
            QWidget *window = page(width);
            // Waits for the event loop, so the window has been returned to the caller before the
            // editor opens over it. With the window as context, the call is dropped if the window
            // is gone.
            QTimer::singleShot(0, window, [window, key, provider, rule, apply] {
                auto *shown =
                    new ShopAddressFieldEditor(*ShopAddressField::find(key), test::mappingSource(provider), rule,
                                               window->findChild<QToolButton *>(u"address-field-edit-"_s + key));
                shown->open();
                if (apply) {
                    // Applies at once, which for a refused path brings up the error message for
                    // the picture.
                    shown->apply();
                }
            });
            return window;
        };
    };
    EXPECT_EQ(test::saveScreenshots(
                  u"address-field-editor"_s,
                  editor(u"line1"_s, u"youcan"_s, u"/payload/extra_fields/Adresse de livraison"_s, false), 760)
                  .size(),
              4);
    // A refused path keeps the editor open with its message.
    EXPECT_EQ(test::saveScreenshots(u"address-field-editor-error"_s,
                                    editor(u"phone"_s, u"vantro"_s, u"/payload/headers/token"_s, true), 760)
                  .size(),
              4);
}

} // namespace
} // namespace ledgra
