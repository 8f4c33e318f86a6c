// The program's main road, as a user walks it against the sample backend: a
// code sign-in, a draft of catalogue lines previewed and issued, its payments
// and statement, the sign-out; then the same road with answers lost on the
// way, where a retry or a restart must not issue or charge twice.
#include "await_task.h"
#include "dialog_answerer.h"
#include "e2e_program.h"
#include "sample_backend_fixture.h"
#include "sample_state.h"

#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_status_line.h"
#include "features/invoice_screens/presentation/document_exact_preview.h"
#include "features/invoice_screens/presentation/invoice_management_page.h"
#include "features/invoices/presentation/invoice_catalog_dropdown.h"
#include "features/payments/application/invoice_financial_recovery.h"
#include "features/payments/presentation/financial_choice_field.h"
#include "features/payments/presentation/financial_input_codec.h"
#include "features/payments/presentation/financial_money_dialog.h"
#include "features/payments/presentation/invoice_financial_panel.h"
#include "features/payments/presentation/record_invoice_payment_dialog.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfDocument>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace ledgra::test {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

const QString kOwnerMembership = u"7a10b2c3-0001-4000-8000-00000000a001"_s;
const QString kIssue = u"ledgra.create_and_issue_invoice_v5"_s;
const QString kRecordPayment = u"ledgra.record_confirmed_payment_v1"_s;
// The two texts below tell the user that the outcome is unknown, which is neither success nor
// failure. The tests compare them word for word.
const QString kUnconfirmedIssue = u"Émission non confirmée. Réessayez : la même facture sera reprise sans doublon."_s;
const QString kUnconfirmedPayment =
    u"Résultat non confirmé. Réessayez la même opération pour vérifier son enregistrement sans doublon."_s;

// Text without its blanks: a PDF's words come back cut at its own places.
QString compact(const QString &text) {
    QString out;
    for (const QChar c : text) {
        if (!c.isSpace()) {
            out += c;
        }
    }
    return out;
}

// The buffer is declared before the document, so it is destroyed after it and stays readable as
// long as the document may read from it. The pages are joined with line breaks, which compact()
// takes out again.
QString pdfText(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QString text;
    for (int page = 0; page < document.pageCount(); ++page) {
        text += document.getAllText(page).text() + u'\n';
    }
    return text;
}

// The invoices the sample numbered itself, beside the seeded ones.
QList<Json> issuedHere(E2eProgram &program) {
    QList<Json> rows;
    for (const Json &row : program.backend->state().rows(u"ledgra.invoices"_s)) {
        // The prefix separates numbers given during the test from the seeded ones. A row without a
        // number gets the default value, so the lookup does not throw.
        if (sample::valueText(row.value("invoice_number", Json())).startsWith(u"F0"_s)) {
            rows.append(row);
        }
    }
    return rows;
}

// The text of the shown label of that name; pages left behind may keep theirs hidden.
QString shownText(E2eProgram &program, const QString &objectName) {
    // A label that is missing, hidden or blank gives the same empty text, so callers can poll this
    // while a screen is still being built.
    auto *label = program.visible<QLabel>(objectName);
    return label ? label->text() : QString();
}

// Payments are counted by their allocations to the invoice in the backend's state, not by what a
// screen shows. A second charge would appear here as an extra row.
QList<Json> paymentsOf(E2eProgram &program, const QString &invoiceId) {
    QList<Json> rows;
    for (const Json &row : program.backend->state().rows(u"ledgra.payment_allocations"_s)) {
        if (sample::valueText(row.value("invoice_id", Json())) == invoiceId) {
            rows.append(row);
        }
    }
    return rows;
}

