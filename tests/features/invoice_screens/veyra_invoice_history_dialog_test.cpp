// The kept history of an invoice number: version pages, links, the owner's
// restoration of a non-payable copy, and the saved copies with their PDF.
#include "features/invoice_screens/presentation/veyra_invoice_history_dialog.h"

#include "await_task.h"
#include "deferred.h"
#include "dialog_answerer.h"
#include "fake_ledgra_transport.h"
#include "screenshots.h"
#include "workspace_test_fixtures.h"

#include "core/domain/ledgra_errors.h"
#include "core/formatters/currency_amount_formatter.h"
#include "core/persistence/repository_errors.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/documents/infrastructure/printing/printing_plugin_gateway.h"
#include "features/invoice_screens/presentation/invoice_price_adjustment_reason_dialog.h"
#include "features/invoices/data/supabase_veyra_invoice_history_repository.h"
#include "features/invoices/data/supabase_veyra_invoice_restoration_repository.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::FakeLedgraTransport;

// The dialog's three reads, of versions, links and copies, are separate functions, so a test can
// make one fail while the others still answer.
const QString kHistory = u"ledgra.read_veyra_invoice_history_v1"_s;
const QString kLineage = u"ledgra.read_veyra_invoice_lineage_v1"_s;
const QString kList = u"ledgra.list_veyra_historical_copies_v1"_s;
const QString kRead = u"ledgra.read_veyra_historical_copy_v1"_s;
const QString kVersion = u"ledgra.read_veyra_invoice_version_v1"_s;
const QString kRestore = u"ledgra.restore_veyra_invoice_version_v1"_s;
// Sixty-four hexadecimal digits, the length of a SHA-256.
const std::string kSha(64, 'a');

QByteArray text(const Json &value) {
    return QByteArray::fromStdString(value.dump());
}

// Workspace A is also the one the dialog is opened for and the one named in the replies built
// below.
InvoiceDraftTarget target() {
    return InvoiceDraftTarget(WorkspaceId(test::kWorkspaceA), BusinessProfileId(u"bbbbbbbb-0000-4000-8000-000000000001"_s),
                              StoreId(u"cccccccc-0000-4000-8000-000000000001"_s), u"Atelier"_s, u"Marque"_s,
                              u"Boutique"_s, u"XAF"_s, std::nullopt);
}

// A full, verified and restorable version, on which each test changes only what it is about. Its
// figures agree: the total falls from 60000 to 45000, so 15000 less remains to be paid and the
// paid amount does not move.
Json version(qint64 revision, const Json &changes = Json::object()) {
    // In the field transfer, before is a number and after is text. The tile must print both alike,
    // as "30000 → 15000".
    Json row{{"revision", revision},
             {"operation", "replace"},
             {"field_transfers", {{"remaining_minor", {{"before", 30000}, {"after", "15000"}}}}},
             {"paid_delta_minor", 0},
             {"remaining_delta_minor", -15000},
             {"total_before_minor", 60000},
             {"total_after_minor", 45000},
             {"reason", "Remise accordée"},
             {"captured_at", "2026-02-03T09:15:00.250Z"},
             {"owner_approved", true},
             {"can_restore", true},
             {"financial_quality_before", "verified"},
             {"financial_quality_after", "verified"}};
    // Replaces whole top-level keys. A change to nullptr leaves the key present with a null value,
    // which is how tests describe an unknown amount.
    row.update(changes);
    return row;
}

// The second argument is the paging cursor. When it is missing the reply carries null, and the
// dialog then offers no button for earlier versions.
Json page(std::vector<Json> versions, std::optional<qint64> before = std::nullopt) {
    return Json{{"bill_ref", "FA1B2"},
                {"retention", "indefinite"},
                {"versions", Json(versions)},
                {"available_before_revision", before ? Json(*before) : Json()}};
}

// A link from FA1B2 to FA1B3. Without a reason the field is null, and the list then shows the
// operation's label alone.
Json link(const char *operation, const Json &reason = Json()) {
    return Json{{"workspace_id", test::kWorkspaceA.toStdString()},
                {"source_bill", "FA1B2"},
                {"destination_bill", "FA1B3"},
                {"source_revision", 2},
                {"operation", operation},
                {"reason", reason}};
}

// One row of the copies list. The number and source revision end up in the open button, for
// example "Ouvrir FA1B9 · version 2 · non payable".
Json summary(const std::string &id, const std::string &number, const char *kind = "issued_full_snapshot") {
    return Json{{"id", id}, {"number", number}, {"source_revision", 2}, {"payable", false}, {"render_kind", kind}};
}

