/*
 * Fixes the rules around rendering a bill to PDF: which requests are accepted, what a finished
 * document must satisfy, how failures are worded, how files are named and how work moves to
 * another thread. Helpers build valid values and the table cases vary them, with an empty message
 * marking a case that must be accepted. French messages are compared in full, so a change of
 * wording fails here. The last test follows a request through the background renderer, once to a
 * result and once to an exception.
 */
#include "features/documents/application/document_file_name_policy.h"
#include "features/documents/application/background_document_renderer.h"
#include "features/documents/application/document_rendering_ports.h"

#include "features/documents/domain/document_test_support.h"
#include "features/documents/domain/snapshot_fixtures.h"

#include "await_task.h"
#include "failure_text.h"
#include "core/async/shared_result.h"

#include <QThread>
#include <QTimer>

#include <semaphore>

using namespace ledgra;
using namespace ledgra::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// The number and the original invoice number are left to the caller because they decide whether
// the receipt can serve as a settlement statement.
BillDocumentSnapshot receipt(const QString &number, std::optional<QString> original) {
    auto fields = snapshotFields();
    fields.kind = BillDocumentKind::receipt;
    fields.documentNumber = number;
    fields.originalDocumentNumber = std::move(original);
    fields.payment = payment();
    return BillDocumentSnapshot(fields);
}

// Accepts invoices and receipts alike, so the settlement cases are refused for the settlement rule
// and not for an unsupported kind.
BillDocumentTemplate receiptTemplate() {
    auto fields = templateFields();
    fields.supportedKinds = {BillDocumentKind::invoice, BillDocumentKind::receipt};
    return BillDocumentTemplate(fields);
}

// Returns a fresh valid set on each call. The digest is a well-formed filler, not computed from
// the bytes, and the "valid" case passes with it: construction checks its form, not that it
// matches the content.
RenderedPdfDocument::Fields renderedFields() {
    const auto snapshot = snapshotFields();
    return RenderedPdfDocument::Fields{
        .workspaceId = snapshot.workspaceId,
        .storeId = snapshot.storeId,
        .invoiceId = snapshot.invoiceId,
        .snapshotId = snapshot.snapshotId,
        .templateId = u"draft-template"_s,
        .layout = BillDocumentLayout::a4(),
        .pageWidthPoints = 595.28,
        .pageHeightPoints = 841.89,
        .bytes = QByteArrayLiteral("%PDF-1.7\n%%EOF"),
        .sha256Hex = QString(64, u'a'),
        .pageCount = 1,
    };
}

} // namespace

TEST(BillDocumentRenderRequest, Checks) {
    const QString settlement = u"Une situation de règlement exige une facture émise"_s;
    struct Case {
        const char *what;
        std::function<void()> build;
        QString message; // empty: accepted
    };
    // The issued and draft receipts differ just in their number, so REC-7 against BROUILLON-7 is
    // what turns acceptance into refusal. A receipt also needs an original number, and an invoice
    // is refused as a settlement whatever its number. A foreign store and an unsupported kind
    // share one message, so the case name in the output tells them apart.
    const std::vector<Case> cases{
        {"invoice", [] { BillDocumentRenderRequest(BillDocumentSnapshot(snapshotFields()), receiptTemplate()); }, {}},
        {"issued receipt as settlement",
         [] { BillDocumentRenderRequest(receipt(u"REC-7"_s, u"FAC-7"_s), receiptTemplate(), true); }, {}},
        {"draft receipt as settlement",
         [] { BillDocumentRenderRequest(receipt(u"BROUILLON-7"_s, u"FAC-7"_s), receiptTemplate(), true); },
         settlement},
        {"receipt without original as settlement",
         [] { BillDocumentRenderRequest(receipt(u"REC-7"_s, std::nullopt), receiptTemplate(), true); }, settlement},
        {"invoice as settlement",
         [] { BillDocumentRenderRequest(BillDocumentSnapshot(snapshotFields()), receiptTemplate(), true); },
         settlement},
        {"template of another store",
         [] {
             auto fields = templateFields();
             fields.storeId = StoreId(u"other-store"_s);
             BillDocumentRenderRequest(BillDocumentSnapshot(snapshotFields()), BillDocumentTemplate(fields));
         },
         u"Le template ne peut pas rendre ce snapshot"_s},
        {"receipt on an invoice template",
         [] { BillDocumentRenderRequest(receipt(u"REC-7"_s, u"FAC-7"_s), BillDocumentTemplate(templateFields())); },
         u"Le template ne peut pas rendre ce snapshot"_s},
    };
    for (const auto &c : cases) {
        if (c.message.isEmpty()) {
            EXPECT_NO_THROW(c.build()) << c.what;
        } else {
            EXPECT_EQ(argumentFailureOf(c.build).message, c.message) << c.what;
        }
    }
    const BillDocumentRenderRequest request(BillDocumentSnapshot(snapshotFields()), receiptTemplate());
    // With the third argument left out, the request is an ordinary one, and its locale defaults to
    // fr_CM.
    EXPECT_EQ(request.locale(), u"fr_CM"_s);
    EXPECT_FALSE(request.isSettlementStatement());
}

