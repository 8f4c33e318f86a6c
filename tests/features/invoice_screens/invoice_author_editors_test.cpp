// The composer's author row: the team shown for the draft's workspace, its
// refresh, the code dialog and the avatars that may be fetched.
#include "features/invoice_screens/presentation/invoice_author_editors.h"

#include "await_task.h"
#include "deferred.h"
#include "dialog_answerer.h"
#include "fake_clock.h"
#include "screenshots.h"
#include "workspace_test_fixtures.h"

#include "core/domain/secure_random.h"
#include "core/persistence/repository_errors.h"
#include "core/platform/ledgra_remote_images.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_message_area.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/application/invoice_issue_composition.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;

// The first three ids form the usual team. kM9 is used for a member of another workspace, and
// kGone for an author who is in no team list.
const QString kM1 = u"cccccccc-0000-4000-8000-000000000001"_s;
const QString kM2 = u"cccccccc-0000-4000-8000-000000000002"_s;
const QString kM3 = u"cccccccc-0000-4000-8000-000000000003"_s;
const QString kM9 = u"cccccccc-0000-4000-8000-000000000009"_s;
const QString kGone = u"cccccccc-0000-4000-8000-000000000007"_s;

// The draft's workspace is the one author() uses by default, so a plain author() belongs to the
// team shown for this target.
InvoiceDraftTarget target() {
    return InvoiceDraftTarget(WorkspaceId(test::kWorkspaceA), BusinessProfileId(u"brand-1"_s), StoreId(u"store-1"_s),
                              u"Atelier"_s, u"Marque"_s, u"Boutique 1"_s, u"XAF"_s, std::nullopt);
}

// The code is editable for each author built here. Passing another workspace gives a member whom
// the section must leave out.
InvoiceAuthorOption author(const QString &id, const QString &name, std::optional<QString> code = std::nullopt,
                           std::optional<QString> avatar = std::nullopt, const QString &workspace = test::kWorkspaceA) {
    return InvoiceAuthorOption({.membershipId = id,
                                .workspaceId = WorkspaceId(workspace),
                                .displayName = name,
                                .role = u"sales"_s,
                                .avatarUrl = std::move(avatar),
                                .authorCode = std::move(code),
                                .canEditCode = true});
}

InvoiceDraft draftWith(std::optional<InvoiceAuthorOption> chosen) {
    InvoiceDraftFields fields = InvoiceDraft::defaultDraft().fields();
    fields.target = target();
    fields.author = std::move(chosen);
    return InvoiceDraft(fields);
}

// The controller is built from clock and random, so both are declared before it. The window comes
// after everything the section uses and is therefore destroyed first, taking the section, its
// child, with it.
struct Row {
    explicit Row(QList<InvoiceAuthorOption> team, std::optional<InvoiceAuthorOption> chosen)
        : controller(clock, random, draftWith(std::move(chosen))) {
        composition.authors = std::move(team);
        // Both operations stay pending until the test resolves or rejects them, which makes the
        // states in between observable.
        composition.listAuthors = listing.operation();
        composition.updateAuthorCode = codes.operation();
        window.resize(700, 300);
        LedgraMessageArea::install(&window);
        auto *column = new QVBoxLayout(&window);
        // The fetcher notes each address it receives and answers at once with a small image, so
        // fetched holds just those addresses that the section let through.
        section = new InvoiceAuthorSection(&controller, &composition,
                                           [this](QUrl url) -> QCoro::Task<std::optional<QImage>> {
                                               fetched.append(url);
                                               QImage image(8, 8, QImage::Format_ARGB32);
                                               image.fill(Qt::darkCyan);
                                               co_return image;
                                           },
                                           &window);
        column->addWidget(section);
        column->addStretch(1);
        window.show();
        // Work the section postpones to after its first frame runs here, so tests see the settled
        // state as soon as a Row exists.
        test::processEvents();
    }
    // The result is null when no photo is shown for that id, which is how a test tells that
    // somebody was left out.
    InvoiceAuthorPhoto *photo(const QString &id) const { return section->selector()->photo(id); }
    void tap(const QString &id) const { QTest::mouseClick(photo(id), Qt::LeftButton); }
    // A refresh is requested by handing over a new count, hence the increment before each call.
    // The listing call has started by the time this returns, but it is still unanswered.
    void refresh() {
        section->setRefreshCount(++count);
        test::processEvents();
    }