// The document kept inside a copy. Its amounts agree: 1000 thousandths of a unit is one unit at
// 45000, which gives a gross of 45000 and, with no discount, a total of 45000.
Json snapshot(const std::string &number, const char *kind = "issued_full_snapshot") {
    return Json{{"historical_copy", true},
                {"payable", false},
                {"number", number},
                {"source_bill", "FA1B2"},
                {"render_kind", kind},
                {"source_revision", 2},
                {"totals", {{"subtotal_minor", 45000}, {"discount_minor", 0}, {"total_minor", 45000}}},
                {"customer", {{"display_name", "Élodie Ngono"}}},
                {"lines",
                 {{{"description", "Formation esthétique"},
                   {"quantity_milliunits", 1000},
                   {"unit_price_minor", 45000},
                   {"gross_minor", 45000}}}}};
}

// The full reply to reading one copy. The id has to be the one asked for: the browser test shows a
// reply for arc-1 being refused when arc-2 was requested.
Json copyReply(const std::string &id, const std::string &number, const char *kind = "issued_full_snapshot") {
    return Json{{"workspace_id", test::kWorkspaceA.toStdString()},
                {"id", id},
                {"source_bill", "FA1B2"},
                {"obligation_bill", "FA1B2"},
                {"number", number},
                {"payable", false},
                {"obligation_created", false},
                {"document_snapshot", snapshot(number, kind)}};
}

// Builds a copy directly, for widgets tested without a repository or a transport.
VeyraHistoricalCopy copyOf(const std::string &number, const char *kind = "issued_full_snapshot") {
    return VeyraHistoricalCopy{QString::fromStdString(number), u"FA1B2"_s, snapshot(number, kind)};
}

// Saves where the test says, when it says.
class FakeSaveDialog final : public PdfSaveDialog {
public:
    // Keeps the bytes aside because the deferred operation records only the file name. The
    // returned task stays pending until the test resolves or rejects it, which holds the export
    // open for inspection.
    QCoro::Task<bool> savePdf(QByteArray bytes, QString fileName) override {
        savedBytes = bytes;
        return saves.operation()(std::move(fileName));
    }
    QByteArray savedBytes;
    test::Deferred<bool, QString> saves;
};

// The dialog over a real history repository and a scripted transport, with a real printing gateway
// that ends in the fake save dialog. Its window stands in for the program's own.
struct History {
    History() {
        // Standing replies for a quiet dialog: revisions 3 and 2, no links and no copies. Tests
        // put their own replies over these before calling open, because opening starts the reads.
        transport.answer(kHistory, text(page({version(3), version(2)})));
        transport.answer(kLineage, text(Json::array()));
        transport.answer(kList, text(Json::array()));
        window.resize(1280, 820);
        window.show();
        test::processEvents();
    }
    VeyraInvoiceHistoryDialog *open(bool allowed = true, bool withTarget = true) {
        dialog = showVeyraInvoiceHistory(
            &window, {.history = history,
                      .workspace = WorkspaceId(test::kWorkspaceA),
                      .billReference = u"FA1B2"_s,
                      .target = withTarget ? std::optional(target()) : std::nullopt,
                      .restorationAllowed = allowed,
                      .onRestored = [this] { ++restored; },
                      .output = {.printing = gateway}});
        // Lets the first reads finish, so callers get a dialog that already shows its content
        // unless they held a reply.
        test::processEvents();
        return dialog;
    }
    QList<qint64> revisions() const {
        // Keeps the order of the tiles, so tests can check that the newest revision comes first
        // and that an earlier page is added at the end.
        QList<qint64> shown;
        for (VeyraInvoiceVersionTile *tile : dialog->tiles()) {
            shown.append(tile->version().revision);
        }
        return shown;
    }
    // The newest of that name: a replaced page is deleted only later.
    QLabel *label(const QString &name) const {
        // Gives null when no label has that name, hence the ASSERT_NE before many uses.
        const QList<QLabel *> found = dialog->findChildren<QLabel *>(name);
        return found.isEmpty() ? nullptr : found.last();
    }

