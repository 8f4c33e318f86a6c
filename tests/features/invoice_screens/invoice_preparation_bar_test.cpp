// The preparation bar and its picker: which controls a draft gets, when save
// and restore may run, and how input typed during a call is never lost.
#include "features/invoice_screens/presentation/invoice_composer_page.h"
#include "features/invoice_screens/presentation/invoice_composer_sections.h"
#include "features/invoice_screens/presentation/invoice_draft_persistence_controls.h"
#include "features/invoice_screens/presentation/invoice_preparation_bar.h"

#include "../invoices/application/invoice_preparation_test_support.h"
#include "await_task.h"
#include "dialog_answerer.h"
#include "fake_clock.h"
#include "fake_invoice_composition.h"
#include "fake_ledgra_transport.h"
#include "screenshots.h"
#include "workspace_test_fixtures.h"

#include "core/domain/secure_random.h"
#include "core/persistence/repository_errors.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/application/invoice_preparation_codec.h"
#include "features/invoices/application/invoice_section_controller.h"
#include "features/invoices/data/invoice_preparation_repository.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using invoice_testing::kPreparationId;
using invoice_testing::manualPreparationDraft;
using invoice_testing::preparationReply;
using invoice_testing::target;
using test::FakeLedgraTransport;
namespace t = invoice_preparation_texts;

// The transport calls behind save, read and list. The fake transport looks up its answers, holds,
// failures and call counts by these exact strings, so they must match the names the repository
// sends.
const QString kSave = u"ledgra.save_invoice_preparation_v1"_s;
const QString kRead = u"ledgra.read_invoice_preparation_v1"_s;
const QString kList = u"ledgra.list_invoice_preparations_v1"_s;

QByteArray jsonBytes(const Json &json) {
    return QByteArray::fromStdString(json.dump());
}

// One row of a list reply, placed in the workspace, profile and store of target(), the only target
// the bar is given. Each row carries kPreparationId, so rows built here differ in name, model and
// time but not in id.
Json listItem(const QString &name, const QString &model = u"retail"_s,
              const QString &updatedAt = u"2026-03-02T09:15:00Z"_s) {
    return Json{{"workspace_id", target().workspaceId().value().toStdString()},
                {"business_profile_id", target().businessProfileId().value().toStdString()},
                {"store_id", target().storeId().value().toStdString()},
                {"draft_id", kPreparationId.toStdString()},
                {"customer_name", name.toStdString()},
                {"model", model.toStdString()},
                {"updated_at", updatedAt.toStdString()}};
}

// Wraps the rows in the list envelope. The items must be a JSON array, and an empty one is how a
// workspace with nothing stored is expressed.
QByteArray listReply(const Json &items) {
    return jsonBytes(Json{{"version", 1},
                          {"no_send", true},
                          {"workspace_id", target().workspaceId().value().toStdString()},
                          {"items", items}});
}

// The stored preparation that a restore reads: another customer, same place.
InvoiceDraft storedDraft() {
    return manualPreparationDraft().copyWith({.customerName = u"Client enregistré"_s});
}

// A draft on the support's shop with nothing typed in it.
InvoiceDraft emptyDraft() {
    // The target keeps save and restore enabled while the lack of input lets a restore go ahead
    // without asking. The operation id is the one listItem gives its row.
    return InvoiceDraft::defaultDraft().copyWith({.issueOperationId = kPreparationId, .target = target()});
}

// Builds a shown bar on a fake transport whose three calls succeed by default. Tests then replace
// an answer, hold it or make it fail before they call save or restore. The lambdas capture this,
// so a fixture has to stay where it was built.
struct BarFixture {
    explicit BarFixture(InvoiceDraft draft, bool locked = false) : controller(clock, random, std::move(draft)) {
        // The backend stores what it is sent and answers with it.
        transport->answerWith(kSave, [this](const FakeLedgraTransport::Call &call) {
            // The reply echoes the payload under a revision that is raised first, so the first
            // save answers "1" and the second "2". A save can then be checked for sending back the
            // revision it was given before.
            return FakeLedgraTransport::Reply::text(
                jsonBytes(preparationReply(call.parameters["p_payload"], std::to_string(++revision))));
        });
        transport->answer(kRead, jsonBytes(preparationReply(InvoicePreparationCodec::encode(storedDraft()), "4")));
        transport->answer(kList, listReply(Json::array({listItem(u"Client enregistré"_s)})));
        // Built once the answers are in place. The callbacks only record: a restored draft lands
        // in replaced and is not applied to the controller, so tests can tell what the bar hands
        // over from what it changes itself.
        bar = std::make_unique<InvoicePreparationBar>(InvoicePreparationBarInputs{
            .controller = &controller,
            .repository = repository,
            .targets = {target()},
            .reportBusy = [this](bool busy) { reports.append(busy); },
            .onReplaceDraft = [this](InvoiceDraft read) { replaced.append(read); },
            .locked = locked});
        bar->resize(720, 160);
        bar->show();
        test::processEvents();
    }