TEST(RenderedPdfDocument, Checks) {
    using F = RenderedPdfDocument::Fields;
    struct Case {
        const char *what;
        std::function<void(F &)> change;
        QString message; // empty: accepted
        // Compared as well: left empty, it requires that the failure names no argument, as for the
        // signature, provenance and dimension cases.
        QString field{};
    };
    const QString signature = u"Le rendu ne possède pas une signature PDF"_s;
    // The signature needs the prefix "%PDF-" and at least 8 bytes: "%PDF-1.7" has exactly 8 and
    // passes, "%PDF-1." has the prefix but 7 bytes, and "%PDF1.7 xxxx" is long enough but lacks
    // the dash. Page counts run from 1 to 10000, both included.
    const std::vector<Case> cases{
        {"valid", [](F &) {}, {}},
        {"8 bytes", [](F &f) { f.bytes = QByteArrayLiteral("%PDF-1.7"); }, {}},
        {"7 bytes", [](F &f) { f.bytes = QByteArrayLiteral("%PDF-1."); }, signature},
        {"%PDF without dash", [](F &f) { f.bytes = QByteArrayLiteral("%PDF1.7 xxxx"); }, signature},
        {"bad template id", [](F &f) { f.templateId = u"a b"_s; }, u"Provenance PDF invalide"_s},
        {"empty snapshot id", [](F &f) { f.snapshotId = u""_s; }, u"Provenance PDF invalide"_s},
        {"short digest", [](F &f) { f.sha256Hex = QString(63, u'a'); }, u"Empreinte SHA-256 invalide"_s,
         u"sha256Hex"_s},
        {"non-hex digest", [](F &f) { f.sha256Hex = QString(64, u'g'); }, u"Empreinte SHA-256 invalide"_s,
         u"sha256Hex"_s},
        {"0 pages", [](F &f) { f.pageCount = 0; }, u"Nombre de pages invalide"_s, u"pageCount"_s},
        {"10000 pages", [](F &f) { f.pageCount = 10000; }, {}},
        {"10001 pages", [](F &f) { f.pageCount = 10001; }, u"Nombre de pages invalide"_s, u"pageCount"_s},
        {"width 0", [](F &f) { f.pageWidthPoints = 0; }, u"Dimensions PDF invalides"_s},
        {"infinite height", [](F &f) { f.pageHeightPoints = std::numeric_limits<double>::infinity(); },
         u"Dimensions PDF invalides"_s},
    };
    for (const auto &c : cases) {
        // Built anew for each case, so one case's change cannot leak into the next.
        F fields = renderedFields();
        c.change(fields);
        if (c.message.isEmpty()) {
            EXPECT_NO_THROW(RenderedPdfDocument{fields}) << c.what;
            continue;
        }
        const auto failure = argumentFailureOf([&] { RenderedPdfDocument{fields}; });
        EXPECT_EQ(failure.message, c.message) << c.what;
        EXPECT_EQ(failure.name, c.field) << c.what;
    }
    F fields = renderedFields();
    // This input has 66 characters: a space, 64 capitals and a newline. It is accepted and comes
    // back as 64 small letters, so trimming has to happen before the length is checked.
    fields.sha256Hex = u" "_s + QString(64, u'A') + u"\n"_s;
    EXPECT_EQ(RenderedPdfDocument(fields).sha256Hex(), QString(64, u'a'));
}

TEST(BillDocumentRenderFailure, FixedMessagesAndTextForm) {
    // toString adds the type and kind around the message, while message() and frenchMessageOf give
    // the sentence alone.
    EXPECT_EQ(BillDocumentRenderFailure::fontUnavailable().toString(),
              u"BillDocumentRenderFailure(BillDocumentRenderFailureKind.fontUnavailable, "
              u"Les polices du document ne sont pas disponibles.)"_s);
    EXPECT_EQ(BillDocumentRenderFailure::pdfGenerationFailed().message(),
              u"La génération PDF a échoué sans exposer de donnée du document."_s);
    EXPECT_EQ(BillDocumentRenderFailure::assetLoaderMissing().message(),
              u"Un chargeur privé est requis pour les assets du document."_s);
    EXPECT_EQ(frenchMessageOf(std::make_exception_ptr(BillDocumentRenderFailure::fontUnavailable())),
              u"Les polices du document ne sont pas disponibles."_s);
}

