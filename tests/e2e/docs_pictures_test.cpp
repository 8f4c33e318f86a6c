// The pictures of docs/: the composer holding a filled draft, and the PDF of
// the invoice it issues, made by the program itself against the sample
// backend. Written only when $LEDGRA_DOCS_DIR names a folder, so an ordinary
// run walks the same road without touching the committed files.
#include "await_task.h"
#include "e2e_program.h"
#include "sample_backend_fixture.h"
#include "screenshots.h"

#include "app/root/presentation/ledgra_app.h"
#include "core/widgets/ledgra_action_button.h"
#include "features/invoice_screens/presentation/document_exact_preview.h"
#include "features/invoice_screens/presentation/invoice_composer_page.h"
#include "features/invoice_screens/presentation/invoice_management_page.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace ledgra::test {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString kAkwa = u"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001"_s;
const QString kOwnerMembership = u"7a10b2c3-0001-4000-8000-00000000a001"_s;

// Quantity and price stay separate here; the line's amount is their product, such as 3 × 2500 =
// 7500 for the first line below.
InvoiceLineDraft catalogLine(int id, const QString &name, qint64 quantity, qint64 price, const QString &item,
                             const QString &sku) {
    return InvoiceLineDraft({.id = id,
                             .description = name,
                             .quantity = quantity,
                             .unitPriceMinor = price,
                             .catalogItemId = CatalogItemId(item),
                             .sku = sku});
}

// Tells a painted page from a blank one by looking for a single dark pixel. It samples every
// second row and column, a quarter of the pixels, and stops at the first grey value under 80:
// white paper at 255 or a mid-grey border at 128 does not count, black text does. An image without
// pixels gives false.
bool holdsInk(const QImage &image) {
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            if (qGray(image.pixel(x, y)) < 80) {
                return true;
            }
        }
    }
    return false;
}