    FakeLedgraTransport transport;
    // Members are built in the order they are declared. The transport has to come before this
    // repository, which is constructed from it, and the save dialog before the gateway below.
    std::shared_ptr<SupabaseVeyraInvoiceHistoryRepository> history =
        std::make_shared<SupabaseVeyraInvoiceHistoryRepository>(transport);
    std::shared_ptr<FakeSaveDialog> saves = std::make_shared<FakeSaveDialog>();
    std::shared_ptr<PrintingPluginGateway> gateway = std::make_shared<PrintingPluginGateway>(
        saves, [] { return PrintingRuntimePlatform::other; }, nullptr);
    QWidget window;
    // The dialog is opened on the window, not owned by the fixture. A QPointer turns null if the
    // dialog is deleted, instead of dangling.
    QPointer<VeyraInvoiceHistoryDialog> dialog;
    int restored = 0;
};

TEST(VeyraInvoiceVersionTile, WritesItsFiguresAndWarnsAboutUnverifiedAmounts) {
    // The rows cover known amounts, no earlier total and unknown amounts. A null total before
    // reads "Prix initial"; a null total after and null deltas each read as a dash. A delta of
    // zero is still written as an amount.
    const struct {
        Json changes;
        QString subtitle;
    } cases[] = {
        {Json::object(), formatCurrencyMinor(60000, u"XAF"_s) + u" → "_s + formatCurrencyMinor(45000, u"XAF"_s) +
                             u"\nAvance : "_s + formatCurrencyMinor(0, u"XAF"_s) + u" · Reste : "_s +
                             formatCurrencyMinor(-15000, u"XAF"_s)},
        {{{"total_before_minor", nullptr}}, u"Prix initial\nAvance : "_s + formatCurrencyMinor(0, u"XAF"_s) +
                                                 u" · Reste : "_s + formatCurrencyMinor(-15000, u"XAF"_s)},
        {{{"total_after_minor", nullptr}, {"paid_delta_minor", nullptr}, {"remaining_delta_minor", nullptr}},
         formatCurrencyMinor(60000, u"XAF"_s) + u" → —\nAvance : — · Reste : —"_s},
    };
    for (const auto &c : cases) {
        const VeyraInvoiceVersion v = VeyraInvoiceVersion::fromRpc(version(2, c.changes));
        EXPECT_EQ(VeyraInvoiceVersionTile::subtitleOf(v), c.subtitle) << c.changes.dump();
    }

    QWidget holder;
    auto *column = new QVBoxLayout(&holder);
    // Unverified on one side only: the quality after stays "verified", and the warning must still
    // appear.
    const VeyraInvoiceVersion unverified = VeyraInvoiceVersion::fromRpc(
        version(1, {{"paid_delta_minor", nullptr}, {"financial_quality_before", "unverified"}, {"can_restore", false}}));
    auto *tile = new VeyraInvoiceVersionTile(unverified, [] {}, &holder);
    column->addWidget(tile);
    // isVisible is true only when every ancestor is shown, so the holder is shown and the tile
    // expanded before the warning is checked.
    holder.show();
    tile->setExpanded(true);
    auto *warning = tile->findChild<QLabel *>(u"veyra-version-unverified"_s);
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->text(), VeyraInvoiceVersionTile::kUnverified);
    // The capture time is sent in UTC and shown in local time. The expected text is converted to
    // the zone of the machine, so the check holds wherever it runs, and the milliseconds, .250,
    // are kept.
    EXPECT_EQ(tile->findChild<QLabel *>(u"veyra-version-captured"_s)->text(),
              u"Enregistrée le "_s + QDateTime(QDate(2026, 2, 3), QTime(9, 15, 0, 250), QTimeZone::utc())
                                          .toTimeZone(QTimeZone::systemTimeZone())
                                          .toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s));
    EXPECT_EQ(tile->findChild<QLabel *>(u"veyra-version-field-remaining_minor"_s)->text(),
              u"remaining_minor : 30000 → 15000"_s);
    // A version that cannot be restored offers nothing to press.
    EXPECT_EQ(tile->restoreButton(), nullptr);
}

