#include "app/presentation/ledgra_unavailable_app.h"

#include "core/presentation/ledgra_app_icons.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_action_button.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

LedgraUnavailableApp::LedgraUnavailableApp(const QString &code, QWidget *parent)
    : LedgraUnavailableApp(Options{code, std::nullopt, {}}, parent) {}

LedgraUnavailableApp::LedgraUnavailableApp(Options options, QWidget *parent)
    : LedgraAuthShell([options](QWidget *column) { return buildContent(options, column); }, parent),
      m_options(std::move(options)) {
    setObjectName(QStringLiteral("ledgraUnavailableApp"));
}

LedgraUnavailableApp::LedgraUnavailableApp(Options options, LedgraBrightness brightness, QWidget *parent)
    : LedgraAuthShell([options](QWidget *column) { return buildContent(options, column); }, brightness, parent),
      m_options(std::move(options)) {
    setObjectName(QStringLiteral("ledgraUnavailableApp"));
}

QWidget *LedgraUnavailableApp::buildContent(const Options &options, QWidget *parent) {
    auto *content = new QWidget(parent);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *lock = new QLabel(content);
    lock->setObjectName(QStringLiteral("ledgraUnavailableIcon"));
    lock->setPixmap(ledgraAppIcon(LedgraAppIcon::lock, content->palette().color(QPalette::Highlight))
                        .pixmap(QSize(40, 40), 2.0));
    lock->setFixedSize(40, 40);
    layout->addWidget(lock, 0, Qt::AlignHCenter);

    auto *title = ledgraStartupLabel(QStringLiteral("Ledgra indisponible"), content,
                                     LedgraTypography::font(LedgraTextRole::headlineSmall));
    title->setObjectName(QStringLiteral("ledgraUnavailableTitle"));
    layout->addWidget(title);

    const QString explanationText =
        QStringLiteral("La configuration ou la session sécurisée requise n’est pas disponible. Aucune donnée de "
                       "démonstration et aucune connexion DB02 ne seront utilisées.");
    auto *explanation = ledgraStartupLabel(explanationText, content, LedgraTypography::font(LedgraTextRole::bodyMedium));
    // Our own fixed sentence: rich text only for its line height.
    explanation->setTextFormat(Qt::RichText);
    explanation->setText(QStringLiteral("<p align=\"center\" style=\"line-height:140%\">") +
                         explanationText.toHtmlEscaped() + QStringLiteral("</p>"));
    explanation->setAccessibleName(explanationText);
    explanation->setObjectName(QStringLiteral("ledgraUnavailableExplanation"));
    layout->addWidget(explanation);

    auto *code = ledgraStartupLabel(options.code, content, LedgraTypography::font(LedgraTextRole::labelLarge),
                                    QPalette::PlaceholderText);
    code->setObjectName(QStringLiteral("ledgraUnavailableCode"));
    code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(code);

    if (options.diagnostic) {
        auto *diagnostic = ledgraStartupLabel(*options.diagnostic, content,
                                              LedgraTypography::font(LedgraTextRole::bodySmall),
                                              QPalette::PlaceholderText);
        diagnostic->setObjectName(QStringLiteral("ledgraUnavailableDiagnostic"));
        diagnostic->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(diagnostic);
    }

    if (options.reconnect) {
        auto *reconnect = new LedgraActionButton(ledgraAppIcon(LedgraAppIcon::signIn), QStringLiteral("Reconnexion"),
                                                 LedgraActionStyle::filled, content);
        reconnect->setObjectName(QStringLiteral("ledgraReconnectButton"));
        reconnect->setOnPressed(options.reconnect);
        layout->addSpacing(8);
        layout->addWidget(reconnect, 0, Qt::AlignHCenter);
    }
    return content;
}

} // namespace ledgra