    test::FakeClock clock;
    SystemSecureRandom random;
    InvoiceDraftController controller;
    InvoiceIssueComposition composition;
    test::Deferred<QList<InvoiceAuthorOption>, WorkspaceId> listing;
    test::Deferred<InvoiceAuthorOption, InvoiceAuthorOption, QString> codes;
    QList<QUrl> fetched;
    qint64 count = 0;
    QWidget window;
    InvoiceAuthorSection *section;
};

TEST(InvoiceAuthorSection, ShowsTheTargetsTeamAndChoosesByTap) {
    // Three authors go in and two are shown: the last belongs to workspace B while the draft's
    // target is in workspace A.
    Row row({author(kM1, u"Awa"_s, u"AW"_s), author(kM2, u"Bio"_s),
             author(kM9, u"Autre"_s, {}, {}, test::kWorkspaceB)},
            std::nullopt);
    EXPECT_EQ(row.section->shownAuthors().size(), 2);
    EXPECT_EQ(row.photo(kM9), nullptr);
    EXPECT_EQ(row.photo(kM1)->accessibleName(), u"Awa · AW"_s);
    EXPECT_EQ(row.photo(kM2)->toolTip(), u"Bio"_s);
    EXPECT_EQ(row.listing.callCount(), 0); // nothing is read at creation
    row.tap(kM2);
    ASSERT_TRUE(row.controller.draft().author());
    EXPECT_EQ(row.controller.draft().author()->membershipId(), kM2);
    EXPECT_TRUE(row.photo(kM2)->isChecked());
    EXPECT_FALSE(row.photo(kM1)->isChecked());

    // Locked: taps do nothing and the code button is disabled.
    row.window.setEnabled(false);
    test::processEvents();
    row.tap(kM1);
    EXPECT_EQ(row.controller.draft().author()->membershipId(), kM2);
    EXPECT_FALSE(row.section->codeButton()->isEnabled());
}

TEST(InvoiceAuthorSection, AnAuthorOutsideTheTeamIsDroppedAfterTheFrame) {
    // The draft starts with an author whom the team does not contain. No refresh is needed: the
    // section removes the author during the event processing at the end of Row's constructor.
    Row row({author(kM1, u"Awa"_s)}, author(kGone, u"Parti"_s));
    EXPECT_FALSE(row.controller.draft().author());
}

TEST(InvoiceAuthorSection, ARefreshRenewsOrDropsTheSelectedAuthor) {
    // The first answer lists the same member twice, with codes X1 and X2, and the draft must end
    // up with X2. The second answer no longer contains the member, so the draft loses its author.
    const struct {
        const char *name;
        QList<InvoiceAuthorOption> answer;
        std::optional<QString> code; // none: the author is dropped
    } cases[] = {
        {"held, last match counts", {author(kM1, u"Awa"_s, u"X1"_s), author(kM1, u"Awa"_s, u"X2"_s)}, u"X2"_s},
        {"dropped", {author(kM2, u"Bio"_s)}, std::nullopt},
    };
    for (const auto &c : cases) {
        Row row({author(kM1, u"Awa"_s, u"AW"_s)}, author(kM1, u"Awa"_s, u"AW"_s));
        row.refresh();
        ASSERT_EQ(row.listing.callCount(), 1) << c.name;
        EXPECT_TRUE(row.section->isRefreshing());
        row.listing.resolve(c.answer);
        test::processEvents();
        EXPECT_FALSE(row.section->isRefreshing());
        EXPECT_EQ(row.controller.draft().author() ? row.controller.draft().author()->authorCode() : std::nullopt,
                  c.code)
            << c.name;
        // An author without a code and a missing author both give no code in the comparison above,
        // so presence is checked separately.
        EXPECT_EQ(row.controller.draft().author().has_value(), c.code.has_value()) << c.name;
    }
}

