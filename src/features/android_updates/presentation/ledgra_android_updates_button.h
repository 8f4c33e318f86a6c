#pragma once

#include "features/android_updates/presentation/ledgra_android_updates_page.h"

#include <QPointer>
#include <QWidget>

namespace ledgra {

class LedgraActionButton;
class LedgraUrlLauncher;

// Opens the downloads page as a screen of its own. Hidden (taking no room) when
// its show flag is off.
class LedgraAndroidUpdatesButton : public QWidget {
    Q_OBJECT
public:
    LedgraAndroidUpdatesButton(bool show, LedgraAndroidReleaseLoader loader, LedgraUrlLauncher &launcher,
                               QWidget *parent = nullptr);
    ~LedgraAndroidUpdatesButton() override;

    void setVisible(bool visible) override;

    // The downloads page it opened, while it is open.
    LedgraAndroidUpdatesPage *openedPage() const { return m_page; }
    LedgraActionButton *actionButton() const { return m_button; }

private:
    void openPage();
    void check(bool force = false);
    void render();

    bool m_show;
    LedgraAndroidReleaseLoader m_loader;
    LedgraUrlLauncher &m_launcher;
    LedgraActionButton *m_button = nullptr;
    QPointer<LedgraAndroidUpdatesPage> m_page;
};

} // namespace ledgra
