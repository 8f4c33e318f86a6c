/*
 * Shows a page with two parts, a spinner and a result with buttons, of which render() makes one
 * visible according to m_opening. The first show event queues an opening on the event loop; that
 * one and the discover button both run openProductPage(), which switches to the spinner, hands the
 * address to the launcher, records the outcome and renders again. buildColumn() has to run before
 * the first render(), which uses the widgets it creates.
 */
#include "navigation/presentation/product_discovery_redirect.h"

#include "core/platform/ledgra_url_launcher.h"
#include "core/widgets/ledgra_auth_shell.h"
#include "core/widgets/ledgra_busy_spinner.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_labels.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace ledgra {

// Members are initialised in the order of their declaration, so m_options is filled before
// m_discovery reads it; the options parameter has been moved from by then. An unknown product slug
// makes this constructor throw.
ProductDiscoveryRedirect::ProductDiscoveryRedirect(Options options, LedgraUrlLauncher &launcher, QWidget *parent)
    : QWidget(parent),
      m_options(std::move(options)),
      m_discovery(m_options.productSlug, m_options.startAddress, m_options.host),
      m_launcher(launcher) {
    setObjectName(QStringLiteral("productDiscoveryRedirect"));
    QWidget *column = buildColumn();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The column is created without a parent and gets one from this callback; from then on Qt's
    // parent ownership deletes it.
    layout->addWidget(new LedgraAuthShell(
        [column](QWidget *shellParent) {
            column->setParent(shellParent);
            return column;
        },
        this));
    // m_opening starts as true, so the page first appears with the spinner, before an opening has
    // begun.
    render();
}

QUrl ProductDiscoveryRedirect::productAddress() const {
    return m_discovery.uri(QString::fromLatin1(kLanguage));
}

QWidget *ProductDiscoveryRedirect::buildColumn() {
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    m_progress = new QWidget(column);
    auto *progressLayout = new QVBoxLayout(m_progress);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->setSpacing(16);
    m_spinner = new LedgraBusySpinner(m_progress);
    progressLayout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    auto *opening = ledgraPlainLabel(
        QStringLiteral("Ouverture de la page officielle…"), m_progress,
        {.font = LedgraTypography::font(LedgraTextRole::bodyLarge), .alignment = Qt::AlignHCenter | Qt::AlignTop});
    opening->setObjectName(QStringLiteral("productDiscoveryOpening"));
    progressLayout->addWidget(opening);
    layout->addWidget(m_progress);

    m_result = new QWidget(column);
    auto *resultLayout = new QVBoxLayout(m_result);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    resultLayout->setSpacing(10);
    m_message = ledgraPlainLabel(
        {}, m_result,
        {.font = LedgraTypography::font(LedgraTextRole::bodyLarge), .alignment = Qt::AlignHCenter | Qt::AlignTop});
    m_message->setObjectName(QStringLiteral("productDiscoveryMessage"));
    resultLayout->addWidget(m_message);
    resultLayout->addSpacing(6);

    auto *discover = new LedgraActionButton(ledgraIcon(QStringLiteral("open_in_new")),
                                            QStringLiteral("Découvrir le produit"), LedgraActionStyle::filled,
                                            m_result);
    discover->setObjectName(QStringLiteral("productDiscoveryOpenButton"));
    discover->setOnPressed([this] { openProductPage(); });
    resultLayout->addWidget(discover, 0, Qt::AlignHCenter);

    auto *refresh = new LedgraActionButton(ledgraIcon(QStringLiteral("refresh")),
                                           QStringLiteral("Actualiser mes espaces"), LedgraActionStyle::text, m_result);
    refresh->setObjectName(QStringLiteral("productDiscoveryRefreshButton"));
    // Without a refresh function the button stays but has no action, whereas the back button below
    // is not created at all without its function.
    if (m_options.refresh) {
        refresh->setOnPressed(m_options.refresh);
    }
    resultLayout->addWidget(refresh, 0, Qt::AlignHCenter);

    if (m_options.back) {
        auto *back = new LedgraActionButton(QIcon(), QStringLiteral("Retour"), LedgraActionStyle::text, m_result);
        back->setObjectName(QStringLiteral("productDiscoveryBackButton"));
        back->setOnPressed(m_options.back);
        resultLayout->addWidget(back, 0, Qt::AlignHCenter);
    }
    layout->addWidget(m_result);
    return column;
}

void ProductDiscoveryRedirect::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again; the flag limits the automatic
    // opening to the first.
    if (m_started) {
        return;
    }
    m_started = true;
    // After the first frame, and only while the page is still shown.
    QTimer::singleShot(0, this, [this] {
        // The page is the timer's context object, so this does not run once the page is destroyed.
        // A page that was only hidden still gets here and stops at this test.
        if (isVisible()) {
            openProductPage();
        }
    });
}

void ProductDiscoveryRedirect::openProductPage() {
    m_opening = true;
    render();
    // If the page is deleted while the launcher runs, this pointer turns null. Without the test
    // below, the writes to m_opening and m_opened would then touch freed memory.
    const QPointer<ProductDiscoveryRedirect> alive(this);
    bool opened = false;
    try {
        opened = m_launcher.openExternal(productAddress());
    } catch (...) {
        opened = false; // a failing launcher counts as not opened
    }
    if (!alive) {
        return;
    }
    m_opening = false;
    // Holds the latest attempt only: a failed retry after a success brings the failure message
    // back.
    m_opened = opened;
    render();
}

void ProductDiscoveryRedirect::render() {
    m_progress->setVisible(m_opening);
    m_result->setVisible(!m_opening);
    // The text is set in both states. During an opening the label is hidden, so the outcome of the
    // previous attempt written here is not seen.
    m_message->setText(m_opened ? QStringLiteral("La page du produit est ouverte dans votre navigateur.")
                                : QStringLiteral("La page du produit n’a pas pu s’ouvrir."));
}

} // namespace ledgra
