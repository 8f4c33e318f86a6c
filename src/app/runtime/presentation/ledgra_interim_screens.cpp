/*
 * Builds two minimal screens on LedgraAuthShell, one for a signed-in user with a local sign-out
 * and one that only offers to load the workspaces again. Their signatures match the application
 * and product discovery factories of the runtime host. Each passes the shell a function that fills
 * a column, and the actions reach the buttons as copied callbacks.
 */
#include "app/runtime/presentation/ledgra_interim_screens.h"

#include "app/presentation/ledgra_app_icons.h"
#include "app/presentation/ledgra_auth_shell.h"
#include "app/theme/ledgra_typography.h"
#include "core/async/guarded_boundary.h"
#include "core/widgets/ledgra_action_button.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ledgra {

namespace {

// The object name and the ledgraTextButton property let code outside find the button and recognise
// its kind; the caller connects the click.
QPushButton *textButton(const QString &label, const QString &name, QWidget *parent) {
    auto *button = new QPushButton(label, parent);
    button->setObjectName(name);
    button->setProperty("ledgraTextButton", true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

QWidget *ledgraInterimSignedInApplication(LedgraSignedInApplication application, QWidget *parent) {
    // Of the whole application only the sign-out is used. It is copied because the application
    // parameter is gone by the time the button is clicked.
    auto signOut = application.signOut;
    auto *view = new LedgraAuthShell(
        [signOut](QWidget *column) {
            auto *content = new QWidget(column);
            auto *layout = new QVBoxLayout(content);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(12);
            auto *message = ledgraStartupLabel(QStringLiteral("Ledgra"), content,
                                               LedgraTypography::font(LedgraTextRole::headlineSmall));
            message->setObjectName(QStringLiteral("ledgraInterimApplicationTitle"));
            layout->addWidget(message);
            auto *error = ledgraStartupLabel(QString(), content, LedgraTypography::font(LedgraTextRole::bodySmall),
                                             QPalette::PlaceholderText);
            error->setObjectName(QStringLiteral("ledgraInterimApplicationError"));
            // Stays hidden and empty until a sign-out fails.
            error->hide();
            layout->addWidget(error);
            auto *logout = textButton(QStringLiteral("Déconnexion locale"), QStringLiteral("ledgraLogoutButton"), content);
            // Using content as the context ends the connection with the widget, and error is its
            // child, so both go together. The guarded task hands a failure over as text for the
            // label; success changes nothing in this view.
            QObject::connect(logout, &QPushButton::clicked, content, [content, error, signOut] {
                spawnGuarded(content, signOut(), [error](const QString &text) {
                    error->setText(text);
                    error->show();
                });
            });
            layout->addWidget(logout, 0, Qt::AlignHCenter);
            return content;
        },
        parent);
    view->setObjectName(QStringLiteral("ledgraInterimSignedInApplication"));
    return view;
}

QWidget *ledgraInterimProductDiscovery(std::function<void()> refresh, QWidget *parent) {
    auto *view = new LedgraAuthShell(
        [refresh](QWidget *column) {
            auto *content = new QWidget(column);
            auto *layout = new QVBoxLayout(content);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *button = textButton(QStringLiteral("Actualiser mes espaces"),
                                      QStringLiteral("productDiscoveryRefreshButton"), content);
            // The callback is called without a test, so refresh must hold a function by the time
            // the button can be clicked.
            QObject::connect(button, &QPushButton::clicked, content, [refresh] { refresh(); });
            layout->addWidget(button, 0, Qt::AlignHCenter);
            return content;
        },
        parent);
    view->setObjectName(QStringLiteral("ledgraInterimProductDiscovery"));
    return view;
}

} // namespace ledgra
