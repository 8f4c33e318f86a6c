/*
 * Checks how action buttons explain themselves when disabled and how they give up their labels,
 * first for one button alone and then for a bar that decides for all its buttons together. The bar
 * compares its width with the sum of its children's natural widths; one pixel too few turns the
 * action buttons into 44-pixel squares, while other children keep their size. Layout changes take
 * effect through events, so each resize or label change is followed by a few rounds of event
 * processing before anything is measured.
 */
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>

using namespace ledgra;

namespace {

// A solid square built in memory keeps these tests independent of the application's own icons.
QIcon squareIcon() {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::black);
    return QIcon(pixmap);
}

// One round may not be enough, because handling a resize or layout event can post further events.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

} // namespace

TEST(LedgraActionButton, ADisabledButtonTellsWhyInItsTooltip) {
    LedgraActionButton button(squareIcon(), QStringLiteral("Émettre"), LedgraActionStyle::filled);
    // A button without a press handler starts out disabled; setting the handler further down is
    // what enables it, with no call to setEnabled.
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.tooltipText(), QStringLiteral("Émettre"));

    button.setDisabledReason(QStringLiteral("Aucune ligne"));
    EXPECT_EQ(button.tooltipText(), QStringLiteral("Émettre · Aucune ligne"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Émettre · Aucune ligne"));
    // The reason joins the label in the tooltip but stays out of the accessible name, where it
    // would change what the button is called.
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Émettre"));
    EXPECT_EQ(button.accessibleDescription(), QStringLiteral("Aucune ligne"));

    int presses = 0;
    button.setOnPressed([&] { ++presses; });
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.tooltipText(), QStringLiteral("Émettre"));
    EXPECT_TRUE(button.accessibleDescription().isEmpty());
    button.click();
    EXPECT_EQ(presses, 1);
}

TEST(LedgraActionButton, DropsItsLabelWhenSpaceIsShort) {
    LedgraActionButton button(squareIcon(), QStringLiteral("Imprimer"));
    button.setOnPressed([] {});
    const QSize natural = button.sizeHint();
    EXPECT_GE(natural.height(), 44);
    EXPECT_EQ(natural.width(), button.content()->sizeHint().width() + 24);
    button.resize(natural);
    button.show();
    settle();
    EXPECT_TRUE(button.content()->isLabelShown());

    // This is narrower than the 44 of the minimum size hint, so it also covers a button squeezed
    // tighter than it asks for.
    button.resize(40, 44);
    settle();
    EXPECT_FALSE(button.content()->isLabelShown());
    // The icon stays centred in the button.
    const QRect content = button.content()->geometry();
    EXPECT_EQ(content.center().x(), button.rect().center().x());
    EXPECT_EQ(button.minimumSizeHint(), QSize(44, 44));
}

TEST(LedgraActionBar, NarrowsEveryActionAtOnceWhenTheRowDoesNotFit) {
    LedgraActionBar bar;
    QList<LedgraActionButton *> buttons;
    for (const auto *label : {"Aperçu", "Imprimer", "Enregistrer en PDF"}) {
        auto *button = new LedgraActionButton(squareIcon(), QString::fromUtf8(label));
        button->setOnPressed([] {});
        buttons << button;
        bar.addWidget(button);
    }
    auto *note = new QLabel(QStringLiteral("Brouillon"));
    bar.addWidget(note);
    const int noteWidth = note->sizeHint().width();
    const int needed = bar.neededWidth();
    int sum = 0;
    for (auto *button : buttons) {
        sum += button->sizeHint().width();
    }
    // Three buttons and the note make four children, hence three gaps.
    EXPECT_EQ(needed, sum + noteWidth + 3 * bar.spacing());

    // Exactly the needed width must still count as fitting; further down, one pixel less must not.
    bar.resize(needed, bar.sizeHint().height());
    bar.show();
    settle();
    EXPECT_FALSE(bar.isCollapsed());
    for (auto *button : buttons) {
        EXPECT_TRUE(button->content()->isLabelShown());
        EXPECT_EQ(button->width(), button->sizeHint().width());
    }

    // A label that grows makes the row too wide.
    buttons[0]->setLabel(QStringLiteral("Aperçu du document"));
    settle();
    EXPECT_TRUE(bar.isCollapsed());
    // The bar's own width has not changed, so it must work out the needed width again on a label
    // change, and collapsing must be reversible.
    buttons[0]->setLabel(QStringLiteral("Aperçu"));
    settle();
    EXPECT_FALSE(bar.isCollapsed());

    bar.resize(needed - 1, bar.height());
    settle();
    EXPECT_TRUE(bar.isCollapsed());
    // With a spacing of s the buttons stand at 0, 44 + s and 88 + 2s, which leaves x at 132 + 3s
    // for the note.
    int x = 0;
    for (auto *button : buttons) {
        EXPECT_EQ(button->width(), 44);
        EXPECT_EQ(button->x(), x);
        EXPECT_FALSE(button->content()->isLabelShown());
        x += 44 + bar.spacing();
    }
    EXPECT_EQ(note->width(), noteWidth);
    EXPECT_EQ(note->x(), x);
    EXPECT_FALSE(LedgraActionBar::isActionChild(note));

    // Narrower than even the icons: the row scrolls.
    bar.resize(100, bar.height());
    settle();
    // The three icon buttons alone take 132 pixels, more than the 100 on offer, so the inner
    // widget keeps its collapsed width and is not squeezed any further.
    EXPECT_EQ(bar.widget()->width(), 3 * 44 + noteWidth + 3 * bar.spacing());
    EXPECT_TRUE(bar.horizontalScrollBar()->isVisible());
    EXPECT_EQ(bar.focusPolicy(), Qt::NoFocus) << "Tab goes from button to button, never to the bar";
}
