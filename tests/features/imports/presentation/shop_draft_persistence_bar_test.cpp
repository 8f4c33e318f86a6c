// The shop draft bar over the real preparation repository on a scripted
// transport: what it says about the draft, the price rights before a save,
// edits made while a call runs, the reload and its confirmation; and the
// delivery address dialog.
#include "features/imports/presentation/shop_draft_persistence_bar.h"
#include "features/imports/presentation/shop_invoice_address_dialog.h"

#include "features/imports/shop_orders_test_support.h"

#include "await_task.h"
#include "dialog_answerer.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "screenshots.h"

#include "core/domain/secure_random.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "features/imports/application/shop_draft_edits_codec.h"
#include "features/imports/application/shop_invoice_draft_mapper.h"
#include "features/imports/data/shop_preparation_repository.h"
#include "features/invoices/application/invoice_draft_controller.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <list>

namespace ledgra::shop_testing {
namespace {

using test::FakeLedgraTransport;

const QString kRead = u"ledgra.read_shop_preparation_v2"_s;
const QString kSave = u"ledgra.save_shop_preparation_v2"_s;
const QString kSaved = u"Brouillon enregistré · NON ÉMIS"_s;

// Mapped from the order and not yet saved: it has no saved revision, so its first save sends null
// as the expected one.
InvoiceDraft fresh() {
    return ShopInvoiceDraftMapper().map(snapshot(), shop(), catalog());
}

// The bar with everything it talks to. It is declared after the controller, the transport and the
// lists, so it is destroyed before them and its callbacks do not meet dead members. Those
// callbacks hold this object's address, so it must not be moved.
struct Bar {
    FakeLedgraTransport transport;
    test::FakeClock clock;
    SystemSecureRandom random;
    InvoiceDraftController controller;
    QList<InvoiceDraft> restored;
    QList<bool> busyReports;
    QList<std::pair<QString, QString>> reasonsAsked;
    // Left empty, it stands for a question closed without an answer, and the save is then given
    // up.
    std::optional<QString> reasonAnswer;
    std::unique_ptr<ShopDraftPersistenceBar> bar;
    // Raised before each confirmation, so the first save is confirmed as revision 4 and the second
    // as 5.
    int revision = 3;

    // The default is a draft with local edits and a user without the right to change prices.
    explicit Bar(const InvoiceDraft &draft = fresh(), bool mayChangePrice = false)
        : controller(clock, random, draft) {
        // A save is confirmed with exactly the edits it sent, under the next revision.
        transport.answerWith(kSave, [this](const FakeLedgraTransport::Call &call) {
            return FakeLedgraTransport::Reply::text(
                text(preparationReply(call.parameters.at("p_draft_edits"), QString::number(++revision))));
        });
        ShopDraftPersistenceBarInputs inputs;
        inputs.controller = &controller;
        inputs.preparations = std::make_shared<ShopPreparationRepository>(transport);
        inputs.catalogReader = [](InvoiceDraftTarget) -> QCoro::Task<QList<ConnectedImportCatalogItem>> {
            co_return catalog();
        };
        inputs.onBusy = [this](bool busy) { busyReports.append(busy); };
        inputs.onRestored = [this](InvoiceDraft draft) { restored.append(draft); };
        inputs.mayChangePrice = mayChangePrice;
        inputs.askPriceReason = [this](QWidget *, QString title, QString help) -> QCoro::Task<std::optional<QString>> {
            reasonsAsked.append({title, help});
            std::optional<QString> answer = reasonAnswer;
            co_return answer;
        };
        bar = std::make_unique<ShopDraftPersistenceBar>(std::move(inputs));
        bar->resize(900, 240);
        bar->show();
    }

