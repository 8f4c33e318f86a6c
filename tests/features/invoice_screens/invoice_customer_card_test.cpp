// The customer editors: contact fields, profile fields and the name that
// follows them, the Tellura lock, the grid and the birth-date picker.
#include "features/invoice_screens/presentation/invoice_customer_card.h"

#include "await_task.h"
#include "fake_clipboard.h"
#include "fake_clock.h"
#include "fake_pickers.h"

#include "core/domain/secure_random.h"
#include "core/widgets/ledgra_field_row.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/domain/invoice_customer_profile.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTimeZone>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;

// Connects the card to a real draft controller, with fakes for the clock, the pickers and the
// clipboard. The draft has to be given at construction because the identity lock is worked out
// from it once, before the card is shown.
struct Card {
    explicit Card(InvoiceDraft draft = InvoiceDraft::defaultDraft()) : controller(clock, random, std::move(draft)) {
        auto *rows = new QVBoxLayout(&host);
        card = new InvoiceCustomerCard(&controller, clock, &pickers, &clipboard, &host);
        card->setIdentityLocked(invoiceCustomerIdentityLocked(controller.draft()));
        rows->addWidget(card);
        // Edits travel from a field to the controller and come back through sync(). Without this
        // connection a name derived in the draft would not appear in the name field.
        QObject::connect(&controller, &InvoiceDraftController::changed, card, [this] { card->sync(); });
        host.resize(1000, 1400);
        host.show();
        test::processEvents();
    }
    LedgraFieldRow *contact(InvoiceCustomerContactKind kind) const { return card->contact(kind)->field(); }
    // Returns null for a key that has no input on the card, so a test can assert on it before use.
    LedgraFieldRow *profile(const QString &key) const {
        InvoiceCustomerInput *input = card->input(key);
        return input ? input->field() : nullptr;
    }
    // Clears the field with real key presses instead of setText(), because QLineEdit does not emit
    // textEdited for text set by the program. An empty text leaves the field cleared, which the
    // tests use to erase a value.
    static void typeInto(LedgraFieldRow *row, const QString &text) {
        QLineEdit *edit = row->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        if (!text.isEmpty()) {
            QTest::keyClicks(edit, text);
        }
    }
    const InvoiceDraft &draft() const { return controller.draft(); }

    test::FakeClock clock;
    SystemSecureRandom random;
    test::FakePickers pickers;
    test::FakeClipboard clipboard;
    InvoiceDraftController controller;
    // The host owns the card and is declared after everything the card uses, so the card is
    // destroyed first.
    QWidget host;
    InvoiceCustomerCard *card = nullptr;
};

// A draft whose reference starts with tellura: and whose customer name is already filled in. The
// answers passed in decide which profile fields the record holds.
InvoiceDraft fromTellura(Json answers) {
    return InvoiceDraft::defaultDraft().copyWith({.customerName = u"Awa Diallo"_s,
                                                  .sourceAnswers = InvoiceSourceAnswers(std::move(answers)),
                                                  .sourceReference = u"tellura:B-12"_s});
}

TEST(InvoiceCustomerCard, TheNameFollowsFirstAndLastNameUntilTypedByHand) {
    Card f;
    Card::typeInto(f.profile(u"first_name"_s), u"Awa"_s);
    Card::typeInto(f.profile(u"last_name"_s), u"Diallo"_s);
    EXPECT_EQ(f.draft().customerName(), u"Awa Diallo"_s);
    EXPECT_EQ(f.contact(InvoiceCustomerContactKind::name)->text(), u"Awa Diallo"_s);

    // From here the name is the user's own. The new first name, Aminata, would otherwise have
    // turned it into Aminata Diallo.
    Card::typeInto(f.contact(InvoiceCustomerContactKind::name), u"Atelier Awa"_s);
    Card::typeInto(f.profile(u"first_name"_s), u"Aminata"_s);
    EXPECT_EQ(f.draft().customerName(), u"Atelier Awa"_s) << "a hand-typed name stays";

    // The phone is stored trimmed and shown so once the field is left.
    Card::typeInto(f.contact(InvoiceCustomerContactKind::phone), u" 690 00 00 00 "_s);
    EXPECT_EQ(f.draft().customerPhone(), u"690 00 00 00"_s);
    // Moving to the email field takes the focus from the phone field. Until then the draft already
    // holds the trimmed number, while the field may keep the spaces being typed.
    f.contact(InvoiceCustomerContactKind::email)->lineEdit()->setFocus();
    test::processEvents();
    EXPECT_EQ(f.contact(InvoiceCustomerContactKind::phone)->text(), u"690 00 00 00"_s);

    Card::typeInto(f.contact(InvoiceCustomerContactKind::email), u"awa@example.com"_s);
    f.card->contact(InvoiceCustomerContactKind::email)->copyButton()->click();
    EXPECT_EQ(f.clipboard.written, QStringList{u"awa@example.com"_s});
}

