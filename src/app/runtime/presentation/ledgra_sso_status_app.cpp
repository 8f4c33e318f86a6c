#include "app/runtime/presentation/ledgra_sso_status_app.h"

#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_action_button.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ledgra {

LedgraSsoStatusApp::LedgraSsoStatusApp(Options options, QWidget *parent)
    : LedgraAuthShell([options](QWidget *column) { return buildContent(options, column); }, parent) {
    setObjectName(QStringLiteral("ledgraSsoStatusApp"));
}

QWidget *LedgraSsoStatusApp::buildContent(const Options &options, QWidget *parent) {
    auto *content = new QWidget(parent);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *icon = new QLabel(content);
    icon->setObjectName(QStringLiteral("ledgraSsoStatusIcon"));
    icon->setPixmap(ledgraAppIcon(options.icon, content->palette().color(QPalette::Highlight)).pixmap(QSize(40, 40), 2.0));
    icon->setFixedSize(40, 40);
    layout->addWidget(icon, 0, Qt::AlignHCenter);

    auto *title = ledgraStartupLabel(options.title, content, LedgraTypography::font(LedgraTextRole::headlineSmall));
    title->setObjectName(QStringLiteral("ledgraSsoStatusTitle"));
    layout->addWidget(title);

    auto *message = ledgraStartupLabel(options.message, content, LedgraTypography::font(LedgraTextRole::bodyMedium),
                                       QPalette::PlaceholderText);
    message->setObjectName(QStringLiteral("ledgraSsoStatusMessage"));
    layout->addWidget(message);

    if (options.restart) {
        auto *restart = new LedgraActionButton(ledgraAppIcon(LedgraAppIcon::signIn),
                                               QStringLiteral("Recommencer avec Orvane"), LedgraActionStyle::filled,
                                               content);
        restart->setObjectName(QStringLiteral("ledgraSsoRestartButton"));
        restart->setOnPressed(options.restart);
        layout->addSpacing(8);
        layout->addWidget(restart, 0, Qt::AlignHCenter);
    }
    if (options.back) {
        auto *back = new QPushButton(QStringLiteral("Revenir à la connexion Ledgra"), content);
        back->setObjectName(QStringLiteral("ledgraSsoBackButton"));
        back->setProperty("ledgraTextButton", true);
        back->setCursor(Qt::PointingHandCursor);
        const auto action = options.back;
        QObject::connect(back, &QPushButton::clicked, content, [action] { action(); });
        layout->addWidget(back, 0, Qt::AlignHCenter);
    }
    return content;
}

} // namespace ledgra