    // Goes through the controller, as an edit in the composer does, so the bar learns of it by
    // itself. The new price counts as a change that needs both the right and a reason.
    void lowerTheSoap() {
        controller.updateLine(controller.draft().lines().first().id(), InvoiceLineEdit{.unitPriceMinor = 2000});
    }
};

// A draft as it stands once its saved version 3 was reloaded into a composer.
InvoiceDraft reloaded() {
    // Empty edits are applied under revision 3, and the draft then passes through a controller.
    // What is remembered as accepted is therefore the draft as a controller holds it, and a bar
    // opened on it finds no local edits.
    test::FakeClock clock;
    SystemSecureRandom random;
    const InvoiceDraftController composing(clock, random,
                                           ShopDraftEditsCodec::apply(fresh(), Json::object(), std::nullopt, u"3"_s));
    return ShopDraftEditsCodec::rememberAcceptedPreparation(composing.draft());
}

TEST(ShopDraftPersistenceBar, AFreshDraftHasLocalEditsAReloadedOneIsTheSavedVersion) {
    // The temporary lives until the end of the statement, long enough for its text to be read.
    EXPECT_EQ(Bar().bar->statusText(), u"Saisies locales à enregistrer"_s);
    Bar loaded(reloaded());
    EXPECT_EQ(loaded.bar->statusText(), u"Version enregistrée chargée"_s);
    // No call is made to the bar: it hears of the change from the controller. One edit makes it
    // dirty and brings the edit generation to 1.
    loaded.controller.updateCustomerName(u"Mireille Ngo Bell"_s);
    EXPECT_TRUE(loaded.bar->isDirty());
    EXPECT_EQ(loaded.bar->editGeneration(), 1U);
}

TEST(ShopDraftPersistenceBar, ASavedDraftIsTheSavedVersionTwiceOver) {
    Bar b;
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(b.bar->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return !b.bar->isBusy() && !b.bar->informationText().isEmpty(); }));
        EXPECT_EQ(b.bar->informationText(), kSaved) << b.bar->errorText().toStdString();
        EXPECT_EQ(b.bar->statusText(), u"Version enregistrée chargée"_s);
        // Round 0 gives 4 and round 1 gives 5: the draft takes over the revision of each
        // confirmation.
        EXPECT_EQ(b.controller.draft().shopDraftRevision(), QString::number(4 + round));
    }
    const QList<FakeLedgraTransport::Call> saves = b.transport.callsTo(kSave);
    ASSERT_EQ(saves.size(), 2);
    // Each save names the revision it builds on. The first has none and sends null; the second
    // sends the "4" that the first was given.
    EXPECT_EQ(saves[0].parameters.at("p_expected_revision"), nullptr);
    EXPECT_EQ(saves[1].parameters.at("p_expected_revision"), "4");
    // Each save reports busy once and idle once, so a parent that locks itself on the first report
    // is released by the second.
    EXPECT_EQ(b.busyReports, (QList<bool>{true, false, true, false}));
    // The next edit clears the information.
    b.controller.updateCustomerName(u"Mireille Ngo Bell"_s);
    EXPECT_EQ(b.bar->informationText(), QString());
}

TEST(ShopDraftPersistenceBar, ALowerPriceNeedsTheRightThenAReasonBeforeAnySave) {
    {
        Bar b;
        // The price right is checked before the reason is asked, so a user without it sees the
        // error, gets no question and causes no call.
        b.lowerTheSoap();
        b.bar->save();
        test::processEvents();
        EXPECT_EQ(b.bar->errorText(), u"La modification du tarif ou de la remise requiert vos droits existants."_s);
        EXPECT_TRUE(b.reasonsAsked.isEmpty());
        EXPECT_EQ(b.transport.callCount(kSave), 0);
    }
    {
        // Without the order version it was mapped on, nothing is saved.
        InvoiceDraftFields unversioned = fresh().fields();
        // The other fields stay as mapped, so the refusal comes from the absent source hash alone.
        unversioned.expectedSourceSha256.reset();
        Bar b{InvoiceDraft(std::move(unversioned))};
        b.bar->save();
        test::processEvents();
        EXPECT_EQ(b.bar->errorText(), u"Vérifiez les montants et la source avant d’enregistrer."_s);
        EXPECT_EQ(b.transport.callCount(kSave), 0);
    }
    {
        // The right is there but reasonAnswer is empty: the question is asked once and the save
        // stops.
        Bar b(fresh(), true);
        b.lowerTheSoap();
        b.bar->save();
        test::processEvents();
        ASSERT_EQ(b.reasonsAsked.size(), 1);
        EXPECT_EQ(b.reasonsAsked[0].first, u"Justifier le prix ou la remise"_s);
        EXPECT_EQ(b.reasonsAsked[0].second,
                  u"Le prix source reste conservé ; le motif sera enregistré avec le brouillon."_s);
        EXPECT_EQ(b.transport.callCount(kSave), 0) << "no answer, no save";

        b.reasonAnswer = u"Remise fidélité"_s;
        b.bar->save();
        // The call is counted when it is sent, before its reply has been dealt with, so the wait
        // also needs the bar to be idle again.
        ASSERT_TRUE(test::waitUntil([&] { return b.transport.callCount(kSave) == 1 && !b.bar->isBusy(); }));
        // The reason is kept in the draft as well as asked for.
        EXPECT_EQ(b.controller.draft().priceAdjustmentReason(), u"Remise fidélité"_s);
        EXPECT_EQ(b.bar->informationText(), kSaved) << b.bar->errorText().toStdString();
    }
}

