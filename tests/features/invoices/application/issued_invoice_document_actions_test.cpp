/*
 * Tests how an issued invoice gets its PDF: read the archive, and if nothing is there, render,
 * upload and read again, so that the result is what the archive holds. The action tests run the
 * real actions and repository over the fake transport, then compare the calls made, the parameters
 * uploaded and the document returned. The decoder tests feed altered records to the A4 and roll
 * readers and compare the refusal messages. The last test follows one invoice through export,
 * printing and saving, and counts reads and renders along the way.
 */
#include "draft_document_test_support.h"
#include "issued_document_test_support.h"

#include "await_task.h"
#include "failure_text.h"

#include "core/persistence/remote_rest_failure.h"
#include "features/invoices/application/issued_invoice_document_actions.h"
#include "features/invoices/application/issued_invoice_pos_actions.h"
#include "features/invoices/data/supabase_issued_invoice_repository.h"

#include <gtest/gtest.h>

#include <functional>

namespace ledgra::invoice_testing {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::awaitTask;
using test::FakeLedgraTransport;
using test::messageOf;

// These must match the function names that FakeArchiveStore registers; a differing name would make
// the call counts below look at the wrong function.
const QString kReadA4 = u"ledgra.read_invoice_document_archive_v1"_s;
const QString kUploadA4 = u"ledgra.archive_invoice_document_v1"_s;
const QString kReadPos = u"ledgra.read_invoice_pos_archive_v1"_s;
const QString kUploadPos = u"ledgra.archive_invoice_pos_v1"_s;

// Keeps call order and repeats, so comparing the list checks the sequence as well as the set of
// calls.
QStringList targetsOf(const FakeLedgraTransport &transport) {
    QStringList names;
    for (const auto &call : transport.calls()) {
        names << call.target();
    }
    return names;
}

QByteArray decodedUpload(const Json &parameters) {
    return IssuedInvoiceArchiveDecoder::strictBase64(jsonToQString(parameters.at("p_pdf_base64"))).value();
}

// The repository and the actions share one transport, so all their calls land in a single list.
// The same output object is passed twice and records both printing and saving. actions must stay
// the last member, because its initializer uses the three above it.
struct Issued {
    std::shared_ptr<FakeLedgraTransport> transport = std::make_shared<FakeLedgraTransport>();
    std::shared_ptr<PdfStubRenderer> renderer = std::make_shared<PdfStubRenderer>();
    std::shared_ptr<RecordingOutput> output = std::make_shared<RecordingOutput>();
    IssuedInvoiceDocumentActions actions{std::make_shared<SupabaseIssuedInvoiceRepository>(transport), transport,
                                         renderer, output, output};
};

TEST(IssuedInvoiceDocumentActions, TheA4CycleRendersAndUploadsOnlyWhenNothingIsStored) {
    // 23505 is the PostgreSQL code for a unique violation: the archive row already exists.
    const std::exception_ptr taken = FakeLedgraTransport::restError(u"23505"_s, u"archive exists"_s, 409);
    // Rendered with number 99, while the stub numbers its own first render 1, so the two PDFs
    // cannot be mistaken for each other.
    const QByteArray other = PdfStubRenderer::documentFor(
        BillDocumentRenderRequest(issuedDocument().snapshot(), issuedDocument().documentTemplate()), 99).bytes();
    struct Case {
        const char *name;
        bool branded;
        // Runs once the store is connected and the invoice decoded, but before anything is
        // prepared.
        std::function<void(FakeArchiveStore &, const IssuedInvoiceDocument &)> arrange;
        QStringList calls;
        int renders;
        // The bytes handed out: "stored" (there before), "upload", "other" (stored meanwhile).
        const char *handedOut;
        std::optional<QString> restCode; // the failure raised instead
    };
    // The second read is what makes the result come from the archive and not from the local
    // render; it is expected even after a refused upload.
    const QStringList cycle{kReadA4, kUploadA4, kReadA4};
    const QList<Case> cases{
        {"an archive is stored", false,
         [](FakeArchiveStore &store, const IssuedInvoiceDocument &document) {
             // The stored PDF is put under the empty key, which is the one A4 reads look up. One
             // read and no render must be enough.
             store.records[""] = archiveRecord(document, PdfStubRenderer::documentFor(
                 BillDocumentRenderRequest(document.snapshot(), document.documentTemplate()), 7).bytes());
         },
         {kReadA4}, 0, "stored", std::nullopt},
        {"nothing is stored", false, [](FakeArchiveStore &, const IssuedInvoiceDocument &) {}, cycle, 1, "upload",
         std::nullopt},
        {"the upload is refused but another user stored one", false,
         [&](FakeArchiveStore &store, const IssuedInvoiceDocument &document) {
             // The refused upload counts as settled here because the second read finds a record:
             // the caller gets the other user's PDF and sees no error.
             store.refusal = taken;
             store.storedMeanwhile = archiveRecord(document, other);
         },
         cycle, 1, "other", std::nullopt},
        {"the upload is refused and nothing is stored", false,
         [&](FakeArchiveStore &store, const IssuedInvoiceDocument &) { store.refusal = taken; }, cycle, 1, nullptr,
         u"23505"_s},
        {"a brand presentation", true, [](FakeArchiveStore &, const IssuedInvoiceDocument &) {}, cycle, 1, "upload",
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Issued issued;
        FakeArchiveStore store(*issued.transport, false);
        const IssuedInvoiceDocument document = issuedDocument(c.branded);
        c.arrange(store, document);
        // Copied before the run, because the run itself may add a record; "stored" has to mean
        // what was there beforehand.
        const std::map<std::string, Json> before = store.records;

        std::optional<RenderedPdfDocument> prepared;
        std::optional<QString> code;
        // Only a REST failure is turned into a code to compare. Another exception type leaves the
        // loop and fails the test.
        try {
            prepared.emplace(awaitTask(issued.actions.prepare(document)));
        } catch (const RemoteRestFailure &failure) {
            code = failure.restCode();
        }
        EXPECT_EQ(targetsOf(*issued.transport), c.calls);
        EXPECT_EQ(issued.renderer->renders, c.renders);
        EXPECT_EQ(code, c.restCode);
        // Checked on every call, so the reads are held to the same workspace and invoice as the
        // upload.
        for (const auto &call : issued.transport->calls()) {
            EXPECT_EQ(call.parameters.at("p_workspace_id"), kIssuedWorkspace.toStdString());
            EXPECT_EQ(call.parameters.at("p_invoice_id"), kIssuedInvoice.toStdString());
        }

        if (c.renders > 0) {
            EXPECT_EQ(issued.renderer->requests.at(0).documentTemplate(), document.documentTemplate());
            const Json upload = issued.transport->callsTo(kUploadA4).at(0).parameters;
            // The six are workspace, invoice, snapshot digest, PDF text, renderer version and page
            // count. The exact count catches an extra parameter that the checks by name would
            // miss.
            EXPECT_EQ(upload.size(), 6u);
            EXPECT_EQ(decodedUpload(upload), issued.renderer->outputs.at(0));
            EXPECT_EQ(upload.at("p_snapshot_sha256"), kIssuedSnapshotSha);
            // The renderer version is the one uploaded value that depends on the branding.
            EXPECT_EQ(upload.at("p_renderer_version"), c.branded ? "ledgra-brand-v1" : "ledgra-a4-v1");
            EXPECT_EQ(upload.at("p_page_count"), Json(1));
        }
        // A null handedOut marks the case that ends in an error, so there is no document to
        // examine further.
        if (!c.handedOut) {
            EXPECT_FALSE(prepared);
            continue;
        }
        ASSERT_TRUE(prepared);
        const std::string handedOut = c.handedOut;
        // For "upload" the expected bytes are decoded from the recorded call, which ties the
        // returned document to what was really sent.
        const QByteArray expected =
            handedOut == "stored"  ? IssuedInvoiceArchiveDecoder::strictBase64(jsonToQString(before.at("").at("pdf_base64"))).value()
            : handedOut == "other" ? other
                                   : decodedUpload(issued.transport->callsTo(kUploadA4).at(0).parameters);
        EXPECT_EQ(prepared->bytes(), expected);
        EXPECT_EQ(prepared->sha256Hex(), sha256Of(expected));
        EXPECT_EQ(prepared->templateId(), u"issued-a4-v1"_s);
        EXPECT_EQ(prepared->snapshotId(), document.snapshot().snapshotId());
        EXPECT_EQ(prepared->storeId(), StoreId(kIssuedStore));
        EXPECT_EQ(prepared->layout(), BillDocumentLayout::a4());
        // An A4 record has no page size, so these come from the layout: 210 × 72 / 25.4 and 297 ×
        // 72 / 25.4. The comparison is exact, so the same formula must be used on both sides.
        EXPECT_EQ(prepared->pageWidthPoints(), 595.2755905511812);
        EXPECT_EQ(prepared->pageHeightPoints(), 841.8897637795276);
    }
}

TEST(IssuedInvoiceDocumentActions, RenderFailuresAndARecordStillMissingAfterTheUploadReachTheCaller) {
    Issued failing;
    FakeArchiveStore store(*failing.transport, false);
    // The archive is empty, so the render is reached and fails; the error must come through
    // unchanged and nothing may be uploaded.
    failing.renderer->failure = std::make_exception_ptr(BillDocumentRenderFailure::fontUnavailable());
    EXPECT_THROW(awaitTask(failing.actions.prepare(issuedDocument())), BillDocumentRenderFailure);
    EXPECT_EQ(failing.transport->callCount(kUploadA4), 0);

    // A rendering the archive could never give back is not uploaded.
    for (const bool roll : {false, true}) {
        Issued large;
        FakeArchiveStore store(*large.transport, roll);
        // One byte more than the archive can hold. 6,291,456 bytes fill the 8,388,608 characters
        // allowed; one more byte opens another group of four and gives 8,388,612.
        large.renderer->paddedTo = 6'291'457;
        const auto preparing = [&] {
            if (roll) {
                const IssuedInvoicePosActions actions(large.transport, large.renderer);
                awaitTask(actions.prepare(issuedDocument(), InvoiceDocumentFormat::pos80));
            } else {
                awaitTask(large.actions.prepare(issuedDocument()));
            }
        };
        // The two paths word their refusal differently, so the message also shows which limit
        // check was reached.
        EXPECT_EQ(messageOf<FormatException>(preparing), roll ? u"Archive trop longue"_s : u"Archive trop volumineuse"_s);
        EXPECT_EQ(large.transport->callCount(roll ? kUploadPos : kUploadA4), 0);
    }

    // The backend took the upload but answers nothing.
    Issued lost;
    // Both reads answer null: the first means that nothing is stored yet, the second comes after
    // an accepted upload and is refused as an invalid object.
    lost.transport->answer(kReadA4, "null");
    lost.transport->answer(kUploadA4, "null");
    EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(lost.actions.prepare(issuedDocument())); }),
              u"Objet documentaire invalide"_s);

    // A read failure is the transport's own.
    Issued unreachable;
    // 42501 is PostgreSQL's code for insufficient privilege. It must reach the caller from the
    // first read, not be taken for an empty archive.
    unreachable.transport->fail(kReadA4, FakeLedgraTransport::restError(u"42501"_s, u"denied"_s, 403));
    EXPECT_EQ(test::failureOf<RemoteRestFailure>([&] { awaitTask(unreachable.actions.prepare(issuedDocument())); },
                                                 [](const RemoteRestFailure &e) { return e.restCode(); }),
              u"42501"_s);
}