    // One round of events may finish one step of a task and queue the next, so several rounds run.
    // The count is fixed and waits for no condition; a held reply simply stays held after it.
    void settle() {
        for (int turn = 0; turn < 5; ++turn) {
            test::processEvents();
        }
    }

    // The member order matters. The controller is built from the clock and random source, and the
    // repository from the transport, so those come first.
    test::FakeClock clock;
    SystemSecureRandom random;
    std::shared_ptr<FakeLedgraTransport> transport = std::make_shared<FakeLedgraTransport>();
    std::shared_ptr<InvoicePreparationRepository> repository = std::make_shared<InvoicePreparationRepository>(transport);
    InvoiceDraftController controller;
    // The last revision handed out by the save answer; 0 until a save has been answered.
    int revision = 0;
    // Busy changes in the order the bar reported them; one complete save adds true, then false.
    QList<bool> reports;
    QList<InvoiceDraft> replaced;
    // Declared last so that it is destroyed first, while the controller and the lists its
    // callbacks write to still exist.
    std::unique_ptr<InvoicePreparationBar> bar;
};

TEST(InvoicePreparationBar, SaveAndRestoreBothNeedATargetAndAnUnlockedBar) {
    struct Case {
        const char *name;
        InvoiceDraft draft;
        bool locked;
        bool enabled;
    };
    // The customer name is filled in so that the lack of a shop, not an empty draft, is what
    // disables the bar in this case.
    const InvoiceDraft withoutShop = InvoiceDraft::defaultDraft().copyWith({.customerName = u"Awa"_s});
    for (const Case &c : {Case{"no shop", withoutShop, false, false}, Case{"shop", manualPreparationDraft(), false, true},
                          Case{"issuing", manualPreparationDraft(), true, false}}) {
        SCOPED_TRACE(c.name);
        BarFixture f(c.draft, c.locked);
        EXPECT_EQ(f.bar->saveButton()->isEnabled(), c.enabled);
        // A restore without a shop would list no workspace: it follows the save rule.
        EXPECT_EQ(f.bar->restoreButton()->isEnabled(), c.enabled);
        // Calling the methods directly goes round the buttons, which would ignore a click while
        // disabled, so the guards inside restore and save are tested too. In the disabled cases
        // not even a list call may reach the transport.
        f.bar->restore();
        f.bar->save();
        f.settle();
        if (!c.enabled) {
            EXPECT_TRUE(f.transport->calls().isEmpty());
        }
    }
}

TEST(InvoicePreparationBar, SavingTwiceWithoutAnEditConfirmsBothTimesAndTheNextEditClearsTheMessage) {
    BarFixture f(manualPreparationDraft());
    for (int save = 1; save <= 2; ++save) {
        f.bar->save();
        f.settle();
        EXPECT_EQ(f.bar->message(), t::kSaved) << save;
    }
    EXPECT_EQ(f.transport->callCount(kSave), 2);
    // The second save must send the revision that the first reply carried. The fake answered "1"
    // to the first save, so "1" is expected here although the fake has since moved on to "2".
    EXPECT_EQ(f.transport->callsTo(kSave).constLast().parameters["p_expected_revision"], Json("1"));
    // Each save reports its own start and end. A second save that was skipped because nothing had
    // changed would leave only one pair.
    EXPECT_EQ(f.reports, (QList<bool>{true, false, true, false}));
    f.controller.updateCustomerName(u"Mireille Ngo Bassa"_s);
    // No events are processed after the edit, so the message has to be cleared by the controller's
    // change itself and not by a later turn of the event loop.
    EXPECT_EQ(f.bar->message(), QString());
    EXPECT_FALSE(f.bar->findChild<QLabel *>(u"invoicePreparationMessage"_s)->isVisibleTo(f.bar.get()));
}

