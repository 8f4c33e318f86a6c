/*
 * Checks that an InvoiceSectionScope builds its content once, during construction, from a
 * controller it owns, and that the content dies with it. The builder receives that controller and
 * a parent widget, and returns the widget to show. A second test draws such content in the
 * program's typography, saves it as a picture and reads the pixels back to see that text was
 * really drawn.
 */
#include "features/invoices/presentation/invoice_section_scope.h"

#include "await_task.h"
#include "core/theme/ledgra_typography.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>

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
    // The builder must get the scope's own controller, not a copy, or later section changes would
    // not reach the content.
    EXPECT_EQ(seen, &scope->controller());
    EXPECT_EQ(scope->controller().section(), InvoiceSection::edit);
    auto *label = qobject_cast<QLabel *>(scope->content());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Saisie"));

    // A QPointer turns null when its widget is destroyed, so it can tell after the reset whether
    // the content went too.
    QPointer<QWidget> content = scope->content();
    scope.reset();
    EXPECT_TRUE(content.isNull());
}

// An invoices screen that sets the program's type links and renders in this
// area's own test executable. LEDGRA_SCREENSHOT_DIR keeps the picture.
TEST(InvoiceSectionScopeTest, ItsContentRendersInTheProgramsTypography) {
    InvoiceSectionScope scope(InvoiceSection::history, [](InvoiceSectionController &controller, QWidget *parent) {
        auto *title = new QLabel(invoiceSectionLabel(controller.section()), parent);
        title->setObjectName(QStringLiteral("invoiceSectionTitle"));
        title->setTextFormat(Qt::PlainText);
        title->setFont(LedgraTypography::font(LedgraTextRole::titleMedium));
        return static_cast<QWidget *>(title);
    });
    scope.resize(320, 64);
    scope.show();
    test::processEvents();

    const auto *title = scope.findChild<QLabel *>(QStringLiteral("invoiceSectionTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font().families().value(0), LedgraTypography::textFamily());
    EXPECT_EQ(title->font().pixelSize(), 16);

    QTemporaryDir scratch;
    const QString kept = qEnvironmentVariable("LEDGRA_SCREENSHOT_DIR");
    // The temporary folder is deleted at the end of the test, so the picture lasts only when the
    // variable names a folder.
    const QString folder = kept.isEmpty() ? scratch.path() : kept;
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/invoice-section-scope.png");
    ASSERT_TRUE(scope.grab().save(path));
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    // A grab on a high-density screen has more pixels than the widget's logical size, so these are
    // lower bounds.
    EXPECT_GE(image.width(), 320);
    EXPECT_GE(image.height(), 64);
    // The title drew ink: not every pixel has the background's colour.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    // The bottom right corner stands for the background; the loops stop at the first pixel that
    // differs from it.
    bool inked = false;
    for (int y = 0; y < image.height() && !inked; ++y) {
        for (int x = 0; x < image.width() && !inked; ++x) {
            inked = image.pixel(x, y) != background;
        }
    }
    EXPECT_TRUE(inked);
}

} // namespace
} // namespace ledgra
