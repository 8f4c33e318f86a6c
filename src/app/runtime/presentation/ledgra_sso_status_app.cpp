/*
 * Turns a set of options into one status card inside the shared authentication shell: the
 * constructor hands the shell a builder, and the builder copies the texts and callbacks into the
 * card.
 */
#include "app/runtime/presentation/ledgra_sso_status_app.h"

#include "core/widgets/ledgra_status_card.h"

namespace ledgra {

// The builder captures its own copy of the options and calls a static method, so it needs nothing
// of this object, which is not yet constructed when the base receives the builder.
LedgraSsoStatusApp::LedgraSsoStatusApp(Options options, QWidget *parent)
    : LedgraAuthShell([options](QWidget *column) { return buildContent(options, column); }, parent) {
    setObjectName(QStringLiteral("ledgraSsoStatusApp"));
}

QWidget *LedgraSsoStatusApp::buildContent(const Options &options, QWidget *parent) {
    LedgraStatusCard::Options card;
    card.icon = options.icon;
    card.iconObjectName = QStringLiteral("ledgraSsoStatusIcon");
    card.title = options.title;
    card.titleObjectName = QStringLiteral("ledgraSsoStatusTitle");
    card.lines.append({.objectName = QStringLiteral("ledgraSsoStatusMessage"), .text = options.message, .muted = true});
    card.actions.append(
        {QStringLiteral("ledgraSsoRestartButton"), QStringLiteral("Recommencer avec Orvane"), options.restart});
    card.actions.append({QStringLiteral("ledgraSsoBackButton"), QStringLiteral("Revenir à la connexion Ledgra"),
                         options.back, LedgraStatusCard::ActionKind::link});
    return new LedgraStatusCard(card, parent);
}

} // namespace ledgra
