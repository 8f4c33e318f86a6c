#pragma once

#include "navigation/ledgra_product_discovery.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace ledgra {

class LedgraActionButton;
class LedgraBusySpinner;
class LedgraUrlLauncher;

// Shown to a signed-in user who belongs to no workspace: opens the product's
// public page in the browser once when first shown, and offers to open it
// again, to reload the user's workspaces, or to go back.
class ProductDiscoveryRedirect : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString productSlug = QStringLiteral("ledgra");
        // The address the program was started with (empty on the desktop).
        QUrl startAddress;
        // The gate's refresh: it forgets the user and checks the session again.
        std::function<void()> refresh;
        // None when there is no page to go back to ("Retour" is then absent).
        std::function<void()> back;
        QString host = ProductDiscovery::builtInHost();
    };

    // The program speaks French, so the page is asked for in French.
    static constexpr const char *kLanguage = "fr";

    ProductDiscoveryRedirect(Options options, LedgraUrlLauncher &launcher, QWidget *parent = nullptr);

    bool hasStarted() const noexcept { return m_started; }
    bool isOpening() const noexcept { return m_opening; }
    bool isOpened() const noexcept { return m_opened; }
    QUrl productAddress() const;

    // Opens the product page (the automatic first opening and every press of
    // "Découvrir le produit").
    void openProductPage();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildColumn();
    void render();

    Options m_options;
    ProductDiscovery m_discovery;
    LedgraUrlLauncher &m_launcher;
    bool m_started = false;
    bool m_opening = true;
    bool m_opened = false;

    QWidget *m_progress = nullptr;
    LedgraBusySpinner *m_spinner = nullptr;
    QWidget *m_result = nullptr;
    QLabel *m_message = nullptr;
};

} // namespace ledgra