// A valid record with one change, decoded as A4 or as the 80 mm roll.
struct RecordCase {
    const char *name;
    // Applied to an A4 record and to a roll record in turn, so it may touch a field that only one
    // of them has.
    std::function<void(Json &)> change;
    QString a4;  // the refusal, or empty when it reads
    QString pos;
};

// An empty result means that decoding succeeded. Exceptions outside LedgraException are not caught
// and fail the test.
QString outcomeOf(const std::function<void()> &decode) {
    try {
        decode();
    } catch (const LedgraException &e) {
        return e.message();
    }
    return {};
}

TEST(IssuedInvoiceArchiveDecoder, ARecordOfAnotherDocumentOrWithDamagedBytesIsRefused) {
    const IssuedInvoiceDocument document = issuedDocument();
    const BillDocumentTemplate roll = IssuedInvoicePosActions::rollTemplate(document, InvoiceDocumentFormat::pos80);
    // One PDF serves both readers although it is drawn at roll size; the "as stored" case expects
    // the A4 reader to take it.
    const QByteArray pdf = PdfStubRenderer::documentFor(BillDocumentRenderRequest(document.snapshot(), roll), 1).bytes();
    const auto inLines = [](Json &r) {
        QString text = jsonToQString(r["pdf_base64"]);
        // Each inserted break shifts the rest by one, hence the step of 77: breaks at 76, 153 and
        // so on leave lines of 76 characters.
        for (qsizetype at = 76; at < text.size(); at += 77) {
            text.insert(at, u'\n');
        }
        r["pdf_base64"] = text.toStdString();
    };
    const QString scopeA4 = u"Archive documentaire incompatible"_s;
    const QString scopePos = u"Archive POS hors périmètre"_s;
    const QString alteredA4 = u"Empreinte du PDF invalide"_s;
    const QString alteredPos = u"Archive POS altérée"_s;
    // Where the two expectations differ, the readers differ: A4 ignores a format or a width and
    // accepts Base64 in lines, while the roll reader ignores the renderer version and refuses line
    // breaks. A page count may be the text "1" but not the number 1.0. The count 4294967297 is
    // 2^32 + 1, which would become a plausible 1 if cut to 32 bits, so it has to be refused before
    // narrowing.
    const QList<RecordCase> cases{
        {"as stored", [](Json &) {}, {}, {}},
        {"another workspace", [](Json &r) { r["workspace_id"] = "10000000-0000-4000-8000-000000000002"; }, scopeA4,
         scopePos},
        {"another invoice", [](Json &r) { r["invoice_id"] = "60000000-0000-4000-8000-000000000002"; }, scopeA4,
         scopePos},
        {"another snapshot", [](Json &r) { r["snapshot_sha256"] = std::string(64, 'd'); }, scopeA4, scopePos},
        {"no snapshot digest", [](Json &r) { r.erase("snapshot_sha256"); }, scopeA4, scopePos},
        {"an unknown renderer", [](Json &r) { r["renderer_version"] = "ledgra-a4-v2"; }, scopeA4, {}},
        {"the brand renderer", [](Json &r) { r["renderer_version"] = "ledgra-brand-v1"; }, {}, {}},
        {"another roll", [](Json &r) { r["format"] = "pos58"; }, {}, scopePos},
        {"a wrong digest", [](Json &r) { r["sha256"] = std::string(64, '0'); }, alteredA4, alteredPos},
        {"an upper-case digest", [](Json &r) { r["sha256"] = jsonToQString(r["sha256"]).toUpper().toStdString(); },
         alteredA4, alteredPos},
        {"Base64 in lines", inLines, {}, alteredPos},
        {"Base64 without its padding",
         [&](Json &r) {
             QByteArray padded = pdf;
             // A length of 3n + 1 makes the Base64 end in "==", so chopping two characters removes
             // exactly the padding. For example, 3000 bytes grow to 3001, which encode to 4004
             // characters and are cut to 4002.
             while (padded.size() % 3 != 1) {
                 padded.append('\n');
             }
             r["pdf_base64"] = padded.toBase64().chopped(2).toStdString();
             // The digest is renewed for the lengthened bytes, which leaves the missing padding as
             // the only reason to refuse.
             r["sha256"] = sha256Of(padded).toStdString();
         },
         alteredA4, alteredPos},
        {"the URL alphabet",
         [](Json &r) {
             // The digest stays that of the original bytes. The case depends on the encoded PDF
             // holding at least one + or /, as the text would otherwise be unchanged.
             r["pdf_base64"] = jsonToQString(r["pdf_base64"]).replace(u'+', u'-').replace(u'/', u'_').toStdString();
         },
         alteredA4, alteredPos},
        {"a blank text", [](Json &r) { r["pdf_base64"] = "  "; }, u"Valeur documentaire absente"_s,
         u"Valeur documentaire absente"_s},
        {"a page count in text", [](Json &r) { r["page_count"] = "1"; }, {}, {}},
        {"a page count of 1.0", [](Json &r) { r["page_count"] = 1.0; }, u"Valeur documentaire absente"_s,
         u"Valeur documentaire absente"_s},
        {"a page count beyond int", [](Json &r) { r["page_count"] = 4294967297LL; }, u"Nombre de pages invalide"_s,
         u"Nombre de pages invalide"_s},
        {"a width in text", [](Json &r) { r["width_points"] = "226.77"; }, {}, u"Dimensions PDF invalides"_s},
        {"bytes that are no PDF",
         [](Json &r) {
             r["pdf_base64"] = QByteArray("hello world!").toBase64().toStdString();
             // With a matching digest the record passes the integrity check, and the refusal has
             // to come from the missing PDF signature.
             r["sha256"] = sha256Of("hello world!").toStdString();
         },
         u"Le rendu ne possède pas une signature PDF"_s, u"Le rendu ne possède pas une signature PDF"_s},
    };
    for (const RecordCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Both records are built anew for each case, so no change carries over to the next one.
        Json a4 = archiveRecord(document, pdf);
        Json pos = archiveRecord(document, pdf, u"pos80"_s);
        c.change(a4);
        c.change(pos);
        EXPECT_EQ(outcomeOf([&] { IssuedInvoiceArchiveDecoder::a4(a4, document); }), c.a4);
        EXPECT_EQ(outcomeOf([&] { IssuedInvoiceArchiveDecoder::pos(pos, document, roll, InvoiceDocumentFormat::pos80); }),
                  c.pos);
    }
    // A null and an array are not objects; both readers must refuse them with the same message
    // before looking up a field.
    EXPECT_EQ(outcomeOf([&] { IssuedInvoiceArchiveDecoder::a4(Json(), document); }), u"Objet documentaire invalide"_s);
    EXPECT_EQ(outcomeOf([&] { IssuedInvoiceArchiveDecoder::pos(Json::array(), document, roll, InvoiceDocumentFormat::pos80); }),
              u"Objet documentaire invalide"_s);
}

