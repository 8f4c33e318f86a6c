/*
 * Settles an article's currency, then runs its form. openCatalogItemEditor() first looks for a
 * code that needs no question; failing that it shows CatalogCurrencyStage, which asks the
 * workspace when the caller gave no code and otherwise opens on the explicit choice. The stage
 * switches between two panes according to m_resolving, and ends through finish() with a code or
 * through "Fermer" with false. The form opens only once a code is known.
 */
#include "features/catalog/presentation/catalog_item_editor.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/async/with_timeout.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/catalog_glass_surface.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/catalog/presentation/catalog_resolved_item_editor.h"
#include "features/payments/presentation/financial_choice_field.h"

#include <QComboBox>
#include <QPointer>
#include <QVBoxLayout>

namespace ledgra {

std::optional<QString> catalogEditorImmediateCurrency(const CatalogItemEditor &editor) {
    if (editor.record) {
        return editor.record->item().salePrice().currency().code();
    }
    if (editor.currencyCode && isCatalogCreationCurrencyCode(*editor.currencyCode)) {
        return editor.currencyCode;
    }
    return std::nullopt;
}

// A caller's code that is present but refused, such as "XOS", gives neither an immediate currency
// nor a question to the workspace: the stage then starts with the choice pane.
bool catalogEditorAsksCreationCurrency(const CatalogItemEditor &editor) {
    return !editor.record && !editor.currencyCode;
}

CatalogCurrencyStage::CatalogCurrencyStage(CatalogItemEditor editor, bool asksWorkspace, LedgraClock &clock,
                                           QWidget *anchor)
    : LedgraDialog(QStringLiteral("Devise du nouvel article"), anchor, kWidth), m_editor(std::move(editor)),
      m_asksWorkspace(asksWorkspace), m_clock(clock) {
    setObjectName(QStringLiteral("catalog-currency-stage"));
    CatalogGlassSurface::frame(this);

    m_resolvingPane = new QWidget(this);
    auto *resolving = new QVBoxLayout(m_resolvingPane);
    resolving->setContentsMargins(0, 0, 0, 0);
    resolving->setSpacing(12);
    resolving->addWidget(new LedgraThinBar(m_resolvingPane));
    resolving->addWidget(ledgraPlainLabel(
        QStringLiteral("Vérification de la devise du pays du propriétaire du workspace…"), m_resolvingPane));
    body()->addWidget(m_resolvingPane);

    m_choicePane = new QWidget(this);
    auto *choice = new QVBoxLayout(m_choicePane);
    choice->setContentsMargins(0, 0, 0, 0);
    choice->setSpacing(12);
    choice->addWidget(ledgraPlainLabel(
        QStringLiteral("Devise par défaut non configurée : le pays du propriétaire du workspace est manquant, "
                       "ambigu ou non vérifié. Renseignez ce pays ou choisissez une devise explicite pour cet "
                       "article."),
        m_choicePane, {.objectName = QStringLiteral("catalog-currency-missing")}));
    m_choice = new FinancialChoiceField(QStringLiteral("catalog-currency-explicit"),
                                        QStringLiteral("Devise explicite de cet article"), m_choicePane);
    for (const QString &code : catalogEditorCurrencyCodes()) {
        m_choice->addChoice(code, code);
    }
    // activated follows the user's pick, even of the entry already current, so a code the box
    // shows from the start can still be chosen.
    connect(m_choice->box(), &QComboBox::activated, this, [this](int index) { finish(m_choice->keyAt(index)); });
    choice->addWidget(m_choice);
    body()->addWidget(m_choicePane);

    auto *close = new LedgraActionButton(ledgraIcon(QStringLiteral("close")), QStringLiteral("Fermer"),
                                         LedgraActionStyle::text, this);
    close->setObjectName(QStringLiteral("catalog-currency-close"));
    close->setOnPressed([this] {
        // Set before reject(), so that the value is there when the waiting caller reads outcome().
        // Closing the dialog by other means leaves it empty.
        m_outcome = false;
        reject();
    });
    actions()->addWidget(close);
    m_retry = new LedgraActionButton(ledgraIcon(QStringLiteral("refresh")),
                                     QStringLiteral("Vérifier le pays du propriétaire"), LedgraActionStyle::text,
                                     this);
    m_retry->setObjectName(QStringLiteral("catalog-currency-retry"));
    m_retry->setOnPressed([this] { resolve(); });
    actions()->addWidget(m_retry);
    // Set ahead of the queued start, so the progress pane is already the visible one when the
    // dialog first appears.
    m_resolving = m_asksWorkspace;
    refresh();
    // Once open: an answer at hand must not close the dialog before it is shown.
    QMetaObject::invokeMethod(this, &CatalogCurrencyStage::startResolution, Qt::QueuedConnection);
}

void CatalogCurrencyStage::resolve() {
    // A press while a request is running does nothing, so two answers cannot compete. The
    // constructor queues startResolution() directly because m_resolving is already true by then
    // and this test would stop the first run.
    if (!m_resolving) {
        startResolution();
    }
}

void CatalogCurrencyStage::startResolution() {
    spawnGuarded(m_alive.token(), resolution(), ErrorSink([this](const QString &) {
                     // Whatever went wrong, the user may still choose.
                     m_resolving = false;
                     refresh();
                 }));
}

QCoro::Task<void> CatalogCurrencyStage::resolution() {
    std::optional<QString> code;
    if (m_asksWorkspace) {
        m_resolving = true;
        refresh();
        try {
            QCoro::Task<std::optional<QString>> asking =
                m_editor.repository->catalogCreationCurrency(m_editor.target.workspaceId());
            QCoro::Task<std::optional<QString>> bounded =
                withTimeout(std::move(asking), kResolutionLimit, QStringLiteral("Devise indisponible."), m_clock);
            code = co_await resumeIn(m_alive.token(), std::move(bounded));
        } catch (const ResumeAbandoned &) {
            // Has to come before the catch-all, which would swallow it and let the coroutine go on
            // to use the members below.
            throw;
        } catch (...) {
            // Shown as the explicit choice, never as the failure's own text.
            code.reset();
        }
        m_resolving = false;
    }
    // The workspace's answer passes the same test as a caller's code. An empty, refused or failed
    // answer falls through to refresh(), which offers the explicit choice.
    if (code && isCatalogCreationCurrencyCode(*code)) {
        finish(*code);
        co_return;
    }
    refresh();
}

void CatalogCurrencyStage::finish(const QString &code) {
    // Both the workspace's answer and the user's pick come through here, so m_code is only ever
    // given a code that passed the test; a refused one leaves the dialog open.
    if (!isCatalogCreationCurrencyCode(code)) {
        return;
    }
    m_code = code;
    accept();
}

void CatalogCurrencyStage::refresh() {
    m_resolvingPane->setVisible(m_resolving);
    m_choicePane->setVisible(!m_resolving);
    m_retry->setVisible(!m_resolving);
    // The keyboard goes to the choice once it is offered.
    if (!m_resolving && isVisible() && !m_choicePane->isAncestorOf(focusWidget())) {
        m_choice->box()->setFocus(Qt::OtherFocusReason);
    }
}

QCoro::Task<std::optional<bool>> openCatalogItemEditor(CatalogItemEditor editor, QWidget *anchor,
                                                       CatalogItemEditorPorts ports) {
    // The anchor may be destroyed while the stage is open. The guarded pointer is then null, and
    // the form is not opened for a window that has gone.
    const QPointer<QWidget> window = anchor;
    std::optional<QString> code = catalogEditorImmediateCurrency(editor);
    if (!code) {
        // The stage gets a copy of the editor, since the form further down takes the same object
        // by move.
        QPointer<CatalogCurrencyStage> stage =
            new CatalogCurrencyStage(editor, catalogEditorAsksCreationCurrency(editor), ports.clock, anchor);
        const std::optional<int> ended = co_await LedgraDialog::ask(stage);
        // The dialog too can be gone after the wait, so the pointer is tested before anything is
        // read from it.
        if (!stage || !ended) {
            co_return std::nullopt;
        }
        if (!stage->chosenCode()) {
            co_return stage->outcome();
        }
        code = stage->chosenCode();
        if (!window) {
            co_return std::nullopt;
        }
    }
    QPointer<CatalogResolvedItemEditor> form =
        new CatalogResolvedItemEditor(std::move(editor), *code, ports.random, window);
    const std::optional<int> ended = co_await LedgraDialog::ask(form);
    if (!form || !ended) {
        co_return std::nullopt;
    }
    co_return form->outcome();
}

} // namespace ledgra
