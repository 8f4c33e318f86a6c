/*
 * Checks the page that turns an imported Tellura record into a PDF copy to preview, export or
 * print. A record and a composition of fakes go into the page; the stub renderer counts
 * renderings, and the printing fake keeps what it receives and answers as the test has set. The
 * central rule is that one successful preparation serves all outputs, while a failed one is tried
 * again by the next output. Work is asynchronous, so tests wait for the page to be idle, prepared
 * or failed before they read its message.
 */
#include "../invoices/application/issued_document_test_support.h"

#include "await_task.h"
#include "fake_ledgra_transport.h"
#include "screenshots.h"
#include "workspace_test_fixtures.h"

#include "core/async/shared_result.h"
#include "core/widgets/ledgra_action_button.h"
#include "features/documents/data/document_presentation_repository.h"
#include "features/documents/infrastructure/printing/printing_plugin_gateway.h"
#include "features/documents/infrastructure/renderer/pdf_document_renderer.h"
#include "features/documents/presentation/ledgra_pdf_bytes_view.h"
#include "features/invoice_screens/presentation/tellura_document_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace ledgra::invoice_testing {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::FakeLedgraTransport;
using test::waitUntil;

// Records what the copy page hands the printing service; held calls answer
// only when the test releases them.
class RecordingPrinting final : public PrintingGateway {
public:
    QCoro::Task<bool> printPdf(QByteArray bytes, QString jobName, bool forceCustomPaper,
                               PrintingPageFormat format) override {
        printed.append(bytes);
        jobNames.append(jobName);
        formats.append(format);
        customPaper = forceCustomPaper;
        // The call is recorded before it waits, so a test can see that printing started. The gate
        // in the list and the one awaited here share one result, so setting the value on the
        // listed copy resumes this coroutine.
        if (held) {
            SharedResult<bool> gate;
            gates.append(gate);
            co_return co_await gate;
        }
        co_return printAccepted;
    }
    QCoro::Task<std::optional<PdfExportDisposition>> exportPdf(QByteArray bytes, QString fileName) override {
        exported.append(bytes);
        fileNames.append(fileName);
        co_return exportAnswer;
    }
    bool supportsPosPrinting() const override { return false; }

    QList<QByteArray> printed;
    QList<QByteArray> exported;
    QStringList jobNames;
    QStringList fileNames;
    QList<PrintingPageFormat> formats;
    // Starts as true so that a later false proves the page passed it, rather than being the
    // initial value.
    bool customPaper = true;
    bool printAccepted = true;
    // An empty value stands for an export that the user cancelled.
    std::optional<PdfExportDisposition> exportAnswer = PdfExportDisposition::saved;
    bool held = false;
    QList<SharedResult<bool>> gates;
};

// The default id contains a slash and a space on purpose, since both need replacing in a file name
// but not in the document number. With named set to false the answers have no customer name at
// all.
ConnectedImportSubmission telluraRecord(const QString &id = u"TEL/2024 101"_s, bool named = true) {
    Json answers{{"price_paid", "150000"}, {"remaining_balance", "50000"}, {"payment_date", "2024-05-10"},
                 {"legacy_product_1", "Coaching boutique"}, {"history.can_preview", true}};
    if (named) {
        answers["first_name"] = "Jean";
        answers["last_name"] = "Abena";
    }
    return ConnectedImportSubmission({.id = id,
                                      .formId = u"tellura"_s,
                                      .templateKey = u"legacy_tellura"_s,
                                      .answers = answers,
                                      .workspaceId = test::kWorkspaceA,
                                      .sourceKind = u"tellura"_s});
}

// Gathers the fakes and the composition built on them. It must outlive the pages made from it;
// tests declare it first, so it is destroyed last.
struct Copy {
    std::shared_ptr<FakeLedgraTransport> transport = std::make_shared<FakeLedgraTransport>();
    std::shared_ptr<PdfStubRenderer> renderer = std::make_shared<PdfStubRenderer>();
    std::shared_ptr<RecordingPrinting> printing = std::make_shared<RecordingPrinting>();
    InvoiceIssueComposition composition;
    InvoiceDraftTarget target = test::targetIn(test::kWorkspaceA, u"Atelier"_s, u"1"_s);

