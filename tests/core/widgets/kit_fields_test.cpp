// The field row, the amount field and its input rule.
#include "core/widgets/ledgra_amount_field.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/maximum_integer_input_formatter.h"
#include "kit_test_support.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace ledgra;
using namespace Qt::StringLiterals;
using test::activeWindow;
using test::focusOn;
using test::processEvents;

namespace {

// Up to this value every whole number has a double of its own; 2^53 + 1 no longer does. The table
// below tests the limit from both sides.
constexpr qint64 kExact = 9'007'199'254'740'991; // 2^53 - 1

// One edit of a line: the text and caret before it, what is inserted, and the text and caret
// expected afterwards.
struct EditCase {
    const char *name;
    qint64 maximum;
    QString before;
    int caret;
    QString typed; // inserted at the caret, as a keystroke or a paste
    QString after;
    int caretAfter;
};

TEST(MaximumIntegerInputFormatter, EditsAreCleanedThenAcceptedOrRefusedWhole) {
    // An edit goes through two stages. First everything but digits is dropped, so a pasted "1 500"
    // becomes 1500. Then the number that would result is compared with the maximum: "33" followed
    // by "1" makes 331, above 330, so the whole insertion is refused and not cut to fit. A number
    // too long for 64 bits has to count as too large, not wrap around to a small one that would
    // pass.
    const EditCase cases[] = {
        {"a letter after 12 keeps 12", kExact, u"12"_s, 2, u"a"_s, u"12"_s, 2},
        {"-5 pasted into an empty field gives 5", kExact, {}, 0, u"-5"_s, u"5"_s, 1},
        {"a pasted 1 500 becomes 1500", kExact, {}, 0, u"1 500"_s, u"1500"_s, 4},
        {"2^53 - 1 is accepted", kExact, {}, 0, u"9007199254740991"_s, u"9007199254740991"_s, 16},
        {"2^53 is refused", kExact, {}, 0, u"9007199254740992"_s, {}, 0},
        {"beyond 64 bits is refused", kExact, u"1"_s, 1, u"99999999999999999999"_s, u"1"_s, 1},
        {"at maximum 330, 331 is refused with text and caret kept", 330, u"33"_s, 2, u"1"_s, u"33"_s, 2},
        {"a refusal before the caret keeps the caret", 330, u"33"_s, 0, u"9"_s, u"33"_s, 0},
        {"at maximum 330, 330 is accepted", 330, u"33"_s, 2, u"0"_s, u"330"_s, 3},
        {"0 is accepted", 330, {}, 0, u"0"_s, u"0"_s, 1},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit line;
        line.setValidator(new MaximumIntegerInputFormatter(c.maximum, &line));
        line.setText(c.before);
        line.setCursorPosition(c.caret);
        line.insert(c.typed);
        EXPECT_EQ(line.text(), c.after);
        EXPECT_EQ(line.cursorPosition(), c.caretAfter);
    }
}

TEST(MaximumIntegerInputFormatter, AnEmptiedFieldIsAcceptedAndTheAmountRuleStopsAtTheExactLimit) {
    MaximumIntegerInputFormatter *amounts = invoiceAmountInputFormatters();
    EXPECT_EQ(amounts->maximum(), kExact);
    QString text;
    int caret = 0;
    EXPECT_EQ(amounts->validate(text, caret), QValidator::Acceptable);
    // validate() takes the text by reference and may rewrite it: the two spaces are cleaned away,
    // and what remains counts as an emptied field.
    text = u"  "_s;
    EXPECT_EQ(amounts->validate(text, caret), QValidator::Acceptable);
    EXPECT_EQ(text, QString());
    // The formatter was given no parent to delete it, so the test does.
    delete amounts;
}

TEST(LedgraAmountField, ALoweredMaximumStillRefusesEditsAndReportsOnlyAcceptedOnes) {
    auto window = activeWindow();
    auto *field = new LedgraAmountField({.objectName = u"line-quantity-1"_s, .label = u"Quantité"_s}, 999'999,
                                        window.get());
    field->show();
    QSignalSpy values(field, &LedgraAmountField::valueEdited);
    focusOn(field->lineEdit());
    QTest::keyClicks(field->lineEdit(), u"500"_s);
    // Each accepted keystroke is reported: 5, 50, then 500.
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values.last().at(0).value<std::optional<qint64>>(), std::optional<qint64>(500));