TEST(InvoiceAuthorSection, AFailedRefreshShowsItsTextAndRemovesTheAuthor) {
    Row row({author(kM1, u"Awa"_s)}, author(kM1, u"Awa"_s));
    row.refresh();
    // After a failed read the old team is no longer shown and the chosen author does not stay in
    // the draft, even though that author was in the list a moment before.
    row.listing.rejectWith(RepositoryUnavailable(u"hors ligne"_s));
    test::processEvents();
    EXPECT_FALSE(row.controller.draft().author());
    EXPECT_EQ(row.section->errorLabel()->text(), InvoiceAuthorSection::kRefreshFailed);
    EXPECT_TRUE(row.section->shownAuthors().isEmpty());
    EXPECT_TRUE(row.section->selector()->emptyRow()->isVisible());
}

TEST(InvoiceAuthorSection, AnEmptyTeamShowsItsTextAndNoCodeButton) {
    // With nobody to choose there is no code to edit, so the button is hidden rather than just
    // disabled.
    Row row({}, std::nullopt);
    EXPECT_TRUE(row.section->selector()->emptyRow()->isVisible());
    EXPECT_FALSE(row.section->codeButton()->isVisible());
}

TEST(InvoiceAuthorSection, ACodeChangeUpdatesTheTooltipAndTheDraftWithoutARead) {
    Row row({author(kM1, u"Awa"_s, u"AW"_s)}, author(kM1, u"Awa"_s, u"AW"_s));
    ASSERT_TRUE(row.section->codeButton()->isVisible());
    // The answerer has to exist before the click, because it acts on the dialog that the click
    // opens.
    test::DialogAnswerer<InvoiceAuthorCodeDialog> answer([](InvoiceAuthorCodeDialog &dialog) {
        dialog.field()->lineEdit()->selectAll();
        // The typed text has spaces around it and small letters; what reaches the repository is
        // trimmed and upper-cased, so "  zz-9 " becomes "ZZ-9".
        QTest::keyClicks(dialog.field()->lineEdit(), u"  zz-9 "_s);
        dialog.save();
    });
    QTest::mouseClick(row.section->codeButton(), Qt::LeftButton);
    // The dialog and the call it starts arrive on later turns of the event loop, so the count is
    // awaited instead of read at once.
    ASSERT_TRUE(test::waitUntil([&] { return row.codes.callCount() == 1; }));
    EXPECT_EQ(std::get<1>(row.codes.arguments()), u"ZZ-9"_s);
    row.codes.resolve(author(kM1, u"Awa"_s, u"ZZ-9"_s));
    ASSERT_TRUE(test::waitUntil([&] { return row.controller.draft().author()->authorCode() == u"ZZ-9"_s; }));
    EXPECT_EQ(row.photo(kM1)->toolTip(), u"Awa · ZZ-9"_s);
    // The author in the reply updates the photo and the draft directly, without the team being
    // listed again.
    EXPECT_EQ(row.listing.callCount(), 0);
}

TEST(InvoiceAuthorCodeDialog, TrimsUpperCasesAndRefusesBeforeAnyCall) {
    // Trimming comes before the check, so three spaces count as an empty code and are refused. A
    // leading dash is refused too, while a dash or an underscore inside the code is accepted.
    const struct {
        QString typed;
        std::optional<QString> sent; // none: refused in place
    } cases[] = {{u"  ab-1 "_s, u"AB-1"_s}, {u"-AB"_s, std::nullopt}, {u"   "_s, std::nullopt}, {u"a_b"_s, u"A_B"_s}};
    for (const auto &c : cases) {
        test::Deferred<InvoiceAuthorOption, QString> save;
        QWidget anchor;
        LedgraMessageArea::install(&anchor);
        anchor.resize(600, 400);
        anchor.show();
        auto *dialog = new InvoiceAuthorCodeDialog(author(kM1, u"Awa"_s), save.operation(), &anchor);
        dialog->open();
        dialog->field()->lineEdit()->clear();
        QTest::keyClicks(dialog->field()->lineEdit(), c.typed);
        dialog->save();
        test::processEvents();
        EXPECT_EQ(save.callCount(), c.sent ? 1 : 0) << c.typed.toStdString();
        // The arguments exist only once a call was made, so they are read in this branch alone. A
        // refused code leaves its message on the field and starts no call.
        if (c.sent) {
            EXPECT_EQ(std::get<0>(save.arguments()), *c.sent);
            EXPECT_TRUE(dialog->isBusy());
            save.resolve(author(kM1, u"Awa"_s, c.sent));
            test::processEvents();
        } else {
            EXPECT_EQ(dialog->field()->error(), InvoiceAuthorCodeDialog::kInvalid);
        }
        // The dialog was made with new and is deleted by hand in each round, while the deferred
        // save it was given still exists.
        delete dialog;
    }
}