TEST(VeyraInvoiceHistoryDialog, PagesBackwardsAndRefreshReturnsToTheFirstPage) {
    History h;
    // The two single replies are used up in order, by the opening and by the earlier page. The
    // refresh then falls back on the standing reply of the fixture, revisions 3 and 2.
    h.transport.answerOnce(kHistory, text(page({version(3), version(2)}, 2)));
    h.transport.answerOnce(kHistory, text(page({version(1, {{"total_before_minor", nullptr}})})));
    h.open();
    EXPECT_EQ(h.dialog->titleRow()->title(), u"Historique · FA1B2"_s);
    EXPECT_EQ(h.revisions(), (QList<qint64>{3, 2}));
    ASSERT_NE(h.dialog->earlierButton(), nullptr);
    h.dialog->earlierButton()->click();
    test::processEvents();
    const QList<FakeLedgraTransport::Call> reads = h.transport.callsTo(kHistory);
    ASSERT_EQ(reads.size(), 2);
    // The cursor from the first page, 2, is sent back as it came. The reply adds revision 1 below
    // the others and has no cursor of its own, so the button for earlier versions goes away.
    EXPECT_EQ(reads[1].parameters.value("p_before_revision", Json()), Json(2));
    EXPECT_EQ(h.revisions(), (QList<qint64>{3, 2, 1}));
    EXPECT_EQ(h.dialog->earlierButton(), nullptr);

    h.dialog->refreshButton()->click();
    test::processEvents();
    // The refresh asks for the newest page again. The default value makes an absent parameter and
    // a null one compare alike.
    EXPECT_EQ(h.transport.callsTo(kHistory).last().parameters.value("p_before_revision", Json()), Json());
    EXPECT_EQ(h.revisions(), (QList<qint64>{3, 2}));
    // Only the refresh counts as a reload, not the opening or the earlier page.
    EXPECT_EQ(h.dialog->reloadCount(), 1);
}

TEST(VeyraInvoiceHistoryDialog, AFailedReadReplacesTheContentAndAnEmptyOneSaysSo) {
    History h;
    // 42501 is PostgreSQL's code for insufficient privilege. It fails the versions read only, yet
    // the whole content gives way to the message, the copies browser included.
    h.transport.failOnce(kHistory, FakeLedgraTransport::restError(u"42501"_s, u"denied"_s, 403));
    h.open();
    ASSERT_NE(h.label(u"veyra-history-unavailable"_s), nullptr);
    EXPECT_EQ(h.label(u"veyra-history-unavailable"_s)->text(), VeyraInvoiceHistoryDialog::kUnavailable);
    EXPECT_EQ(h.dialog->browser(), nullptr);
    // A page with no versions is a success: the dialog says that it is empty and shows the browser
    // again.
    h.transport.answerOnce(kHistory, text(page({})));
    h.dialog->refreshButton()->click();
    test::processEvents();
    // Checked as hidden and not as absent, since the replaced content can still be found for a
    // while.
    EXPECT_FALSE(h.label(u"veyra-history-unavailable"_s)->isVisible());
    ASSERT_NE(h.label(u"veyra-history-empty"_s), nullptr);
    EXPECT_TRUE(h.label(u"veyra-history-empty"_s)->isVisible());
    EXPECT_NE(h.dialog->browser(), nullptr);
}

TEST(VeyraInvoiceHistoryDialog, RestoreNeedsTheTargetAndTheOwnersRight) {
    // Either condition alone leaves the buttons disabled; the third row has both. The versions
    // themselves can be restored, so the buttons exist in every case and only their state differs.
    const struct {
        bool allowed;
        bool withTarget;
    } cases[] = {{false, true}, {true, false}, {true, true}};
    for (const auto &c : cases) {
        History h;
        h.open(c.allowed, c.withTarget);
        ASSERT_EQ(h.dialog->tiles().size(), 2);
        for (VeyraInvoiceVersionTile *tile : h.dialog->tiles()) {
            ASSERT_NE(tile->restoreButton(), nullptr);
            EXPECT_EQ(tile->restoreButton()->isEnabled(), c.allowed && c.withTarget) << c.allowed << c.withTarget;
        }
    }
}

TEST(VeyraInvoiceHistoryDialog, ACancelledReasonCallsNothing) {
    History h;
    h.open();
    // Set up before the click because the reason dialog opens from it.
    test::DialogAnswerer<InvoicePriceAdjustmentReasonDialog> answer(
        [](InvoicePriceAdjustmentReasonDialog &d) { d.reject(); });
    h.dialog->tiles().first()->restoreButton()->click();
    ASSERT_TRUE(answer.wait());
    test::processEvents();
    // The reason is asked for before anything is sent, so a cancelled dialog leaves even the
    // preliminary version read undone.
    EXPECT_EQ(h.transport.callCount(kVersion), 0);
    EXPECT_EQ(h.transport.callCount(kRestore), 0);
    EXPECT_FALSE(h.dialog->isRestoring());
    EXPECT_EQ(h.restored, 0);
}

