/*
 * Checks the glass surface by measuring pixels and by pressing on and beside the dialogs that
 * carry it. The blur is judged by how far it spreads a single bright column, which gives its sigma
 * without comparing against a stored picture. The dialog tests then open real dialogs inside a
 * window, sample the composed colours and send presses to the dialog or to the overlay around it,
 * watching whether the awaited result arrives.
 */
#include "core/widgets/catalog_glass_surface.h"

#include "core/widgets/ledgra_dialog.h"
#include "core/widgets/ledgra_overlay.h"
#include "kit_test_support.h"

#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using namespace ledgra;

namespace {

// The spread of a blurred single bright column: its variance along x.
double horizontalVariance(const QImage &image, int row) {
    // Alpha is the weight: the first loop collects its sum and the mean position, the second the
    // weighted squared distance from that mean. The variance of a Gaussian is its sigma squared,
    // so a sigma of 2 should give about 4. The row must contain some alpha, since the total is the
    // divisor.
    double total = 0, mean = 0, spread = 0;
    for (int x = 0; x < image.width(); ++x) {
        total += qAlpha(image.pixel(x, row));
        mean += x * double(qAlpha(image.pixel(x, row)));
    }
    mean /= total;
    for (int x = 0; x < image.width(); ++x) {
        spread += (x - mean) * (x - mean) * qAlpha(image.pixel(x, row));
    }
    return spread / total;
}

// The column stands at x 40 of 81, the exact middle, so the blur has 40 pixels of room on both
// sides. The ratio is only a tag on the image; the pixel size stays 81 by 9 at any density.
QImage column(qreal devicePixelRatio) {
    QImage image(81, 9, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        image.setPixel(40, y, qRgba(255, 255, 255, 255));
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

TEST(CatalogGlassSurface, TheBlurIsAGaussianOfSigmaTwoInLogicalPixels) {
    const QImage blurred = CatalogGlassSurface::blurred(column(1));
    EXPECT_EQ(blurred.size(), QSize(81, 9));
    EXPECT_NEAR(horizontalVariance(blurred, 4), 4.0, 0.5) << "sigma 2";
    // Column 30 is ten pixels from the line, five times the sigma.
    EXPECT_EQ(qAlpha(blurred.pixel(30, 4)), 0) << "nothing far from the line";
    EXPECT_GT(qAlpha(blurred.pixel(42, 4)), qAlpha(blurred.pixel(44, 4)));

    // On a screen of twice the density the same sigma covers twice the pixels.
    const QImage dense = CatalogGlassSurface::blurred(column(2));
    EXPECT_EQ(dense.devicePixelRatio(), 2.0);
    // Two logical pixels are four device pixels at a ratio of 2, and 4 squared is 16.
    EXPECT_NEAR(horizontalVariance(dense, 4), 16.0, 1.5);

    // A blur that counted the outside as empty would darken the top row of an even image.
    // Repeating the edge pixels leaves the colour unchanged.
    QImage even(20, 20, QImage::Format_RGB32);
    even.fill(QColor(0x33, 0x66, 0x99));
    EXPECT_EQ(CatalogGlassSurface::blurred(even).pixelColor(10, 0), QColor(0x33, 0x66, 0x99)) << "edges repeat";
}

TEST(CatalogGlassSurface, AFramedDialogPaintsTheSurfaceAtThreeQuartersOverTheBlurredWindow) {
    auto window = test::activeWindow(800, 600);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    // Black adds nothing to the mix, so each channel should read three quarters of the surface
    // colour: 255 would give about 191.
    palette.setColor(QPalette::Window, Qt::black);
    window->setPalette(palette);
    auto *anchor = new QLineEdit(window.get());
    anchor->show();
    auto *dialog = new LedgraDialog(QStringLiteral("Choisir une boutique"), anchor, 300);
    CatalogGlassSurface::frame(dialog);
    dialog->setClosesOnOutsidePress(true);
    EXPECT_TRUE(dialog->hasGlassSurface());
    auto result = SharedResult<std::optional<int>>::start(LedgraDialog::ask(dialog));
    test::processEvents();
    ASSERT_NE(LedgraOverlay::of(dialog), nullptr);

    // The whole window is grabbed, not the dialog alone, to get the surface mixed with what lies
    // behind it. The dialog's geometry is relative to its parent, so it is mapped to window
    // coordinates before it is used to index the picture.
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect box = dialog->geometry().translated(dialog->parentWidget()->mapTo(window.get(), QPoint(0, 0)));
    const QColor surface = dialog->palette().color(QPalette::Base);
    const QColor inside = shot.pixelColor(box.center().x(), box.bottom() - 6);
    // Three quarters of the surface over a black (dimmed) window.
    EXPECT_NEAR(inside.red(), surface.red() * 0.75, 6);
    EXPECT_NEAR(inside.green(), surface.green() * 0.75, 6);
    // The corner is rounded at 20: the window shows there, not the surface.
    EXPECT_LT(shot.pixelColor(box.topLeft() + QPoint(2, 2)).lightness(), 40);

    // A press on it does nothing; a press beside it closes it without result.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(dialog->width() / 2, dialog->height() - 8));
    test::processEvents();
    EXPECT_FALSE(result.isDone());
    // This point is near the overlay's corner, away from the dialog, so the press reaches the
    // overlay itself.
    QTest::mouseClick(LedgraOverlay::of(dialog), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(test::awaitTask(result.task()), std::optional<int>(QDialog::Rejected));
}

TEST(CatalogGlassSurface, ABusyDialogStaysThroughAPressBesideItAndAPlainOneIgnoresIt) {
    auto window = test::activeWindow(800, 600);
    auto *anchor = new QLineEdit(window.get());
    anchor->show();
    // The two rounds cover the two reasons to stay open. With true, outside presses may close the
    // dialog but it is busy; with false, it is not busy but was never told to close on them.
    for (const bool closes : {true, false}) {
        auto *dialog = new LedgraDialog(QStringLiteral("Désactiver le produit"), anchor, 300);
        dialog->setClosesOnOutsidePress(closes);
        auto result = SharedResult<std::optional<int>>::start(LedgraDialog::ask(dialog));
        test::processEvents();
        dialog->setBusy(closes);
        QTest::mouseClick(LedgraOverlay::of(dialog), Qt::LeftButton, {}, QPoint(5, 5));
        test::processEvents();
        EXPECT_FALSE(result.isDone());
        // Busy has to be cleared first, because a busy dialog also refuses reject() and the await
        // below would get no result.
        dialog->setBusy(false);
        dialog->reject();
        EXPECT_EQ(test::awaitTask(result.task()), std::optional<int>(QDialog::Rejected));
    }
}

} // namespace
