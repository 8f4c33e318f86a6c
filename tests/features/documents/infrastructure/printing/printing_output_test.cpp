// Printing and saving rendered documents: the request checks, the adapter's
// failures over a scripted gateway, and the real print and save paths.
#include "../renderer/renderer_test_support.h"
#include "../../domain/snapshot_fixtures.h"

#include "await_task.h"
#include "failure_text.h"
#include "fake_clock.h"

#include "features/documents/application/printing_output_failure.h"
#include "features/documents/infrastructure/printing/printing_bill_document_output_adapter.h"
#include "features/documents/infrastructure/renderer/pdf_document_renderer.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::awaitTask;
using test::FakeClock;
using test::messageOf;
using testing::ReadBack;

// Has the PDF header and end marker but no page objects. That is enough where bytes are only
// passed on, hashed or written; the tests that really print use the renderer's output instead.
const QByteArray kPdfBytes = QByteArrayLiteral("%PDF-1.7\n% a stand-in body\n%%EOF\n");

// Lower-case hex of the SHA-256. It fills the document's own digest and also gives the value
// expected of a saved file, so the two can be compared as text.
QString digestOf(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The scope that documents and profiles share by default, so a request passes the scope check
// unless a test puts one side elsewhere.
const WorkspaceId kWorkspace(u"22222222-2222-4222-8222-222222222222"_s);
const StoreId kStore(u"44444444-4444-4444-8444-444444444444"_s);

// The width follows from the layout at 72 points to 25.4 mm, so 80 mm gives about 226.77 points.
// The height does not: it defaults to A4's 297 mm, about 841.89 points, and a roll keeps that too
// unless the caller passes its own.
RenderedPdfDocument documentOn(BillDocumentLayout layout, double heightPoints = 841.88976,
                               const WorkspaceId &workspace = kWorkspace) {
    return RenderedPdfDocument({.workspaceId = workspace,
                                .storeId = kStore,
                                .invoiceId = InvoiceId(u"draft-invoice-1"_s),
                                .snapshotId = u"draft-snapshot-1"_s,
                                .templateId = u"draft-template-training"_s,
                                .layout = layout,
                                .pageWidthPoints = layout.widthMm() * 72 / 25.4,
                                .pageHeightPoints = heightPoints,
                                .bytes = kPdfBytes,
                                .sha256Hex = digestOf(kPdfBytes),
                                .pageCount = 1});
}

// Only the store can be moved out of scope here; the workspace is fixed to the one documentOn uses
// by default.
BillDocumentPrintProfile profileFor(BillDocumentLayout layout, const StoreId &store = kStore) {
    return BillDocumentPrintProfile(u"local-draft-dialog"_s, kWorkspace, store, layout);
}

// The policy lower-cases the number and puts the kind in front: the save test below expects this
// one to reach the gateway as facture-brouillon-non-emis-1.pdf.
SafePdfFileName fileName() {
    return BillDocumentFileNamePolicy().create(u"BROUILLON-NON-EMIS-1"_s, BillDocumentKind::invoice);
}

// The printing service and the save dialog as the test scripts them.
class ScriptedGateway final : public PrintingGateway {
public:
    struct PrintCall {
        QByteArray bytes;
        QString jobName;
        bool forceCustomPaper = false;
        PrintingPageFormat format;
    };

    // The call is recorded before the scripted failure is thrown, so an empty list proves that the
    // adapter stopped before reaching the gateway, not that the gateway failed. The throw happens
    // inside the coroutine and so comes out where the task is awaited.
    QCoro::Task<bool> printPdf(QByteArray bytes, QString jobName, bool forceCustomPaper,
                               PrintingPageFormat format) override {
        prints.append({bytes, jobName, forceCustomPaper, format});
        if (printFailure) {
            std::rethrow_exception(printFailure);
        }
        co_return printed;
    }
    // Same order as printPdf: record, then fail or answer. An answer without a value plays the
    // user closing the save dialog.
    QCoro::Task<std::optional<PdfExportDisposition>> exportPdf(QByteArray bytes, QString name) override {
        exports.append({bytes, name});
        if (exportFailure) {
            std::rethrow_exception(exportFailure);
        }
        co_return disposition;
    }
    bool supportsPosPrinting() const override { return rolls; }

    // The defaults script a gateway where everything succeeds; a test changes just the field it is
    // about, and may do so between two calls.
    bool printed = true;
    std::exception_ptr printFailure;
    std::optional<PdfExportDisposition> disposition = PdfExportDisposition::saved;
    std::exception_ptr exportFailure;
    bool rolls = true;
    QList<PrintCall> prints;
    QList<std::pair<QByteArray, QString>> exports;
};

struct Output {
    // The members' initialisers have run by the time this body does, so the gateway and the clock
    // already exist. The default job id source captures this, so an Output has to stay at the
    // address where it was built.
    explicit Output(PrintingBillDocumentOutputAdapter::JobIdSource jobIds = {}) {
        if (!jobIds) {
            jobIds = [this] { return newLocalPrintJobId(random); };
        }
        adapter = std::make_unique<PrintingBillDocumentOutputAdapter>(gateway, PrintingPageFormatMapper(), clock,
                                                                        std::move(jobIds));
    }
    // Turns the expected exception into a value that can be compared. An exception of another type
    // is not caught here and fails the test by itself; a print that succeeds is recorded as a test
    // failure.
    PrintingOutputFailure printFailure(const BillDocumentPrintRequest &request) {
        try {
            awaitTask(adapter->printPdf(request));
        } catch (const PrintingOutputFailure &failure) {
            return failure;
        }
        ADD_FAILURE() << "the print did not fail";
        // Reached only once the test is already marked as failed; the value is there to satisfy
        // the return type.
        return PrintingOutputFailure(PrintingOutputFailureKind::invalidLocalState, PrintingOutputOperation::printPdf);
    }
    PrintingOutputFailure exportFailure(const PdfExportRequest &request) {
        try {
            awaitTask(adapter->exportLocalPdf(request));
        } catch (const PrintingOutputFailure &failure) {
            return failure;
        }
        ADD_FAILURE() << "the export did not fail";
        return PrintingOutputFailure(PrintingOutputFailureKind::invalidLocalState, PrintingOutputOperation::printPdf);
    }

    SystemSecureRandom random;
    FakeClock clock;
    std::shared_ptr<ScriptedGateway> gateway = std::make_shared<ScriptedGateway>();
    // Declared last and so destroyed first, while the random source that its job ids may draw from
    // is still alive.
    std::unique_ptr<PrintingBillDocumentOutputAdapter> adapter;
};

// The two messages tell the checks apart: a profile of another store is out of scope even when its
// layout fits, while a wrong surface or width is incompatible within the right scope.
TEST(BillDocumentPrintRequest, TheProfileMustBeOfTheDocumentsShopSurfaceAndWidth) {
    const QString outsideScope = u"Profil d’impression hors workspace ou boutique"_s;
    const QString incompatible = u"Profil d’impression incompatible avec le rendu"_s;
    struct Case {
        const char *name;
        BillDocumentLayout rendered;
        BillDocumentPrintProfile profile;
        QString failure; // empty: accepted
    };
    // The roll widths sit on either side of the tolerance: 79.9995 is 0.0005 mm from 80 and
    // passes, 79.99 is 0.01 mm away and is refused.
    const QList<Case> cases{
        {"another store", BillDocumentLayout::a4(),
         profileFor(BillDocumentLayout::a4(), StoreId(u"55555555-5555-4555-8555-555555555555"_s)), outsideScope},
        {"roll within a thousandth of a millimetre", BillDocumentLayout::pos(79.9995),
         profileFor(BillDocumentLayout::pos80()), {}},
        {"roll a hundredth off", BillDocumentLayout::pos(79.99), profileFor(BillDocumentLayout::pos80()), incompatible},
        {"roll document on an A4 profile", BillDocumentLayout::pos80(), profileFor(BillDocumentLayout::a4()),
         incompatible},
        {"A4 on A4", BillDocumentLayout::a4(), profileFor(BillDocumentLayout::a4()), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The checks run in the constructor, so building the request and dropping it at once is
        // the whole test; no adapter is needed.
        const auto build = [&] { BillDocumentPrintRequest(documentOn(c.rendered), c.profile); };
        if (c.failure.isEmpty()) {
            EXPECT_NO_THROW(build());
        } else {
            EXPECT_EQ(messageOf<ArgumentException>(build), c.failure);
        }
    }
}

TEST(PrintingBillDocumentOutputAdapter, ADismissedPrintIsCancelledWithItsJobId) {
    Output output;
    // The gateway answers false without throwing, which the adapter has to report as a
    // cancellation and not as a platform failure.
    output.gateway->printed = false;
    const PrintingOutputFailure failure =
        output.printFailure(BillDocumentPrintRequest(documentOn(BillDocumentLayout::a4()), profileFor(BillDocumentLayout::a4())));
    EXPECT_EQ(failure.kind(), PrintingOutputFailureKind::cancelled);
    EXPECT_EQ(failure.operation(), PrintingOutputOperation::printPdf);
    // An assertion that stops the test, because the lines below dereference the optional.
    ASSERT_TRUE(failure.jobId());
    // Thirty-two hex digits are sixteen bytes. The id comes from the random source, so the test
    // can check its form but not its value.
    EXPECT_TRUE(QRegularExpression(u"^print_[0-9a-f]{32}$"_s).match(*failure.jobId()).hasMatch()) << failure.jobId()->toStdString();
    EXPECT_EQ(failure.toString(),
              u"PrintingOutputFailure(kind: cancelled, operation: printPdf, jobId: "_s + *failure.jobId() + u')');
    EXPECT_EQ(failure.message(), u"Impression annulée."_s);
}

TEST(PrintingBillDocumentOutputAdapter, ARollForcesCustomPaperAtItsMeasuredSizeAndA4DoesNot) {
    Output output;
    // A height that is not the default, so the format check below passes only if the document's
    // own measured height reaches the gateway.
    const RenderedPdfDocument roll = documentOn(BillDocumentLayout::pos58(), 1234.5);
    const BillDocumentPrintResult printed =
        awaitTask(output.adapter->printPdf(BillDocumentPrintRequest(roll, profileFor(BillDocumentLayout::pos58()))));
    awaitTask(output.adapter->printPdf(
        BillDocumentPrintRequest(documentOn(BillDocumentLayout::a4()), profileFor(BillDocumentLayout::a4()))));

    // Stops the test unless both calls were recorded, since the lines below index into the list.
    ASSERT_EQ(output.gateway->prints.size(), 2);
    const ScriptedGateway::PrintCall &rollCall = output.gateway->prints.at(0);
    EXPECT_TRUE(rollCall.forceCustomPaper);
    EXPECT_EQ(rollCall.format, (PrintingPageFormat{.widthPoints = roll.pageWidthPoints(), .heightPoints = 1234.5}));
    // The job name is a fixed one, with neither the invoice id nor the invoice number in it.
    EXPECT_EQ(rollCall.jobName, u"ledgra-document.pdf"_s);
    EXPECT_EQ(rollCall.bytes, kPdfBytes);
    EXPECT_FALSE(output.gateway->prints.at(1).forceCustomPaper);
    EXPECT_TRUE(printed.jobId().startsWith(u"print_"_s));
}

TEST(PrintingBillDocumentOutputAdapter, PrintFailuresSayWhatWentWrong) {
    const BillDocumentPrintRequest a4(documentOn(BillDocumentLayout::a4()), profileFor(BillDocumentLayout::a4()));
    {
        SCOPED_TRACE("the printing service fails");
        // A fixed id lets the whole failure be compared at once. It is shorter than the generated
        // ones and still accepted, so the adapter does not insist on thirty-two digits.
        Output output([] { return u"print_0123456789abcdef"_s; });
        output.gateway->printFailure = std::make_exception_ptr(StateException(u"panne"_s));
        const PrintingOutputFailure failure = output.printFailure(a4);
        EXPECT_EQ(failure, PrintingOutputFailure(PrintingOutputFailureKind::platformFailure,
                                                 PrintingOutputOperation::printPdf, u"print_0123456789abcdef"_s));
        // The user gets the adapter's own sentence; the text of the underlying exception, "panne",
        // does not appear in it.
        EXPECT_EQ(failure.message(), u"L’impression a échoué."_s);
    }
    {
        SCOPED_TRACE("an unusable job id");
        // With no usable id the failure carries none, and the print must stop before the gateway
        // is called, as the empty list shows.
        Output output([] { return u"  court "_s; });
        EXPECT_EQ(output.printFailure(a4),
                  PrintingOutputFailure(PrintingOutputFailureKind::invalidLocalState, PrintingOutputOperation::printPdf));
        EXPECT_TRUE(output.gateway->prints.isEmpty());
    }
    {
        SCOPED_TRACE("a roll where rolls cannot be printed");
        Output output([] { return u"print_roll_job"_s; });
        output.gateway->rolls = false;
        // The failure carries the job id, so the id has to be made before roll support is checked.
        // Swapping these two steps in the adapter would break this comparison.
        EXPECT_EQ(output.printFailure(BillDocumentPrintRequest(documentOn(BillDocumentLayout::pos80()),
                                                               profileFor(BillDocumentLayout::pos80()))),
                  PrintingOutputFailure(PrintingOutputFailureKind::unsupportedRequest,
                                        PrintingOutputOperation::printPdf, u"print_roll_job"_s));
        EXPECT_TRUE(output.gateway->prints.isEmpty());
    }
}

TEST(PrintingBillDocumentOutputAdapter, ASaveGivesItsByteCountAndDigestAndACancelledOneNoJobId) {
    Output output;
    const LocalPdfExportResult saved =
        awaitTask(output.adapter->exportLocalPdf(PdfExportRequest(documentOn(BillDocumentLayout::a4()), fileName())));
    EXPECT_EQ(saved.disposition(), PdfExportDisposition::saved);
    EXPECT_EQ(saved.byteCount(), kPdfBytes.size());
    EXPECT_EQ(saved.sha256Hex(), digestOf(kPdfBytes));
    // Exact equality works because the adapter takes the time from the injected clock, not from
    // the system.
    EXPECT_EQ(saved.exportedAt(), output.clock.now());
    EXPECT_EQ(saved.fileName(), fileName());
    ASSERT_EQ(output.gateway->exports.size(), 1);
    EXPECT_EQ(output.gateway->exports.at(0).second, u"facture-brouillon-non-emis-1.pdf"_s);

    // From here on the gateway answers without a disposition, as when the save dialog is closed.
    // An export has no job id, so its text form ends after the operation.
    output.gateway->disposition.reset();
    const PrintingOutputFailure cancelled =
        output.exportFailure(PdfExportRequest(documentOn(BillDocumentLayout::a4()), fileName()));
    EXPECT_EQ(cancelled, PrintingOutputFailure(PrintingOutputFailureKind::cancelled, PrintingOutputOperation::exportPdf));
    EXPECT_EQ(cancelled.toString(), u"PrintingOutputFailure(kind: cancelled, operation: exportPdf)"_s);

    // A workspace id the identifier rule refuses makes no export result.
    Output strict;
    EXPECT_EQ(strict.exportFailure(PdfExportRequest(
                  documentOn(BillDocumentLayout::a4(), 841.88976, WorkspaceId(u"espace 1"_s)), fileName())),
              PrintingOutputFailure(PrintingOutputFailureKind::invalidLocalState, PrintingOutputOperation::exportPdf));
    // The refusal comes before the gateway is asked, so no file can be saved for an export that is
    // then reported as failed.
    EXPECT_TRUE(strict.gateway->exports.isEmpty());
}

// The real gateway under a fixed name, as if the policy had let it through.
class NamedGateway final : public PrintingGateway {
public:
    NamedGateway(std::shared_ptr<PrintingGateway> inner, QString name) : m_inner(std::move(inner)), m_name(std::move(name)) {}
    // Only exports go through this class, so printing just answers false.
    QCoro::Task<bool> printPdf(QByteArray, QString, bool, PrintingPageFormat) override { co_return false; }
    // Drops the name the adapter passes and puts the fixed one in its place. That is how a name
    // the file name policy would not produce gets as far as the save dialog.
    QCoro::Task<std::optional<PdfExportDisposition>> exportPdf(QByteArray bytes, QString) override {
        QCoro::Task<std::optional<PdfExportDisposition>> saving = m_inner->exportPdf(std::move(bytes), m_name);
        co_return co_await std::move(saving);
    }
    bool supportsPosPrinting() const override { return true; }

private:
    std::shared_ptr<PrintingGateway> m_inner;
    QString m_name;
};

TEST(FileSelectorPdfSaveDialog, RefusesUnsafeNamesAndOtherBytesBeforeAskingAndTheAdapterReportsAPlatformFailure) {
    int asked = 0;
    // Counts how often a location is asked for and never gives one; the writer beside it does
    // nothing. The count is checked at the end, so it covers each refusal in this test.
    auto dialog = std::make_shared<FileSelectorPdfSaveDialog>(
        [&asked](QString) -> QCoro::Task<std::optional<QString>> {
            ++asked;
            co_return std::nullopt;
        },
        [](QString, QByteArray) -> QCoro::Task<void> { co_return; });
    // A leading dot, an upper-case extension, and a path with separators and a parent step: each
    // breaks the name rule in a different way.
    for (const QString &name : {u".facture.pdf"_s, u"facture.PDF"_s, u"facture/../x.pdf"_s}) {
        SCOPED_TRACE(name.toStdString());
        // The dialog is first called directly, to see its own exception and message. The same name
        // then goes through the gateway and the adapter, where that exception must come out as a
        // platform failure of the export.
        EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(dialog->savePdf(kPdfBytes, name)); }),
                  u"Sortie PDF locale invalide."_s);
        auto gateway = std::make_shared<PrintingPluginGateway>(
            dialog, [] { return PrintingRuntimePlatform::windows; }, nullptr);
        SystemSecureRandom random;
        FakeClock clock;
        PrintingBillDocumentOutputAdapter adapter(std::make_shared<NamedGateway>(gateway, name),
                                                  PrintingPageFormatMapper(), clock,
                                                  [&random] { return newLocalPrintJobId(random); });
        try {
            awaitTask(adapter.exportLocalPdf(PdfExportRequest(documentOn(BillDocumentLayout::a4()), fileName())));
            ADD_FAILURE() << "saved";
        } catch (const PrintingOutputFailure &failure) {
            EXPECT_EQ(failure, PrintingOutputFailure(PrintingOutputFailureKind::platformFailure,
                                                     PrintingOutputOperation::exportPdf));
        }
    }
    // Here the name is fine and the bytes are not: four characters of the header alone. The
    // message is the same as for a bad name.
    EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(dialog->savePdf("%PDF", u"facture.pdf"_s)); }),
              u"Sortie PDF locale invalide."_s);
    // Still zero after the direct calls, the adapter runs and the bad bytes, so the checks come
    // before the user is shown anything.
    EXPECT_EQ(asked, 0);
}