// Each step runs only if the one before it worked, and the code is looked up once its field is
// shown, because the request that produces it has been answered by then. A false result leaves it
// to the caller to stop the test.
bool signInWithCode(E2eProgram &program, const QString &email) {
    if (!program.waitForScreen(u"nativeLoginApp"_s) || !program.type(u"loginEmailField"_s, email) ||
        !program.click(u"loginSubmitButton"_s) ||
        !waitUntil([&] { return program.visible(u"loginCodeField"_s) != nullptr; })) {
        return false;
    }
    // The message does not tell whether the account exists; it reads "if this account exists, a
    // code has been sent".
    EXPECT_EQ(shownText(program, u"loginMessage"_s), u"Si ce compte existe, un code a été envoyé par e-mail."_s);
    const QString code = lastCodeFor(program.console, email);
    // The size is checked before typing, so a code that was not found ends the sign-in here and is
    // not sent as a blank entry.
    return code.size() == 6 && program.type(u"loginCodeField"_s, code) && program.click(u"loginSubmitButton"_s) &&
           program.waitForShell();
}

// Picks the article of that name for the line, through its catalogue menu.
bool chooseArticle(E2eProgram &program, InvoiceCatalogDropdown *dropdown, const QString &name) {
    // All that follows the first dash in the dropdown's name is the line's id, and the line's
    // button and search field are named with the same id. A name ending in "-12" after one plain
    // word gives "12".
    const QString id = dropdown->objectName().section(u'-', 1);
    if (!program.click(u"line-product-open-"_s + id) ||
        !waitUntil([&] { return !dropdown->isLoading() && dropdown->list()->count() > 0; })) {
        ADD_FAILURE() << "the catalogue of line " << id.toStdString() << " did not open";
        return false;
    }
    auto *search = dropdown->menu()->findChild<QLineEdit *>(u"catalog-search-"_s + id);
    // The first word is enough to narrow the list and has no accent in the three articles used:
    // "Beurre" is typed for "Beurre de karité 100 ml".
    QTest::keyClicks(search, name.section(u' ', 0, 0)); // QTest types plain ASCII only
    QListWidget *list = dropdown->list();
    for (int row = 0; row < list->count(); ++row) {
        // The row may show more after the name, so its beginning is compared with the full name,
        // accents included.
        if (list->item(row)->text().startsWith(name)) {
            // The rectangle is relative to the list's viewport, so the click goes to the viewport
            // and not to the list itself.
            const QRect place = list->visualItemRect(list->item(row));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
            processEvents();
            // The menu closes once an article is taken. If it is still open, the click was not
            // accepted and the line has no article.
            return !dropdown->menu()->isVisible();
        }
    }
    ADD_FAILURE() << name.toStdString() << " is not in the catalogue";
    return false;
}

// Pages left behind may keep their dropdowns hidden, so just the visible ones count. The callers
// use the position in this list as the line's position, which relies on a new line coming last.
QList<InvoiceCatalogDropdown *> lineProducts(E2eProgram &program) {
    QList<InvoiceCatalogDropdown *> shown;
    for (auto *dropdown : program.screen()->findChildren<InvoiceCatalogDropdown *>()) {
        if (dropdown->isVisible()) {
            shown << dropdown;
        }
    }
    return shown;
}

