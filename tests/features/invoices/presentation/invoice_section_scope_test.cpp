#include "features/invoices/presentation/invoice_section_scope.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

namespace ledgra {
namespace {

TEST(InvoiceSectionScopeTest, BuildsOnceWithTheInitialSectionAndOwnsTheController) {
    int builds = 0;
    InvoiceSectionController *seen = nullptr;
    auto scope = std::make_unique<InvoiceSectionScope>(
        InvoiceSection::edit, [&](InvoiceSectionController &controller, QWidget *parent) -> QWidget * {
            ++builds;
            seen = &controller;
            return new QLabel(invoiceSectionLabel(controller.section()), parent);
        });
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(seen, &scope->controller());
    EXPECT_EQ(scope->controller().section(), InvoiceSection::edit);
    auto *label = qobject_cast<QLabel *>(scope->content());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Saisie"));

    QPointer<QWidget> content = scope->content();
    scope.reset();
    EXPECT_TRUE(content.isNull());
}

} // namespace
} // namespace ledgra
