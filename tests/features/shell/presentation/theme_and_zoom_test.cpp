#include "features/shell/presentation/ledgra_display_settings.h"
#include "features/shell/presentation/ledgra_theme_cycle_button.h"
#include "features/shell/presentation/ledgra_zoom_menu.h"
#include "core/theme/ledgra_theme.h"
#include "core/theme/ledgra_theme_controller.h"

#include "await_task.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace ledgra;
using namespace ledgra::test;

TEST(LedgraThemeCycleButton, SystemCountsAsTheThemeDrawnAndAPressFlipsIt) {
    struct Case {
        LedgraThemePreference preference;
        QPalette palette;
        const char *tooltip;
        LedgraThemePreference chosen;
    };
    const Case cases[] = {
        {LedgraThemePreference::system, LedgraTheme::dark().palette(), "Thème foncé", LedgraThemePreference::light},
        {LedgraThemePreference::system, LedgraTheme::light().palette(), "Thème clair", LedgraThemePreference::dark},
        {LedgraThemePreference::dark, LedgraTheme::light().palette(), "Thème foncé", LedgraThemePreference::light},
        {LedgraThemePreference::light, LedgraTheme::dark().palette(), "Thème clair", LedgraThemePreference::dark},
    };
    for (const Case &c : cases) {
        QWidget frame;
        frame.setPalette(c.palette);
        std::vector<LedgraThemePreference> chosen;
        auto *button = new LedgraThemeCycleButton(c.preference, [&](auto p) { chosen.push_back(p); }, &frame);
        auto *found = frame.findChild<LedgraThemeCycleButton *>(QStringLiteral("ledgraThemeCycleButton"));
        ASSERT_EQ(found, button);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.tooltip));
        button->click();
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_EQ(chosen.front(), c.chosen);
        // The copy now holds the choice: a second press goes back.
        button->click();
        ASSERT_EQ(chosen.size(), 2u);
        EXPECT_NE(chosen.back(), c.chosen);
        EXPECT_NE(chosen.back(), LedgraThemePreference::system);
    }
}

TEST(LedgraZoomMenu, ListsTheStepsAndChecksTheCurrentScale) {
    auto *page = new QWidget;
    auto *zoom = new LedgraZoomMenu(page);
    LedgraDisplaySettings settings(page);
    settings.resize(1000, 800);
    settings.show();
    processEvents();

    QStringList labels;
    QString checked;
    for (QAction *entry : zoom->entries()) {
        labels << entry->text();
        if (entry->isChecked()) {
            checked = entry->text();
        }
    }
    EXPECT_EQ(labels, QStringList({QStringLiteral("75 %"), QStringLiteral("90 %"), QStringLiteral("100 % · Réinitialiser"),
                                   QStringLiteral("110 %"), QStringLiteral("125 %")}));
    EXPECT_EQ(checked, QStringLiteral("100 % · Réinitialiser"));
    EXPECT_EQ(zoom->toolTip(), QStringLiteral("Zoom de l’interface"));

    auto *step125 = zoom->findChild<QAction *>(QStringLiteral("ledgraZoomStep125"));
    ASSERT_TRUE(step125);
    step125->trigger();
    EXPECT_DOUBLE_EQ(settings.scale(), 1.25);
    EXPECT_TRUE(step125->isChecked());
    // Still found across the zoomed view.
    EXPECT_EQ(LedgraDisplaySettings::of(zoom), &settings);
    zoom->findChild<QAction *>(QStringLiteral("ledgraZoomStep100"))->trigger();
    EXPECT_DOUBLE_EQ(settings.scale(), 1.0);
}

TEST(LedgraZoomMenu, WithoutDisplaySettingsChoosingDoesNothing) {
    LedgraZoomMenu zoom;
    zoom.findChild<QAction *>(QStringLiteral("ledgraZoomStep75"))->trigger();
    EXPECT_TRUE(zoom.findChild<QAction *>(QStringLiteral("ledgraZoomStep100"))->isChecked());
}

TEST(LedgraDisplaySettings, LaysTheChildOutInTheAreaDividedByTheScale) {
    auto *page = new QWidget;
    LedgraDisplaySettings settings(page);
    settings.resize(1000, 800);
    settings.show();
    processEvents();
    EXPECT_DOUBLE_EQ(settings.scale(), 1.0);
    EXPECT_EQ(page->size(), QSize(1000, 800));

    struct Case {
        double scale;
        QSize laidOut;
    };
    const Case cases[] = {{1.25, {800, 640}}, {0.75, {1333, 1067}}, {0.9, {1111, 889}}, {1.0, {1000, 800}}};
    for (const Case &c : cases) {
        settings.setScale(c.scale);
        processEvents();
        EXPECT_EQ(page->size(), c.laidOut) << c.scale;
        EXPECT_EQ(settings.layoutSize(), c.laidOut) << c.scale;
    }
    settings.setScale(3.0);
    EXPECT_DOUBLE_EQ(settings.scale(), 1.25);
    EXPECT_DOUBLE_EQ(LedgraDisplaySettings::parseScale(std::nullopt), 1.0);
    EXPECT_DOUBLE_EQ(LedgraDisplaySettings::parseScale(QStringLiteral("abc")), 1.0);
    EXPECT_DOUBLE_EQ(LedgraDisplaySettings::parseScale(QStringLiteral("0.5")), 0.75);
}