// A new draft in Maison Kora's composer: three articles, one of them twice,
// a customer and a discount.
void composeDraft(E2eProgram &program) {
    // A failed assertion returns from this function alone, so the tests that call it check
    // HasFatalFailure() before they go on.
    ASSERT_TRUE(program.click(u"ledgra-nav-invoices"_s));
    ASSERT_TRUE(waitUntil([&] { return program.visible(u"new-invoice"_s) != nullptr; }));
    ASSERT_TRUE(program.click(u"new-invoice"_s));
    ASSERT_TRUE(waitUntil([&] { return program.visible(u"issue-invoice"_s) != nullptr; }));

    ASSERT_TRUE(program.click(u"entry-tab-products"_s));
    // A new line is offered once the last one names its article.
    const QStringList articles{u"Savon noir 250 g"_s, u"Beurre de karité 100 ml"_s, u"Huile de coco 50 ml"_s};
    QList<InvoiceCatalogDropdown *> lines;
    for (qsizetype at = 0; at < articles.size(); ++at) {
        if (at > 0) {
            ASSERT_TRUE(program.click(u"add-invoice-line"_s));
        }
        // The list is read afresh on each try and kept once it has the expected size: one dropdown
        // for the first article, two for the second, three for the third. Pointers from the
        // previous round are not used again.
        ASSERT_TRUE(waitUntil([&] { return (lines = lineProducts(program)).size() == at + 1; }));
        ASSERT_TRUE(chooseArticle(program, lines.at(at), articles.at(at)));
    }
    const QString firstQuantity = u"line-quantity-"_s + lines.at(0)->objectName().section(u'-', 1);
    QLineEdit *quantity = nullptr;
    for (auto *field : program.screen()->findChildren<QLineEdit *>()) {
        // The field's name begins with the line's id and may go on after it, so it is found by its
        // beginning and its full name is then used for typing.
        if (field->objectName().startsWith(firstQuantity) && field->isVisible()) {
            quantity = field;
        }
    }
    ASSERT_NE(quantity, nullptr);
    ASSERT_TRUE(program.type(quantity->objectName(), u"2"_s));

    // The authors arrive from the backend after the composer opens, so the test waits for the
    // owner's button before it clicks.
    ASSERT_TRUE(waitUntil([&] { return program.visible(u"invoice-author-"_s + kOwnerMembership) != nullptr; }));
    ASSERT_TRUE(program.click(u"invoice-author-"_s + kOwnerMembership));
    ASSERT_TRUE(program.click(u"entry-tab-client"_s));
    ASSERT_TRUE(program.type(u"customer-contact-name"_s, u"Mireille Ngo"_s));
    ASSERT_TRUE(program.click(u"entry-tab-discount"_s));
    ASSERT_TRUE(program.type(u"invoice-discount"_s, u"500"_s));
    // 2 × 2 500 + 3 500 + 2 000, less 500.
    ASSERT_TRUE(waitUntil([&] { return compact(shownText(program, u"summary-total"_s)) == u"10000FCFA"_s; }))
        << shownText(program, u"summary-total"_s).toStdString();
}

// Every call to a remote function as the backend got it; while `losing`, the
// backend acts on each and its answer is lost on the way back.
struct CallsTo {
    // The hook keeps a pointer to this object, so it has to be removed before the object goes.
    // Declare a CallsTo after its program: it is then destroyed first, while the backend still
    // exists.
    CallsTo(E2eProgram &program, const char *function)
        : backend(*program.backend), path(QByteArray("/rest/v1/rpc/") + function) {
        backend.loseAnswers([this](const loopback::HttpRequest &request) {
            // Calls to other functions pass untouched and are not recorded, so bodies holds just
            // the calls under test.
            if (request.path != path) {
                return false;
            }
            // The body is recorded before the answer's fate is decided, so calls with a lost
            // answer and calls with a delivered one are both kept, in the order they came.
            bodies.append(Json::parse(request.body.toStdString()));
            return losing;
        });
    }
    // The backend outlives this: the program's last calls come as it closes.
    ~CallsTo() { backend.loseAnswers({}); }
    // A copy would share the one hook, which knows the first object alone, and the copy's
    // destructor would take it away from that object.
    CallsTo(const CallsTo &) = delete;
    CallsTo &operator=(const CallsTo &) = delete;

    sample::SampleBackend &backend;
    QByteArray path;
    QList<Json> bodies;
    // Answers are lost from the moment the object is built, and a test sets this to false when the
    // road is to work again.
    bool losing = true;
};

void issueFromTheComposer(E2eProgram &program) {
    ASSERT_TRUE(waitUntil([&] {
        // The button is looked up on each try, as the composer may rebuild it. If it stays
        // disabled, the reason shown to the user goes into the test output.
        auto *issue = program.visible<LedgraActionButton>(u"issue-invoice"_s);
        return issue && issue->isEnabled();
    })) << shownText(program, u"invoiceIssueBlockReason"_s).toStdString();
    ASSERT_TRUE(program.click(u"issue-invoice"_s));
}