TEST(InvoiceAuthorCodeDialog, TakesNo33rdCharacterAndKeepsARepositoryFailure) {
    test::Deferred<InvoiceAuthorOption, QString> save;
    QWidget anchor;
    anchor.resize(600, 400);
    anchor.show();
    auto *dialog = new InvoiceAuthorCodeDialog(author(kM1, u"Awa"_s), save.operation(), &anchor);
    dialog->open();
    // Forty letters are typed and 32 kept. The comparison is made before saving, so it also shows
    // that the field itself turns them into capitals.
    QTest::keyClicks(dialog->field()->lineEdit(), QString(40, u'a'));
    EXPECT_EQ(dialog->field()->text(), QString(32, u'A'));
    dialog->save();
    ASSERT_EQ(save.callCount(), 1);
    // A validation failure carries a text meant for the user and is shown as it is. The dialog
    // stays open with the typed code and is no longer busy, which allows the second save below.
    save.rejectWith(RepositoryValidationFailure(u"Code déjà pris."_s));
    test::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(dialog->errorText(), u"Code déjà pris."_s);
    EXPECT_EQ(dialog->field()->text(), QString(32, u'A'));
    dialog->save();
    // For any other kind of error the exception's own text stays hidden and the dialog's general
    // message is shown.
    save.rejectWith(std::runtime_error("boom"));
    test::processEvents();
    EXPECT_EQ(dialog->errorText(), InvoiceAuthorCodeDialog::kFailed);
    delete dialog;
}

TEST(InvoiceAuthorSelector, FetchesOnlyPublicHttpsAvatars) {
    // One address passes; each of the others breaks a different rule: plain http, no host, a
    // numeric IPv4 or IPv6 host, localhost, a .local name with a trailing dot, a host written as
    // one whole number, a user name before the host, or a host without a dot.
    const struct {
        QString address;
        bool fetched;
    } cases[] = {
        {u"https://cdn.example.com/a.png"_s, true},   {u"http://cdn.example.com/a.png"_s, false},
        {u"https:///a.png"_s, false},                 {u"https://192.168.1.4/a.png"_s, false},
        {u"https://[::1]/a.png"_s, false},            {u"https://localhost/a.png"_s, false},
        {u"https://printer.local./a.png"_s, false},   {u"https://2130706433/a.png"_s, false},
        {u"https://user@cdn.example.com/a.png"_s, false}, {u"https://intranet/a.png"_s, false},
    };
    for (const auto &c : cases) {
        Row row({author(kM1, u"Awa"_s, {}, c.address)}, std::nullopt);
        // The count shows that a refused address never reaches the fetcher, which is stronger than
        // merely seeing no picture.
        EXPECT_EQ(row.fetched.size(), c.fetched ? 1 : 0) << c.address.toStdString();
        EXPECT_EQ(row.photo(kM1)->hasImage(), c.fetched) << c.address.toStdString();
    }
}

// The program's image port in place of the fetcher: what reaches it, and what it gives back.
class FakeRemoteImages final : public LedgraRemoteImages {
public:
    // The address is recorded before the answer is chosen. A failed fetch therefore appears in
    // asked, while an address refused earlier does not. A path containing "broken" plays the
    // failure.
    QCoro::Task<std::optional<QImage>> image(QUrl address, QString) override {
        asked.append(address);
        if (address.path().contains(u"broken"_s)) {
            co_return std::nullopt;
        }
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        co_return image;
    }
    // Nothing is ever kept, so each photo has to go through image() and be recorded.
    std::optional<QImage> keptImage(const QUrl &, const QString &) const override { return std::nullopt; }
    QList<QUrl> asked;
};

