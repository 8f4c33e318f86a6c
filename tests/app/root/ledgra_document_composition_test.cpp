// The shell's document composition: the creation context it reads for a
// draft's number, and the cancelled outputs that are no outcome.
#include "app/root/document_dialog_fakes.h"
#include "features/invoices/application/draft_document_test_support.h"
#include "features/invoices/domain/invoice_test_support.h"

#include "await_task.h"
#include "fake_ledgra_transport.h"

#include "app/root/ledgra_document_composition.h"
#include "features/invoices/data/supabase_invoice_numbering_repository.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace invoice_testing;
using test::awaitTask;
using test::FakeLedgraTransport;

// A proposed number can come from two places: one call to the creation context, or the numbering
// read together with the price right. The tests count calls to these three names to tell which
// path a draft took.
const QString kContext = u"ledgra.read_veyra_invoice_creation_context_v1"_s;
const QString kNumbering = u"ledgra.read_invoice_numbering_v1"_s;
const QString kPriceRight = u"ledgra.can_change_invoice_price_v1"_s;

// Holds a document composition with all its collaborators replaced by fakes whose answers and
// counters the tests can reach. The transport is declared before the numbering repository that
// refers to it, and the composition last, so destruction runs in the safe order.
struct Composition {
    explicit Composition(bool withNumbering = true, bool countingRenderer = true) {
        transport.answer(kNumbering, R"({"format":"compact_alphanumeric","next_number":"FA1B2"})");
        transport.answer(kPriceRight, "false");
        // The reply is computed from each call so that it can echo the bill it was asked about.
        // The digest and the total are added only when there is a bill.
        transport.answerWith(kContext, [](const FakeLedgraTransport::Call &call) {
            // The parameters are const, so this lookup cannot create a missing key: the caller
            // must send p_source_bill, even if its value is null.
            const Json &bill = call.parameters["p_source_bill"];
            // The two numbers differ on purpose, FA1B2 and F0042, so the suggested file name shows
            // which of them was used.
            Json reply{{"next_number", "FA1B2"}, {"can_change_price", true}, {"source_bill", bill},
                       {"legacy_next_number", "F0042"}};
            if (!bill.is_null()) {
                reply["source_sha256"] = std::string(64, 'b');
                reply["source_total_minor"] = "1000";
            }
            return FakeLedgraTransport::Reply::text(QByteArray::fromStdString(reply.dump()));
        });
        numbering = withNumbering ? std::make_shared<SupabaseInvoiceNumberingRepository>(transport) : nullptr;
        platform.printDialog = printDialog;
        platform.saveDialog = saveDialog;
        // Without the counting renderer the platform keeps its default one, which the tests that
        // read real PDF content need.
        if (countingRenderer) {
            platform.renderer = renderer;
        }
        // The callback captures this to count catalog reads, so a Composition must stay at its
        // address for as long as its document composition is used.
        composition = LedgraDocumentComposition::local(
            [this](InvoiceDraftTarget on) -> QCoro::Task<QList<ConnectedImportCatalogItem>> {
                ++catalogReads;
                // The article is made for the very target that was asked, so it fits whichever
                // shop the draft names.
                co_return QList<ConnectedImportCatalogItem>{catalogArticle(on, u"SKU-1"_s)};
            },
            numbering, platform);
    }

    // The number of the last document, as its file name tells it.
    QString savedName() const { return saveDialog->suggested.constLast(); }

    FakeLedgraTransport transport;
    std::shared_ptr<SupabaseInvoiceNumberingRepository> numbering;
    // Both dialogs answer as cancelled until a test gives them a path, and they count how often
    // they were asked.
    std::shared_ptr<test::AnsweringPrintDialog> printDialog = std::make_shared<test::AnsweringPrintDialog>();
    std::shared_ptr<test::AnsweringSaveDialog> saveDialog = std::make_shared<test::AnsweringSaveDialog>();
    std::shared_ptr<CountingRenderer> renderer = std::make_shared<CountingRenderer>();
    LedgraDocumentComposition::Platform platform;
    int catalogReads = 0;
    std::unique_ptr<LedgraDocumentComposition> composition;
};