    // Another line grew: the room of this one fell under what it shows.
    field->setMaximum(330);
    // Lowering the maximum leaves the 500 in place although it is above 330. The keystroke would
    // make 5001, so it is refused, and both text and caret stay as they were.
    QTest::keyClicks(field->lineEdit(), u"1"_s);
    EXPECT_EQ(field->text(), u"500"_s);
    EXPECT_EQ(field->lineEdit()->cursorPosition(), 3);
    EXPECT_EQ(values.size(), 3) << "a refused keystroke is not reported";

    // Deleting must still work from a value above the maximum, or the user would be stuck: 500
    // becomes 50, which fits under 330, then 5, then nothing. These three reports bring the count
    // to six.
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(field->text(), u"5"_s);
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    ASSERT_EQ(values.size(), 6);
    EXPECT_EQ(values.last().at(0).value<std::optional<qint64>>(), std::nullopt) << "emptied: no value";
}

TEST(LedgraFieldRow, ReportsWhatTheUserTypedAndNothingTheProgramSet) {
    auto window = activeWindow();
    auto *field = new LedgraFieldRow({.objectName = u"line-description-1"_s, .label = u"Désignation"_s}, window.get());
    field->show();
    QSignalSpy edits(field, &LedgraFieldRow::textEdited);
    // Neither way of setting the text from code may send textEdited. An owner that stores each
    // reported edit would otherwise react to its own update.
    field->setText(u"Abonnement"_s);
    field->syncText(u"Abonnement annuel"_s);
    EXPECT_EQ(field->text(), u"Abonnement annuel"_s);
    EXPECT_TRUE(edits.isEmpty());

    focusOn(field->lineEdit());
    // Puts the caret at the end without selecting, so that the typed text is added and does not
    // replace what is there.
    field->lineEdit()->end(false);
    QTest::keyClicks(field->lineEdit(), u" 2026"_s);
    ASSERT_EQ(edits.size(), 5);
    EXPECT_EQ(edits.last().at(0).toString(), u"Abonnement annuel 2026"_s);
    // The configured name goes to the inner line edit, and the row itself gets it with "-row"
    // added, so a search by name finds the widget that takes the input.
    EXPECT_EQ(window->findChild<QLineEdit *>(u"line-description-1"_s), field->lineEdit());
    EXPECT_EQ(field->objectName(), u"line-description-1-row"_s);
}

TEST(LedgraFieldRow, AFocusedSyncedFieldIsNotOverwrittenAndTakesTheValueWhenLeft) {
    auto window = activeWindow();
    auto *layout = new QVBoxLayout(window.get());
    auto *field = new LedgraFieldRow({.objectName = u"customer-name"_s, .label = u"Nom"_s}, window.get());
    // The second field is there to take the focus away from the first.
    auto *other = new QLineEdit(window.get());
    layout->addWidget(field);
    layout->addWidget(other);
    field->syncText(u"Awa"_s);

    focusOn(field->lineEdit());
    field->lineEdit()->end(false);
    QTest::keyClicks(field->lineEdit(), u" N"_s);
    // The owner rebuilds with what it kept of the edit (trimmed, say).
    field->syncText(u"Awa N."_s);
    EXPECT_EQ(field->text(), u"Awa N"_s) << "the user is typing there";
    // The synced "Awa N." is held back while the field has the focus, since replacing the text
    // under the caret would disturb typing. It is kept and applied as soon as the focus leaves.
    EXPECT_TRUE(field->isEditing());

    focusOn(other);
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(field->text(), u"Awa N."_s) << "resynced on focus-out";

    field->syncText(u"Awa Ndiaye"_s);
    EXPECT_EQ(field->text(), u"Awa Ndiaye"_s) << "not focused: applied at once";
}