    Copy() {
        // Preparing a copy reads the presentation settings, so the transport answers with the
        // defaults.
        const Json brand{{"presentation", DocumentPresentation::defaults().toJson()}};
        transport->answer(u"ledgra.read_document_presentation_settings_v1"_s, QByteArray::fromStdString(brand.dump()));
        // Built from a reference to the transport. The composition is declared after the transport
        // and is therefore destroyed before it.
        composition.presentationRepository = std::make_shared<DocumentPresentationRepository>(*transport);
        composition.renderer = renderer;
        composition.printing = printing;
    }

    std::unique_ptr<TelluraDocumentPage> page(ConnectedImportSubmission record = telluraRecord()) {
        auto made = std::make_unique<TelluraDocumentPage>(std::move(record), target, composition, [] {});
        made->resize(900, 900);
        made->show();
        return made;
    }
};

LedgraActionButton *button(QWidget *root, const QString &name) {
    auto *found = root->findChild<LedgraActionButton *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// Waits for the running export or print to end. Callers assert the result, so a page that stays
// busy fails the test there.
bool idle(TelluraDocumentPage &page) {
    return waitUntil([&] { return !page.isBusy(); });
}

TEST(TelluraDocumentPage, AnExportBeforeThePreviewPreparesOnceAndThePreviewReusesIt) {
    Copy c;
    const auto page = c.page();
    EXPECT_TRUE(page->shownText().contains(u"Facture Tellura TEL/2024 101"_s));
    EXPECT_TRUE(page->shownText().contains(u"Jean Abena"_s));
    QTest::mouseClick(button(page.get(), u"export-tellura-copy"_s), Qt::LeftButton);
    ASSERT_TRUE(idle(*page));
    EXPECT_EQ(page->message(), u"PDF enregistré."_s);
    // The slash and the space of TEL/2024 101 become underscores in the file name, while the
    // document number checked below keeps the id unchanged.
    EXPECT_EQ(c.printing->fileNames, QStringList{u"Ledgra-Copie-TEL_2024_101.pdf"_s});
    EXPECT_EQ(c.renderer->renders, 1);
    ASSERT_EQ(c.renderer->requests.size(), 1);
    EXPECT_EQ(c.renderer->requests.first().snapshot().documentNumber(), u"COPIE-TELLURA-TEL/2024 101"_s);

    QTest::mouseClick(button(page.get(), u"preview-tellura-copy"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QWidget *>(u"telluraDocumentViewer"_s) != nullptr; }));
    // Still one rendering: the viewer displays the bytes prepared for the export.
    EXPECT_EQ(c.renderer->renders, 1);
    EXPECT_EQ(page->preparations(), 1);

    c.printing->exportAnswer.reset();
    page->exportDocument();
    ASSERT_TRUE(idle(*page));
    EXPECT_EQ(page->message(), u"Export annulé."_s);

    // The real renderer, so that the picture shows the copy itself.
    InvoiceIssueComposition rendering = c.composition;
    rendering.renderer = std::make_shared<PdfDocumentRenderer>(std::make_shared<AssetPdfFontLoader>());
    test::saveScreenshots(u"tellura-document-page"_s, [&c, &rendering](int width) {
        auto *shown = new TelluraDocumentPage(telluraRecord(), c.target, rendering, [] {});
        shown->resize(width, 1100);
        shown->showPreview();
        // Waiting for either outcome lets a failed preparation go on to the picture at once
        // instead of using up the whole wait.
        waitUntil([shown] { return shown->isPrepared() || shown->preparationFailed(); });
        shown->show();
        waitUntil([shown] {
            auto *viewer = shown->findChild<LedgraPdfBytesView *>(u"telluraDocumentViewer"_s);
            return viewer && viewer->isLoaded();
        });
        QTest::qWait(400);
        return shown;
    }, 1100);
}