TEST(VeyraInvoiceHistoryDialog, ARestorationShowsTheCopyListsItAndTellsTheCallerOnce) {
    History h;
    // A restoration uses three replies: the version with the owner's right and the current source
    // hash, the restoration with the id of the new archive, and the copy read under that id,
    // arc-9.
    h.transport.answer(kVersion, text(Json{{"bill_ref", "FA1B2"},
                                           {"revision", 3},
                                           {"can_change_price", true},
                                           {"restores_confirmed_payments", false},
                                           {"current_source_sha256", kSha}}));
    h.transport.answer(kRestore, text(Json{{"archive_id", "arc-9"},
                                           {"number", "FA1B9"},
                                           {"historical_copy", true},
                                           {"payable", false},
                                           {"obligation_created", false},
                                           {"obligation_bill", "FA1B2"}}));
    h.transport.answer(kRead, text(copyReply("arc-9", "FA1B9")));
    // Holds the restoration's reply so that the state in between can be looked at: the bar is
    // visible, the dialog is restoring and the buttons are disabled.
    h.transport.hold(kRestore);
    h.open();
    test::DialogAnswerer<InvoicePriceAdjustmentReasonDialog> answer([](InvoicePriceAdjustmentReasonDialog &d) {
        // Surrounded by spaces on purpose; the parameter checked below must arrive trimmed.
        d.field()->setText(u"  Copie pour le client "_s);
        d.apply();
    });
    h.dialog->tiles().first()->restoreButton()->click();
    ASSERT_TRUE(answer.wait());
    test::processEvents();
    ASSERT_EQ(h.transport.heldCount(), 1);
    EXPECT_TRUE(h.dialog->isRestoring());
    EXPECT_TRUE(h.dialog->findChild<LedgraThinBar *>(u"veyra-history-restoring"_s)->isVisible());
    // No second restoration while one runs.
    EXPECT_FALSE(h.dialog->tiles().last()->restoreButton()->isEnabled());
    const Json sent = h.transport.callsTo(kRestore).first().parameters;
    EXPECT_EQ(sent.value("p_reason", ""), "Copie pour le client");
    // The first tile is the newest version, revision 3.
    EXPECT_EQ(sent.value("p_source_revision", 0), 3);

    // The list gains the new copy only now, while the restoration is still held. The copy can
    // therefore appear only if the dialog reads its list again afterwards.
    h.transport.answer(kList, text(Json::array({summary("arc-9", "FA1B9")})));
    h.transport.release();
    test::processEvents();
    EXPECT_FALSE(h.dialog->isRestoring());
    EXPECT_EQ(h.restored, 1);
    ASSERT_NE(h.dialog->restoredViewer(), nullptr);
    EXPECT_EQ(h.dialog->restoredViewer()->copy().number, u"FA1B9"_s);
    // Two reads of the copies and two of the links: one from the opening and one from the reload
    // that follows the restoration.
    EXPECT_EQ(h.transport.callCount(kList), 2);
    EXPECT_EQ(h.transport.callCount(kLineage), 2);
    ASSERT_EQ(h.dialog->browser()->openButtons().size(), 1);
    EXPECT_EQ(h.dialog->browser()->openButtons().first()->label(), u"Ouvrir FA1B9 · version 2 · non payable"_s);
    // Once the restoration is over, the versions can be restored again.
    EXPECT_TRUE(h.dialog->tiles().first()->restoreButton()->isEnabled());
}

TEST(VeyraInvoiceHistoryDialog, AFailedRestorationKeepsTheVersionsAndSaysWhy) {
    History h;
    // The failure comes at the version read, the step before the restoration, so nothing has been
    // restored and the caller is not told of any.
    h.transport.fail(kVersion, FakeLedgraTransport::restError(u"42501"_s, u"ledgra_owner_required"_s, 403));
    h.open();
    test::DialogAnswerer<InvoicePriceAdjustmentReasonDialog> answer([](InvoicePriceAdjustmentReasonDialog &d) {
        d.field()->setText(u"Copie pour le client"_s);
        d.apply();
    });
    h.dialog->tiles().first()->restoreButton()->click();
    ASSERT_TRUE(answer.wait());
    test::processEvents();
    ASSERT_TRUE(h.dialog->message());
    EXPECT_FALSE(h.dialog->message()->isEmpty());
    EXPECT_TRUE(h.label(u"veyra-history-message"_s)->isVisible());
    // Unlike a failed read of the history, a failed restoration leaves the versions in place and
    // adds its message to them.
    EXPECT_EQ(h.dialog->tiles().size(), 2);
    EXPECT_EQ(h.restored, 0);
    EXPECT_FALSE(h.dialog->isRestoring());
}