TEST(FileSelectorPdfSaveDialog, WritesThroughASaveFileWhereTheUserChoseAndNothingWithoutALocation) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString suggested;
    // The chosen name differs from the suggested one and contains spaces. The rule for suggested
    // names does not apply to what the user picks.
    std::optional<QString> chosen = folder.filePath(u"mes documents facture.pdf"_s);
    // Only the location is scripted; without a second argument the dialog does its real writing.
    // Both variables are captured by reference, so changing chosen between calls changes the next
    // answer.
    FileSelectorPdfSaveDialog dialog([&](QString name) -> QCoro::Task<std::optional<QString>> {
        suggested = name;
        co_return std::optional<QString>(chosen); // a copy: co_return would move the test's own value
    });
    EXPECT_TRUE(awaitTask(dialog.savePdf(kPdfBytes, u"facture-1.pdf"_s)));
    EXPECT_EQ(suggested, u"facture-1.pdf"_s);
    QFile written(*chosen);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), kPdfBytes);

    // No location is a normal outcome: the call returns false instead of throwing, and nothing
    // appears under the suggested name either.
    chosen.reset();
    EXPECT_FALSE(awaitTask(dialog.savePdf(kPdfBytes, u"facture-2.pdf"_s)));
    EXPECT_FALSE(QFile::exists(folder.filePath(u"facture-2.pdf"_s)));

    // The folder "absent" was never created, so the write itself fails. Unlike a dismissed dialog,
    // this has to be an exception.
    chosen = folder.filePath(u"absent/facture.pdf"_s);
    EXPECT_EQ(messageOf<StateException>([&] { awaitTask(dialog.savePdf(kPdfBytes, u"facture-3.pdf"_s)); }),
              u"Le fichier PDF n’a pas pu être écrit."_s);
}

