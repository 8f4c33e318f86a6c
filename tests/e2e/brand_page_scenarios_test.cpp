// The brand destination end to end: the signed-in program opens the brand
// page, which reads the shop's presentation, the purchase invoice status and
// the numbering from the sample backend; an edit is saved under the revision
// read, and the next read goes to the backend again.
#include "await_task.h"
#include "e2e_program.h"
#include "sample_backend_fixture.h"

#include "app/root/presentation/ledgra_app.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "features/documents/presentation/commerce_invoice_status_card.h"
#include "features/documents/presentation/document_brand_details.h"
#include "features/invoices/presentation/document_brand_page.h"
#include "features/invoices/presentation/document_presentation_card.h"
#include "features/invoices/presentation/invoice_numbering_settings_card.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace ledgra::test {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString kAkwa = u"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001"_s;
// These paths select the recorded exchanges, so the test can count requests and check the reply
// status of each kind.
const QByteArray kRead = QByteArrayLiteral("/rest/v1/rpc/read_document_presentation_settings_v1");
const QByteArray kSave = QByteArrayLiteral("/rest/v1/rpc/save_document_presentation_settings_v1");
const QByteArray kStatus = QByteArrayLiteral("/rest/v1/rpc/read_commerce_invoice_status_v1");

// Looks at the backend's own rows instead of asking through the client, which gives the card's
// revision something independent to be compared with. A row without a store_id compares as null
// and is passed over; -1 means that no row belongs to this store.
qint64 storedRevision(E2eProgram &program) {
    for (const Json &row : program.backend->state().rows(u"ledgra.document_presentation_settings"_s)) {
        if (row.value("store_id", Json()) == kAkwa.toStdString()) {
            return row.at("revision").get<qint64>();
        }
    }
    return -1;
}

TEST(BrandPageScenarios, TheBrandDestinationReadsThePresentationAndSavesUnderItsRevision) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    auto *app = qobject_cast<LedgraApp *>(program.screen());
    ASSERT_NE(app, nullptr);
    // The workspace is selected before the route changes, so the brand page opens with Kora as its
    // scope.
    app->workspaceController().select(WorkspaceId(QString::fromLatin1(kKora)));
    app->replaceRoute({u"/brand"_s, {}});
    processEvents();

    DocumentBrandPage *page = nullptr;
    // The page may not exist yet when the route has just changed, so it is looked up again on each
    // pass.
    ASSERT_TRUE(waitUntil([&] {
        page = app->currentRoute()->findChild<DocumentBrandPage *>();
        return page != nullptr;
    }));
    // A target is chosen by its key, so the store id is first matched against the targets in
    // scope. The check after the loop catches the case where none matched.
    for (const InvoiceDraftTarget &target : app->workspaceController().scopedTargets()) {
        if (target.storeId().value() == kAkwa) {
            page->chooseTarget(target.key());
        }
    }
    ASSERT_EQ(page->currentTarget()->storeId().value(), kAkwa);
    DocumentPresentationCard *card = nullptr;
    // A card alone is not enough: its presentation must have arrived and its work must be over
    // before the message and revision mean anything.
    ASSERT_TRUE(waitUntil([&] {
        card = page->presentationCard();
        return card && card->presentation() && !card->isBusy();
    }));
    ASSERT_EQ(card->message(), std::nullopt);
    EXPECT_TRUE(card->canManage());
    // Taken before the edit, as the base for the + 1 checks after the save.
    const qint64 before = storedRevision(program);
    EXPECT_EQ(card->presentation()->revision(), before);
    EXPECT_EQ(card->presentation()->value(u"name"_s), u"Kora Cosmétiques"_s);

    ASSERT_TRUE(waitUntil([&] { return page->statusCard() && page->statusCard()->status(); }));
    EXPECT_EQ(page->statusCard()->lines().at(2),
              u"PDF archivés : 14 · Coordonnées attendues : 2 · Paiements attendus : 1"_s);
    EXPECT_EQ(program.exchanges(kStatus).last().status, 200);
    ASSERT_TRUE(waitUntil([&] { return page->numberingCard() && page->numberingCard()->numbering(); }));
    EXPECT_EQ(page->numberingCard()->nextNumberLabel()->text(), u"FA2C7"_s);

    QLineEdit *name = card->details()->field(u"name"_s)->lineEdit();
    name->setFocus();
    // Selecting the text first makes the typed name replace the old one instead of being added to
    // it.
    name->selectAll();
    QTest::keyClicks(name, u"Kora Cosmetiques Akwa"_s);
    ASSERT_TRUE(card->isDirty());
    // Counted before the save, so that the reload further down can be told apart from earlier
    // reads.
    const qsizetype reads = program.exchanges(kRead).size();
    card->saveButton()->click();
    // The message was empty before the save, so waiting for one shows that the save has ended and
    // not merely that it has yet to start.
    ASSERT_TRUE(waitUntil([&] { return !card->isBusy() && card->message(); }));
    EXPECT_EQ(card->message(), DocumentPresentationCard::kSaved);
    ASSERT_EQ(program.exchanges(kSave).size(), 1);
    EXPECT_EQ(program.exchanges(kSave).last().method, QByteArrayLiteral("POST"));
    EXPECT_EQ(program.exchanges(kSave).last().status, 200) << "the expected revision was the stored one";
    EXPECT_EQ(storedRevision(program), before + 1);
    // The card takes over the new revision along with the backend. Had it kept the old one, its
    // next save would name a revision that is no longer stored.
    EXPECT_EQ(card->presentation()->revision(), before + 1);
    EXPECT_FALSE(card->isDirty());

    // The save emptied the read cache: the reload reaches the backend.
    card->reloadButton()->click();
    // A reload answered from the cache would leave the count at reads, and the wait would run out.
    ASSERT_TRUE(waitUntil([&] { return program.exchanges(kRead).size() == reads + 1 && !card->isBusy(); }));
    EXPECT_EQ(card->presentation()->value(u"name"_s), u"Kora Cosmetiques Akwa"_s);
    // One status request in the whole test: neither the save nor the reload caused another.
    EXPECT_EQ(program.exchanges(kStatus).size(), 1) << "the status reads only by its own action";
}

} // namespace
} // namespace ledgra::test
