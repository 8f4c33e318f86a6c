/*
 * Fills the shared shell with one of two start-up messages, chosen by whether the retry function
 * is empty. Empty gives the spinner and the loading text; otherwise the text says that loading
 * took too long and a button calls the function. The choice is made once, while the content is
 * built, so a later change of state needs newly built content.
 */
#include "app/presentation/ledgra_context_loading_app.h"

#include "core/widgets/ledgra_busy_spinner.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_labels.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ledgra {

// The callback is created before this class's own part exists, so it captures a copy of retry and
// calls a static function instead of using this.
LedgraContextLoadingApp::LedgraContextLoadingApp(std::function<void()> retry, QWidget *parent)
    : LedgraAuthShell([retry](QWidget *column) { return buildContent(retry, column); }, parent) {
    setObjectName(QStringLiteral("ledgraContextLoadingApp"));
}

LedgraContextLoadingApp::LedgraContextLoadingApp(std::function<void()> retry, LedgraBrightness brightness,
                                                 QWidget *parent)
    : LedgraAuthShell([retry](QWidget *column) { return buildContent(retry, column); }, brightness, parent) {
    setObjectName(QStringLiteral("ledgraContextLoadingApp"));
}

// Returns a widget owned by its parent. The object names on its parts do not depend on the shown
// text, so code can find them in either language.
QWidget *LedgraContextLoadingApp::buildContent(const std::function<void()> &retry, QWidget *parent) {
    auto *content = new QWidget(parent);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    if (!retry) {
        auto *spinner = new LedgraBusySpinner(content);
        spinner->setObjectName(QStringLiteral("ledgraLoadingSpinner"));
        layout->addWidget(spinner, 0, Qt::AlignHCenter);
        layout->addSpacing(4);
    }
    auto *message = ledgraPlainLabel(
        retry ? QStringLiteral("Le chargement a pris trop de temps.")
              : QStringLiteral("Chargement de vos espaces de facturation…"),
        content,
        {.font = LedgraTypography::font(LedgraTextRole::titleMedium), .alignment = Qt::AlignHCenter | Qt::AlignTop});
    message->setObjectName(QStringLiteral("ledgraLoadingMessage"));
    layout->addWidget(message);

    // Shown in both states, in the palette's placeholder colour so that it stays secondary to the
    // message above.
    auto *reassurance =
        ledgraPlainLabel(QStringLiteral("Vos données restent protégées. Aucune facture n’est modifiée."), content,
                         {.font = LedgraTypography::font(LedgraTextRole::bodyMedium),
                          .alignment = Qt::AlignHCenter | Qt::AlignTop,
                          .foreground = QPalette::PlaceholderText});
    reassurance->setObjectName(QStringLiteral("ledgraLoadingReassurance"));
    layout->addWidget(reassurance);

    if (retry) {
        auto *button = new QPushButton(QStringLiteral("Réessayer"), content);
        button->setObjectName(QStringLiteral("ledgraLoadingRetryButton"));
        ledgraSetRole(button, LedgraRole::textButton);
        button->setCursor(Qt::PointingHandCursor);
        // The lambda needs its own copy of retry, since the parameter is a reference and clicks
        // come long after this call. With content as the context object, the connection ends when
        // content is destroyed.
        QObject::connect(button, &QPushButton::clicked, content, [retry] { retry(); });
        layout->addWidget(button, 0, Qt::AlignHCenter);
    }
    return content;
}

} // namespace ledgra