TEST(InvoiceCustomerCard, ATelluraRecordKeepsItsIdentity) {
    // The record answers the first name but not the last name, so a single draft shows both a
    // locked and an open profile field.
    Card f(fromTellura(Json{{"Tellura:First Name", "Awa"}}));
    for (InvoiceCustomerContactKind kind :
         {InvoiceCustomerContactKind::name, InvoiceCustomerContactKind::phone, InvoiceCustomerContactKind::email}) {
        EXPECT_TRUE(f.contact(kind)->isReadOnly());
    }
    EXPECT_EQ(f.card->findChild<QLabel *>(u"invoiceCustomerNote"_s)->text(), InvoiceCustomerCard::kLockedNote);
    EXPECT_TRUE(f.card->input(u"first_name"_s)->isLocked()) << "the record holds it";
    EXPECT_FALSE(f.card->input(u"last_name"_s)->isLocked()) << "the record lacks it";
    EXPECT_EQ(f.profile(u"first_name"_s)->text(), u"Awa"_s);

    Card::typeInto(f.profile(u"last_name"_s), u"Traore"_s);
    EXPECT_EQ(f.profile(u"last_name"_s)->text(), u"Traore"_s);
    // On an ordinary draft the typed last name would have made this Awa Traore.
    EXPECT_EQ(f.draft().customerName(), u"Awa Diallo"_s) << "never follows on a Tellura draft";
}

TEST(InvoiceCustomerCard, ClearedAndRefusedProfileValues) {
    // The answer customer.residence_city fills the city field with Douala, although the draft has
    // no value of its own for it.
    Card f(InvoiceDraft::defaultDraft().copyWith(
        {.sourceAnswers = InvoiceSourceAnswers(Json{{"customer.residence_city", "Douala"}}),
         .sourceReference = u"quorel:sub-9"_s}));
    LedgraFieldRow *city = f.profile(u"city"_s);
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->text(), u"Douala"_s);
    Card::typeInto(city, {});
    // Leaving the field brings it back in line with the draft. If an erased value counted as a
    // missing one, Douala would reappear at this point.
    f.contact(InvoiceCustomerContactKind::name)->lineEdit()->setFocus();
    test::processEvents();
    EXPECT_EQ(city->text(), QString()) << "a cleared field stays empty despite the source answer";

    LedgraFieldRow *job = f.profile(u"profession"_s);
    Card::typeInto(job, u"Couturiere"_s);
    const InvoiceDraft before = f.draft();
    job->lineEdit()->setFocus();
    job->lineEdit()->selectAll();
    // insert() replaces the selection in one edit, as pasting does. Typed key by key, the shorter
    // beginnings of the text would reach the field as separate edits first.
    job->lineEdit()->insert(u"Bearer abc.def.ghi"_s); // pasted
    EXPECT_EQ(f.draft(), before) << "a credential-like value is not applied";
    EXPECT_EQ(job->text(), u"Bearer abc.def.ghi"_s) << "it stays in the field while typed";
}