TEST(VeyraInvoiceLineageList, LabelsEachLinkAndFailsInPlace) {
    History h;
    // One link for each operation. The first two have no reason and show the label alone; the
    // third shows its reason after a separator.
    h.transport.answer(kLineage, text(Json::array({link("copy"), link("replace"), link("restore", "Doublon client")})));
    h.open();
    const QStringList expected{u"Nouvelle facture depuis une référence"_s, u"Remplacement"_s,
                               u"Copie historique non payable · Doublon client"_s};
    for (int i = 0; i < expected.size(); ++i) {
        ASSERT_NE(h.label(u"veyra-lineage-subtitle-"_s + QString::number(i)), nullptr) << i;
        EXPECT_EQ(h.label(u"veyra-lineage-subtitle-"_s + QString::number(i))->text(), expected[i]);
    }
    EXPECT_EQ(h.label(u"veyra-lineage-title-0"_s)->text(), u"FA1B2 · version 2 → FA1B3"_s);

    // Only the links fail here. Their error shows in their own section, without its heading, and
    // the two version tiles remain.
    h.transport.fail(kLineage, FakeLedgraTransport::restError(u"XX000"_s, u"boom"_s, 500));
    h.dialog->refreshButton()->click();
    test::processEvents();
    EXPECT_TRUE(h.label(u"veyra-lineage-failed"_s)->isVisible());
    EXPECT_FALSE(h.label(u"veyra-lineage-heading"_s)->isVisible());
    EXPECT_EQ(h.dialog->tiles().size(), 2);
}

TEST(VeyraHistoricalCopyBrowser, AReloadDuringAnOpeningDropsItAndAFailedOpeningKeepsTheList) {
    History h;
    h.transport.answer(kList, text(Json::array({summary("arc-1", "FA1B3"), summary("arc-2", "FA1B4")})));
    h.transport.answer(kRead, text(copyReply("arc-1", "FA1B3")));
    // Holds the copy's reply so that the list can be reloaded while the opening is still under
    // way.
    h.transport.hold(kRead);
    h.open();
    VeyraHistoricalCopyBrowser *browser = h.dialog->browser();
    ASSERT_EQ(browser->openButtons().size(), 2);
    browser->openButtons().first()->click();
    // Checked without processing events: the browser enters its opening state within the click
    // itself, which also disables the other copies at once.
    EXPECT_TRUE(browser->isOpening());
    EXPECT_FALSE(browser->openButtons().last()->isEnabled());
    // A new reload count makes the browser read its list again and drops the opening under way. It
    // needs to differ from the current count, not to follow it, so 7 will do.
    browser->setReloadCount(7);
    h.transport.release();
    test::processEvents();
    EXPECT_EQ(h.transport.callCount(kList), 2);
    // The held reply has arrived by now, but it belongs to an opening that was dropped, so it must
    // not bring up a viewer.
    EXPECT_EQ(browser->openedCopy(), std::nullopt);
    EXPECT_EQ(browser->viewer(), nullptr);
    EXPECT_FALSE(browser->isOpening());

    // Stops holding the reads, so that the replies below come straight away. The next one is a
    // single failure, which must leave both copies in the list.
    h.transport.hold(kRead, false);
    h.transport.failOnce(kRead, FakeLedgraTransport::restError(u"P0002"_s, u"missing"_s, 404));
    browser->openButtons().first()->click();
    test::processEvents();
    EXPECT_EQ(browser->error(), VeyraHistoricalCopyBrowser::kOpenFailed);
    EXPECT_EQ(browser->openButtons().size(), 2);
    browser->openButtons().last()->click();
    test::processEvents();
    // The standing reply is arc-1's: read for arc-2 it is out of scope.
    EXPECT_EQ(browser->error(), VeyraHistoricalCopyBrowser::kOpenFailed);
    // Now the reply matches the copy asked for. The viewer opens and the earlier error is cleared.
    h.transport.answer(kRead, text(copyReply("arc-2", "FA1B4")));
    browser->openButtons().last()->click();
    test::processEvents();
    ASSERT_NE(browser->viewer(), nullptr);
    EXPECT_EQ(browser->viewer()->copy().number, u"FA1B4"_s);
    EXPECT_EQ(browser->error(), std::nullopt);
}

TEST(VeyraHistoricalCopyBrowser, AFailedListSaysSoAndAnEmptyOneShowsNothing) {
    History h;
    h.transport.fail(kList, FakeLedgraTransport::restError(u"42501"_s, u"denied"_s, 403));
    h.open();
    EXPECT_TRUE(h.label(u"veyra-copies-failed"_s)->isVisible());
    // The new standing reply takes the place of the standing failure. With no copies, the section
    // hides both its error and its heading.
    h.transport.answer(kList, text(Json::array()));
    h.dialog->refreshButton()->click();
    test::processEvents();
    EXPECT_FALSE(h.label(u"veyra-copies-failed"_s)->isVisible());
    EXPECT_FALSE(h.label(u"veyra-copies-heading"_s)->isVisible());
}