TEST(IssuedInvoiceArchiveDecoder, TheTextMayHoldExactly8388608CharactersCountedBeforeDecoding) {
    const IssuedInvoiceDocument document = issuedDocument();
    const BillDocumentTemplate roll = IssuedInvoicePosActions::rollTemplate(document, InvoiceDocumentFormat::pos58);
    // 6,291,456 bytes are 8,388,608 characters of Base64.
    QByteArray largest("%PDF-1.4\n");
    // The text starts with a PDF signature, since the readers refuse bytes without one; the filler
    // brings the total to the exact size. That size is a multiple of three, so the Base64 has no
    // padding.
    largest.append(QByteArray(6'291'456 - largest.size(), 'x'));
    const Json a4 = archiveRecord(document, largest);
    // Stops the test if the setup misses the limit, as the checks below would then prove nothing
    // about it.
    ASSERT_EQ(a4.at("pdf_base64").get<std::string>().size(), 8'388'608u);
    EXPECT_EQ(IssuedInvoiceArchiveDecoder::a4(a4, document).bytes().size(), largest.size());
    const Json pos = archiveRecord(document, largest, u"pos58"_s);
    EXPECT_EQ(IssuedInvoiceArchiveDecoder::pos(pos, document, roll, InvoiceDocumentFormat::pos58).bytes(), largest);

    // One more character, even a line break the A4 reader would drop.
    Json longer = a4;
    // The added break would not change the decoded bytes or their digest, so the length alone can
    // cause this refusal.
    longer["pdf_base64"] = a4.at("pdf_base64").get<std::string>() + "\n";
    EXPECT_EQ(messageOf<FormatException>([&] { IssuedInvoiceArchiveDecoder::a4(longer, document); }),
              u"Archive trop volumineuse"_s);
    Json longerRoll = pos;
    // The extra letter also breaks the Base64, for which the roll reader has another message.
    // Getting the length message shows that the length is checked first.
    longerRoll["pdf_base64"] = pos.at("pdf_base64").get<std::string>() + "A";
    EXPECT_EQ(messageOf<FormatException>(
                  [&] { IssuedInvoiceArchiveDecoder::pos(longerRoll, document, roll, InvoiceDocumentFormat::pos58); }),
              u"Archive trop longue"_s);
}