TEST(InvoiceAuthorSelector, TakesItsPhotosFromTheProgramsImagePortAndFallsBackToTheIcon) {
    // Without a port the source itself is empty, not a function that returns nothing.
    EXPECT_FALSE(invoiceAvatarSource(nullptr));
    // Declared before the window, so the port is still there when the selector that uses it is
    // destroyed.
    FakeRemoteImages images;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *selector = new InvoiceAuthorSelector(invoiceAvatarSource(&images), &window);
    column->addWidget(selector);
    window.show();
    selector->present({author(kM1, u"Awa"_s, {}, u"https://cdn.example.com/awa.png"_s),
                       author(kM2, u"Bio"_s, {}, u"https://cdn.example.com/broken.png"_s),
                       author(kM3, u"Chantal"_s, {}, u"http://cdn.example.com/c.png"_s)},
                      std::nullopt);
    test::processEvents();
    // Two of the three addresses are asked for, in team order; the http one is dropped before the
    // port is involved. The failed and the dropped photo both end up without an image.
    EXPECT_EQ(images.asked, (QList<QUrl>{QUrl(u"https://cdn.example.com/awa.png"_s),
                                         QUrl(u"https://cdn.example.com/broken.png"_s)}));
    EXPECT_TRUE(selector->photo(kM1)->hasImage());
    EXPECT_FALSE(selector->photo(kM2)->hasImage());
    EXPECT_FALSE(selector->photo(kM3)->hasImage());
}

TEST(InvoiceAuthorSelector, TheKeyboardMovesAlongThePhotosAndChoosesWithEnter) {
    Row row({author(kM1, u"Awa"_s), author(kM2, u"Bio"_s), author(kM3, u"Chantal"_s)}, std::nullopt);
    QList<QString> chosen;
    QObject::connect(row.section->selector(), &InvoiceAuthorSelector::chosen,
                     [&chosen](const InvoiceAuthorOption &a) { chosen.append(a.membershipId()); });
    // hasFocus() is true only inside the active window, so the focus checks need this call.
    row.window.activateWindow();
    row.photo(kM1)->setFocus();
    // The first photo is the left end of the row: the focus stays there and does not wrap round to
    // the last one.
    QTest::keyClick(row.photo(kM1), Qt::Key_Left);
    EXPECT_TRUE(row.photo(kM1)->hasFocus());
    QTest::keyClick(row.photo(kM1), Qt::Key_Right);
    ASSERT_TRUE(row.photo(kM2)->hasFocus());
    // Moving with the arrows chooses nothing; Return and Space do. The list below therefore holds
    // two ids, although the focus visited three photos.
    QTest::keyClick(row.photo(kM2), Qt::Key_Return);
    QTest::keyClick(row.photo(kM2), Qt::Key_Right);
    QTest::keyClick(row.photo(kM3), Qt::Key_Space);
    EXPECT_EQ(chosen, (QList<QString>{kM2, kM3}));
    // Locked, the keys choose nothing either.
    row.section->selector()->setTakesInput(false);
    QTest::keyClick(row.photo(kM3), Qt::Key_Enter);
    EXPECT_EQ(chosen.size(), 2);
}

TEST(InvoiceAuthorSection, Screenshots) {
    // Static objects can be used by the capture-free lambda below, and they outlive each
    // controller and section it builds from them.
    static test::FakeClock clock;
    static SystemSecureRandom random;
    static InvoiceIssueComposition composition;
    composition.authors = {author(kM1, u"Awa Diop"_s, u"AW"_s), author(kM2, u"Bio Ngono"_s),
                           author(kM3, u"Chantal Ekwe"_s, u"CE"_s)};
    composition.updateAuthorCode = [](InvoiceAuthorOption a, QString) -> QCoro::Task<InvoiceAuthorOption> {
        co_return a;
    };
    test::saveScreenshots(u"invoice-author-row"_s, [](int width) {
        auto *holder = new QWidget();
        holder->resize(width, 200);
        auto *controller = new InvoiceDraftController(clock, random, draftWith(composition.authors.first()));
        // The holder becomes the controller's owner, so returning the holder alone hands over
        // everything created for that width.
        controller->setParent(holder);
        auto *column = new QVBoxLayout(holder);
        // The empty braces pass no image source; the authors have no avatar address, so there is
        // nothing to fetch.
        column->addWidget(new InvoiceAuthorSection(controller, &composition, {}, holder));
        column->addStretch(1);
        return holder;
    });
}

} // namespace
} // namespace ledgra