// The payment dialog of the shown panel, answered as a user does.
void recordPayment(E2eProgram &program, const QString &amount) {
    // The date comes from the program's own clock and not from the machine's, so the payment is
    // dated in the time the program lives in.
    const QString now = FinancialInputCodec::dateText(program.clock.now());
    // The answerer is set up before the click that opens the dialog. It copies the amount and the
    // date, so it does not depend on this function's variables.
    DialogAnswerer<RecordInvoicePaymentDialog> answer([amount, now](RecordInvoicePaymentDialog &dialog) {
        QTest::keyClicks(dialog.amountField()->lineEdit(), amount);
        QTest::keyClicks(dialog.dateField()->lineEdit(), now);
        dialog.methodField()->box()->setCurrentIndex(0);
        dialog.confirmationBox()->setChecked(true);
        QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(program.click(u"financialRecordPayment"_s));
    ASSERT_TRUE(answer.wait());
}

// The panel is ready once it has content and its balance is written. On a time-out the panel's own
// message is reported and null is returned, which the callers assert on.
InvoiceFinancialPanel *financialPanel(E2eProgram &program) {
    InvoiceFinancialPanel *panel = nullptr;
    const bool loaded = waitUntil([&] {
        panel = program.visible<InvoiceFinancialPanel>(u"invoiceFinancialPanel"_s);
        return panel && panel->content() && !shownText(program, u"financialBalance"_s).isEmpty();
    });
    EXPECT_TRUE(loaded) << (panel ? panel->messageLine()->text().toStdString() : std::string("no panel"));
    return loaded ? panel : nullptr;
}

InvoiceManagementPage *invoicesPage(E2eProgram &program) {
    return program.visible<InvoiceManagementPage>(u"invoiceManagementPage"_s);
}

TEST(MainRoadScenarios, FromACodeSignInToAPaidInvoiceItsStatementAndTheSignOut) {
    E2eProgram program;
    ASSERT_TRUE(signInWithCode(program, QString::fromLatin1(kOwnerEmail)));
    composeDraft(program);
    // The assertions in composeDraft end that function and not this test, so the test has to stop
    // itself here.
    if (HasFatalFailure()) {
        return;
    }

    // The live preview: the lines and the total, in the PDF's own text.
    ASSERT_TRUE(program.click(u"show-invoice-preview"_s));
    DocumentExactPreview *preview = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The program's clock does not run by itself, so each try moves it on by 200 ms. A delay
        // measured on that clock would otherwise never end and the preview would not come.
        program.clock.advance(200ms);
        preview = program.visible<DocumentExactPreview>(u"documentExactPreview"_s);
        return preview && preview->hasPages() && !preview->isLoading();
    }, 30s)) << shownText(program, u"documentExactPreviewErrorText"_s).toStdString();
    const QString text = compact(pdfText(preview->bytes()));
    // The expected words are written without blanks because the PDF text was stripped of them as
    // well.
    for (const QString &expected : {u"Savonnoir250g"_s, u"Beurredekarité100ml"_s, u"Huiledecoco50ml"_s,
                                    u"MireilleNgo"_s, u"10000"_s}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in " << text.toStdString();
    }

    ASSERT_TRUE(program.click(u"back-to-context"_s));
    // Leaving the preview may bring the composer back before it is ready, so the button has to be
    // enabled again before it is clicked.
    ASSERT_TRUE(waitUntil([&] {
        auto *issue = program.visible<LedgraActionButton>(u"issue-invoice"_s);
        return issue && issue->isEnabled();
    })) << program.visible<LedgraActionButton>(u"issue-invoice"_s)->tooltipText().toStdString() << " | "
        << shownText(program, u"invoiceIssueBlockReason"_s).toStdString();
    ASSERT_TRUE(program.click(u"issue-invoice"_s));
    InvoiceManagementPage *page = invoicesPage(program);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->view() == InvoiceManagementPage::View::issued; }, 30s))
        << shownText(program, u"invoiceIssueError"_s).toStdString();
    // One invoice is asserted before the first row is read, which also shows that a single click
    // issued a single invoice.
    ASSERT_EQ(issuedHere(program).size(), 1);
    const Json stored = issuedHere(program).constFirst();
    const QString invoiceId = sample::valueText(stored.at("id"));
    const QString number = sample::valueText(stored.at("invoice_number"));
    EXPECT_EQ(stored.at("total_minor"), 10000);

    // The history lists it by its number; its row opens its detail page.
    ASSERT_TRUE(waitUntil([&] { return program.visible(u"back-from-issued"_s) != nullptr; }));
    ASSERT_TRUE(program.click(u"back-from-issued"_s));
    // The row's name carries the backend's invoice id, so the test opens the very invoice it has
    // just issued.
    const QString row = u"invoice-history-row-"_s + invoiceId;
    ASSERT_TRUE(waitUntil([&] { return program.visible(row) != nullptr; }));
    const QString listed = program.visible<LedgraActionButton>(row)->label();
    EXPECT_TRUE(listed.startsWith(number + u" · Mireille Ngo"_s)) << listed.toStdString();
    ASSERT_TRUE(program.click(row));
    ASSERT_TRUE(waitUntil([&] { return shownText(program, u"issuedDocumentTitle"_s) == u"Facture "_s + number; }))
        << shownText(program, u"issuedDocumentTitle"_s).toStdString() << " | "
        << shownText(program, u"issuedDocumentFailure"_s).toStdString();

    // A part of the money, then the rest.
    InvoiceFinancialPanel *panel = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        panel = program.visible<InvoiceFinancialPanel>(u"invoiceFinancialPanel"_s);
        return panel && panel->content() && panel->recordPaymentButton()->isEnabled();
    })) << (panel ? panel->messageLine()->text().toStdString() : std::string());
    // The label is read anew at each call, since the panel rewrites it after a payment.
    const auto balance = [&] { return shownText(program, u"financialBalance"_s); };
    EXPECT_EQ(balance(), u"Reste à payer : 10000 XAF"_s);
    // The balance goes from 10 000 - 4 000 = 6 000 to 6 000 - 6 000 = 0.
    for (const auto &[amount, left] : {std::pair{u"4000"_s, u"Reste à payer : 6000 XAF"_s},
                                       std::pair{u"6000"_s, u"Reste à payer : 0 XAF"_s}}) {
        recordPayment(program, amount);
        if (HasFatalFailure()) {
            return;
        }
        // The dialog has to be closed as well, or the next round would click the record button
        // behind an open dialog.
        ASSERT_TRUE(waitUntil([&] { return !panel->openDialog() && balance() == left; }))
            << balance().toStdString() << " / " << panel->messageLine()->text().toStdString();
        EXPECT_EQ(panel->messageLine()->text(), u"Opération enregistrée."_s);
    }
    EXPECT_EQ(paymentsOf(program, invoiceId).size(), 2);

    // The payment statement, saved where the user chose.
    QTemporaryDir folder;
    program.saveDialog->path = folder.filePath(u"situation.pdf"_s);
    ASSERT_TRUE(program.click(u"prepare-payment-statement"_s));
    ASSERT_TRUE(waitUntil([&] {
        auto *download = program.visible<QAbstractButton>(u"download-payment-statement"_s);
        return download && download->isEnabled();
    }, 30s)) << shownText(program, u"paymentStatementMessage"_s).toStdString();
    ASSERT_TRUE(program.click(u"download-payment-statement"_s));
    // The file is written after the click has returned, so the test waits until it exists before
    // reading it.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(*program.saveDialog->path); }, 30s))
        << shownText(program, u"paymentStatementMessage"_s).toStdString();
    QFile saved(*program.saveDialog->path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString statement = compact(pdfText(saved.readAll()));
    EXPECT_TRUE(statement.contains(number)) << statement.toStdString();
    // The comparison ignores case, so it holds whether the heading is set in capitals or not.
    EXPECT_TRUE(statement.contains(u"SITUATIONDERÈGLEMENT"_s, Qt::CaseInsensitive)) << statement.toStdString();

    ASSERT_TRUE(program.click(u"ledgra-header-logout"_s));
    ASSERT_TRUE(program.waitForScreen(u"nativeLoginApp"_s));
    // The login screen alone would not prove the sign-out, so the client must hold no session
    // either.
    EXPECT_EQ(program.client->currentSession(), std::nullopt);
}