TEST(IssuedInvoicePosActions, ARollIsRenderedOnTheIssuedTemplateAndHandedOutAtItsArchivedSize) {
    for (const bool branded : {false, true}) {
        SCOPED_TRACE(branded ? "branded" : "plain");
        auto transport = std::make_shared<FakeLedgraTransport>();
        auto renderer = std::make_shared<PdfStubRenderer>();
        FakeArchiveStore store(*transport, true);
        // The upload carries about 226.77, the stored record 227. The returned width then tells
        // whether the document was built from the record or from the local render.
        store.answerWidth = Json(227); // the backend writes the width back as an integer
        const IssuedInvoiceDocument document = issuedDocument(branded);
        const IssuedInvoicePosActions actions(transport, renderer);

        const RenderedPdfDocument prepared = awaitTask(actions.prepare(document, InvoiceDocumentFormat::pos80));
        EXPECT_EQ(targetsOf(*transport), (QStringList{kReadPos, kUploadPos, kReadPos}));
        ASSERT_EQ(renderer->renders, 1);
        // A reference into the renderer's list, good until the next render appends to it; the
        // pos58 call further down comes after its last use.
        const BillDocumentTemplate &roll = renderer->requests.at(0).documentTemplate();
        const BillDocumentTemplate &issued = document.documentTemplate();
        EXPECT_EQ(roll.id(), u"issued-pos80-v1"_s);
        EXPECT_EQ(roll.name(), u"POS 80 mm"_s);
        EXPECT_EQ(roll.layout(), BillDocumentLayout::pos80());
        // Id, name and layout belong to the roll; everything from here on must be carried over
        // from the issued template, including a brand's presentation.
        EXPECT_EQ(roll.businessProfileId(), issued.businessProfileId());
        EXPECT_EQ(roll.supportedKinds(), issued.supportedKinds());
        EXPECT_EQ(roll.theme(), issued.theme());
        EXPECT_EQ(roll.blocks(), issued.blocks());
        EXPECT_EQ(roll.revision(), issued.revision());
        EXPECT_EQ(roll.presentation(), issued.presentation());

        const Json upload = transport->callsTo(kUploadPos).at(0).parameters;
        // Workspace, invoice, snapshot digest, PDF text, page count, format, width and height:
        // unlike the A4 upload, there is no renderer version.
        EXPECT_EQ(upload.size(), 8u);
        EXPECT_EQ(upload.at("p_format"), "pos80");
        EXPECT_EQ(upload.at("p_snapshot_sha256"), kIssuedSnapshotSha);
        EXPECT_EQ(upload.at("p_page_count"), Json(1));
        // The width is sent unrounded, so it must equal the full quotient and not 226.77.
        EXPECT_EQ(upload.at("p_width_points"), Json(80 * 72 / 25.4));
        EXPECT_EQ(upload.at("p_height_points"), Json(PdfStubRenderer::kRollHeightPoints));
        EXPECT_EQ(decodedUpload(upload), renderer->outputs.at(0));

        EXPECT_EQ(prepared.bytes(), decodedUpload(upload));
        EXPECT_EQ(prepared.templateId(), u"issued-pos80-v1"_s);
        EXPECT_EQ(prepared.layout(), BillDocumentLayout::pos80());
        // 227 is the archived width, not the 226.77 that was rendered.
        EXPECT_EQ(prepared.pageWidthPoints(), 227.0);
        EXPECT_EQ(prepared.pageHeightPoints(), PdfStubRenderer::kRollHeightPoints);
        // The other width keeps its own archive.
        awaitTask(actions.prepare(document, InvoiceDocumentFormat::pos58));
        // A second request exists because the stored pos80 record does not answer a pos58 read.
        EXPECT_EQ(renderer->requests.at(1).documentTemplate().id(), u"issued-pos58-v1"_s);
    }

    auto transport = std::make_shared<FakeLedgraTransport>();
    auto renderer = std::make_shared<PdfStubRenderer>();
    const IssuedInvoicePosActions actions(transport, renderer);
    EXPECT_EQ(messageOf<ArgumentException>(
                  [&] { awaitTask(actions.prepare(issuedDocument(), InvoiceDocumentFormat::a4)); }),
              u"POS requis"_s);
    // The wrong format is rejected before any read, which is why this transport needs no replies.
    EXPECT_TRUE(transport->calls().isEmpty());
}

