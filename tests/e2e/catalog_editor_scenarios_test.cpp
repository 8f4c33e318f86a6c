// The article editor against the sample backend: the owner creates an article
// in the workspace's own currency with its cost and supplier, then edits only
// its supplier link.
#include "await_task.h"
#include "core/domain/secure_random.h"
#include "core/widgets/ledgra_action_button.h"
#include "e2e_program.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/catalog/presentation/catalog_item_editor.h"
#include "features/catalog/presentation/catalog_item_fields.h"
#include "features/catalog/presentation/catalog_resolved_item_editor.h"
#include "integrations/supabase/supabase_ledgra_transport.h"
#include "sample_backend_fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace ledgra::test {
namespace {

const QString kKoraBrand = QStringLiteral("8c3e0f1a-2222-4b3c-9d4e-5f6a7b8c0001");
const QString kAkwa = QStringLiteral("9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001");

// Describes the Kora brand and its Akwa shop; both the creation and the edit open on this same
// target.
InvoiceDraftTarget koraTarget() {
    return InvoiceDraftTarget(WorkspaceId(QString::fromLatin1(kKora)), BusinessProfileId(kKoraBrand), StoreId(kAkwa),
                              QStringLiteral("Maison Kora"), QStringLiteral("Kora Cosmétiques"),
                              QStringLiteral("Kora Akwa"), QStringLiteral("XAF"), std::nullopt);
}

// Finds a field by object name and replaces its content through key presses, which make the line
// edit report user edits as setText would not. Backspace clears the selection first, so an empty
// text also works. It returns void because of the ASSERT macro.
void type(QWidget *in, const char *name, const QString &text) {
    auto *line = in->findChild<QLineEdit *>(QString::fromLatin1(name));
    ASSERT_TRUE(line) << name;
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
}

// Member order matters here: the catalog is built on the transport and the transport on the
// program. The window comes last and is destroyed first, taking any editor still inside it along
// while the objects that editor uses exist.
struct EditorScenario {
    E2eProgram program;
    std::unique_ptr<SupabaseLedgraTransport> transport;
    std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog;
    SystemSecureRandom random;
    QWidget window;

    // Returns false instead of asserting, because the ASSERT macros cannot be used in a function
    // with a result. The caller asserts on it before using transport or catalog, which are null
    // until then.
    bool signIn(const char *email, const char *password) {
        if (!program.signInWithPassword(QString::fromLatin1(email), QString::fromLatin1(password)) ||
            !program.waitForShell()) {
            return false;
        }
        transport = std::make_unique<SupabaseLedgraTransport>(*program.client, program.clock);
        catalog = std::make_shared<SupabaseCatalogAdministrationRepository>(*transport, true);
        window.resize(1280, 860);
        window.show();
        return true;
    }
    // Starts the editor and returns while its form is still open. Waiting for the result here
    // would block the test before it could fill in the form; it is collected later with isDone()
    // and get().
    SharedResult<std::optional<bool>> open(CatalogItemEditor editor) {
        return SharedResult<std::optional<bool>>::start(
            openCatalogItemEditor(std::move(editor), &window, {program.clock, random}));
    }
    // Polls until a form exists and its controller allows saving, and gives null if that does not
    // happen in time. It takes the first form found in the window, so an earlier one must be gone
    // before the next call.
    CatalogResolvedItemEditor *readyForm() {
        CatalogResolvedItemEditor *form = nullptr;
        const bool ready = waitUntil([&] {
            form = window.findChild<CatalogResolvedItemEditor *>();
            return form && form->controller()->canSave();
        });
        return ready ? form : nullptr;
    }
    // Opens a private section with its eye button. Callers do this before typing into the fields
    // of that section.
    void reveal(CatalogPrivateSection *section) {
        section->eyeButton()->click();
        ASSERT_TRUE(waitUntil([&] { return section->isShown(); }));
    }
};

TEST(CatalogEditorScenario, TheOwnerCreatesAnArticleThenEditsOnlyItsSupplierLink) {
    EditorScenario s;
    ASSERT_TRUE(s.signIn(kOwnerEmail, kOwnerPassword));
    const WorkspaceId kora(QString::fromLatin1(kKora));

    // No caller currency: the workspace owner's country gives XAF.
    auto created = s.open(CatalogItemEditor{.target = koraTarget(), .repository = s.catalog});
    CatalogResolvedItemEditor *form = s.readyForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->controller()->values().currency().code(), QStringLiteral("XAF"));
    // A null here means that the account has no private prices, so this is checked before the
    // section is revealed.
    ASSERT_TRUE(form->fields()->prices()) << "the owner has private access";
    type(form, "catalog-item-name", QStringLiteral("Beurre de karite 100 g"));
    type(form, "catalog-item-sku", QStringLiteral("KAR-100"));
    type(form, "catalog-item-sale-price", QStringLiteral("3500"));
    s.reveal(form->fields()->prices());
    type(form, "catalog-item-purchase-price", QStringLiteral("2100"));
    s.reveal(form->fields()->supplier());
    type(form, "catalog-item-source-url", QStringLiteral("https://grossiste.example.com/karite"));
    form->saveButton()->click();
    // The result is read only once the task has finished, which happens after the save.
    ASSERT_TRUE(waitUntil([&] { return created.isDone(); }));
    EXPECT_EQ(created.get(), std::optional<bool>(true));

