/*
 * Feeds a small PDF made in memory to LedgraPdfBytesView and checks what the widget reports as it
 * loads, fails, empties and gives way to other instances. twoPagePdf supplies the bytes, and
 * waiting on isLoaded() or failure() bridges the gap between setBytes and its outcome. The last
 * test saves screenshots in light and dark at two widths, and runs where a screenshot folder is
 * set.
 */
#include "features/documents/presentation/ledgra_pdf_bytes_view.h"

#include "await_task.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTest>

using namespace ledgra;
using namespace Qt::StringLiterals;

namespace {

QByteArray twoPagePdf() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(28);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, writer.width(), 1200), Qt::AlignCenter, u"Facture F-2026-0042"_s);
    writer.newPage();
    painter.drawText(QRect(0, 0, writer.width(), 1200), Qt::AlignCenter, u"Page 2"_s);
    // QPainter::end() makes the writer finish the document; bytes returned before it would lack
    // the closing part of the PDF.
    painter.end();
    return bytes;
}

TEST(LedgraPdfBytesView, ShowsThePagesOfTheBytesAtItsFixedHeight) {
    LedgraPdfBytesView view(420);
    QSignalSpy loaded(&view, &LedgraPdfBytesView::loaded);
    view.resize(600, 420);
    view.show();
    view.setBytes(twoPagePdf());
    ASSERT_TRUE(test::waitUntil([&] { return view.isLoaded(); }));
    EXPECT_EQ(view.pageCount(), 2);
    EXPECT_EQ(view.failure(), QString());
    EXPECT_EQ(view.height(), 420);
    EXPECT_EQ(view.maximumHeight(), 420);
    EXPECT_EQ(loaded.size(), 1);

    // A PDF header with nothing usable behind it: the failure text appears and the two pages of
    // the earlier document no longer count.
    view.setBytes(QByteArray("%PDF-1.7 tronqué"));
    ASSERT_TRUE(test::waitUntil([&] { return !view.failure().isEmpty(); }));
    EXPECT_EQ(view.failure(), u"Aperçu PDF indisponible."_s);
    EXPECT_EQ(view.pageCount(), 0);

    // Empty bytes take effect inside the call, so the old failure is gone without a wait.
    view.setBytes({});
    EXPECT_EQ(view.failure(), QString());
    EXPECT_EQ(view.pageCount(), 0);
}

TEST(LedgraPdfBytesView, ViewsComeAndGoAsScreensDo) {
    const QByteArray pdf = twoPagePdf();
    // Both views are destroyed at the end of a round, right after loading, so teardown and a fresh
    // load alternate three times.
    for (int round = 0; round < 3; ++round) {
        auto first = std::make_unique<LedgraPdfBytesView>(300);
        auto second = std::make_unique<LedgraPdfBytesView>(300);
        EXPECT_NE(first->view(), second->view());
        first->setBytes(pdf);
        second->setBytes(pdf);
        ASSERT_TRUE(test::waitUntil([&] { return first->isLoaded() && second->isLoaded(); }));
        EXPECT_EQ(first->view()->document(), first->document());
    }
}

TEST(LedgraPdfBytesView, Renders) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR not set";
    }
    const QByteArray pdf = twoPagePdf();
    for (const bool dark : {false, true}) {
        const test::ScopedTheme theme(dark);
        for (const int width : {1280, 560}) {
            LedgraPdfBytesView view(520);
            view.resize(width, 520);
            view.show();
            view.setBytes(pdf);
            ASSERT_TRUE(test::waitUntil([&] { return view.isLoaded(); }));
            QTest::qWait(400); // the pages render on QtPdf's own thread
            test::saveScreenshot(&view, u"kit-pdf-view-%1-%2.png"_s.arg(dark ? u"dark"_s : u"light"_s).arg(width));
        }
    }
}

} // namespace