TEST(DocsPictures, TheComposerWithAFilledDraftAndTheIssuedInvoicesPdf) {
    // Empty when the variable is unset; the steps that write pictures are then skipped while the
    // checks still run.
    const QString docs = qEnvironmentVariable("LEDGRA_DOCS_DIR");
    // Set up before the program and so released after it: the widgets are built, painted and
    // destroyed under one theme.
    ScopedTheme theme(false);
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    auto *app = qobject_cast<LedgraApp *>(program.screen());
    ASSERT_NE(app, nullptr);
    const std::optional<InvoiceIssueComposition> &invoices = app->compositions().invoices;
    ASSERT_TRUE(invoices.has_value());
    // Holds a copy of the target, so it stays usable whatever the app does with its list once the
    // workspace is selected.
    std::optional<InvoiceDraftTarget> akwa;
    for (const InvoiceDraftTarget &target : invoices->targets) {
        if (target.storeId().value() == kAkwa) {
            akwa = target;
        }
    }
    ASSERT_TRUE(akwa.has_value());

    InvoiceDraftFields fields;
    fields.customerName = u"Mireille Ngo"_s;
    fields.customerPhone = u"+237 690 45 12 78"_s;
    fields.author = InvoiceAuthorOption({.membershipId = kOwnerMembership,
                                         .workspaceId = akwa->workspaceId(),
                                         .displayName = u"Awa Mballa"_s,
                                         .role = u"owner"_s});
    fields.target = *akwa;
    fields.issueOperationId = u"6b1f2e3d-4c5b-4a69-8877-665544339977"_s;
    // The lines come to 7500 + 7000 + 2000 = 16500; the discount of 1500 leaves the 15000 looked
    // for in the PDF at the end.
    fields.lines = {
        catalogLine(1, u"Savon noir 250 g"_s, 3, 2500, u"e5b1c2d3-4444-4e5f-9a6b-00000000c001"_s, u"KC-SAV-250"_s),
        catalogLine(2, u"Beurre de karité 100 ml"_s, 2, 3500, u"e5b1c2d3-4444-4e5f-9a6b-00000000c002"_s,
                    u"KC-KAR-100"_s),
        catalogLine(3, u"Huile de coco 50 ml"_s, 1, 2000, u"e5b1c2d3-4444-4e5f-9a6b-00000000c003"_s, u"KC-COCO-50"_s)};
    fields.discountMinor = 1500;
    fields.templateType = InvoiceTemplateType::retail;
    // The workspace is selected before the route carrying its draft is opened, so the draft
    // arrives where its target belongs. The events are then processed so that the page exists when
    // it is searched for.
    app->workspaceController().select(akwa->workspaceId());
    app->replaceRoute({u"/invoices"_s, InvoiceDraft(std::move(fields))});
    processEvents();

    QWidget *window = program.root.get();
    window->resize(1280, 860);
    auto *page = app->currentRoute()->findChild<InvoiceManagementPage *>(u"invoiceManagementPage"_s);
    ASSERT_NE(page, nullptr);
    // Polling in real time would not move the program's timers, which follow the fake clock, so
    // each round advances it by 200 ms. The draft was handed over without a presentation, so the
    // wait also covers the page supplying one, next to the number context.
    ASSERT_TRUE(waitUntil([&] {
        program.clock.advance(std::chrono::milliseconds(200));
        return page->composer() && page->composer()->numberContext() && page->composer()->draft().presentation();
    }));
    // The live preview renders a moment after the draft's last change, on the program's clock.
    ASSERT_TRUE(waitUntil([&] {
        program.clock.advance(std::chrono::milliseconds(200));
        // Looked up again in each round instead of being kept, so a preview created or replaced
        // meanwhile is found. Having pages is not enough: the preview must also have stopped
        // loading, or the picture could show an earlier render.
        auto *preview = program.visible<DocumentExactPreview>(u"documentExactPreview"_s);
        return preview && preview->hasPages() && !preview->isLoading();
    }, std::chrono::seconds(30)));
    // The page view paints its pages from a worker: a picture taken too early shows a blank sheet.
    QWidget *pages = program.visible(u"documentExactPreviewPages"_s);
    ASSERT_NE(pages, nullptr);
    // Each round grabs the widget afresh. A timeout is recorded as a failure, but the test goes on
    // to issue the invoice.
    EXPECT_TRUE(waitUntil([pages] { return holdsInk(pages->grab().toImage()); }));
    if (!docs.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(docs));
        ASSERT_TRUE(window->grab().save(QDir(docs).filePath(u"composer.png"_s)));
    }

    auto *issue = page->findChild<LedgraActionButton *>(u"issue-invoice"_s);
    ASSERT_NE(issue, nullptr);
    // A click on a disabled button would do nothing and show up later as a timeout; checked here,
    // the failure carries the button's tooltip.
    ASSERT_TRUE(issue->isEnabled()) << issue->tooltipText().toStdString();
    // Taken before the click for the failure text below, which is evaluated only if the page did
    // not reach its issued view.
    InvoiceComposerPage *composer = page->composer();
    QTest::mouseClick(issue, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([page] { return page->view() == InvoiceManagementPage::View::issued; }))
        << composer->issueError().toStdString();

    // Removed with its contents when the test ends, so the PDF has to be read and converted before
    // then.
    QTemporaryDir folder;
    const QString pdf = folder.filePath(u"facture.pdf"_s);
    // The fake save dialog answers with this path, so it must be set before the export asks for
    // one.
    program.saveDialog->path = pdf;
    ASSERT_TRUE(waitUntil([&] {
        auto *exporter = program.visible<LedgraActionButton>(u"export-issued-invoice"_s);
        return exporter && exporter->isEnabled();
    }));
    // The first press archives the final PDF, the second hands those bytes out.
    ASSERT_TRUE(program.click(u"export-issued-invoice"_s));
    ASSERT_TRUE(waitUntil([&] {
        return program.labelText(u"issuedDocumentMessage"_s) ==
               u"PDF définitif archivé. Choisissez Télécharger ou Imprimer."_s;
    }, std::chrono::seconds(30))) << program.labelText(u"issuedDocumentMessage"_s).toStdString();
    // The message can appear before the button is usable again, and click() reports a disabled
    // button as a failure.
    ASSERT_TRUE(waitUntil([&] { return program.visible<LedgraActionButton>(u"export-issued-invoice"_s)->isEnabled(); }));
    ASSERT_TRUE(program.click(u"export-issued-invoice"_s));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(pdf); }, std::chrono::seconds(30)))
        << program.labelText(u"issuedDocumentMessage"_s).toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("%PDF-"));
    // QBuffer works on the array it is given and does not copy it, so the bytes must outlive both
    // buffer and document; declared first, they are destroyed last. The cast satisfies the
    // constructor, and opening read-only keeps the array unchanged.
    QBuffer buffer(const_cast<QByteArray *>(&bytes));
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // Also covers a failed load, whose result is not looked at: such a document has no pages.
    ASSERT_GE(document.pageCount(), 1);
    QString text = document.getAllText(0).text();
    EXPECT_TRUE(text.contains(u"Mireille Ngo"_s) && text.contains(u"Beurre de karité 100 ml"_s)) << text.toStdString();
    // Done after the two names were searched, since those contain spaces. It joins grouped digits,
    // so a total printed as 15 000 is found as 15000.
    text.remove(QRegularExpression(u"\\s"_s));
    EXPECT_TRUE(text.contains(u"15000"_s)) << "3 × 2 500 + 2 × 3 500 + 2 000 − 1 500";
    if (!docs.isEmpty()) {
        // Blocks until the tool ends. With -singlefile the output has no page number, giving
        // issued-invoice.png. A tool that cannot be started returns a negative status, so its
        // absence fails the check below too.
        const int status = QProcess::execute(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"80"_s, u"-singlefile"_s, pdf,
                                                            QDir(docs).filePath(u"issued-invoice"_s)});
        EXPECT_EQ(status, 0) << "pdftoppm";
    }
    // The live preview of the replaced composer may still render on the worker: let it land.
    QTest::qWait(1500);
}