    const auto listed = awaitTask(s.catalog->list(std::nullopt, BusinessProfileId(kKoraBrand), kora,
                                                  QStringLiteral("karite")));
    // Exactly one match means that the article was created once and that nothing else in the brand
    // answers to this search.
    ASSERT_EQ(listed.items().size(), 1u);
    // Copied out of the list because the record serves twice: as the starting point of the edit
    // and as the base for the revision check.
    const CatalogRecord shea = listed.items().front();
    // XAF has no smaller unit, so 3500 typed is 3500 minor units. A currency with two decimals
    // would give 350000.
    EXPECT_EQ(shea.item().salePrice().minorUnits(), 3500);
    ASSERT_TRUE(shea.item().purchasePrice());
    EXPECT_EQ(shea.item().purchasePrice()->minorUnits(), 2100);
    EXPECT_EQ(shea.item().sourceUrl(), QStringLiteral("https://grossiste.example.com/karite"));
    EXPECT_EQ(shea.item().sku(), QStringLiteral("KAR-100"));

    // Only the supplier link changes; the cost stays as stored.
    // The creation form closed but may wait for the event loop to delete it: gone before the next is looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Passing the record turns the same editor into an edit form, as the window title below
    // confirms.
    auto edited = s.open(CatalogItemEditor{.target = koraTarget(), .repository = s.catalog, .record = shea});
    form = s.readyForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Modifier l’article"));
    s.reveal(form->fields()->supplier());
    type(form, "catalog-item-source-url", QStringLiteral("https://grossiste.example.com/karite-bio"));
    form->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return edited.isDone(); }));
    EXPECT_EQ(edited.get(), std::optional<bool>(true));
    // last() picks the latest call to this path, which belongs to the edit just finished.
    const auto save = s.program.exchanges("/rest/v1/rpc/save_catalog_item_v3").last();
    EXPECT_EQ(save.status, 200);
    // The name was not edited, so the same search still finds the article. The record is copied
    // before the temporary list goes away at the end of the statement.
    const CatalogRecord after = awaitTask(s.catalog->list(std::nullopt, BusinessProfileId(kKoraBrand), kora,
                                                          QStringLiteral("karite")))
                                    .items()
                                    .front();
    // One edit raises the revision by exactly one.
    EXPECT_EQ(after.revision(), shea.revision() + 1);
    EXPECT_EQ(after.item().sourceUrl(), QStringLiteral("https://grossiste.example.com/karite-bio"));
    // The price section was not revealed in this second form, so saving with it closed must leave
    // the stored cost as it was.
    EXPECT_EQ(after.item().purchasePrice()->minorUnits(), 2100);
}

} // namespace
} // namespace ledgra::test