TEST(ShopDraftPersistenceBar, AnEditDuringASaveStaysDirtyAndAFailureKeepsTheEdits) {
    Bar b;
    // The transport keeps the call back until release(), which gives the test time to edit while
    // the save is under way. Both buttons are disabled meanwhile.
    b.transport.hold(kSave);
    b.bar->save();
    test::processEvents();
    ASSERT_EQ(b.transport.heldCount(), 1);
    EXPECT_FALSE(b.bar->saveButton()->isEnabled());
    EXPECT_FALSE(b.bar->reloadButton()->isEnabled());
    // The request already left with the old name, so its confirmation cannot cover this edit.
    b.controller.updateCustomerName(u"Mireille Ngo Bell"_s);
    // Holding is switched off before the release, so that later saves are answered straight away.
    b.transport.hold(kSave, false);
    b.transport.release();
    ASSERT_TRUE(test::waitUntil([&] { return !b.bar->isBusy(); }));
    EXPECT_TRUE(b.bar->isDirty());
    EXPECT_EQ(b.bar->statusText(), u"Saisies locales à enregistrer"_s);
    EXPECT_EQ(b.bar->informationText(),
              u"Version enregistrée ; des saisies plus récentes restent à enregistrer."_s);
    // The draft takes the new revision but keeps the newer name. Without the revision, the next
    // save would expect a version that has been replaced.
    EXPECT_EQ(b.controller.draft().shopDraftRevision(), u"4"_s);
    EXPECT_EQ(b.controller.draft().customerName(), u"Mireille Ngo Bell"_s);

    // The conflict is answered once. The draft stays at revision 4 with its edits, so nothing
    // typed is lost and the save can be tried again.
    b.transport.failOnce(kSave, FakeLedgraTransport::restError(u"40001"_s, u"ledgra_shop_draft_conflict"_s, 409));
    b.bar->save();
    ASSERT_TRUE(test::waitUntil([&] { return !b.bar->errorText().isEmpty() && !b.bar->isBusy(); }));
    EXPECT_TRUE(b.bar->errorText().startsWith(u"Enregistrement non confirmé"_s));
    EXPECT_EQ(b.controller.draft().shopDraftRevision(), u"4"_s);
    EXPECT_EQ(b.controller.draft().customerName(), u"Mireille Ngo Bell"_s);
}