TEST(InvoiceCustomerCard, GridColumnsFollowTheWidth) {
    struct Case {
        int width;
        int columns;
        int cell;
    };
    // Columns are 12 px apart and share what remains. At 440 px two columns get (440 - 12) / 2 =
    // 214, at 1000 px four get (1000 - 36) / 4 = 241, and at 439 px one column takes the full
    // width.
    for (const Case c : {Case{439, 1, 439}, Case{440, 2, 214}, Case{500, 2, 244}, Case{1000, 4, 241}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(kInvoiceCustomerGrid.columnsFor(c.width), c.columns);
        EXPECT_EQ(kInvoiceCustomerGrid.cellWidthFor(c.width), c.cell);
    }
    QWidget cells;
    auto *grid = new LedgraColumnGridLayout(&cells, kInvoiceCustomerGrid);
    QList<QWidget *> children;
    // Five cells in four columns fill the first row and put one in the second, so both kinds of
    // step are checked. The fourth starts at 3 * 253 = 759 px, and the fifth returns to the left
    // edge, 12 px below the first.
    for (int i = 0; i < 5; ++i) {
        children.append(new QWidget(&cells));
        grid->addWidget(children.last());
    }
    cells.resize(1000, 400);
    cells.show();
    test::processEvents();
    EXPECT_EQ(children[3]->geometry(), QRect(3 * (241 + 12), 0, 241, children[3]->height()));
    EXPECT_EQ(children[4]->x(), 0);
    EXPECT_EQ(children[4]->y(), children[0]->height() + 12);
}

TEST(InvoiceCustomerCard, TheBirthDatePicker) {
    // The stored date is written with slashes, which the picker does not read as a date. It
    // therefore opens on today and not on a guess at day and month.
    Card f(InvoiceDraft::defaultDraft().copyWith(
        {.sourceAnswers = InvoiceSourceAnswers(Json{{"birth_date", "05/03/1990"}}),
         .sourceReference = u"quorel:sub-3"_s}));
    InvoiceCustomerInput *birth = f.card->input(InvoiceCustomerInput::kBirthDate);
    ASSERT_NE(birth, nullptr);
    EXPECT_TRUE(birth->field()->isReadOnly()) << "chosen, never typed";
    // Taken from the fake clock in the system's time zone, so the expected day does not depend on
    // the real date.
    const QDate today = f.clock.now().toDateTime(QTimeZone::systemTimeZone()).date();

    // One answer is queued for the first opening. The second click finds none left, which counts
    // as a cancelled picker.
    f.pickers.dates.append(QDate(1990, 3, 5));
    QTest::mouseClick(birth->field()->lineEdit(), Qt::LeftButton);
    test::processEvents();
    ASSERT_EQ(f.pickers.dateRequests.size(), 1);
    // A reference into the list of requests, used only before the second click, because that click
    // adds an entry and may move the others.
    const LedgraDatePickerRequest &request = f.pickers.dateRequests[0];
    EXPECT_EQ(request.initialDate, today) << "not an ISO date";
    EXPECT_EQ(request.firstDate, QDate(1900, 1, 1));
    EXPECT_EQ(request.lastDate, today);
    EXPECT_EQ(request.title, u"Date de naissance"_s);
    EXPECT_EQ(birth->field()->text(), u"1990-03-05"_s);
    EXPECT_EQ(InvoiceCustomerProfile::value(f.draft(), birth->customerField()), u"1990-03-05"_s);

    QTest::mouseClick(birth->field()->lineEdit(), Qt::LeftButton); // cancelled
    test::processEvents();
    // The field now holds an ISO date, so the picker opens on that day. Cancelling leaves the
    // value as it was.
    EXPECT_EQ(f.pickers.dateRequests.last().initialDate, QDate(1990, 3, 5));
    EXPECT_EQ(birth->field()->text(), u"1990-03-05"_s);

    EXPECT_EQ(birth->dateButton()->toolTip(), u"Effacer la date de naissance"_s);
    // The same button clears a chosen date and offers the picker when there is none; its tooltip
    // changes with the role. Clearing empties both the field and the draft's value, so the date
    // from the source answers does not come back.
    birth->dateButton()->click();
    EXPECT_EQ(birth->field()->text(), QString());
    EXPECT_EQ(InvoiceCustomerProfile::value(f.draft(), birth->customerField()), QString());
    EXPECT_EQ(birth->dateButton()->toolTip(), u"Choisir la date de naissance"_s);
}

} // namespace
} // namespace ledgra
