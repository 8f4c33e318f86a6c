/*
 * Runs the invoice origin panel over its real repository and a scripted transport, so the tests
 * cover the path from JSON reply to shown text and from a click to the parameters sent. Replies
 * have to be queued before the step that uses them: building a panel reads the origin, and a
 * successful save reads it again. The tests follow one panel through edit, save and refusal, then
 * check keyboard order, a user without the right to manage, a reply for another invoice, and how
 * due dates are written. The fixture's transport is shared with its panels, which lets a test
 * queue replies and inspect calls while a panel is alive.
 */
#include "../invoices/application/issued_document_test_support.h"

#include "await_task.h"
#include "fake_ledgra_transport.h"
#include "screenshots.h"

#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_select_field.h"
#include "features/invoice_screens/presentation/invoice_origin_panel.h"
#include "features/invoices/data/supabase_invoice_origin_repository.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QApplication>
#include <QTest>

namespace ledgra::invoice_testing {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::FakeLedgraTransport;
using test::waitUntil;

// The transport files its scripted replies and recorded calls under these names, so they must
// match what the repository calls.
const QString kRead = u"public.ledgra_invoice_origin_read_v1"_s;
const QString kSave = u"public.ledgra_invoice_lead_source_save_v1"_s;

// A reply that fits the invoice the panels ask for. Tests change single keys of it instead of
// writing their own. The order of lead_sources matters, since a test picks an entry by its index.
Json originReply(bool canManage = true) {
    return Json{{"workspace_id", kIssuedWorkspace.toStdString()},
                {"invoice_id", kIssuedInvoice.toStdString()},
                {"source_application", "quorel"},
                {"timezone", "Africa/Douala"},
                {"lead_source", "whatsapp"},
                {"source_reference", "quorel:sub-81"},
                {"order_id", nullptr},
                {"origin_revision", 3},
                {"can_manage", canManage},
                {"lead_sources", Json::array({Json{{"key", "whatsapp"}, {"label", "WhatsApp"}},
                                              Json{{"key", "facebook"}, {"label", "Facebook"}},
                                              Json{{"key", "youcan"}, {"label", "YouCan"}}})},
                {"currency_code", "XAF"},
                {"collected_minor", "20000"},
                {"remaining_minor", "0"},
                {"payment_due_at", "2026-03-05T13:30:00Z"},
                {"delivery_due_at", nullptr}};
}

QByteArray text(const Json &json) {
    return QByteArray::fromStdString(json.dump());
}

// One transport serves every panel made from this fixture, so recorded calls add up over a whole
// test.
struct Origin {
    std::shared_ptr<FakeLedgraTransport> transport = std::make_shared<FakeLedgraTransport>();

    // Returns once the first read has ended, whether it succeeded or not. Queue its reply before
    // calling this.
    std::unique_ptr<InvoiceOriginPanel> panel() {
        auto made = std::make_unique<InvoiceOriginPanel>(InvoiceOriginPanel::Inputs{
            std::make_shared<SupabaseInvoiceOriginRepository>(transport), WorkspaceId(kIssuedWorkspace),
            InvoiceId(kIssuedInvoice)});
        made->resize(700, 500);
        made->show();
        EXPECT_TRUE(waitUntil([&] { return !made->isBusy(); }));
        return made;
    }
};

// Typing over the selection replaces the old reason, so an empty reason would leave the old text
// in place. The assertion leaves this helper alone: the calling test goes on after it fails.
void typeReason(InvoiceOriginPanel &panel, const QString &reason) {
    auto *field = panel.findChild<LedgraFieldRow *>(u"invoice-origin-reason"_s + u"-row"_s);
    ASSERT_NE(field, nullptr);
    field->lineEdit()->setFocus();
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), reason);
}

// Gives null when the panel offers no save, as for a user who can't manage the origin.
LedgraActionButton *saveButton(InvoiceOriginPanel &panel) {
    return panel.findChild<LedgraActionButton *>(u"save-invoice-origin"_s);
}