TEST(ShopDraftPersistenceBar, ACleanReloadAsksNothingADirtyOneAsksAndAnEditCancelsIt) {
    {
        Bar b(reloaded());
        b.transport.answer(kRead, text(preparationReply(Json::object(), u"3"_s)));
        // No answerer is set up, since a draft without local edits is reloaded without a question.
        b.bar->reload();
        ASSERT_TRUE(test::waitUntil([&] { return !b.restored.isEmpty(); })) << b.bar->errorText().toStdString();
        EXPECT_EQ(b.restored.constFirst().shopDraftRevision(), u"3"_s);
        EXPECT_TRUE(ShopDraftEditsCodec::matchesLoadedPreparation(b.restored.constFirst()));
    }
    {
        Bar b;
        b.transport.answer(kRead, text(preparationReply(Json::object(), u"3"_s)));
        // Set up before reload(), because the question appears during that call's work. Choosing
        // to keep the edits ends it before any read is sent, hence the count of 0.
        test::DialogAnswerer<QDialog> keep([](QDialog &d) {
            EXPECT_EQ(d.findChild<LedgraDialogTitle *>()->title(), u"Recharger le brouillon enregistré ?"_s);
            QTest::mouseClick(d.findChild<LedgraActionButton *>(u"shop-draft-reload-keep"_s), Qt::LeftButton);
        });
        b.bar->reload();
        ASSERT_TRUE(keep.wait());
        test::processEvents();
        EXPECT_EQ(b.transport.callCount(kRead), 0);
        EXPECT_TRUE(b.restored.isEmpty());
    }
    {
        Bar b(reloaded());
        b.transport.answer(kRead, text(preparationReply(Json::object(), u"3"_s)));
        b.transport.hold(kRead);
        b.bar->reload();
        test::processEvents();
        ASSERT_EQ(b.transport.heldCount(), 1);
        // The edit falls between the request and its reply. The bar must notice on arrival that
        // the draft has changed and drop the reply, or the new name would be overwritten.
        b.controller.updateCustomerName(u"Mireille Ngo Bell"_s);
        b.transport.hold(kRead, false);
        b.transport.release();
        ASSERT_TRUE(test::waitUntil([&] { return !b.bar->isBusy(); }));
        EXPECT_EQ(b.bar->errorText(),
                  u"De nouvelles saisies ont été faites. La reprise est annulée pour les conserver."_s);
        EXPECT_TRUE(b.restored.isEmpty());
        EXPECT_EQ(b.controller.draft().customerName(), u"Mireille Ngo Bell"_s);
    }
    {
        Bar b(reloaded());
        b.transport.fail(kRead, FakeLedgraTransport::restError(u"42501"_s, u"permission denied"_s, 403));
        b.bar->reload();
        ASSERT_TRUE(test::waitUntil([&] { return !b.bar->isBusy() && !b.bar->errorText().isEmpty(); }));
        EXPECT_EQ(b.bar->errorText(), u"Reprise refusée ou indisponible. Vos saisies restent affichées."_s);
        EXPECT_TRUE(b.restored.isEmpty());
        // A refused read ends the busy state too; otherwise the buttons would stay locked.
        EXPECT_EQ(b.busyReports, (QList<bool>{true, false}));
    }
    // Two replies that succeed but bring nothing to restore: one says the source has changed, the
    // other that no draft is saved. Each has its own message, and neither calls onRestored.
    for (const auto &[changes, message] :
         {std::pair{Json{{"stale", true}, {"snapshot", nullptr}, {"draft_edits", Json::object()}},
                    u"La source a changé : préparez à nouveau la commande."_s},
          std::pair{Json{{"saved", false}, {"revision", nullptr}, {"snapshot", nullptr}, {"draft_edits", Json::object()}},
                    u"Aucun brouillon enregistré pour ce compte et cette destination."_s}}) {
        Bar b(reloaded());
        b.transport.answer(kRead, text(preparationReply(Json::object(), u"3"_s, changes)));
        b.bar->reload();
        ASSERT_TRUE(test::waitUntil([&] { return !b.bar->isBusy() && !b.bar->errorText().isEmpty(); }));
        EXPECT_EQ(b.bar->errorText(), message);
        EXPECT_TRUE(b.restored.isEmpty());
    }
}

struct Addressing {
    QWidget host;
    // Two levels: the outer one is empty while the dialog is still open, the inner one is empty
    // when it was closed without a choice.
    std::optional<std::optional<Json>> answer;