TEST(LedgraFieldRow, TheLabelFloatsOverTheHintWhenFocusedOrFilledAndAnErrorReplacesTheHelper) {
    auto window = activeWindow();
    auto *layout = new QVBoxLayout(window.get());
    auto *field = new LedgraFieldRow({.objectName = u"email"_s,
                                      .label = u"E-mail"_s,
                                      .hint = u"nom@exemple.cm"_s,
                                      .helper = u"Pour l’envoi de la facture"_s,
                                      .suffix = u"@"_s},
                                     window.get());
    auto *other = new QLineEdit(window.get());
    layout->addWidget(field);
    layout->addWidget(other);
    // The layout has to place the field first, or the resting position read below would not be the
    // real one.
    processEvents();
    QLabel *label = field->labelWidget();
    const int restingTop = label->y();
    // The label and the hint share the same spot, so the hint may appear only once the label has
    // moved up.
    EXPECT_TRUE(field->lineEdit()->placeholderText().isEmpty()) << "the resting label stands where the hint would";

    focusOn(field->lineEdit());
    EXPECT_LT(label->y(), restingTop);
    EXPECT_LT(label->font().pixelSize(), 14);
    EXPECT_EQ(field->lineEdit()->placeholderText(), u"nom@exemple.cm"_s);

    QTest::keyClicks(field->lineEdit(), u"a"_s);
    focusOn(other);
    EXPECT_LT(label->y(), restingTop) << "filled: stays up";
    // The focus is elsewhere and the text is now empty, so neither reason to keep the label up
    // remains.
    field->setText({});
    EXPECT_EQ(label->y(), restingTop);

    EXPECT_EQ(field->supportLabel()->text(), u"Pour l’envoi de la facture"_s);
    field->setError(u"Adresse e-mail invalide."_s);
    EXPECT_EQ(field->supportLabel()->text(), u"Adresse e-mail invalide."_s);
    EXPECT_EQ(field->box()->property("ledgraRole").toString(), u"fieldError"_s);
    // Error and helper share one label. Clearing the error has to bring the helper back, so the
    // helper text must be kept while the error is shown.
    field->setError({});
    EXPECT_EQ(field->supportLabel()->text(), u"Pour l’envoi de la facture"_s);
    EXPECT_EQ(field->supportLabel()->textFormat(), Qt::PlainText);
}

TEST(LedgraFieldRow, LongTextTakesUpToThreeLinesAndTheLimitHoldsWithoutCounter) {
    auto window = activeWindow();
    auto *field = new LedgraFieldRow(
        {.objectName = u"reason"_s, .label = u"Justification"_s, .maxLength = 10, .lines = 5}, window.get());
    field->show();
    // A field with several lines is built on a text edit and has no line edit, so callers must
    // expect a null from one of the two accessors.
    ASSERT_NE(field->textEdit(), nullptr);
    EXPECT_EQ(field->lineEdit(), nullptr);
    const int lineHeight = field->textEdit()->fontMetrics().lineSpacing();
    // Five lines were asked for, but the height is capped at three. The range from three to just
    // under four line heights leaves room for margins around the text.
    EXPECT_LT(field->textEdit()->height(), lineHeight * 4) << "at most three lines";
    EXPECT_GE(field->textEdit()->height(), lineHeight * 3);

    QSignalSpy edits(field, &LedgraFieldRow::textEdited);
    focusOn(field->textEdit());
    field->textEdit()->insertPlainText(u"Remise accordée au client"_s); // a paste
    // Inserted text that is too long is cut to the first ten characters, unlike in the amount
    // field, which refuses the whole edit. The signal must carry the shortened text too.
    EXPECT_EQ(field->text(), u"Remise acc"_s);
    ASSERT_FALSE(edits.isEmpty());
    EXPECT_EQ(edits.last().at(0).toString(), u"Remise acc"_s);
    EXPECT_TRUE(window->findChildren<QLabel *>(u"ledgraFieldCounter"_s).isEmpty());

    auto *line = new LedgraFieldRow({.objectName = u"code"_s, .maxLength = 4}, window.get());
    // The limit also applies to text set from code: of the six letters the first four remain.
    line->setText(u"ABCDEF"_s);
    EXPECT_EQ(line->text(), u"ABCD"_s);
    EXPECT_EQ(line->lineEdit()->maxLength(), 4);
}

} // namespace