TEST(InvoiceOriginPanel, SavingNeedsAReasonOfThreeCharactersThenClearsItAndShowsTheNewRevision) {
    Origin o;
    o.transport->answerOnce(kRead, text(originReply()));
    const auto panel = o.panel();
    EXPECT_TRUE(panel->shownText().contains(u"Création : Quorel"_s));
    EXPECT_TRUE(panel->shownText().contains(u"Référence : quorel:sub-81"_s));
    // The reply says 13:30 UTC and Douala is one hour ahead, hence 14:30. The delivery date is
    // null and gets the placeholder text instead.
    EXPECT_TRUE(panel->shownText().contains(u"Paiement prévu : 05/03/2026 14:30 (Africa/Douala)"_s));
    EXPECT_TRUE(panel->shownText().contains(u"Livraison prévue : À préciser"_s));
    ASSERT_NE(saveButton(*panel), nullptr);
    EXPECT_FALSE(saveButton(*panel)->isEnabled());

    struct Case {
        QString reason;
        bool enabled;
    };
    // The first reason has six characters but two once trimmed, so the button stays disabled. The
    // second enables it although the source hasn't been changed yet.
    for (const Case &c : {Case{u"  ab  "_s, false}, Case{u"abc"_s, true}}) {
        typeReason(*panel, c.reason);
        EXPECT_EQ(saveButton(*panel)->isEnabled(), c.enabled) << c.reason.toStdString();
    }

    auto *source = panel->findChild<LedgraSelectField *>(u"invoice-origin-source"_s + u"-row"_s);
    ASSERT_NE(source, nullptr);
    source->comboBox()->setCurrentIndex(2);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so the test emits it to
    // have the panel take the new source.
    emit source->comboBox()->activated(2);
    EXPECT_EQ(panel->selectedSource(), u"youcan"_s);
    EXPECT_TRUE(panel->shownText().contains(u"YouCan : source saisie manuellement."_s));

    Json moved = originReply();
    moved.update(Json{{"lead_source", "youcan"}, {"origin_revision", 4}});
    // The save reply carries no data. Revision 4 can reach the panel through the read that
    // follows, so that reply is queued before the click too.
    o.transport->answer(kSave, "{}");
    o.transport->answerOnce(kRead, text(moved));
    QTest::mouseClick(saveButton(*panel), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !panel->isBusy(); }));
    EXPECT_EQ(o.transport->callsTo(kSave).at(0).parameters.at("p_reason"), "abc");
    // The save sends the revision the panel last read, 3, and not the one it will get.
    EXPECT_EQ(o.transport->callsTo(kSave).at(0).parameters.at("p_expected_revision"), 3);
    EXPECT_EQ(panel->origin()->originRevision, 4);
    EXPECT_EQ(panel->selectedSource(), u"youcan"_s);
    // Delivers pending deletions, then looks the select field up again: the new read may have
    // replaced it, so the earlier pointer isn't used from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *shown = panel->findChild<LedgraSelectField *>(u"invoice-origin-source"_s + u"-row"_s);
    EXPECT_EQ(shown->currentValue(), u"youcan"_s);
    EXPECT_EQ(panel->findChild<LedgraFieldRow *>(u"invoice-origin-reason-row"_s)->text(), QString());
    EXPECT_FALSE(saveButton(*panel)->isEnabled());

    // A refused save keeps what was shown and says so.
    typeReason(*panel, u"Correction"_s);
    // The one-time failure comes ahead of the standing reply set above for saves. Afterwards the
    // panel keeps revision 4 and the typed reason, so the user loses nothing by the refusal.
    o.transport->failOnce(kSave, FakeLedgraTransport::restError(u"P0001"_s, u"conflict"_s, 409));
    panel->save();
    ASSERT_TRUE(waitUntil([&] { return !panel->isBusy(); }));
    EXPECT_EQ(panel->message(), u"Modification non confirmée. Actualisez avant de réessayer."_s);
    EXPECT_EQ(panel->origin()->originRevision, 4);
    EXPECT_EQ(panel->findChild<LedgraFieldRow *>(u"invoice-origin-reason-row"_s)->text(), u"Correction"_s);

    test::saveScreenshots(u"invoice-origin-panel"_s, [&o](int width) {
        // Each width builds its own panel, which reads once, so a reply is queued for each.
        o.transport->answerOnce(kRead, text(originReply()));
        auto *shown = new InvoiceOriginPanel({std::make_shared<SupabaseInvoiceOriginRepository>(o.transport),
                                              WorkspaceId(kIssuedWorkspace), InvoiceId(kIssuedInvoice)});
        shown->resize(width, 420);
        waitUntil([shown] { return !shown->isBusy(); });
        return shown;
    }, 420);
}

