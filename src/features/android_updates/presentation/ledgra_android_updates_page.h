#pragma once

#include "core/theme/ledgra_theme.h"
#include "core/async/alive_guard.h"
#include "features/android_updates/data/ledgra_android_release_catalog.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace ledgra {

class LedgraActionButton;
class LedgraUrlLauncher;

// "31,5 Mo": size / 1048576 with one decimal and a full stop as decimal mark.
QString ledgraReleaseSizeText(qint64 sizeBytes);
// The status line of a release against the installed build.
QString ledgraReleaseStatusText(qint64 build, qint64 installedBuild);

// Whether the page draws its own title bar: not when the shell's header above
// it already shows the page title.
enum class LedgraPageTitle { own, shownByHeader };

// The Android builds as cards, with their links to open or copy.
class LedgraAndroidUpdatesPage : public QWidget {
    Q_OBJECT
public:
    LedgraAndroidUpdatesPage(LedgraAndroidReleaseLoader loader, LedgraUrlLauncher &launcher,
                             LedgraPageTitle title = LedgraPageTitle::own, QWidget *parent = nullptr);
    ~LedgraAndroidUpdatesPage() override;

    bool isLoading() const noexcept { return m_loading; }
    const QList<LedgraAndroidRelease> &releases() const noexcept { return m_releases; }

    // Loads the releases again (the refresh button).
    void reload();

signals:
    // The page's own title bar asks to leave (when shown as a screen of its own).
    void closeRequested();

private:
    QCoro::Task<void> load();
    void render();
    QWidget *releaseCard(const LedgraAndroidRelease &release);
    const LedgraThemeColors &themeColours() const;

    LedgraAndroidReleaseLoader m_loader;
    LedgraUrlLauncher &m_launcher;

    QList<LedgraAndroidRelease> m_releases;
    qint64 m_installedBuild = 0;
    QString m_installedVersion;
    QString m_error;
    bool m_loading = false;

    QLabel *m_title = nullptr;
    QLabel *m_installed = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_errorLabel = nullptr;
    LedgraActionButton *m_refresh = nullptr;
    QVBoxLayout *m_cards = nullptr;
    AliveGuard m_alive;
};

} // namespace ledgra
