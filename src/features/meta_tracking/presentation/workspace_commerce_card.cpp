/*
 * Draws the invoicing-link card and turns its widgets' signals into calls on
 * WorkspaceCommerceCardState, which holds the data. Control runs in a loop: a choice or a button
 * press changes the state, the state emits changed(), and render() rewrites the widgets from it.
 * Loading and saving are coroutines that go through run(), so a failure that escapes them ends as
 * a message on the card. No widget's value is read back when saving; the state's copy is what gets
 * sent.
 */
#include "features/meta_tracking/presentation/workspace_commerce_card.h"

#include "core/async/guarded_boundary.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_select_field.h"
#include "core/widgets/ledgra_status_line.h"
#include "core/widgets/ledgra_switch.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/meta_tracking/presentation/workspace_settings_grid.h"

#include <QTimer>
#include <QVBoxLayout>

namespace ledgra {

// The state is a QObject child of the card, so it is deleted with it. All widgets that render()
// touches must be created before the render() call at the end.
WorkspaceCommerceCard::WorkspaceCommerceCard(QString workspaceId, qint64 revision,
                                             std::shared_ptr<WorkspaceCommerceRepository> commerce, QWidget *parent)
    : LedgraCard(QStringLiteral("Vantro → facturation"), parent),
      m_state(new WorkspaceCommerceCardState(std::move(workspaceId), revision, std::move(commerce), this)) {
    setObjectName(QStringLiteral("workspaceCommerceCard"));
    QVBoxLayout *column = body();
    column->addWidget(ledgraPlainLabel(
        QStringLiteral("Choisissez la boutique légale et l’auteur des factures du même workspace. Créez d’abord ce "
                       "profil dans Ledgra si aucune boutique ne figure ici."),
        this, {.objectName = QStringLiteral("commerce-intro")}));
    m_progress = new LedgraThinBar(this);
    m_progress->setObjectName(QStringLiteral("commerce-progress"));
    column->addWidget(m_progress);

    auto *choices = new WorkspaceSettingsGrid(this);
    m_store = new LedgraSelectField({.objectName = QStringLiteral("commerce-store"),
                                     .label = QStringLiteral("Boutique Ledgra")},
                                    choices);
    m_author = new LedgraSelectField({.objectName = QStringLiteral("commerce-author"),
                                      .label = QStringLiteral("Auteur des factures")},
                                     choices);
    // The grid places both fields, so they are built with it as parent and not added to the column
    // themselves.
    choices->setChildren({m_store, m_author});
    column->addWidget(choices);
    // The choice is only handed to the state; the field shows its final value when changed()
    // brings render() round, or keeps it if the state refuses the edit.
    connect(m_store, &LedgraSelectField::chosen, this, [this](const QString &id) { m_state->chooseStore(id); });
    connect(m_author, &LedgraSelectField::chosen, this, [this](const QString &id) { m_state->chooseAuthor(id); });

    m_enabled = new LedgraSwitch(QStringLiteral("Raccorder les commandes Vantro"), this);
    m_enabled->setObjectName(QStringLiteral("commerce-enabled"));
    connect(m_enabled, &LedgraSwitch::toggled, this, [this](bool on) { m_state->setEnabled(on); });
    column->addWidget(m_enabled);
    column->addWidget(ledgraPlainLabel(
        QStringLiteral("L’émission utilise les montants serveur de la commande. Une collecte déclarée et confirmée par "
                       "le vendeur crée son encaissement Ledgra ; elle ne certifie pas un paiement bancaire. Les moyens "
                       "de paiement en ligne restent en attente."),
        this, {.objectName = QStringLiteral("commerce-rules"), .role = LedgraRole::note}));

    auto *bar = new LedgraActionBar(this, 12);
    m_save = new LedgraActionButton(ledgraIcon(QStringLiteral("save")), QStringLiteral("Enregistrer le raccordement"),
                                    LedgraActionStyle::filled);
    m_save->setObjectName(QStringLiteral("commerce-save"));
    m_refresh = new LedgraActionButton(ledgraIcon(LedgraAppIcon::refresh), QStringLiteral("Actualiser le raccordement"),
                                       LedgraActionStyle::outlined);
    m_refresh->setObjectName(QStringLiteral("commerce-refresh"));
    bar->addWidget(m_save);
    bar->addWidget(m_refresh);
    column->addWidget(bar);
    m_message = new LedgraStatusLine(this);
    m_message->setObjectName(QStringLiteral("commerce-message"));
    column->addWidget(m_message);

    // Connected before load() is called, because a QCoro task runs up to its first suspension
    // inside the call: the changed() that announces the busy state is emitted there and would be
    // missed otherwise.
    connect(m_state, &WorkspaceCommerceCardState::changed, this, [this] { render(); });
    render();
    run(m_state->load());
}

WorkspaceCommerceCard::~WorkspaceCommerceCard() {
    // The error handler in run() captures this card and uses m_state, so the token is invalidated
    // here, before the base destructor deletes the state.
    m_alive.invalidate();
}

void WorkspaceCommerceCard::run(QCoro::Task<void> work) {
    spawnGuarded(m_alive.token(), std::move(work), [this](const QString &message) { m_state->showError(message); });
}

void WorkspaceCommerceCard::setRevision(qint64 revision) {
    // The state compares with the last number it was given, so redraws that repeat a revision
    // start no read. The timer has the card as its context object, and Qt drops the call if the
    // card is deleted first.
    if (m_state->takeRevision(revision)) {
        // After the current frame, and only while the card is still shown.
        QTimer::singleShot(0, this, [this] { run(m_state->load()); });
    }
}

void WorkspaceCommerceCard::render() {
    const WorkspaceCommerceCardState &state = *m_state;
    const bool editable = state.editable();
    if (state.isBusy()) {
        // Called before the fields are disabled below, since Qt takes the keyboard focus away from
        // a widget that is disabled.
        m_focus.starting();
    }
    m_progress->setVisible(state.isBusy());

    QList<LedgraSelectField::Entry> stores;
    for (const WorkspaceCommerceStore &store : state.stores()) {
        stores.append({store.id, store.label});
    }
    m_store->setEntries(stores);
    // Set after the entries: shownStoreId() is either an id from that same list or empty, so the
    // field is not asked to show a shop it does not list.
    m_store->setCurrentValue(state.shownStoreId());
    m_store->setEnabled(editable);
    QList<LedgraSelectField::Entry> authors;
    for (const WorkspaceCommerceAuthor &author : state.authors()) {
        authors.append({author.membershipId, author.displayName});
    }
    m_author->setEntries(authors);
    m_author->setCurrentValue(state.shownAuthorId());
    m_author->setEnabled(editable);
    // Takes the state's own value, so a toggle reported back would be ignored by setEnabled() as
    // unchanged.
    m_enabled->setCheckedSilently(state.isEnabled());
    m_enabled->setEnabled(editable);

    // An empty function stands for a button that cannot be pressed. Saving needs a listed shop and
    // author, while refreshing needs only an idle card, so it stays available after a failed read.
    m_save->setOnPressed(state.canSave() ? std::function<void()>([this] { run(m_state->save()); })
                                         : std::function<void()>());
    m_refresh->setOnPressed(!state.isBusy() ? std::function<void()>([this] { run(m_state->load()); })
                                            : std::function<void()>());
    if (state.message()) {
        m_message->showStatus(state.messageIsSuccess() ? LedgraStatusLine::Kind::success
                                                       : LedgraStatusLine::Kind::error,
                              *state.message());
    } else {
        m_message->clearStatus();
    }
    if (!state.isBusy()) {
        // Comes last, once the fields are enabled again and can take the focus.
        m_focus.ended();
    }
}

} // namespace ledgra