// The backend stores the invoice, the answer never comes: the draft is held
// with its one way out, which sends the very same issue again.
TEST(MainRoadScenarios, AnIssueWhoseAnswerIsLostIsHeldAndItsRetryIssuesOneInvoice) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    composeDraft(program);
    if (HasFatalFailure()) {
        return;
    }
    // The hook is installed after the draft is composed and before the issue is sent, so the very
    // first issue already loses its answer.
    CallsTo issues(program, "create_and_issue_invoice_v5");
    issueFromTheComposer(program);
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(waitUntil([&] { return shownText(program, u"invoiceIssueError"_s) == kUnconfirmedIssue; }, 30s))
        << shownText(program, u"invoiceIssueError"_s).toStdString();
    EXPECT_EQ(issuedHere(program).size(), 1); // stored all the same
    auto *retry = program.visible<LedgraActionButton>(u"issue-invoice"_s);
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->label(), u"Réessayer l’émission"_s);
    // Held: the lines, the customer and the discount no longer change.
    EXPECT_FALSE(program.visible<QWidget>(u"invoiceComposerWorkspace"_s)->isEnabled());
    EXPECT_FALSE(program.visible<QWidget>(u"invoice-discount"_s)->isEnabled());
    // The count may be above one, because the client can repeat a call by itself before it reports
    // the outcome as unknown.
    const qsizetype sentBefore = issues.bodies.size();
    ASSERT_GE(sentBefore, 1);
    ASSERT_NE(invoicesPage(program)->composer(), nullptr);
    // The draft's operation id is noted while it is held, to prove below that the key of all the
    // calls was made from it.
    const QString operation = invoicesPage(program)->composer()->draft().issueOperationId().value_or(QString());

    // From here on answers arrive, so the click that follows is the user's own retry. The button
    // has kept its name and just its label has changed.
    issues.losing = false;
    ASSERT_TRUE(program.click(u"issue-invoice"_s));
    InvoiceManagementPage *page = invoicesPage(program);
    ASSERT_TRUE(waitUntil([&] { return page->view() == InvoiceManagementPage::View::issued; }, 30s))
        << shownText(program, u"invoiceIssueError"_s).toStdString();
    ASSERT_GT(issues.bodies.size(), sentBefore);
    for (const Json &body : issues.bodies) {
        // The whole bodies are compared, not just the keys. The backend refuses a known key that
        // comes with other content, so a retry that rebuilt the draft differently would be a
        // conflict.
        EXPECT_EQ(body, issues.bodies.constFirst()); // one payload, one key
    }
    const QString key = QString::fromStdString(issues.bodies.constFirst().at("p_idempotency_key").get<std::string>());
    EXPECT_EQ(key, u"manual:"_s + operation);
    // The backend's count under this one key equals all the calls seen, so no call went out under
    // another key.
    EXPECT_EQ(program.backend->idempotentCalls(kIssue, key), issues.bodies.size());
    ASSERT_EQ(issuedHere(program).size(), 1);
    // The page opens the invoice stored at the first attempt, although its number and id came with
    // the answer to the retry.
    EXPECT_EQ(page->openInvoiceId()->value(), sample::valueText(issuedHere(program).constFirst().at("id")));
}

