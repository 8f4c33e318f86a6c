/*
 * Compares rendered pixels to prove that icons are drawn afresh for the screen density: a pixmap
 * asked for at some device pixel ratio must equal the same icon painted straight into an image of
 * that many pixels. The second test draws one uncoloured icon under two application palettes and
 * expects it to follow both. That palette is shared by the whole process, so the test saves it
 * first and puts it back at the end for the tests that run later.
 */
#include "core/presentation/ledgra_icons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <utility>

using namespace ledgra;

namespace {

// What the icon looks like drawn straight onto `pixels` device pixels.
QImage drawnAt(const QIcon &icon, int pixels) {
    // The pixmaps are converted to this same format before the comparison, because two QImages of
    // different formats never compare equal.
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised memory, so without the fill the pixels the icon leaves alone
    // would be random.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, image.rect());
    painter.end();
    return image;
}

} // namespace

TEST(LedgraIcons, EveryIconIsDrawnForTheDevicePixelsItCovers) {
    const std::pair<const char *, QIcon> icons[] = {
        {"lock", ledgraIcon(LedgraAppIcon::lock, Qt::black)},
        {"signIn", ledgraIcon(LedgraAppIcon::signIn, Qt::black)},
        {"zoomIn", ledgraIcon(LedgraAppIcon::zoomIn, Qt::black)},
        {"darkMode", ledgraIcon(LedgraAppIcon::darkMode, Qt::black)},
        {"lightMode", ledgraIcon(LedgraAppIcon::lightMode, Qt::black)},
        {"refresh", ledgraIcon(LedgraAppIcon::refresh, Qt::black)},
        {"back", ledgraIcon(LedgraAppIcon::back, Qt::black)},
        {"openLink", ledgraIcon(LedgraAppIcon::openLink, Qt::black)},
        {"copy", ledgraIcon(LedgraAppIcon::copy, Qt::black)},
        {"account", ledgraIcon(LedgraAppIcon::account, Qt::black)},
        {"visibility", ledgraIcon(LedgraAppIcon::visibility, Qt::black)},
        {"visibilityOff", ledgraIcon(LedgraAppIcon::visibilityOff, Qt::black)},
        {"spinner", ledgraSpinnerIcon(90, Qt::black)},
        {"systemUpdate", ledgraSystemUpdateIcon(true, Qt::red, Qt::black)},
        {"glyph", ledgraIcon(QStringLiteral("dashboard"), Qt::black)},
    };
    for (const auto &[name, icon] : icons) {
        ASSERT_FALSE(icon.isNull()) << name;
        for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
            // The size is in logical pixels: 20 at a ratio of 1.25 must give 25 device pixels, at
            // 1.5 it must give 30.
            const QPixmap pixmap = icon.pixmap(QSize(20, 20), ratio);
            const int pixels = qRound(20 * ratio);
            EXPECT_EQ(pixmap.size(), QSize(pixels, pixels)) << name << " at " << ratio;
            EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), ratio) << name << " at " << ratio;
            // Not a smaller or larger drawing scaled to fit: the same pixels as drawn directly.
            EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), drawnAt(icon, pixels))
                << name << " at " << ratio;
        }
    }
}

TEST(LedgraIcons, WithoutAColourAnIconFollowsThePaletteWhenDrawn) {
    const QPalette before = QApplication::palette();
    // Made once, before either palette is set. An icon that fixed its colour on creation could not
    // match both white and 0x17212B in the loop.
    const QIcon icon = ledgraIcon(LedgraAppIcon::lock);
    for (const QColor colour : {QColor(Qt::white), QColor(0x17212B)}) {
        QPalette palette = before;
        palette.setColor(QPalette::Active, QPalette::ButtonText, colour);
        QApplication::setPalette(palette);
        const QImage image = icon.pixmap(QSize(24, 24), 1.0).toImage();
        // The lock's body is solid.
        EXPECT_EQ(image.pixelColor(12, 19).rgb(), colour.rgb()) << colour.name().toStdString();
    }
    QApplication::setPalette(before);
    EXPECT_TRUE(ledgraIcon(QStringLiteral("no_such_icon")).isNull());
}