// Gives a draft with a customer, one line and a target. The change runs after these values are
// set, so a case can replace any of them or clear one, as with target.reset().
InvoiceDraft draftWith(const std::function<void(InvoiceDraftFields &)> &change = {}) {
    InvoiceDraftFields fields = InvoiceDraft::defaultDraft().fields();
    fields.customerName = u"Awa Mballa"_s;
    fields.lines = {catalogLine(1, 1, 500)};
    fields.target = target();
    // An empty std::function throws when called, so the default argument has to be skipped.
    if (change) {
        change(fields);
    }
    return InvoiceDraft(fields);
}

TEST(LedgraDocumentComposition, ACancelledPrintOrSaveIsNoOutcomeAndNoError) {
    // The real renderer is used because the second half of the test looks at the bytes that reach
    // the disk.
    Composition c(true, false);
    const InvoiceDraft draft = draftWith();
    EXPECT_EQ(awaitTask(c.composition->printDraft(draft)), std::nullopt);
    EXPECT_EQ(awaitTask(c.composition->exportPdf(draft)), std::nullopt);
    // The counters show that each dialog was really opened once, so the empty outcome comes from
    // its answer and not from an earlier return.
    EXPECT_EQ(c.printDialog->asked, 1);
    EXPECT_EQ(c.saveDialog->asked, 1);
    EXPECT_EQ(c.saveDialog->filters, QStringList{u"PDF (*.pdf)"_s});
    // The proposed number FA1B2 ends up in lower case in the suggested file name.
    EXPECT_EQ(c.saveDialog->suggested, QStringList{u"facture-brouillon-propose-fa1b2.pdf"_s});

    QTemporaryDir folder;
    // Giving the same dialogs a path turns the cancelled answer into an accepted one. The
    // composition and the draft stay the same, so only the user's choice differs.
    c.printDialog->outputPath = folder.filePath(u"printed.pdf"_s);
    c.saveDialog->path = folder.filePath(u"saved.pdf"_s);
    EXPECT_EQ(awaitTask(c.composition->printDraft(draft)), InvoiceDraftDocumentActionOutcome::printPrepared);
    EXPECT_EQ(awaitTask(c.composition->exportPdf(draft)), InvoiceDraftDocumentActionOutcome::pdfSaved);
    QFile saved(*c.saveDialog->path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // A PDF file begins with this marker, so the check shows that a document was written and not
    // just an empty file.
    EXPECT_TRUE(saved.readAll().startsWith("%PDF-"));
    EXPECT_TRUE(QFile::exists(*c.printDialog->outputPath));

    // Any other failure reaches the caller.
    c.saveDialog->path = folder.filePath(u"absent/saved.pdf"_s);
    // The folder named absent does not exist, so the file cannot be opened. This must surface as
    // an exception, since an empty outcome would look like a cancelled dialog.
    EXPECT_EQ(test::messageOf<LedgraException>([&] { awaitTask(c.composition->exportPdf(draft)); }),
              u"Le PDF n’a pas pu être enregistré."_s);
}

TEST(LedgraDocumentComposition, ADraftWithoutTargetOrNumberingIsNumberedLocallyWithoutRemoteCall) {
    Composition c;
    // Numbering is available here, but without a target there is no shop to ask for, so neither
    // the transport nor the catalog is used.
    EXPECT_EQ(awaitTask(c.composition->exportPdf(draftWith([](InvoiceDraftFields &f) { f.target.reset(); }))),
              std::nullopt);
    EXPECT_TRUE(c.transport.calls().isEmpty());
    EXPECT_EQ(c.catalogReads, 0);
    EXPECT_TRUE(c.savedName().startsWith(u"facture-brouillon-non-emis-"_s)) << c.savedName().toStdString();

    // The opposite case: the draft has its target but there is no numbering repository. The local
    // name is the same, yet the catalog is read once, so that read depends on the target and not
    // on numbering.
    Composition without(false);
    awaitTask(without.composition->exportPdf(draftWith()));
    EXPECT_TRUE(without.transport.calls().isEmpty());
    EXPECT_TRUE(without.savedName().startsWith(u"facture-brouillon-non-emis-"_s));
    EXPECT_EQ(without.catalogReads, 1);
}

TEST(LedgraDocumentComposition, OnlyATelluraTrainingDraftReadsItsHistoricalContext) {
    struct Case {
        const char *name;
        InvoiceTemplateType type;
        std::optional<QString> reference;
        bool historical;
    };
    // The historical path needs both the training template and a reference starting with tellura:.
    // Each of the last three rows breaks one of these conditions.
    const QList<Case> cases{
        {"a tellura training draft", InvoiceTemplateType::training, u"tellura:B-2024-0042"_s, true},
        {"a training draft of a form", InvoiceTemplateType::training, u"quorel:abc"_s, false},
        {"a manual training draft", InvoiceTemplateType::training, std::nullopt, false},
        {"a tellura retail draft", InvoiceTemplateType::retail, u"tellura:B-2024-0042"_s, false},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        // A new composition for each case starts the call counts at zero.
        Composition c;
        awaitTask(c.composition->exportPdf(draftWith([&](InvoiceDraftFields &f) {
            f.templateType = entry.type;
            f.sourceReference = entry.reference;
        })));
        if (entry.historical) {
            // This is an assertion that stops the test, because the next line takes the first call
            // from the list.
            ASSERT_EQ(c.transport.callCount(kContext), 1);
            // The prefix is removed before the call: tellura:B-2024-0042 is asked for as
            // B-2024-0042.
            EXPECT_EQ(c.transport.callsTo(kContext).at(0).parameters["p_source_bill"], "B-2024-0042");
            EXPECT_EQ(c.transport.callCount(kNumbering), 0);
            // The legacy next number wins over the next number.
            EXPECT_EQ(c.savedName(), u"facture-brouillon-propose-f0042.pdf"_s);
        } else {
            // The ordinary path leaves the creation context alone and reads the number and the
            // price right once each.
            EXPECT_EQ(c.transport.callCount(kContext), 0);
            EXPECT_EQ(c.transport.callCount(kNumbering), 1);
            EXPECT_EQ(c.transport.callCount(kPriceRight), 1);
            EXPECT_EQ(c.savedName(), u"facture-brouillon-propose-fa1b2.pdf"_s);
        }
    }
}

// The text QtPdf reads from every page, and the pages as pictures in
// $LEDGRA_PDF_SHOTS when that folder is set.
QString textOf(const QByteArray &bytes, const QString &name) {
    // The temporary folder lives until the function returns, so the file is still there while its
    // pages are read.
    QTemporaryDir folder;
    const QString shots = qEnvironmentVariable("LEDGRA_PDF_SHOTS");
    const QString path = QDir(shots.isEmpty() ? folder.path() : shots).filePath(name + u".pdf"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // An empty text makes the caller's content checks fail, so a file that could not be
        // written does not go unnoticed.
        return {};
    }
    file.write(bytes);
    // Closing flushes the bytes, which pdftoppm and the PDF reader need because both open the file
    // by its path.
    file.close();
    if (!shots.isEmpty()) {
        // The pictures are only an aid for looking at the result: the exit code is ignored, so a
        // machine without pdftoppm still passes.
        QProcess::execute(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"80"_s, path, QDir(shots).filePath(name)});
    }
    QPdfDocument document;
    document.load(path);
    QString text;
    for (int page = 0; page < document.pageCount(); ++page) {
        // The line break keeps the last word of one page from joining the first word of the next.
        text += document.getAllText(page).text() + u'\n';
    }
    return text;
}