TEST(InvoicePreparationBar, TypingDuringASaveSaysTheNewInputIsStillToSave) {
    BarFixture f(manualPreparationDraft());
    // The call is recorded but its reply is kept back until release, which opens a window in which
    // the test can type.
    f.transport->hold(kSave);
    f.bar->save();
    f.settle();
    ASSERT_EQ(f.transport->heldCount(), 1);
    EXPECT_TRUE(f.bar->isBusy());
    EXPECT_TRUE(f.bar->progress()->isVisibleTo(f.bar.get()));
    EXPECT_FALSE(f.bar->saveButton()->isEnabled());
    f.bar->save(); // one call at a time
    f.controller.updateCustomerName(u"Mireille N."_s);
    f.transport->release();
    f.settle();
    EXPECT_EQ(f.transport->callCount(kSave), 1);
    // The stored payload was taken before the edit, so a plain saved message would be untrue: the
    // draft is already ahead of what the backend holds.
    EXPECT_EQ(f.bar->message(), t::kSavedBehind);
    // The echoed reply still carries the earlier name. Copying it into the draft would wipe out
    // what was typed during the call.
    EXPECT_EQ(f.controller.draft().customerName(), u"Mireille N."_s);
    EXPECT_FALSE(f.bar->isBusy());
}

TEST(InvoicePreparationBar, AFailedOrOvertakenSaveKeepsTheDraft) {
    {
        BarFixture f(manualPreparationDraft());
        const InvoiceDraft before = f.controller.draft();
        f.transport->fail(kSave, FakeLedgraTransport::restError(u"P0001"_s, u"stale"_s));
        f.bar->save();
        f.settle();
        EXPECT_EQ(f.bar->message(), t::kSaveFailed);
        // The busy state must end after a failure too, or whoever listens to the reports would
        // stay locked.
        EXPECT_EQ(f.reports, (QList<bool>{true, false}));
        EXPECT_TRUE(f.controller.draft() == before);
    }
    {
        // The draft moved to another shop while the save ran: no word at all.
        BarFixture f(emptyDraft().copyWith({.customerName = u"Awa"_s}));
        f.transport->hold(kSave);
        f.bar->save();
        f.settle();
        // Only the store id and the labels differ; workspace and profile stay the same. A change
        // of store alone is therefore enough to make the pending reply belong to another place.
        f.controller.updateTarget(InvoiceDraftTarget(target().workspaceId(), target().businessProfileId(),
                                                     StoreId(u"cccccccc-0000-4000-8000-000000000009"_s), u"Espace"_s,
                                                     u"Marque"_s, u"Annexe"_s, u"XAF"_s, std::nullopt));
        f.transport->release();
        f.settle();
        EXPECT_EQ(f.bar->message(), QString());
        // The silent path must still end the busy state, otherwise the new shop's draft could not
        // be saved.
        EXPECT_FALSE(f.bar->isBusy());
    }
}

TEST(InvoicePreparationBar, AnEmptyWorkspaceShowsThePickersTextAndReadsNothing) {
    BarFixture f(manualPreparationDraft());
    // Replaces the fixture's one-row list, so the picker opens with no rows.
    f.transport->answer(kList, listReply(Json::array()));
    QString shown;
    // Set up before restore so that it is ready when the picker opens. If the label is not found,
    // shown stays empty and the text comparison below fails, so the lookup needs no assertion of
    // its own.
    test::DialogAnswerer<InvoicePreparationPickerDialog> answer([&shown](InvoicePreparationPickerDialog &dialog) {
        EXPECT_GE(dialog.width(), InvoicePreparationPickerDialog::kWidth);
        if (auto *empty = dialog.findChild<QLabel *>(u"invoicePreparationPickerEmpty"_s)) {
            shown = empty->text();
        }
        // Closing the picker lets the waiting restore finish; the checks below then see an idle
        // bar and no read.
        dialog.reject();
    });
    f.bar->restore();
    ASSERT_TRUE(answer.wait());
    f.settle();
    EXPECT_EQ(shown, t::kNoPreparation);
    EXPECT_FALSE(f.bar->isBusy());
    EXPECT_EQ(f.transport->callCount(kRead), 0);
    EXPECT_TRUE(f.replaced.isEmpty());
}

