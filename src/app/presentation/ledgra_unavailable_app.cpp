/*
 * Builds the screen shown in place of the application when start-up can't go on. The constructors
 * hand the shell a builder function, and that function turns the options into one status card: a
 * fixed French explanation, the failure code, a diagnostic line if there is one, and a reconnect
 * action. The options are also kept as a member, so that the accessors can report them after the
 * card is built.
 */
#include "app/presentation/ledgra_unavailable_app.h"

#include "core/widgets/ledgra_status_card.h"

namespace ledgra {

LedgraUnavailableApp::LedgraUnavailableApp(const QString &code, QWidget *parent)
    : LedgraUnavailableApp(Options{code, std::nullopt, {}}, parent) {}

// The lambda holds its own copy of the options because the base class is initialised before
// m_options. The copy is made first, so the later move into m_options can't empty what the builder
// reads.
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

// Static, so it can run while the object is still under construction: it reads its arguments and
// no member.
QWidget *LedgraUnavailableApp::buildContent(const Options &options, QWidget *parent) {
    LedgraStatusCard::Options card;
    card.icon = LedgraAppIcon::lock;
    card.iconObjectName = QStringLiteral("ledgraUnavailableIcon");
    card.title = QStringLiteral("Ledgra indisponible");
    card.titleObjectName = QStringLiteral("ledgraUnavailableTitle");
    card.lines.append({.objectName = QStringLiteral("ledgraUnavailableExplanation"),
                       .text = QStringLiteral("La configuration ou la session sécurisée requise n’est pas disponible. "
                                              "Aucune donnée de démonstration et aucune connexion DB02 ne seront "
                                              "utilisées."),
                       .relaxedLineHeight = true});
    card.lines.append({.objectName = QStringLiteral("ledgraUnavailableCode"),
                       .text = options.code,
                       .font = LedgraTextRole::labelLarge,
                       .muted = true,
                       .selectable = true});
    // Tests for presence, not content: a diagnostic that is present but holds an empty string
    // still adds a line.
    if (options.diagnostic) {
        card.lines.append({.objectName = QStringLiteral("ledgraUnavailableDiagnostic"),
                           .text = *options.diagnostic,
                           .font = LedgraTextRole::bodySmall,
                           .muted = true,
                           .selectable = true});
    }
    // Appended in every case; without a reconnect function the card receives an empty callback.
    card.actions.append({QStringLiteral("ledgraReconnectButton"), QStringLiteral("Reconnexion"), options.reconnect});
    return new LedgraStatusCard(card, parent);
}

} // namespace ledgra