TEST(VeyraHistoricalCopyCard, ShowsTheLegacyNoteForANetSummaryOnly) {
    for (const char *kind : {"issued_full_snapshot", "legacy_net_summary"}) {
        // The second argument is left empty, and the export button is then disabled.
        VeyraHistoricalCopyCard card(copyOf("FA1B3", kind), {});
        const bool legacy = std::string(kind) == "legacy_net_summary";
        EXPECT_EQ(card.findChild<QLabel *>(u"veyra-copy-legacy-note"_s) != nullptr, legacy) << kind;
        EXPECT_EQ(card.findChild<QLabel *>(u"veyra-copy-total"_s)->text(), u"Total historique : 45000 FCFA"_s);
        EXPECT_EQ(card.findChild<QLabel *>(u"veyra-copy-customer"_s)->text(), u"Élodie Ngono"_s);
        EXPECT_FALSE(card.exportButton()->isEnabled());
    }
    // Members that are not what they should be are left out, not shown raw.
    VeyraHistoricalCopy odd = copyOf("FA1B3");
    odd.documentSnapshot["customer"] = "Élodie";
    odd.documentSnapshot["lines"] = Json::array({42, {{"description", 7}}, {{"description", "Séance"}}});
    VeyraHistoricalCopyCard card(odd, {});
    EXPECT_EQ(card.findChild<QLabel *>(u"veyra-copy-customer"_s), nullptr);
    EXPECT_EQ(card.findChild<QLabel *>(u"veyra-copy-line-0"_s)->text(), u"Séance"_s);
    EXPECT_EQ(card.findChild<QLabel *>(u"veyra-copy-line-1"_s), nullptr);
}

TEST(VeyraHistoricalCopyViewer, SavesUnderACleanedNameAndShowsItsProgress) {
    // Each character other than a plain letter, a digit, a hyphen or an underscore becomes one
    // underscore. In "N°7.é" the degree sign, the dot and the accented letter are replaced, which
    // gives "N_7__"; "VEY-2024_07" stays as it is.
    const struct {
        QString number;
        QString fileName;
    } names[] = {{u"FA 1/B3"_s, u"Ledgra-Historique-FA_1_B3.pdf"_s},
                 {u"VEY-2024_07"_s, u"Ledgra-Historique-VEY-2024_07.pdf"_s},
                 {u"N°7.é"_s, u"Ledgra-Historique-N_7__.pdf"_s}};
    for (const auto &n : names) {
        EXPECT_EQ(veyraHistoricalCopyFileName(n.number), n.fileName) << n.number.toStdString();
    }

    // Used here for its gateway and save dialog only; the viewer stands in a window of its own and
    // the history dialog is not opened.
    History h;
    QWidget holder;
    auto *column = new QVBoxLayout(&holder);
    auto *viewer = new VeyraHistoricalCopyViewer(copyOf("FA 1/B3"), {.printing = h.gateway}, &holder);
    column->addWidget(viewer);
    holder.show();
    viewer->card()->exportButton()->click();
    // The PDF is produced over several turns of the event loop before the save dialog is asked.
    // The limit of 200 turns makes an export that does not get there fail at the assertion below
    // instead of hanging.
    for (int turn = 0; turn < 200 && h.saves->saves.callCount() == 0; ++turn) {
        test::processEvents();
    }
    ASSERT_EQ(h.saves->saves.callCount(), 1);
    EXPECT_EQ(std::get<0>(h.saves->saves.arguments()), u"Ledgra-Historique-FA_1_B3.pdf"_s);
    // The signature at the start of a PDF file shows that a real document reached the save dialog.
    EXPECT_TRUE(h.saves->savedBytes.startsWith("%PDF"));
    // The export counts as running until the save dialog has answered, not only while the document
    // is being made. The bar and the disabled button last as long.
    EXPECT_TRUE(viewer->isExporting());
    EXPECT_TRUE(viewer->findChild<LedgraThinBar *>(u"veyra-copy-export-bar"_s)->isVisible());
    EXPECT_FALSE(viewer->card()->exportButton()->isEnabled());
    h.saves->saves.resolve(true);
    test::processEvents();
    EXPECT_FALSE(viewer->isExporting());
    EXPECT_EQ(viewer->error(), std::nullopt);
    EXPECT_TRUE(viewer->card()->exportButton()->isEnabled());

    // A refused save is said above the card; the user may try again.
    viewer->exportPdf();
    // One save has already been asked for, so the loop waits for the count to go past 1.
    for (int turn = 0; turn < 200 && h.saves->saves.callCount() == 1; ++turn) {
        test::processEvents();
    }
    // The text of the refusal is not passed on: the viewer shows its own fixed message and lets
    // the user export again.
    h.saves->saves.rejectWith(StateException(u"Le fichier PDF n’a pas pu être écrit."_s));
    test::processEvents();
    EXPECT_EQ(viewer->error(), VeyraHistoricalCopyViewer::kExportFailed);
    EXPECT_TRUE(viewer->findChild<QLabel *>(u"veyra-copy-export-error"_s)->isVisible());
    EXPECT_TRUE(viewer->card()->exportButton()->isEnabled());

    // A copy the renderer refuses never reaches the save dialog.
    VeyraHistoricalCopy payable = copyOf("FA1B3");
    // The snapshot now claims to be payable, which a historical copy must not be, so the export
    // ends before a file is offered.
    payable.documentSnapshot["payable"] = true;
    auto *refused = new VeyraHistoricalCopyViewer(payable, {.printing = h.gateway}, &holder);
    refused->exportPdf();
    for (int turn = 0; turn < 50 && refused->isExporting(); ++turn) {
        test::processEvents();
    }
    EXPECT_EQ(refused->error(), VeyraHistoricalCopyViewer::kExportFailed);
    // Still the two saves from the earlier exports; the refused copy added none.
    EXPECT_EQ(h.saves->saves.callCount(), 2);
}