// Prints into a PDF file instead of a printer, as a user's dialog choice would.
class PdfFilePrintDialog final : public LedgraPrintDialog {
public:
    explicit PdfFilePrintDialog(QString path, bool accept = true) : m_path(std::move(path)), m_accept(accept) {}
    // What the service proposed is noted first, because the calls after it change the printer.
    // Only then is the output sent to a PDF file.
    QCoro::Task<bool> choosePrinter(QPrinter &printer, int pageCount) override {
        pages = pageCount;
        proposedPaper = printer.pageLayout().pageSize();
        fullPage = printer.fullPage();
        docName = printer.docName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_path);
        // Makes an A4 page about 1240 by 1754 dots. The tests compare page sizes in points, which
        // do not depend on this value.
        printer.setResolution(150);
        // A refusal comes back with the printer fully set up for the file, so a file that is
        // missing afterwards shows that the service did not start printing.
        co_return m_accept;
    }
    int pages = 0;
    QPageSize proposedPaper;
    bool fullPage = false;
    QString docName;

private:
    QString m_path;
    bool m_accept;
};

TEST(QtPdfPrintingService, PrintsRollAndA4DocumentsPageByPageAtTheirOwnSize) {
    PdfDocumentRenderer renderer(testing::testFontLoader(), QString());
    const RenderedPdfDocument roll = renderer.render(
        testing::requestOf(testing::snapshotFields(), testing::allKinds(BillDocumentLayout::pos58())));
    const RenderedPdfDocument a4 = renderer.render(testing::standardInvoice(40));
    // Makes sure the A4 run really covers a page change; with a single page the loop over pages
    // would prove little.
    ASSERT_GT(a4.pageCount(), 1);

    QTemporaryDir folder;
    // Runs both documents through the same checks. The roll is told apart by its address, so the
    // list must hold pointers to the originals and not copies.
    for (const RenderedPdfDocument *document : {&roll, &a4}) {
        const bool isRoll = document == &roll;
        SCOPED_TRACE(isRoll ? "roll" : "A4");
        const QString path = folder.filePath(isRoll ? u"roll.pdf"_s : u"a4.pdf"_s);
        auto dialog = std::make_shared<PdfFilePrintDialog>(path);
        QtPdfPrintingService printing(dialog);
        // Taken from the document by the same mapper the adapter is given, so the service gets the
        // format it would get in a real print.
        const PrintingPageFormat format = PrintingPageFormatMapper().fromDocument(*document);
        ASSERT_TRUE(awaitTask(printing.layoutPdf(
            {.bytes = document->bytes(), .jobName = u"ledgra-document.pdf"_s, .format = format, .forceCustomPaper = isRoll})));
        EXPECT_EQ(dialog->pages, document->pageCount());
        // In full page mode the origin is the corner of the paper, not of the printable area, so
        // the document's own margins are not added to the printer's.
        EXPECT_TRUE(dialog->fullPage);
        EXPECT_EQ(dialog->docName, u"ledgra-document.pdf"_s);
        // A4 must be offered as the standard size, which a printer can match to its tray; the roll
        // has no standard size and must be offered as a custom one.
        EXPECT_EQ(dialog->proposedPaper.id(), isRoll ? QPageSize::Custom : QPageSize::A4);

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray printedBytes = file.readAll();
        testing::keepPictures(printedBytes, isRoll ? u"printed-roll"_s : u"printed-a4"_s);
        ReadBack printed(printedBytes);
        // Stops here if the printed file cannot be read, since page counts and sizes would mean
        // nothing.
        ASSERT_TRUE(printed.loaded());
        EXPECT_EQ(printed.pages(), document->pageCount());
        for (int page = 0; page < printed.pages(); ++page) {
            // One point is about 0.35 mm, which leaves room for whole-point paper sizes: Qt's A4
            // is 595 by 842 points, the document's 595.28 by 841.89.
            EXPECT_NEAR(printed.size(page).width(), document->pageWidthPoints(), 1.0);
            EXPECT_NEAR(printed.size(page).height(), document->pageHeightPoints(), 1.0);
        }
    }
}

TEST(QtPdfPrintingService, ADismissedDialogPrintsNothingAndWritesNoFile) {
    PdfDocumentRenderer renderer(testing::testFontLoader(), QString());
    const RenderedPdfDocument a4 = renderer.render(testing::standardInvoice(7));
    QTemporaryDir folder;
    const QString path = folder.filePath(u"never.pdf"_s);
    // The second argument makes the dialog set up the printer as usual and then answer false.
    QtPdfPrintingService printing(std::make_shared<PdfFilePrintDialog>(path, false));
    EXPECT_FALSE(awaitTask(printing.layoutPdf({.bytes = a4.bytes(),
                                               .jobName = u"ledgra-document.pdf"_s,
                                               .format = PrintingPageFormatMapper().fromDocument(a4)})));
    // Returning false is not enough: a service that painted first and then looked at the answer
    // would have left this file behind.
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace ledgra
