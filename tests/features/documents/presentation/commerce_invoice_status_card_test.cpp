/*
 * Feeds canned replies to a fake transport and compares the lines of text that a
 * CommerceInvoiceStatusCard builds from them. The card requests its status when it is constructed
 * and again when the refresh button is clicked, and the tests let the event loop run before they
 * read the lines. A JSON object gives figures, null empties the card, and an array, a number or a
 * failed call leaves a single error line.
 */
#include "features/documents/presentation/commerce_invoice_status_card.h"

#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_card.h"
#include "await_task.h"
#include "fake_ledgra_transport.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace ledgra {
namespace {

using test::FakeLedgraTransport;
using test::processEvents;

const QString kStatus = u"ledgra.read_commerce_invoice_status_v1"_s;
const QString kWarning = u"Des opérations nécessitent une vérification."_s;
const QString kPaused = u"Émission automatique en pause."_s;
const QString kRunning = u"Émission automatique après validation du paiement."_s;

// The arguments fill %1, %2 and %3 in that order, as each arg() call replaces the lowest
// placeholder left.
QString jobsLine(qint64 complete, qint64 customer, qint64 payment) {
    return u"PDF archivés : %1 · Coordonnées attendues : %2 · Paiements attendus : %3"_s.arg(complete).arg(customer).arg(
        payment);
}

TEST(CommerceInvoiceStatusCardTest, RepliesReadAsTheCardShowsThem) {
    // Counters are cut towards zero, not rounded: 2.9 gives 2, -1.5 gives -1, and an uncertain
    // count of 0.5 becomes 0 and so raises no warning. Only the JSON value true counts as enabled;
    // the text "true" and the number 1 do not.
    const struct {
        const char *reply;
        QString enabledLine;
        QString jobs;
        qint64 accepted;
        bool warning;
    } cases[] = {
        {R"({})", kPaused, jobsLine(0, 0, 0), 0, false},
        {R"({"enabled":true,"jobs":{"complete":2.9,"pending_customer":-1.5,"pending_payment":3}})", kRunning,
         jobsLine(2, -1, 3), 0, false},
        {R"({"email":{"failed":1}})", kPaused, jobsLine(0, 0, 0), 0, true},
        {R"({"enabled":"true","email":{"uncertain":0.5}})", kPaused, jobsLine(0, 0, 0), 0, false},
        {R"({"enabled":1,"jobs":{"failed":0},"email":{"accepted":7,"uncertain":2}})", kPaused, jobsLine(0, 0, 0), 7,
         true},
        // Beyond 64 bits: clamped, never an undefined cast.
        {R"({"jobs":{"complete":1e300,"pending_customer":-1e300,"pending_payment":18446744073709551615},"email":{"accepted":"12"}})",
         kPaused, jobsLine(INT64_MAX, INT64_MIN, INT64_MAX), 0, false},
        {R"({"jobs":{"failed":1e300},"email":{"failed":9223372036854775807,"uncertain":9223372036854775807}})", kPaused,
         jobsLine(0, 0, 0), 0, true},
        // A group that is no object, a counter that is no number: 0.
        {R"({"jobs":[1,2],"email":{"accepted":true,"failed":null}})", kPaused, jobsLine(0, 0, 0), 0, false},
    };
    for (const auto &c : cases) {
        FakeLedgraTransport transport;
        transport.answer(kStatus, c.reply);
        CommerceInvoiceStatusCard card(u"ws-1"_s, transport);
        processEvents();
        const QStringList lines = card.lines();
        // The indexed checks below need four lines. On a shorter list ASSERT leaves the whole
        // test, so the remaining cases do not run.
        ASSERT_GE(lines.size(), 4) << c.reply;
        EXPECT_EQ(lines[0], c.enabledLine) << c.reply;
        EXPECT_EQ(lines[2], c.jobs) << c.reply;
        EXPECT_EQ(lines[3], u"E-mails acceptés par le fournisseur : %1"_s.arg(c.accepted)) << c.reply;
        EXPECT_EQ(lines.contains(kWarning), c.warning) << c.reply;
        EXPECT_TRUE(lines.contains(u"WhatsApp : modèle de facture à configurer et faire approuver avant envoi."_s));
        EXPECT_EQ(transport.lastCall().parameters, Json({{"p_workspace_id", "ws-1"}}));
    }
}

TEST(CommerceInvoiceStatusCardTest, FlagsOnlyWhenExactlyTrueAndNothingShownWithoutStatus) {
    FakeLedgraTransport transport;
    transport.answer(kStatus, R"({"enabled":true,"email_enabled":true,"whatsapp_ready":true})");
    CommerceInvoiceStatusCard card(u"ws-1"_s, transport);
    processEvents();
    EXPECT_EQ(card.lines().size(), 4) << card.lines().join(u'\n').toStdString();

    transport.answer(kStatus, "null");
    card.refreshButton()->click();
    processEvents();
    EXPECT_FALSE(card.status());
    EXPECT_TRUE(card.lines().isEmpty());
    // The card is never shown in this test, so isVisible() would be false whatever the reply.
    // isHidden() reads the inner card's own state instead.
    EXPECT_TRUE(card.findChild<LedgraCard *>()->isHidden()) << "the card shows nothing at all";
}

TEST(CommerceInvoiceStatusCardTest, AFailedRefreshShowsTheErrorAndALaterSuccessNewFigures) {
    FakeLedgraTransport transport;
    transport.answer(kStatus, R"({"jobs":{"complete":4}})");
    CommerceInvoiceStatusCard card(u"ws-1"_s, transport);
    card.show();
    processEvents();
    EXPECT_EQ(card.lines()[2], jobsLine(4, 0, 0));

    // Both replies are valid JSON but not objects, so they must end in the error line, unlike
    // null, which clears everything.
    for (const char *refused : {"[]", "12"}) {
        transport.answerOnce(kStatus, refused);
        card.refreshButton()->click();
        processEvents();
        EXPECT_EQ(card.lines(), QStringList{CommerceInvoiceStatusCard::kUnavailable}) << refused;
        EXPECT_TRUE(card.status()) << "the earlier figures stay behind the error";
    }
    transport.failOnce(kStatus, FakeLedgraTransport::restError(u"42501"_s, u"refus"_s, 403));
    card.refreshButton()->click();
    processEvents();
    EXPECT_EQ(card.lines(), QStringList{CommerceInvoiceStatusCard::kUnavailable});

    // The call has to be held before the click. Otherwise the reply could arrive before the busy
    // state and the disabled button are checked.
    transport.hold(kStatus);
    transport.answer(kStatus, R"({"jobs":{"complete":5}})");
    card.refreshButton()->click();
    EXPECT_TRUE(card.isBusy());
    EXPECT_FALSE(card.refreshButton()->isEnabled());
    transport.release();
    processEvents();
    EXPECT_EQ(card.lines()[2], jobsLine(5, 0, 0));
    // One call at construction, two refused replies, one failure and the held refresh make five,
    // so no step asked twice.
    EXPECT_EQ(transport.callCount(kStatus), 5);
}

} // namespace
} // namespace ledgra
