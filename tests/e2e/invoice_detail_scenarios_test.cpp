#include "await_task.h"
#include "e2e_program.h"
#include "sample_backend_fixture.h"

#include <gtest/gtest.h>

namespace ledgra::test {
namespace {

using namespace Qt::StringLiterals;

const QString kIssuedInvoice = u"6f2a9c1e-3333-4d4e-9f5a-0b1c2d3e6001"_s;

TEST(InvoiceDetailScenarios, TheHistoryListsAnIssuedInvoiceWhoseDetailOpensAndGoesBackToTheHistory) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(u"awa.mballa@example.com"_s, QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    ASSERT_TRUE(program.click(u"ledgra-nav-invoices"_s));
    const QString row = u"invoice-history-row-"_s + kIssuedInvoice;
    ASSERT_TRUE(waitUntil([&] { return program.visible(row) != nullptr; }));
    ASSERT_TRUE(program.click(row));
    ASSERT_TRUE(waitUntil([&] { return program.visible(u"issuedDocumentTitle"_s) != nullptr; }))
        << program.labelText(u"issuedDocumentFailure"_s).toStdString();
    EXPECT_TRUE(program.labelText(u"issuedDocumentTitle"_s).startsWith(u"Facture "_s));
    ASSERT_TRUE(program.visible(u"export-issued-invoice"_s) != nullptr);

    ASSERT_TRUE(program.click(u"back-from-issued"_s));
    ASSERT_TRUE(waitUntil([&] { return program.visible(row) != nullptr; }));
}

} // namespace
} // namespace ledgra::test