TEST(InvoicePreparationBar, RestoringAsksOnlyWhenTheDraftHoldsInputAndKeepingChangesNothing) {
    struct Case {
        const char *name;
        InvoiceDraft draft;
        bool asks;
        bool reload;
    };
    // The second and third cases start from the same filled draft and differ only in the button
    // pressed. The first has nothing to lose, so it must go from the picker straight to the read.
    for (const Case &c : {Case{"empty draft", emptyDraft(), false, true},
                          Case{"keep my input", manualPreparationDraft(), true, false},
                          Case{"reload", manualPreparationDraft(), true, true}}) {
        SCOPED_TRACE(c.name);
        BarFixture f(c.draft);
        const InvoiceDraft before = f.controller.draft();
        test::DialogAnswerer<InvoicePreparationPickerDialog> pick(
            [](InvoicePreparationPickerDialog &dialog) { dialog.choose(0); });
        // Created only when the question is expected. Waiting for a dialog that does not open
        // would fail the empty draft case.
        std::unique_ptr<test::DialogAnswerer<InvoicePreparationReloadDialog>> confirm;
        if (c.asks) {
            confirm = std::make_unique<test::DialogAnswerer<InvoicePreparationReloadDialog>>(
                [reload = c.reload](InvoicePreparationReloadDialog &dialog) {
                    (reload ? dialog.reloadButton() : dialog.keepButton())->click();
                });
        }
        f.bar->restore();
        ASSERT_TRUE(pick.wait());
        if (confirm) {
            ASSERT_TRUE(confirm->wait());
        }
        f.settle();
        // For the empty draft this shows that no question was left open without an answer; for the
        // other two, that the answered dialog has closed.
        EXPECT_EQ(test::visibleDialog([](QDialog *d) { return qobject_cast<InvoicePreparationReloadDialog *>(d); }),
                  nullptr);
        // Keeping the input gives zero reads, so the question comes after the choice of a row but
        // before the stored preparation is fetched.
        EXPECT_EQ(f.transport->callCount(kRead), c.reload ? 1 : 0);
        // This stops the test on a wrong size, because constFirst below needs an element.
        ASSERT_EQ(f.replaced.size(), c.reload ? 1 : 0);
        if (c.reload) {
            EXPECT_EQ(f.replaced.constFirst().customerName(), u"Client enregistré"_s);
        }
        // Holds for the reload case as well: the bar passes the read draft to onReplaceDraft and
        // leaves the controller alone, and the fixture does not apply it.
        EXPECT_EQ(f.controller.draft(), before);
        EXPECT_EQ(f.bar->message(), QString());
        EXPECT_FALSE(f.bar->isBusy());
    }
}

TEST(InvoicePreparationBar, TypingDuringARestoreKeepsTheDraft) {
    // An empty draft skips the reload question, so the restore runs from the picker straight into
    // the held read. Typing then happens after the last moment at which the user could have been
    // asked.
    BarFixture f(emptyDraft());
    f.transport->hold(kRead);
    test::DialogAnswerer<InvoicePreparationPickerDialog> pick(
        [](InvoicePreparationPickerDialog &dialog) { dialog.choose(0); });
    f.bar->restore();
    ASSERT_TRUE(pick.wait());
    f.settle();
    ASSERT_EQ(f.transport->heldCount(), 1);
    EXPECT_TRUE(f.bar->progress()->isVisibleTo(f.bar.get())) << "the progress shows again once the picker closed";
    f.controller.updateCustomerName(u"Awa"_s);
    f.transport->release();
    f.settle();
    // The draft was empty when the restore began and holds input when the reply arrives. The reply
    // is dropped, because replacing now would lose the typed name.
    EXPECT_TRUE(f.replaced.isEmpty());
    EXPECT_EQ(f.bar->message(), t::kRestoreDropped);
    EXPECT_EQ(f.controller.draft().customerName(), u"Awa"_s);

    // The same bar runs again, which also shows that the dropped restore left it usable. The list
    // itself fails, so no picker opens and no answerer is needed; the failure text takes the place
    // of the dropped one.
    f.transport->fail(kList, FakeLedgraTransport::restError(u"42501"_s, u"denied"_s, 403));
    f.bar->restore();
    f.settle();
    EXPECT_EQ(f.bar->message(), t::kRestoreFailed);
}