TEST(BillDocumentFileNamePolicy, NamesEveryKindSafely) {
    const BillDocumentFileNamePolicy policy;
    // Letters are lowercased and stripped of accents, "°" becomes "o", and a run of unsuitable
    // characters becomes one dash: "FAC/2026 n°12" gives "fac-2026-no12". Dashes, dots and
    // underscores go from the ends, but an inner underscore stays, as in "fac_01". For an invoice
    // the prefix takes 8 characters and ".pdf" takes 4, which leaves 108 of the 120 for the
    // number.
    const std::vector<std::tuple<QString, BillDocumentKind, QString>> cases{
        {u"FAC/2026 n°12"_s, BillDocumentKind::invoice, u"facture-fac-2026-no12.pdf"_s},
        {u"Avoir É-7"_s, BillDocumentKind::creditNote, u"avoir-avoir-e-7.pdf"_s},
        {u"Reçu 001"_s, BillDocumentKind::receipt, u"recu-recu-001.pdf"_s},
        {u"  Œuvre ÀÂÄÇÈÊËÎÏÔÖÙÛÜŸ º "_s, BillDocumentKind::invoice, u"facture-oeuvre-aaaceeeiioouuuy-o.pdf"_s},
        {u"__-.FAC_01.-__"_s, BillDocumentKind::invoice, u"facture-fac_01.pdf"_s},
        {u"../../etc/passwd"_s, BillDocumentKind::invoice, u"facture-etc-passwd.pdf"_s},
        {u"C:\\temp\\a<b>|?*\"x"_s, BillDocumentKind::invoice, u"facture-c-temp-a-b-x.pdf"_s},
        {u"FAC\n\t12"_s, BillDocumentKind::invoice, u"facture-fac-12.pdf"_s},
        {u"BROUILLON-PROPOSE-0042"_s, BillDocumentKind::invoice, u"facture-brouillon-propose-0042.pdf"_s},
        {QString(200, u'a'), BillDocumentKind::invoice, u"facture-"_s + QString(108, u'a') + u".pdf"_s},
        // The cut lands on a dash, which goes.
        {QString(107, u'a') + u"-bbbb"_s, BillDocumentKind::invoice, u"facture-"_s + QString(107, u'a') + u".pdf"_s},
    };
    for (const auto &[number, kind, expected] : cases) {
        const QString name = policy.create(number, kind).value();
        EXPECT_EQ(name, expected) << number;
        EXPECT_LE(name.size(), 120) << number;
    }

    // Nothing usable remains of these numbers; chopping the single character of the last one makes
    // it the empty string. The failure must report the number as it was given, not its cleaned
    // form.
    for (const QString &number : {u"--//**"_s, u"   "_s, u"°"_s.chopped(1)}) {
        const auto failure = argumentFailureOf([&] { policy.create(number, BillDocumentKind::invoice); });
        EXPECT_EQ(failure.name, u"documentNumber"_s) << number;
        EXPECT_EQ(failure.value, number);
    }
    // Dots at the ends are trimmed, as with "../../etc/passwd", but a pair inside the number is
    // refused. This is a StateException, not the argument failure of the loop above.
    EXPECT_EQ(messageOf<StateException>([&] { policy.create(u"FAC..12"_s, BillDocumentKind::invoice); }),
              u"Nom de fichier PDF non sûr"_s);
}

TEST(BackgroundBillDocumentRenderer, TheEventLoopRunsWhileTheWorkerIsHeldAndTheResultComesBackOnIt) {
    // Starts at zero, so the worker blocks in acquire until the test releases it. The lambda
    // captures the semaphore and renderThread by reference, so both have to outlive the rendering.
    std::binary_semaphore latch(0);
    QThread *renderThread = nullptr;
    BackgroundBillDocumentRenderer renderer([&](const BillDocumentRenderRequest &) {
        renderThread = QThread::currentThread();
        latch.acquire();
        return RenderedPdfDocument(renderedFields());
    });
    auto rendering = SharedResult<RenderedPdfDocument>::start(
        renderer.renderPdf(BillDocumentRenderRequest(BillDocumentSnapshot(snapshotFields()), receiptTemplate())));
    // What the user types meanwhile is handled: the event loop is free.
    bool typed = false;
    // A zero timer fires only when this thread's event loop runs, so it would not fire if
    // renderPdf blocked the caller.
    QTimer::singleShot(0, [&] { typed = true; });
    ASSERT_TRUE(test::waitUntil([&] { return typed; }));
    // Does not depend on timing: the worker cannot finish before the release on the next line, so
    // this check has to stay ahead of it.
    EXPECT_FALSE(rendering.isDone());
    latch.release();
    ASSERT_TRUE(test::waitUntil([&] { return rendering.isDone(); }));
    // Read after the rendering is done, when the worker has already written the pointer.
    EXPECT_NE(renderThread, QThread::currentThread());
    EXPECT_EQ(rendering.get().bytes(), QByteArrayLiteral("%PDF-1.7\n%%EOF"));

    // An exception thrown on the worker must reach whoever awaits the task, with its type and
    // message intact.
    BackgroundBillDocumentRenderer failing(
        [](const BillDocumentRenderRequest &) -> RenderedPdfDocument { throw StateException(u"Mise en page impossible."_s); });
    const BillDocumentRenderRequest request(BillDocumentSnapshot(snapshotFields()), receiptTemplate());
    EXPECT_EQ(test::messageOf<StateException>([&] { test::awaitTask(failing.renderPdf(request)); }),
              u"Mise en page impossible."_s);
}