TEST(IssuedInvoiceDocumentActions, PrepareExportReadsTheInvoiceAndItsArchiveEveryTimeAndNamesTheFile) {
    Issued issued;
    IssuedReplies().answerOn(*issued.transport);
    // Both stores can share the transport because they register different function names; each
    // keeps its own records.
    FakeArchiveStore a4(*issued.transport, false);
    FakeArchiveStore pos(*issued.transport, true);
    const WorkspaceId workspace(kIssuedWorkspace);
    const InvoiceId invoice(kIssuedInvoice);

    const PdfExportRequest first = awaitTask(issued.actions.prepareExport(workspace, invoice, InvoiceDocumentFormat::a4));
    const PdfExportRequest again = awaitTask(issued.actions.prepareExport(workspace, invoice, InvoiceDocumentFormat::a4));
    EXPECT_EQ(first.fileName().value(), u"facture-fac-2026-0042.pdf"_s);
    // The second export is built from a new read of the archive, yet must equal the first, which
    // came back after the upload.
    EXPECT_EQ(first.document(), again.document());
    EXPECT_EQ(issued.renderer->renders, 1);
    EXPECT_EQ(issued.transport->callCount(u"ledgra.read_invoice_document_v1"_s), 2);
    // The first export reads the archive before and after its upload, the second once: 2 + 1 = 3.
    // The invoice itself is read once per export.
    EXPECT_EQ(issued.transport->callCount(kReadA4), 3);

    const PdfExportRequest roll =
        awaitTask(issued.actions.prepareExport(workspace, invoice, InvoiceDocumentFormat::pos58));
    // The format plays no part in the file name: the number FAC-2026/0042 becomes lower case, with
    // its slash turned into a hyphen, for A4 and roll alike.
    EXPECT_EQ(roll.fileName(), first.fileName());
    EXPECT_EQ(roll.document().templateId(), u"issued-pos58-v1"_s);
    EXPECT_EQ(issued.transport->callCount(kUploadPos), 1);

    // Print and export act on what was prepared, A4 and roll on one dialog profile.
    awaitTask(issued.actions.printPrepared(first.document()));
    awaitTask(issued.actions.printPrepared(roll.document()));
    ASSERT_EQ(issued.output->profiles.size(), 2);
    // The profiles share their name, workspace and store and differ in the layout, which follows
    // the document being printed.
    EXPECT_EQ(issued.output->profiles.at(0), BillDocumentPrintProfile(u"issued-a4-dialog"_s, workspace,
                                                                      StoreId(kIssuedStore), BillDocumentLayout::a4()));
    EXPECT_EQ(issued.output->profiles.at(1), BillDocumentPrintProfile(u"issued-a4-dialog"_s, workspace,
                                                                      StoreId(kIssuedStore), BillDocumentLayout::pos58()));
    EXPECT_EQ(issued.output->printed.at(0).bytes(), first.document().bytes());
    EXPECT_EQ(awaitTask(issued.actions.exportPrepared(first)).disposition(), PdfExportDisposition::saved);
    // A single name is recorded after two prints and one export, so printing adds none.
    EXPECT_EQ(issued.output->names, QStringList{u"facture-fac-2026-0042.pdf"_s});
    // One A4 and one roll render in the whole test: the repeated export, the prints and the save
    // reuse the prepared bytes.
    EXPECT_EQ(issued.renderer->renders, 2);
}

} // namespace
} // namespace ledgra::invoice_testing