TEST(InvoicePreparationPicker, RowsNameTheTemplateStoreAndLocalTimeOrWhatWasReceived) {
    struct Case {
        QString model;
        QString updatedAt;
        QString expected;
    };
    // Douala is one hour ahead of UTC all year, so 09:15:07.250Z becomes 10:15:07, with the
    // fraction cut off. The second case has a model and a time that cannot be interpreted, and
    // both appear exactly as received.
    const QTimeZone douala("Africa/Douala");
    for (const Case &c : {Case{u"training"_s, u"2026-03-02T09:15:07.250Z"_s,
                               u"Formation · Boutique\n2026-03-02 10:15:07 · NON ÉMIS"_s},
                          Case{u"atelier"_s, u"hier"_s, u"atelier · Boutique\nhier · NON ÉMIS"_s}}) {
        const InvoicePreparationChoice choice{kPreparationId, u""_s, c.model, c.updatedAt, target()};
        EXPECT_EQ(invoicePreparationChoiceSubtitle(choice, douala), c.expected);
    }
}

TEST(InvoicePreparationPicker, AManyRowListScrollsWithinItsHeight) {
    QList<InvoicePreparationChoice> choices;
    // Thirty rows are meant to exceed the list height. Row 0 has no customer name, which also
    // covers the placeholder. All rows share one draft id, so the buttons are told apart by their
    // index.
    for (int index = 0; index < 30; ++index) {
        choices.append({kPreparationId, index == 0 ? QString() : u"Client %1"_s.arg(index), u"retail"_s,
                        u"2026-03-02T09:15:00Z"_s, target()});
    }
    InvoicePreparationPickerDialog dialog(choices, nullptr);
    auto *list = dialog.findChild<QScrollArea *>(u"invoicePreparationPickerList"_s);
    ASSERT_NE(list, nullptr);
    EXPECT_LE(list->maximumHeight(), InvoicePreparationPickerDialog::kListHeight);
    auto *first = dialog.findChild<QPushButton *>(u"invoice-preparation-0"_s);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->accessibleName(), u"Client à compléter"_s);
    first->click();
    ASSERT_TRUE(dialog.chosen());
    // The placeholder is for display only. The choice keeps the empty name it was built with, so
    // the placeholder text cannot end up in a draft as a customer.
    EXPECT_EQ(dialog.chosen()->customerName, QString());
}