    ShopInvoiceAddressDialog *open(const Json &customer) {
        host.resize(900, 700);
        host.show();
        // The lambda captures nothing, because the closure is gone at the end of this statement
        // while the coroutine still waits for the dialog. Parameters are copied into the
        // coroutine; the object behind self has to outlive the dialog.
        [](Addressing *self, Json customer) -> QCoro::Task<void> {
            self->answer = co_await askShopInvoiceAddress(&self->host, std::move(customer));
        }(this, customer);
        test::processEvents();
        return host.findChild<ShopInvoiceAddressDialog *>();
    }
};

TEST(ShopInvoiceAddressDialog, ABlankFieldKeepsItOpenAChangedCityDropsTheCoordinates) {
    const Json customer = snapshot().at("customer");
    {
        Addressing a;
        ShopInvoiceAddressDialog *dialog = a.open(customer);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->cityField()->text(), u"Douala"_s);
        EXPECT_EQ(dialog->addressField()->text(), u"Rue Njo-Njo, Akwa"_s);
        // Spaces alone count as blank: the click leaves the dialog visible and no answer is set.
        dialog->cityField()->setText(u"   "_s);
        QTest::mouseClick(dialog->useButton(), Qt::LeftButton);
        test::processEvents();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(a.answer);

        // The spaces around the name are cut, giving "Yaoundé". The city differs from Douala, so
        // the old latitude no longer fits and is left out, while the customer's name is kept.
        dialog->cityField()->setText(u" Yaoundé "_s);
        QTest::mouseClick(dialog->useButton(), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return a.answer.has_value(); }));
        ASSERT_TRUE(*a.answer);
        const Json &completed = **a.answer;
        EXPECT_EQ(completed.at("delivery_address"), completed.at("billing_address"));
        EXPECT_EQ(completed.at("delivery_address").at("city"), "Yaoundé");
        EXPECT_FALSE(completed.at("delivery_address").contains("latitude"));
        EXPECT_EQ(completed.at("display_name"), "Mireille Ngo");
    }
    {
        Addressing a;
        // Putting it off returns the customer as it came in, which a caller can tell from the
        // empty answer of the close button.
        QTest::mouseClick(a.open(customer)->laterButton(), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return a.answer.has_value(); }));
        EXPECT_EQ(*a.answer, std::optional<Json>(customer));
    }
    {
        Addressing a;
        a.open(customer)->titleRow()->closeButton()->click();
        ASSERT_TRUE(test::waitUntil([&] { return a.answer.has_value(); }));
        EXPECT_EQ(*a.answer, std::nullopt);
    }
}

TEST(ShopDraftScreens, Screenshots) {
    std::list<std::unique_ptr<Bar>> bars; // outlive the frames the helper deletes
    test::saveScreenshots(u"shop-draft-persistence-bar"_s, [&bars](int width) -> QWidget * {
        auto *frame = new QWidget;
        auto *column = new QVBoxLayout(frame);
        column->setContentsMargins(24, 20, 24, 20);
        Bar &dirty = *bars.emplace_back(std::make_unique<Bar>());
        dirty.lowerTheSoap();
        // A lower price without the right is refused at once, so this bar is pictured with its
        // error message.
        dirty.bar->save();
        dirty.bar->setParent(frame);
        // The frame's layout takes over the widget and the frame deletes it. The Bar object stays
        // in the list, since the widget still uses its controller and transport.
        column->addWidget(dirty.bar.release());
        Bar &saved = *bars.emplace_back(std::make_unique<Bar>(reloaded()));
        saved.bar->setParent(frame);
        column->addWidget(saved.bar.release());
        frame->setFixedWidth(width);
        return frame;
    });
    test::saveScreenshots(
        u"shop-invoice-address-dialog"_s,
        [](int width) -> QWidget * {
            auto *host = new QWidget;
            host->resize(width, 460);
            host->show();
            (new ShopInvoiceAddressDialog(snapshot().at("customer"), host))->open();
            // Lets the dialog settle in its host before the picture is taken.
            test::processEvents();
            return host;
        },
        460);
}

} // namespace
} // namespace ledgra::shop_testing