// The backend records the payment, the answer is lost, the program is stopped
// before anyone retries. Started again, it finds the call in its journal and
// sends it once more, with its key: one payment on the invoice.
TEST(MainRoadScenarios, APaymentLostWithTheProgramStoppedIsSentOnceMoreAtTheNextStartAndChargedOnce) {
    const QString invoiceId = u"c0ffee01-2026-4a00-8a00-000000000001"_s; // 150 000 XAF, 50 000 paid
    E2eProgram program;
    // The same road is walked before and after the restart, with a new sign-in each time. Its
    // assertions end the lambda alone, so HasFatalFailure() is checked after each use.
    const auto openInvoice = [&] {
        ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
        ASSERT_TRUE(program.waitForShell());
        ASSERT_TRUE(program.click(u"ledgra-nav-invoices"_s));
        ASSERT_TRUE(waitUntil([&] { return program.visible(u"invoice-history-row-"_s + invoiceId) != nullptr; }));
        ASSERT_TRUE(program.click(u"invoice-history-row-"_s + invoiceId));
    };
    openInvoice();
    if (HasFatalFailure()) {
        return;
    }
    InvoiceFinancialPanel *panel = financialPanel(program);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(shownText(program, u"financialBalance"_s), u"Reste à payer : 100000 XAF"_s);
    // The invoice comes with payments of its own, so later counts are measured against this
    // number.
    const qsizetype seeded = paymentsOf(program, invoiceId).size();

    CallsTo payments(program, "record_confirmed_payment_v1");
    // A QPointer becomes null when its dialog is destroyed, so it does not dangle when the
    // program's windows are closed for the restart.
    QPointer<FinancialMoneyDialog> dialog;
    recordPayment(program, u"40000"_s);
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(waitUntil([&] {
        dialog = qobject_cast<FinancialMoneyDialog *>(panel->openDialog());
        return dialog && dialog->errorText() == kUnconfirmedPayment;
    }, 30s));
    // The locked dialog does not let the amount or the method change, so a retry from it could not
    // send something else under the same key.
    EXPECT_TRUE(dialog->isLocked());
    // The payment is already stored although the user was told that the result is not confirmed.
    // This is the state in which a careless second try would charge twice.
    EXPECT_EQ(paymentsOf(program, invoiceId).size(), seeded + 1);
    ASSERT_GE(payments.bodies.size(), 1);
    // The body is copied, because the list grows later and the copy is what the call after the
    // restart is compared with.
    const Json lost = payments.bodies.constFirst();

    // The restart replaces the program's screens while the backend and its hook live on. The panel
    // found before must not be used any more and is looked up again below.
    program.restart();
    payments.losing = false;
    openInvoice();
    if (HasFatalFailure()) {
        return;
    }
    panel = financialPanel(program);
    ASSERT_NE(panel, nullptr);
    // The count is taken after the restart and the new sign-in, so the check below measures what
    // the retry button alone sends.
    const qsizetype sentBefore = payments.bodies.size();
    EXPECT_EQ(panel->messageLine()->text(), InvoiceFinancialRecovery::pendingMessage());
    ASSERT_TRUE(panel->retryButton()->isVisible());
    // A new payment is blocked while the old one is unsettled, so the user cannot pay the same
    // amount again under a new key.
    EXPECT_FALSE(panel->recordPaymentButton()->isEnabled());

    ASSERT_TRUE(program.click(u"financialRetry"_s));
    ASSERT_TRUE(waitUntil([&] { return panel->messageLine()->text() == u"Opération enregistrée."_s; }, 30s))
        << panel->messageLine()->text().toStdString();
    // The balance falls once, from 100 000 to 60 000, though the payment of 40 000 was sent more
    // than once.
    EXPECT_EQ(shownText(program, u"financialBalance"_s), u"Reste à payer : 60000 XAF"_s);
    EXPECT_FALSE(panel->retryButton()->isVisible());
    ASSERT_EQ(payments.bodies.size(), sentBefore + 1);
    // The call sent after the restart equals the lost one in full, key and date included, so it
    // was taken from the journal and not built anew.
    EXPECT_EQ(payments.bodies.constLast(), lost);
    const QString key = QString::fromStdString(lost.at("p_idempotency_key").get<std::string>());
    // All the calls, from before and after the restart, came under one key, and the invoice still
    // has a single new allocation.
    EXPECT_EQ(program.backend->idempotentCalls(kRecordPayment, key), payments.bodies.size());
    EXPECT_EQ(paymentsOf(program, invoiceId).size(), seeded + 1);
}

} // namespace
} // namespace ledgra::test