TEST(InvoiceDraftPersistenceControls, TheDraftsOriginChoosesTheBar) {
    test::FakeInvoiceComposition fake({target()});
    // The composition is filled once for all cases, so only the source reference varies between
    // them.
    fake.composition.preparations = std::make_shared<InvoicePreparationRepository>(fake.transport);
    fake.composition.loadShopCatalog = fake.composition.loadCatalog;
    struct Case {
        const char *name;
        std::optional<QString> reference;
        InvoiceDraftPersistenceControls::Kind kind;
    };
    using Kind = InvoiceDraftPersistenceControls::Kind;
    // A prefix alone does not settle the kind. Two shop_order references differ only in the shop
    // named after it, and one gets the shop bar while the other gets none. A draft without a
    // reference counts as manual and gets the preparation bar.
    for (const Case &c : {Case{"manual", std::nullopt, Kind::preparation},
                          Case{"form", u"quorel:sub-1"_s, Kind::preparation},
                          Case{"earlier product", u"tellura:F-104"_s, Kind::none},
                          Case{"youcan order", u"shop_order:youcan:1042"_s, Kind::shop},
                          Case{"vantro order", u"vantro:ord-7"_s, Kind::shop},
                          Case{"other shop", u"shop_order:other:7"_s, Kind::none}}) {
        SCOPED_TRACE(c.name);
        test::FakeClock clock;
        SystemSecureRandom random;
        InvoiceDraftController controller(clock, random,
                                          manualPreparationDraft().copyWith({.sourceReference = c.reference}));
        QList<InvoiceShopDraftBarInputs> built;
        InvoiceDraftPersistenceControls controls({.controller = &controller,
                                                  .composition = &fake.composition,
                                                  .shopDraftBar = [&built](const InvoiceShopDraftBarInputs &inputs,
                                                                           QWidget *parent) {
                                                      // The inputs are copied out so that they can be
                                                      // examined after the factory returns. The plain
                                                      // widget belongs to the parent it is given.
                                                      built.append(inputs);
                                                      auto *bar = new QWidget(parent);
                                                      bar->setObjectName(u"shopDraftBarStandIn"_s);
                                                      return bar;
                                                  }});
        EXPECT_EQ(controls.kind(), c.kind);
        EXPECT_EQ(controls.preparationBar() != nullptr, c.kind == Kind::preparation);
        EXPECT_EQ(controls.shopBar() != nullptr, c.kind == Kind::shop);
        // The factory runs exactly once for a shop draft and not at all for the others.
        ASSERT_EQ(built.size(), c.kind == Kind::shop ? 1 : 0);
        if (!built.isEmpty()) {
            EXPECT_EQ(built.constFirst().controller, &controller);
            ASSERT_NE(built.constFirst().flags, nullptr);
            // The state changes after the bar was built, yet the flags handed to the factory show
            // it. A shop bar can thus follow locking and price rights through that one object
            // without being rebuilt.
            controls.setState(true, true);
            EXPECT_TRUE(built.constFirst().flags->locked());
            EXPECT_TRUE(built.constFirst().flags->canChangePrice());
        }
    }
    // Without a composition, or without a factory for shop drafts: nothing.
    test::FakeClock clock;
    SystemSecureRandom random;
    InvoiceDraftController controller(clock, random, manualPreparationDraft());
    // Only the controller is given, with a manual draft that would get the preparation bar if
    // there were a composition.
    InvoiceDraftPersistenceControls none({.controller = &controller});
    EXPECT_EQ(none.kind(), InvoiceDraftPersistenceControls::Kind::none);
    InvoiceDraftController shop(clock, random,
                                manualPreparationDraft().copyWith({.sourceReference = u"vantro:ord-7"_s}));
    InvoiceDraftPersistenceControls noFactory({.controller = &shop, .composition = &fake.composition});
    EXPECT_EQ(noFactory.shopBar(), nullptr);
    // isHidden is true only for a widget hidden explicitly, not for one whose window has yet to be
    // shown, so the controls really take themselves out of the layout.
    EXPECT_TRUE(noFactory.isHidden());
}

TEST(InvoicePreparationBar, Screenshots) {
    test::saveScreenshots(u"invoice-preparation-bar"_s, [](int width) {
        auto *holder = new QWidget();
        auto *rows = new QVBoxLayout(holder);
        rows->setContentsMargins(0, 0, 0, 0);
        // Holds what the controller and repository depend on. The holder outlives this lambda, so
        // locals would be gone while the widgets still refer to them; as a child of the holder,
        // this object lives as long as it does.
        struct Owned : QObject {
            test::FakeClock clock;
            SystemSecureRandom random;
            std::shared_ptr<FakeLedgraTransport> transport = std::make_shared<FakeLedgraTransport>();
        };
        auto *owned = new Owned();
        owned->setParent(holder);
        auto *controller = new InvoiceDraftController(owned->clock, owned->random, manualPreparationDraft(), holder);
        auto *bar = new InvoicePreparationBar(
            {.controller = controller,
             .repository = std::make_shared<InvoicePreparationRepository>(owned->transport),
             .targets = {target()}},
            holder);
        rows->addWidget(bar);
        holder->resize(width, holder->sizeHint().height());
        return static_cast<QWidget *>(holder);
    });
    test::saveScreenshots(u"invoice-preparation-picker"_s, [](int width) {
        QList<InvoicePreparationChoice> choices;
        const QStringList names{u"Awa Ndiaye"_s, QString(), u"Mireille Ngo"_s};
        const QStringList models{u"training"_s, u"retail"_s, u"atelier"_s};
        // The rows cover a complete entry, one without a customer name, and one whose model and
        // time can only be shown as received.
        for (int index = 0; index < 3; ++index) {
            choices.append({kPreparationId, names[index], models[index],
                            index == 2 ? u"hier"_s : u"2026-03-02T09:15:00Z"_s, target()});
        }
        auto *dialog = new InvoicePreparationPickerDialog(choices, nullptr);
        // Caps the dialog on wide screens and lets it shrink on narrow ones: a width of 1280 gives
        // 608, a width of 360 stays 360.
        dialog->resize(std::min(width, 608), 420);
        return static_cast<QWidget *>(dialog);
    });
}

