/*
 * Builds the pixel settings form once and then redraws it from a WorkspacePixelFormState each time
 * render() is called. It keeps no copy of the settings: edits and presses leave through the
 * functions in m_actions, and new values come back only with the next render(). The dataset and
 * business fields are fixed, while account rows are created, relabelled and removed to match the
 * state's list. Rows are found by account id, so a row keeps its widget when its position changes.
 */
#include "features/meta_tracking/presentation/workspace_pixel_form_fields.h"

#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_section_header.h"
#include "core/widgets/ledgra_status_line.h"
#include "core/widgets/ledgra_switch.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/meta_tracking/presentation/workspace_pixel_form_state.h"
#include "features/meta_tracking/presentation/workspace_settings_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {

namespace {

QLabel *note(const QString &objectName, const QString &text, QWidget *parent, LedgraRole role = LedgraRole::note) {
    QLabel *label = ledgraPlainLabel(text, parent, {.objectName = objectName, .role = role});
    return label;
}

// The button runs `action` when enabled; otherwise it is disabled.
void enable(LedgraActionButton *button, bool enabled, const std::function<void()> &action) {
    button->setOnPressed(enabled ? action : std::function<void()>());
}

} // namespace

// The edit actions are called without checking that they are set, so the caller must supply them.
// The widgets stay without values until the first render().
WorkspacePixelFormFields::WorkspacePixelFormFields(Actions actions, QWidget *commerceCard, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions)), m_commerceCard(commerceCard) {
    setObjectName(QStringLiteral("workspacePixelFormFields"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *heading = new LedgraSectionHeader(
        QStringLiteral("Pixel Facebook"),
        QStringLiteral("Un seul pixel pour ce workspace : Ledgra le configure, Vantro le réutilise et Morvik le consulte."),
        this);
    heading->setObjectName(QStringLiteral("pixel-heading"));
    QFont title = LedgraTypography::font(LedgraTextRole::titleLarge);
    title.setBold(true);
    heading->titleLabel()->setFont(title);
    column->addWidget(heading);

    auto *card = new LedgraCard(QString(), this);
    card->setObjectName(QStringLiteral("pixel-card"));
    QVBoxLayout *body = card->body();

    m_status = new LedgraStatusLine(card);
    m_status->setObjectName(QStringLiteral("pixel-status"));
    body->addWidget(m_status);
    m_progress = new LedgraThinBar(card);
    m_progress->setObjectName(QStringLiteral("pixel-progress"));
    body->addWidget(m_progress);

    // Created before the id fields, because idField() uses the grid as their parent.
    m_grid = new WorkspaceSettingsGrid(card);
    m_grid->setObjectName(QStringLiteral("pixel-fields"));
    // The second value is the account id for account rows; the two fixed fields pass 0.
    m_dataset = idField(QStringLiteral("pixel-dataset"), QStringLiteral("Identifiant pixel / dataset"),
                        {WorkspacePixelField::Kind::dataset, 0});
    m_business = idField(QStringLiteral("pixel-business"), QStringLiteral("Business Manager (facultatif)"),
                         {WorkspacePixelField::Kind::business, 0});
    body->addWidget(m_grid);

    m_addAccount = new LedgraActionButton(ledgraIcon(QStringLiteral("add")),
                                          QStringLiteral("Ajouter un compte publicitaire"), LedgraActionStyle::outlined,
                                          card);
    m_addAccount->setObjectName(QStringLiteral("pixel-add-account"));
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(m_addAccount);
    addRow->addStretch(1);
    body->addLayout(addRow);
    body->addWidget(note(QStringLiteral("pixel-accounts-note"),
                         QStringLiteral("Les comptes partagent le Business Manager ci-dessus. Enregistrer leurs "
                                        "identifiants ne vérifie pas l’accès à ces comptes chez Meta."),
                         card));

    m_enabled = new LedgraSwitch(QStringLiteral("Utiliser ce pixel dans ce workspace"), card);
    m_enabled->setObjectName(QStringLiteral("pixel-enabled"));
    connect(m_enabled, &LedgraSwitch::toggled, this, [this](bool on) { m_actions.enabledChanged(on); });
    body->addWidget(m_enabled);
    m_ownerNote = note(QStringLiteral("pixel-owner-note"),
                       QStringLiteral("Seul le propriétaire du workspace peut modifier ce réglage."), card);
    body->addWidget(m_ownerNote);

    auto *bar = new LedgraActionBar(card, 12);
    bar->setObjectName(QStringLiteral("pixel-actions"));
    m_save = new LedgraActionButton(ledgraIcon(QStringLiteral("save")), QStringLiteral("Enregistrer"),
                                    LedgraActionStyle::filled);
    m_save->setObjectName(QStringLiteral("pixel-save"));
    m_refresh = new LedgraActionButton(ledgraIcon(LedgraAppIcon::refresh), QStringLiteral("Actualiser"),
                                       LedgraActionStyle::outlined);
    m_refresh->setObjectName(QStringLiteral("pixel-refresh"));
    m_connect = new LedgraActionButton(ledgraIcon(QStringLiteral("link")), QStringLiteral("Connexion CAPI sécurisée"),
                                       LedgraActionStyle::outlined);
    m_connect->setObjectName(QStringLiteral("pixel-connect"));
    bar->addWidget(m_save);
    bar->addWidget(m_refresh);
    bar->addWidget(m_connect);
    body->addWidget(bar);

    m_dirtyNote = note(QStringLiteral("pixel-dirty-note"),
                       QStringLiteral("Enregistrez les modifications avant de connecter CAPI."), card);
    body->addWidget(m_dirtyNote);
    m_connectionWarning = note(QStringLiteral("pixel-connection-warning"),
                               QStringLiteral("Erreur fournisseur ou connexion révoquée. Reconnectez CAPI."), card,
                               LedgraRole::error);
    body->addWidget(m_connectionWarning);
    m_message = new LedgraStatusLine(card);
    m_message->setObjectName(QStringLiteral("pixel-message"));
    body->addWidget(m_message);
    column->addWidget(card);

    auto *facts = new LedgraCard(QString(), this);
    facts->setObjectName(QStringLiteral("pixel-truth-card"));
    facts->body()->addWidget(ledgraPlainLabel(
        QStringLiteral("Facture émise, encaissement confirmé et événement Meta sont trois états distincts. Une commande "
                       "ou une facture impayée ne produit pas Purchase. Vantro garde son activation panier et le "
                       "consentement du visiteur séparés. La connexion technique ne certifie pas la réception des "
                       "événements chez Meta."),
        facts, {.objectName = QStringLiteral("pixel-truth-text")}));
    column->addWidget(facts);

    // The card is optional. When given, it becomes a child of this form and is deleted with it;
    // render() does not touch it.
    if (commerceCard) {
        commerceCard->setParent(this);
        column->addWidget(commerceCard);
    }
    // Takes up the spare height, so the cards stay at the top at their natural size.
    column->addStretch(1);
}

// Makes one identifier field and wires it to the actions. `field` is captured by value, so each
// edit reports which field it came from for as long as the row exists.
LedgraFieldRow *WorkspacePixelFormFields::idField(const QString &objectName, const QString &label,
                                                  WorkspacePixelField field) {
    auto *row = new LedgraFieldRow({.objectName = objectName, .label = label}, m_grid);
    // Only a hint to input methods such as on-screen keyboards, not a filter: pasted text or
    // letters from a keyboard still reach fieldChanged().
    row->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(row, &LedgraFieldRow::textEdited, this, [this, field](const QString &text) {
        m_actions.fieldChanged(field, text);
    });
    connect(row, &LedgraFieldRow::submitted, this, [this] {
        // Submitting from a field follows the save button, so it does nothing while the form is
        // busy or read-only, when render() has disabled that button.
        if (m_save->isEnabled()) {
            m_actions.save();
        }
    });
    return row;
}

// Returns the row of an account, making it on first use. Since the key is the id, removing 5 from
// accounts 3, 5 and 8 leaves the widget of 8 in place, and it only moves from third to second.
LedgraFieldRow *WorkspacePixelFormFields::accountRow(int id) {
    // value() gives a null pointer for an unknown id, which leads on to creating the row.
    if (LedgraFieldRow *existing = m_accountRows.value(id)) {
        return existing;
    }
    // Labelled from the start: a box without a label is lower than its neighbours.
    LedgraFieldRow *row = idField(QString(), QStringLiteral("Compte publicitaire"), {WorkspacePixelField::Kind::account, id});
    auto *remove = new QToolButton;
    remove->setIcon(ledgraIcon(QStringLiteral("remove_circle_outline")));
    remove->setAutoRaise(true);
    remove->setIconSize(QSize(20, 20));
    // Reached with Tab but not focused by a click, so a click does not take the focus from the
    // field being edited.
    remove->setFocusPolicy(Qt::TabFocus);
    // Captures the id and not the position, because the position shown on the button changes when
    // an earlier account is removed.
    connect(remove, &QToolButton::clicked, this, [this, id] { m_actions.removeAccount(id); });
    row->addTrailing(remove);
    // Both maps are filled together and cleared together in render(), which relies on finding a
    // button for each row.
    m_accountRows.insert(id, row);
    m_removeButtons.insert(id, remove);
    return row;
}

// Rewrites the whole form from the state, so it can be called after any change and repeated
// without harm. The order matters in two places: focus handling surrounds the enabling and
// disabling, and the account rows must exist before the grid and the Tab order are set.
void WorkspacePixelFormFields::render(const WorkspacePixelFormState &state) {
    const bool editable = state.editable();
    const bool busy = state.isBusy();
    if (busy) {
        m_focus.starting();
    }

    const auto configuration = state.configuration();
    // One working side is enough: a configuration ready for sales but not for the cart is shown as
    // a success, and without a configuration the line stays muted.
    const bool ready = configuration && (configuration->salesReady() || configuration->cartReady());
    m_status->showStatus(
        ready ? LedgraStatusLine::Kind::success : LedgraStatusLine::Kind::muted, state.statusText());
    m_progress->setVisible(busy);

    m_dataset->syncText(state.datasetText());
    m_dataset->setError(state.datasetError());
    m_dataset->setEnabled(editable);
    m_business->syncText(state.businessText());
    m_business->setError(state.businessError());
    m_business->setEnabled(editable);

    // The grid receives its children in this order: the two fixed fields first, then the accounts
    // as the state lists them.
    QList<QWidget *> fields{m_dataset, m_business};
    QList<int> shown;
    const auto &accounts = state.accounts();
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        const auto &account = accounts[i];
        // Positions count from 1 for labels and object names, while ids stay as they are. With ids
        // 3 and 8, row 8 is named pixel-account-2 whatever it was called before.
        const int position = int(i) + 1;
        LedgraFieldRow *row = accountRow(account.id);
        const QString name = QStringLiteral("pixel-account-%1").arg(position);
        // The row takes the suffix and the editor the bare name, so the two can be told apart when
        // searched by object name.
        row->setObjectName(name + QStringLiteral("-row"));
        row->editor()->setObjectName(name);
        row->setLabel(position == 1 ? QStringLiteral("Compte publicitaire 1 (principal)")
                                    : QStringLiteral("Compte publicitaire %1").arg(position));
        row->syncText(account.text);
        row->setError(account.error);
        row->setEnabled(editable);
        QToolButton *remove = m_removeButtons.value(account.id);
        remove->setObjectName(QStringLiteral("pixel-account-remove-%1").arg(position));
        remove->setToolTip(QStringLiteral("Retirer le compte %1").arg(position));
        // The button shows only an icon, so the tooltip text is also what a screen reader can
        // announce.
        remove->setAccessibleName(remove->toolTip());
        remove->setEnabled(editable);
        fields.append(row);
        shown.append(account.id);
    }
    // A removed field leaves the grid at once and goes after this turn.
    for (auto it = m_accountRows.begin(); it != m_accountRows.end();) {
        // erase() returns the next iterator, so the loop advances by hand only when nothing was
        // erased; doing both would skip a row.
        if (!shown.contains(it.key())) {
            it.value()->hide();
            // Deferred because this redraw may have been started by a click on the row's own
            // remove button, which must outlive its signal.
            it.value()->deleteLater();
            m_removeButtons.remove(it.key());
            it = m_accountRows.erase(it);
        } else {
            ++it;
        }
    }
    // Set after the clean-up, with the list that holds only the fixed fields and the current
    // accounts.
    m_grid->setChildren(fields);

    enable(m_addAccount, state.canAddAccount(), m_actions.addAccount);
    m_enabled->setCheckedSilently(state.isEnabled());
    m_enabled->setEnabled(editable);
    m_ownerNote->setVisible(state.showsOwnerNote());
    // Saving needs only an editable form, not a changed one. Refreshing needs only an idle one, so
    // a user who may not edit can still read again.
    enable(m_save, editable, m_actions.save);
    enable(m_refresh, !busy, m_actions.refresh);
    // The state decides here too; the note below is shown for unsaved changes, which its text asks
    // to save before connecting.
    enable(m_connect, state.canConnect(), m_actions.connect);
    m_dirtyNote->setVisible(state.dirty());
    m_connectionWarning->setVisible(state.showsConnectionWarning());
    // If both texts are set, the success is the one shown.
    if (state.successText()) {
        m_message->showStatus(LedgraStatusLine::Kind::success, *state.successText());
    } else if (state.errorText()) {
        m_message->showStatus(LedgraStatusLine::Kind::error, *state.errorText());
    } else {
        m_message->clearStatus();
    }

    // Tab follows the order on screen, the account fields included.
    QList<QWidget *> order{m_dataset->editor(), m_business->editor()};
    for (const int id : std::as_const(shown)) {
        order << m_accountRows.value(id)->editor() << m_removeButtons.value(id);
    }
    // Disabled buttons are listed as well; Qt skips them while tabbing, and they are in the right
    // place once enabled.
    order << m_addAccount << m_enabled << m_save << m_refresh << m_connect;
    // setTabOrder() links two widgets at a time, so the chain is made from neighbours in ascending
    // order: a, b, c gives a to b, then b to c. It is redone at each redraw because new rows would
    // otherwise come last.
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }

    // Left to the end, when the fields and buttons have their final enabled state and the focus
    // can return to one of them.
    if (!busy) {
        m_focus.ended();
    }
}

} // namespace ledgra
