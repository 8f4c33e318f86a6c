/*
 * Pins the list of invoice sections with their names and labels, and the way
 * InvoiceSectionController reports a choice of section. Selecting changes the section, raises a
 * counter and emits changed, unless the controller is busy.
 */
#include "features/invoices/application/invoice_section_controller.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

TEST(InvoiceSectionTest, SectionsKeepTheirOrderNamesAndLabels) {
    // Both lists follow the order of kInvoiceSections, so moving a section means moving its entry
    // in each.
    const QStringList names{"history", "edit", "client", "quorel", "settings", "numbering", "preview"};
    const QStringList labels{QStringLiteral("Historique"), QStringLiteral("Saisie"), QStringLiteral("Client"),
                             QStringLiteral("Informations Quorel"), QStringLiteral("Réglages"),
                             QStringLiteral("Numérotation"), QStringLiteral("Aperçu PDF")};
    // Must stop the test on a mismatch: with an eighth section the loop would read past the end of
    // both lists.
    ASSERT_EQ(kInvoiceSections.size(), 7u);
    for (size_t i = 0; i < kInvoiceSections.size(); ++i) {
        EXPECT_EQ(invoiceSectionName(kInvoiceSections[i]), names[qsizetype(i)]);
        EXPECT_EQ(invoiceSectionLabel(kInvoiceSections[i]), labels[qsizetype(i)]);
        EXPECT_FALSE(invoiceSectionIconName(kInvoiceSections[i]).isEmpty());
    }
}

TEST(InvoiceSectionControllerTest, SelectionNotifiesEveryTimeAndCounts) {
    InvoiceSectionController controller(InvoiceSection::edit);
    EXPECT_EQ(controller.section(), InvoiceSection::edit);
    EXPECT_FALSE(controller.isBusy());
    EXPECT_EQ(controller.selectionCount(), 0u);
    int notified = 0;
    QObject::connect(&controller, &InvoiceSectionController::changed, [&] { ++notified; });

    controller.select(InvoiceSection::edit); // same section: still a choice
    controller.select(InvoiceSection::preview);
    // Choosing the current section again leaves section() unchanged, so the signal and the counter
    // are the only signs of it.
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(controller.selectionCount(), 2u);
    EXPECT_EQ(controller.section(), InvoiceSection::preview);
}

TEST(InvoiceSectionControllerTest, BusyIgnoresSelectionsAndNotifiesOnlyOnChange) {
    InvoiceSectionController controller;
    int notified = 0;
    QObject::connect(&controller, &InvoiceSectionController::changed, [&] { ++notified; });

    controller.setBusy(true);
    controller.setBusy(true);
    // Setting the same busy state twice emits once.
    EXPECT_EQ(notified, 1);
    controller.select(InvoiceSection::client);
    EXPECT_EQ(notified, 1);
    // A controller built without an argument starts at history, and the ignored selection left it
    // there.
    EXPECT_EQ(controller.section(), InvoiceSection::history);
    EXPECT_EQ(controller.selectionCount(), 0u);

    controller.setBusy(false);
    controller.select(InvoiceSection::client);
    // Three signals: busy on, busy off and the second selection. The one made while busy is
    // dropped, not replayed afterwards.
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(controller.section(), InvoiceSection::client);
}

} // namespace
} // namespace ledgra