// The composer under the bar: the bar stands below the header and a save in
// flight keeps the issue from starting.
struct ComposerFixture {
    ComposerFixture() : fake({target()}) {
        fake.composition.preparations = std::make_shared<InvoicePreparationRepository>(fake.transport);
        fake.transport->answerWith(kSave, [](const FakeLedgraTransport::Call &call) {
            return FakeLedgraTransport::Reply::text(jsonBytes(preparationReply(call.parameters["p_payload"], "1")));
        });
    }

    // The page keeps pointers to the composition and to sections, both owned by this fixture, so
    // the fixture must outlive each page it returns.
    std::unique_ptr<InvoiceComposerPage> composer(int width = 1280) {
        InvoiceComposerInputs inputs;
        inputs.initialDraft = manualPreparationDraft();
        inputs.composition = &fake.composition;
        inputs.workspaceId = target().workspaceId();
        inputs.sections = &sections;
        inputs.context = InvoiceComposerContextSource{
            .readNumberContext = [](InvoiceDraft) -> QCoro::Task<InvoiceCreationContext> {
                // The co_return below is not reached, but it makes this lambda a coroutine. The
                // exception is then carried by the returned task and surfaces when that is
                // awaited, instead of being thrown at the call.
                throw RepositoryUnavailable(u"Numérotation indisponible."_s);
                co_return InvoiceCreationContext{};
            },
            .readPresentation = [](InvoiceDraftTarget) -> QCoro::Task<std::optional<DocumentPresentation>> {
                co_return std::nullopt;
            }};
        auto page = std::make_unique<InvoiceComposerPage>(std::move(inputs));
        page->resize(width, 700);
        page->show();
        test::processEvents();
        return page;
    }

    test::FakeInvoiceComposition fake;
    InvoiceSectionController sections{InvoiceSection::edit};
};

TEST(InvoiceDraftPersistenceControls, TheComposerShowsTheBarAndWaitsForItsSave) {
    ComposerFixture f;
    std::unique_ptr<InvoiceComposerPage> page = f.composer();
    auto *bar = page->findChild<InvoicePreparationBar *>(u"invoicePreparationBar"_s);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // Both positions are mapped to the page first, since y values relative to different parents
    // could not be compared. The smaller value means the bar starts above the body.
    EXPECT_LT(bar->mapTo(page.get(), QPoint(0, 0)).y(), page->body()->mapTo(page.get(), QPoint(0, 0)).y());
    f.fake.transport->hold(kSave);
    bar->save();
    test::processEvents();
    ASSERT_TRUE(bar->isBusy());
    // The bar's busy state has to travel through the page to the body, so that no issue can begin
    // from a draft whose save is still open.
    EXPECT_FALSE(page->body()->workspace()->isEnabled()) << "the body is locked while the save runs";
    f.fake.transport->release();
    for (int turn = 0; turn < 5; ++turn) {
        test::processEvents();
    }
    EXPECT_FALSE(bar->isBusy());
    EXPECT_EQ(bar->message(), t::kSaved);
    EXPECT_TRUE(page->body()->workspace()->isEnabled());
}

TEST(InvoiceDraftPersistenceControls, ComposerScreenshots) {
    // Shared with the lambda because each page made for a width points into the fixture. The pages
    // also share its transport and section controller.
    auto fixture = std::make_shared<ComposerFixture>();
    test::saveScreenshots(u"invoice-composer-preparation"_s, [fixture](int width) {
        return static_cast<QWidget *>(fixture->composer(width).release());
    }, 700);
}

} // namespace
} // namespace ledgra