// Pictures of every destination of the shell, in both workspaces the owner
// leads, into $LEDGRA_DEMO_SHOTS: a look at the sample data, not a check (the
// sign-in scenario walks the destinations already).
TEST(DocsPictures, EveryDestinationWithTheSampleData) {
    // Tested before the program is built, so a skipped run starts no backend.
    const QString shots = qEnvironmentVariable("LEDGRA_DEMO_SHOTS");
    if (shots.isEmpty()) {
        GTEST_SKIP() << "LEDGRA_DEMO_SHOTS is not set";
    }
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    auto *app = qobject_cast<LedgraApp *>(program.screen());
    ASSERT_NE(app, nullptr);
    QWidget *window = program.root.get();
    window->resize(1280, 860);
    ASSERT_TRUE(QDir().mkpath(shots));
    // Each pair holds the end of a navigation button's name and the page it must bring: "stock"
    // clicks ledgra-nav-stock and waits for stockPage. A renamed button or page has to be changed
    // here as well.
    const std::pair<const char *, const char *> destinations[] = {
        {"overview", "dashboardPage"},         {"invoices", "invoiceManagementPage"},
        {"brand", "documentBrandPage"},        {"customers", "telluraCustomersPage"},
        {"catalog", "catalogAdministrationPage"}, {"categories", "catalogCategoriesPage"},
        {"shops", "shopOperationsPage"},       {"stock", "stockPage"},
        {"settings", "workspacePixelPage"},    {"downloads", "androidUpdatesPage"},
    };
    // The label goes into the file names: ten destinations in two workspaces give twenty pictures,
    // such as kora-stock.png and bissi-stock.png.
    const std::pair<const char *, const char *> workspaces[] = {{"kora", kKora}, {"bissi", kBissi}};
    for (const auto &[label, workspace] : workspaces) {
        app->workspaceController().select(WorkspaceId(QString::fromLatin1(workspace)));
        processEvents();
        for (const auto &[entry, page] : destinations) {
            const QString name = QString::fromLatin1(page);
            ASSERT_TRUE(program.click(u"ledgra-nav-"_s + QString::fromLatin1(entry))) << entry;
            ASSERT_TRUE(waitUntil([&] { return program.visible(name) != nullptr; })) << label << " " << page;
            // Let the page's reads land before the grab.
            for (int round = 0; round < 15; ++round) {
                // Both times have to pass: fifteen rounds give 3 s on the fake clock for the
                // program's timers and at least 1.5 s of real time for network and painting.
                program.clock.advance(std::chrono::milliseconds(200));
                QTest::qWait(100);
            }
            window->grab().save(QDir(shots).filePath(u"%1-%2.png"_s.arg(QString::fromLatin1(label),
                                                                         QString::fromLatin1(entry))));
        }
    }
}

} // namespace
} // namespace ledgra::test
