/*
 * Exercises the dialog title bar and the page heading as real widgets, mostly shown, clicked and
 * then queried. The title tests follow a close click to its outcome: a callback when one is given,
 * a rejected dialog when there is none, and nothing while closing is disabled. The heading test
 * checks that a marked ancestor keeps a heading hidden, whether the heading is placed before or
 * after the ancestor is shown.
 */
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_page_heading.h"
#include "widget_test_palettes.h"

#include "await_task.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ledgra;
using ledgra::test::processEvents;

TEST(LedgraDialogTitle, CloseButtonIsDisabledWhileBusy) {
    int closes = 0;
    LedgraDialogTitle title(QStringLiteral("Nouvelle boutique"), true, [&] { ++closes; });
    title.show();
    QToolButton *close = title.closeButton();
    EXPECT_EQ(close->objectName(), QStringLiteral("ledgraDialogClose"));
    EXPECT_EQ(close->toolTip(), QStringLiteral("Fermer"));
    EXPECT_EQ(title.titleLabel()->textFormat(), Qt::PlainText);

    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    title.setCloseEnabled(false);
    EXPECT_FALSE(close->isEnabled());
    QTest::mouseClick(close, Qt::LeftButton);
    // click() bypasses the mouse but does nothing on a disabled button, so both routes must leave
    // the count at 1.
    close->click();
    EXPECT_EQ(closes, 1);
    title.setCloseEnabled(true);
    close->click();
    EXPECT_EQ(closes, 2);

    LedgraDialogTitle busy(QStringLiteral("Envoi"), false);
    EXPECT_FALSE(busy.closeButton()->isEnabled());
}

TEST(LedgraDialogTitle, TitleFollowsTheInheritedFont) {
    QWidget host;
    auto *title = new LedgraDialogTitle(QStringLiteral("Titre"), true, {}, &host);
    QFont font = host.font();
    font.setPointSizeF(10);
    host.setFont(font);
    // The title is 1.5 times the inherited size: 10 gives 15. The next step gives 30 from 20, so
    // the factor applies to the host's font and does not build up on the earlier 15.
    EXPECT_DOUBLE_EQ(title->titleLabel()->font().pointSizeF(), 15);
    font.setPointSizeF(20);
    host.setFont(font);
    EXPECT_DOUBLE_EQ(title->titleLabel()->font().pointSizeF(), 30);
}

TEST(LedgraDialogTitle, WithoutActionRejectsTheDialog) {
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    LedgraDialogTitle *title = withLedgraClose(QStringLiteral("Exporter"));
    layout->addWidget(title);
    // A new QDialog already has the result Rejected, so without this line the last check would
    // pass even if the click never rejected anything.
    dialog.setResult(QDialog::Accepted);
    dialog.show();
    ASSERT_TRUE(dialog.isVisible());
    QTest::mouseClick(title->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(LedgraDialogTitle, Renders) {
    const QString folder = qEnvironmentVariable("LEDGRA_WIDGET_PNG_DIR");
    for (const auto &[name, palette] : test::themes()) {
        QDialog dialog;
        dialog.setPalette(palette);
        auto *layout = new QVBoxLayout(&dialog);
        layout->setContentsMargins(24, 20, 16, 20);
        layout->addWidget(withLedgraClose(QStringLiteral("Ajouter un moyen de paiement")));
        auto *busy = withLedgraClose(QStringLiteral("Enregistrement en cours"), false);
        layout->addWidget(busy);
        layout->addWidget(new QLabel(QStringLiteral("Contenu du dialogue")));
        dialog.resize(420, 160);
        dialog.show();
        processEvents();
        const QImage image = dialog.grab().toImage();
        EXPECT_FALSE(image.isNull());
        // The folder only decides whether a file is written; rendering in each theme is checked
        // either way.
        if (!folder.isEmpty()) {
            image.save(QDir(folder).filePath(QStringLiteral("dialog_title_%1.png").arg(QLatin1String(name))));
        }
    }
}

TEST(LedgraPageHeading, HiddenUnderAHeaderThatOwnsTheTitle) {
    // Without the marker the page shows its own heading.
    QWidget plain;
    auto *plainLayout = new QVBoxLayout(&plain);
    auto *shown = new LedgraPageHeading(new QLabel(QStringLiteral("Stock")));
    plainLayout->addWidget(shown);
    plain.show();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(shown->isSuppressed());

    // A page built first, then placed under the header's marker.
    QWidget scaffold;
    LedgraHeaderOwnsTitle::mark(&scaffold);
    auto *scaffoldLayout = new QVBoxLayout(&scaffold);
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    auto *heading = new LedgraPageHeading(new QLabel(QStringLiteral("Stock")));
    pageLayout->addWidget(heading);
    pageLayout->addWidget(new QLabel(QStringLiteral("Contenu")));
    scaffoldLayout->addWidget(page);
    scaffold.show();
    EXPECT_TRUE(heading->isSuppressed());
    EXPECT_FALSE(heading->isVisible());
    // An explicit show() must not bring a suppressed heading back.
    heading->show();
    EXPECT_FALSE(heading->isVisible());

    // Placed directly under a marked container that is already showing.
    auto *late = new LedgraPageHeading(new QLabel(QStringLiteral("Boutiques")));
    pageLayout->addWidget(late);
    // A layout shows a widget added to a visible parent through a queued call. Without running the
    // events, the heading would still be hidden for that reason alone and the check would prove
    // nothing.
    processEvents();
    EXPECT_FALSE(late->isVisible());
}