TEST(LedgraDocumentComposition, TheRealRendererPreviewsAnUnfinishedDraftAndARoll) {
    Composition c(true, false);
    InvoiceDraftFields empty = InvoiceDraft::defaultDraft().fields();
    // The draft has no customer name and its line an empty description, so the preview must print
    // placeholders instead of failing. The number is handed in by the caller, and the transport is
    // expected to stay unused.
    const QByteArray preview = awaitTask(c.composition->previewPdf(
        InvoiceDraft(empty).copyWith({.lines = QList<InvoiceLineDraft>{catalogLine(1, 1, 0).copyWith({.description = u""_s})}}),
        u"FA1B2"_s));
    const QString text = textOf(preview, u"draft-preview-unfinished"_s);
    EXPECT_TRUE(text.contains(u"Client à renseigner"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Produit à renseigner"_s));
    EXPECT_TRUE(text.contains(u"BROUILLON-PROPOSE-FA1B2"_s));
    EXPECT_TRUE(text.contains(u"VOTRE ENTREPRISE"_s));
    EXPECT_TRUE(c.transport.calls().isEmpty());

    // The same renderer must also cope with the narrow 80 format, here with two lines and no
    // number given.
    const QByteArray roll = awaitTask(c.composition->previewPdf(
        draftWith([](InvoiceDraftFields &f) {
            f.templateType = InvoiceTemplateType::retail;
            f.documentFormat = InvoiceDocumentFormat::pos80;
            f.customerPhone = u"+237 699 11 22 33"_s;
            f.lines = {catalogLine(1, 3, 2500), catalogLine(2, 1, 12000).copyWith({.description = u"Panier garni"_s})};
        }),
        std::nullopt));
    const QString rollText = textOf(roll, u"draft-preview-pos80-retail"_s);
    EXPECT_TRUE(rollText.contains(u"Awa Mballa"_s)) << rollText.toStdString();
}

TEST(LedgraDocumentCompositionHolder, AnotherInvoiceCompositionGetsANewCompositionAndTheOldOneDropsItsPreview) {
    FakeLedgraTransport transport;
    auto renderer = std::make_shared<CountingRenderer>();
    LedgraDocumentComposition::Platform platform;
    platform.printDialog = std::make_shared<test::AnsweringPrintDialog>();
    platform.saveDialog = std::make_shared<test::AnsweringSaveDialog>();
    platform.renderer = renderer;
    LedgraDocumentCompositionHolder holder(platform);

    InvoiceIssueComposition first;
    first.numbering = std::make_shared<SupabaseInvoiceNumberingRepository>(transport);
    holder.update(first);
    LedgraDocumentComposition *built = &holder.current();
    // These operations are taken from the composition itself and those on the next line from the
    // holder. The difference shows only after the holder has replaced its composition.
    const LedgraDraftDocumentOperations old = built->operations();
    const LedgraDraftDocumentOperations current = holder.operations();
    const InvoiceDraft draft = draftWith();
    awaitTask(old.previewPdf(draft, std::nullopt));
    awaitTask(current.previewPdf(draft, std::nullopt));
    // Two previews of one draft cost one render: both sets of operations reach the same
    // composition, which reuses the preview it kept.
    EXPECT_EQ(renderer->renders, 1);

    // The same composition object keeps its document composition.
    holder.update(first);
    EXPECT_EQ(&holder.current(), built);

    InvoiceIssueComposition second;
    // The second repository uses the same transport and differs only as an object, which is enough
    // for the holder to build a new composition.
    second.numbering = std::make_shared<SupabaseInvoiceNumberingRepository>(transport);
    holder.update(second);
    EXPECT_NE(&holder.current(), built);
    awaitTask(old.previewPdf(draft, std::nullopt)); // its preview was dropped
    // The old operations still work after the replacement but have to render again, so the count
    // goes from 1 to 2. The new composition starts without a preview, which brings it to 3.
    EXPECT_EQ(renderer->renders, 2);
    awaitTask(current.previewPdf(draft, std::nullopt)); // the holder's operations reach the new one
    EXPECT_EQ(renderer->renders, 3);
    EXPECT_TRUE(current.isAvailable());
}

} // namespace
} // namespace ledgra