// The source is left as it was: a valid reason is enough for Enter to save.
TEST(InvoiceOriginPanel, TheKeyboardGoesFromRefreshToTheChoiceAndTheReasonWhoseEnterSaves) {
    Origin o;
    o.transport->answerOnce(kRead, text(originReply()));
    o.transport->answer(kSave, "{}");
    // The first read uses the one-time reply and this standing one covers the read after the save.
    o.transport->answer(kRead, text(originReply()));
    const auto panel = o.panel();
    panel->activateWindow();
    // Without an active window the application has no focus widget, and the key presses below
    // would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    panel->findChild<QWidget *>(u"refresh-invoice-origin"_s)->setFocus();
    QStringList order;
    for (int step = 0; step < 2; ++step) {
        // The key goes to whatever has the focus now, so two steps walk from refresh to the choice
        // and then to the reason, where the typing below lands.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(order, (QStringList{u"invoice-origin-source"_s, u"invoice-origin-reason"_s}));
    QTest::keyClicks(QApplication::focusWidget(), u"Erreur de saisie"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return o.transport->callCount(kSave) == 1 && !panel->isBusy(); }));
}

// The choice stays visible but disabled, while the reason row and the save button aren't created
// at all, hence the checks for null.
TEST(InvoiceOriginPanel, WithoutManageTheChoiceIsDisabledAndNoReasonOrSaveIsOffered) {
    Origin o;
    o.transport->answerOnce(kRead, text(originReply(false)));
    const auto panel = o.panel();
    auto *source = panel->findChild<LedgraSelectField *>(u"invoice-origin-source-row"_s);
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->comboBox()->isEnabled());
    EXPECT_EQ(panel->findChild<QWidget *>(u"invoice-origin-reason-row"_s), nullptr);
    EXPECT_EQ(saveButton(*panel), nullptr);
}

TEST(InvoiceOriginPanel, AnOriginOfAnotherInvoiceIsUnavailableAndARefreshReadsAgain) {
    Origin o;
    Json other = originReply();
    // The id differs from the one the panel asked for. The reply is well formed otherwise, so this
    // mismatch alone makes the origin unavailable, and none of its content is shown.
    other["invoice_id"] = "60000000-0000-4000-8000-000000000099";
    o.transport->answerOnce(kRead, text(other));
    const auto panel = o.panel();
    EXPECT_EQ(panel->message(), u"Origine indisponible. Réessayez."_s);
    EXPECT_FALSE(panel->origin().has_value());
    EXPECT_FALSE(panel->shownText().contains(u"Création"_s));

    o.transport->answerOnce(kRead, text(originReply()));
    QTest::mouseClick(panel->findChild<LedgraActionButton *>(u"refresh-invoice-origin"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !panel->isBusy(); }));
    // A good read clears the earlier message as well as filling in the origin.
    EXPECT_EQ(panel->message(), std::nullopt);
    EXPECT_TRUE(panel->origin().has_value());
}

// Covers the three outcomes: a known zone shifts 13:30 UTC to 14:30, an unknown zone falls back to
// UTC and says so, and a missing date gives the placeholder whatever the zone.
TEST(InvoiceOriginPanel, DueDatesAreShownInTheOriginsZoneOrInUtc) {
    const Instant at = *Instant::parseIso8601(u"2025-03-05T13:30:00Z"_s);
    struct Case {
        std::optional<Instant> at;
        QString zone;
        QString shown;
    };
    for (const Case &c : {Case{at, u"Africa/Douala"_s, u"05/03/2025 14:30 (Africa/Douala)"_s},
                          Case{at, u"Mars/Olympus_Mons"_s, u"05/03/2025 13:30 (UTC)"_s},
                          Case{std::nullopt, u"Africa/Douala"_s, u"À préciser"_s}}) {
        EXPECT_EQ(InvoiceOriginPanel::dueText(c.at, c.zone), c.shown) << c.zone.toStdString();
    }
}

} // namespace
} // namespace ledgra::invoice_testing