TEST(TelluraDocumentPage, TheNextPrintRetriesAFailedPreparationOnA4WithoutMargins) {
    Copy c;
    c.renderer->failure = std::make_exception_ptr(StateException(u"rendu"_s));
    const auto page = c.page(telluraRecord(u"TEL-2024-102"_s, false));
    EXPECT_FALSE(page->shownText().contains(u"Abena"_s));
    page->showPreview();
    ASSERT_TRUE(waitUntil([&] { return page->preparationFailed(); }));
    // Removes widgets that are waiting for deletion, so the search below sees the state after the
    // failure.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(page->findChild<QWidget *>(u"retry-tellura-preview"_s), nullptr);

    c.renderer->failure = nullptr;
    // The page holds no usable preparation, so printing has to prepare again: the failed preview
    // was the first attempt and this is the second.
    QTest::mouseClick(button(page.get(), u"print-tellura-copy"_s), Qt::LeftButton);
    ASSERT_TRUE(idle(*page));
    EXPECT_EQ(page->preparations(), 2);
    EXPECT_EQ(page->message(), u"Demande d’impression acceptée."_s);
    EXPECT_EQ(c.printing->jobNames, QStringList{u"Ledgra-Copie-Tellura"_s});
    EXPECT_FALSE(c.printing->customPaper);
    // A4 in points: 210 mm / 25.4 * 72 = 595.28 and 297 mm / 25.4 * 72 = 841.89. Margins are not
    // set here, so they must equal the defaults of the format.
    EXPECT_EQ(c.printing->formats.value(0), (PrintingPageFormat{.widthPoints = 595.28, .heightPoints = 841.89}));
    // The preview asked for earlier appears now, filled by the preparation that the print
    // triggered.
    EXPECT_TRUE(waitUntil([&] { return page->findChild<QWidget *>(u"telluraDocumentViewer"_s) != nullptr; }));

    c.printing->printAccepted = false;
    page->print();
    ASSERT_TRUE(idle(*page));
    EXPECT_EQ(page->message(), u"Impression annulée."_s);
    EXPECT_EQ(page->preparations(), 2) << "a good preparation is kept";

    c.printing->printAccepted = true;
    // Cleared so that the emptiness checked at the end speaks only of the last print.
    c.printing->formats.clear();
    c.renderer->failure = std::make_exception_ptr(StateException(u"rendu"_s));
    // An explicit retry prepares anew even though a good result exists. The renderer still fails
    // when print is called next, so nothing may reach the printing service.
    page->retryPreparation();
    ASSERT_TRUE(waitUntil([&] { return page->preparationFailed(); }));
    page->print();
    ASSERT_TRUE(idle(*page));
    EXPECT_EQ(page->message(), u"Sortie PDF non confirmée. Réessayez."_s);
    EXPECT_TRUE(c.printing->formats.isEmpty());
}

TEST(TelluraDocumentPage, TheKeyboardStartsOnBackAndReachesTheThreeOutputs) {
    Copy c;
    bool back = false;
    TelluraDocumentPage page(telluraRecord(), c.target, c.composition, [&back] { back = true; });
    page.resize(900, 700);
    page.show();
    page.activateWindow();
    // Before the window is active there is no focus widget, and the checks below would have
    // nothing to read.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    page.setFocus();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), u"back-from-copy"_s);
    QStringList order;
    for (int step = 0; step < 3; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(order, (QStringList{u"preview-tellura-copy"_s, u"export-tellura-copy"_s, u"print-tellura-copy"_s}));
    // After three tabs the focus is on the print button, so Space starts a print.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(idle(page));
    EXPECT_EQ(c.printing->jobNames.size(), 1);
    button(&page, u"back-from-copy"_s)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(back);
}

TEST(TelluraDocumentPage, LeavingDuringAPrintChangesNothing) {
    Copy c;
    c.printing->held = true;
    auto page = c.page();
    page->print();
    // Waits until the print has reached the service and is held there, so the page is destroyed in
    // the middle of the call and not before it.
    ASSERT_TRUE(waitUntil([&] { return !c.printing->gates.isEmpty(); }));
    EXPECT_TRUE(page->isBusy());
    page.reset();
    // The answer comes after the page is gone. The code that resumes must not touch the page any
    // more, and no second print may follow.
    c.printing->gates.first().setValue(true);
    test::processEvents();
    EXPECT_EQ(c.printing->printed.size(), 1);
}

} // namespace
} // namespace ledgra::invoice_testing