TEST(VeyraInvoiceHistoryDialog, Screenshots) {
    // Pictures are made only when a folder is set for them; otherwise the test is skipped, not
    // failed.
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR not set";
    }
    History h;
    // Standing replies, not single ones, because the dialog is opened again for every width and in
    // both passes. The cursor of 1 keeps the button for earlier versions in the picture.
    h.transport.answer(kHistory, text(page({version(3, {{"operation", "restore"}}), version(2),
                                            version(1, {{"total_before_minor", nullptr},
                                                        {"financial_quality_before", "unverified"},
                                                        {"paid_delta_minor", nullptr}})},
                                           1)));
    h.transport.answer(kLineage, text(Json::array({link("copy"), link("restore", "Doublon client")})));
    h.transport.answer(kList, text(Json::array({summary("arc-1", "FA1B3", "legacy_net_summary")})));
    h.transport.answer(kRead, text(copyReply("arc-1", "FA1B3", "legacy_net_summary")));
    // Two sets of pictures from the same replies: one with the copy opened, one with the versions
    // and the closed list.
    for (const bool openCopy : {true, false}) {
        const auto build = [&h, openCopy](int width) {
            auto *frame = new QWidget;
            frame->resize(width, 820);
            // The dialog opens on the next turn of the event loop, once the frame has been
            // returned. The frame is the timer's context object, so the call is dropped if the
            // frame is deleted first.
            QTimer::singleShot(0, frame, [&h, frame, openCopy] {
                auto *dialog = showVeyraInvoiceHistory(frame, {.history = h.history,
                                                               .workspace = WorkspaceId(test::kWorkspaceA),
                                                               .billReference = u"FA1B2"_s,
                                                               .target = target(),
                                                               .restorationAllowed = true,
                                                               .output = {.printing = h.gateway}});
                // Once the page and the copies are in.
                auto *poll = new QTimer(dialog);
                // The replies arrive over several turns, so the timer looks every 5 ms until there
                // is a version tile and a copy to press. It belongs to the dialog and ends with
                // it.
                poll->setInterval(5);
                QObject::connect(poll, &QTimer::timeout, dialog, [dialog, openCopy, poll] {
                    if (dialog->tiles().isEmpty() || !dialog->browser() ||
                        dialog->browser()->openButtons().isEmpty()) {
                        return;
                    }
                    // Stopped before acting, so the tile is expanded and the copy opened just
                    // once.
                    poll->stop();
                    dialog->tiles().first()->setExpanded(true);
                    if (openCopy) {
                        dialog->browser()->openButtons().first()->click();
                    }
                });
                poll->start();
            });
            return frame;
        };
        const QString name = openCopy ? u"veyra-invoice-history-copy"_s : u"veyra-invoice-history-versions"_s;
        EXPECT_EQ(test::saveScreenshots(name, build, 820).size(), 4);
    }
}

} // namespace
} // namespace ledgra
