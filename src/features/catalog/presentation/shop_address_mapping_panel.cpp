/*
 * Builds and runs the panel where a member sets, field by field, where a shop order's address
 * values come from. The widgets are made once in the constructor, and render() then refreshes
 * their text, visibility and enabled state from the controller, which holds the mapping, the
 * working rules and the loading and error state. Every controller change signal leads back to
 * render(). An edit button goes through editField() to the coroutine edit(), which waits for the
 * field dialog and hands the accepted rule to the controller. Saving is a separate action, so
 * several fields can be edited before one save.
 */
#include "features/catalog/presentation/shop_address_mapping_panel.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_breakpoint_switch.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_status_line.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/catalog/presentation/shop_address_field_editor.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {

namespace {

// From this width the field cards stand in two columns.
constexpr int kTwoColumns = 760;

// Hands back the pointer it was given, so a label can be wrapped right where it is added to a
// layout. Ownership does not change.
QLabel *selectable(QLabel *label) {
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The button shows an icon without text, so the tooltip sentence doubles as its accessible name.
// The object name ends in the field's key, as do the card's other names.
QToolButton *editButton(const ShopAddressField &field, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("address-field-edit-") + field.key());
    button->setIcon(ledgraIcon(QStringLiteral("edit")));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setFixedSize(36, 36);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    const QString tooltip = QStringLiteral("Modifier ") + field.label();
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    return button;
}

} // namespace

// The two reserved rules are tested first and whatever remains is taken as a path: a rule
// "/billing/city" reads "Personnalisée : /billing/city". The path is shown as stored, without
// checking its syntax here.
QString shopAddressRuleText(const ShopAddressField &field, const QString &source, const QString &rule) {
    if (rule == shop_address_rule::automatic) {
        return QStringLiteral("Automatique : ") + field.automaticDescription(source);
    }
    if (shop_address_rule::isIgnored(rule)) {
        return QStringLiteral("Laisser vide");
    }
    return QStringLiteral("Personnalisée : ") + rule;
}

// The controller is a child of the panel and takes over the target, source and repository, so the
// parameters are moved from and must not be read in the body. Later code reaches the source
// through the controller.
ShopAddressMappingPanel::ShopAddressMappingPanel(InvoiceDraftTarget target, ShopMappingSource source,
                                                 std::shared_ptr<ShopMappingConfigurationRepository> repository,
                                                 QWidget *parent)
    : QWidget(parent), m_controller(new ShopAddressMappingController(std::move(target), std::move(source),
                                                                     std::move(repository), this)) {
    setObjectName(QStringLiteral("shopAddressMappingPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    column->addWidget(ledgraPlainLabel(
        QStringLiteral("Règles propres à cette source et à cette boutique. Les valeurs client ne sont pas affichées "
                       "ici. La facture conserve la source, la boutique et le numéro de commande."),
        this, {.objectName = QStringLiteral("address-mapping-intro")}));
    column->addWidget(ledgraPlainLabel(QStringLiteral("Traduction : les libellés actuels sont en français dans "
                                                      "l’interface ; aucune clé de traduction n’est définie pour ces "
                                                      "champs."),
                                       this, {.role = LedgraRole::note}));
    m_progress = new LedgraThinBar(this);
    m_progress->setObjectName(QStringLiteral("address-mapping-progress"));
    column->addWidget(m_progress);
    m_error = new LedgraStatusLine(this);
    m_error->setObjectName(QStringLiteral("address-mapping-error"));
    column->addWidget(m_error);
    m_notice = ledgraPlainLabel({}, this, {.objectName = QStringLiteral("address-mapping-notice")});
    column->addWidget(m_notice);

    auto *bar = new LedgraActionBar(this, 8);
    bar->setObjectName(QStringLiteral("address-mapping-actions"));
    m_refresh = new LedgraActionButton(ledgraIcon(QStringLiteral("refresh")), QStringLiteral("Actualiser les adresses"),
                                       LedgraActionStyle::text, bar);
    m_refresh->setObjectName(QStringLiteral("address-mapping-refresh"));
    m_save = new LedgraActionButton(ledgraIcon(QStringLiteral("save")), QStringLiteral("Enregistrer les adresses"),
                                    LedgraActionStyle::filled, bar);
    m_save->setObjectName(QStringLiteral("address-mapping-save"));
    m_restore =
        new LedgraActionButton(ledgraIcon(QStringLiteral("touch_app")),
                               QStringLiteral("Rétablir les règles automatiques"), LedgraActionStyle::text, bar);
    m_restore->setObjectName(QStringLiteral("address-mapping-restore"));
    bar->addWidget(m_refresh);
    bar->addWidget(m_save);
    bar->addWidget(m_restore);
    column->addWidget(bar);

    // Holds everything that depends on a loaded mapping. render() hides it as a whole until there
    // is one, while the progress bar, messages and actions above stay outside it and remain
    // usable.
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("address-mapping-rules"));
    auto *rules = new QVBoxLayout(m_content);
    rules->setContentsMargins(0, 0, 0, 0);
    rules->setSpacing(12);
    m_version = ledgraPlainLabel({}, m_content, {.objectName = QStringLiteral("address-mapping-version")});
    rules->addWidget(m_version);
    m_readOnly = ledgraPlainLabel(
        QStringLiteral("Consultation seule : droit de gestion du catalogue requis pour "
                       "modifier."),
        m_content, {.objectName = QStringLiteral("address-mapping-read-only"), .role = LedgraRole::information});
    rules->addWidget(m_readOnly);

    QList<QWidget *> cards;
    // The cards are made once from the fixed field list and kept by key in m_cards; render() walks
    // the same list to fill them. A new field therefore needs no further code here as long as its
    // key is unique.
    for (const ShopAddressField &field : ShopAddressField::all()) {
        auto *card = new LedgraCard(field.label(), m_content);
        card->setObjectName(QStringLiteral("address-field-") + field.key());
        FieldCard parts;
        parts.edit = editButton(field, card);
        // The key is copied into the handler, which looks the field up again through editField()
        // when pressed instead of holding a reference to the loop variable.
        connect(parts.edit, &QToolButton::clicked, this, [this, key = field.key()] { editField(key); });
        card->addTrailing(parts.edit);
        card->body()->addWidget(selectable(ledgraPlainLabel(
            QStringLiteral("Interface : ") + field.interfaceTarget() +
                QStringLiteral("\nSupabase : ledgra.invoices.customer_snapshot.") + field.snapshotPath(),
            card, {.objectName = QStringLiteral("address-field-target-") + field.key(), .role = LedgraRole::note})));
        parts.rule =
            selectable(ledgraPlainLabel({}, card, {.objectName = QStringLiteral("address-field-rule-") + field.key()}));
        card->body()->addWidget(parts.rule);
        // The hash keeps just the two pointers that render() and edit() need. The widgets
        // themselves belong to the card.
        m_cards.insert(field.key(), parts);
        cards.append(card);
    }
    rules->addWidget(new LedgraBreakpointSwitch(
        kTwoColumns, cards,
        [](QVBoxLayout *root, const QList<QWidget *> &parts) {
            auto *grid = new QGridLayout();
            grid->setContentsMargins(0, 0, 0, 0);
            grid->setSpacing(12);
            for (qsizetype index = 0; index < parts.size(); ++index) {
                // Fills the grid row by row: index 0 goes to row 0, column 0, index 1 to row 0,
                // column 1, and index 3 to row 1, column 1. With an odd count the last row has one
                // card.
                grid->addWidget(parts.at(index), int(index / 2), int(index % 2));
            }
            // Equal stretch on both columns keeps the cards the same width whatever the length of
            // their rule texts.
            grid->setColumnStretch(0, 1);
            grid->setColumnStretch(1, 1);
            root->addLayout(grid);
        },
        [](QVBoxLayout *root, const QList<QWidget *> &parts) {
            root->setSpacing(12);
            for (QWidget *part : parts) {
                root->addWidget(part);
            }
        },
        m_content));

    auto *trace = new LedgraCard(QStringLiteral("Traçabilité automatique (lecture seule)"), m_content);
    trace->setObjectName(QStringLiteral("address-mapping-traceability"));
    trace->body()->addWidget(selectable(ledgraPlainLabel(
        QStringLiteral("Source → sourceAnswers.shop_source\nBoutique → sourceAnswers.shop_store\nCommande → "
                       "sourceAnswers.shop_reference\nSupabase : ledgra.shop_invoice_source_captures_v1.source_"
                       "reference et snapshot (à l’émission explicite). Ces identifiants ne sont jamais déduits du "
                       "nom du produit."),
        trace, {.role = LedgraRole::note})));
    rules->addWidget(trace);
    column->addWidget(m_content);
    column->addStretch(1);

    // The signal is connected before load() so that a change reported during the call already
    // reaches render(). The direct render() before it gives the widgets a consistent first state,
    // with the content hidden while no mapping exists.
    connect(m_controller, &ShopAddressMappingController::changed, this, &ShopAddressMappingPanel::render);
    m_refresh->setOnPressed([this] { m_controller->load(); });
    m_save->setOnPressed([this] { m_controller->save(); });
    m_restore->setOnPressed([this] { m_controller->restoreAutomaticRules(); });
    render();
    m_controller->load();
}

// The controller and the widgets are children, deleted later by the base destructor. Invalidating
// the token first keeps an edit() still waiting for its dialog from continuing on a panel that is
// being taken down.
ShopAddressMappingPanel::~ShopAddressMappingPanel() {
    m_alive.invalidate();
}

// Takes its whole input from the controller and keeps nothing between calls, so it may run at any
// time after construction and as often as needed.
void ShopAddressMappingPanel::render() {
    const ShopAddressMappingController &state = *m_controller;
    m_progress->setVisible(state.isLoading() || state.isSaving());
    if (state.error().isEmpty()) {
        m_error->clearStatus();
    } else {
        m_error->showStatus(LedgraStatusLine::Kind::error, state.error());
    }
    m_notice->setText(state.notice());
    // An empty notice is hidden, not just blank, so that it takes no row or spacing in the column.
    m_notice->setVisible(!state.notice().isEmpty());

    // Buttons keep their action and are only enabled or not, so the keyboard
    // focus stays where it was.
    m_refresh->setEnabled(state.canRefresh());
    m_save->setEnabled(state.canSave());
    m_restore->setEnabled(state.canRestore());

    const std::optional<ShopAddressMapping> &mapping = state.mapping();
    m_content->setVisible(mapping.has_value());
    // Nothing below can be filled without a mapping. The labels may keep earlier text, but they
    // sit inside the content hidden just above.
    if (!mapping) {
        return;
    }
    // A saved mapping at revision 7 with pending edits reads "Version : 7 · modifications non
    // enregistrées". Without a revision, the automatic rules are named in place of the number.
    m_version->setText(
        QStringLiteral("Version : ") +
        (mapping->revision() ? QString::number(*mapping->revision()) : QStringLiteral("règles automatiques")) +
        (state.isDirty() ? QStringLiteral(" · modifications non enregistrées") : QString()));
    m_readOnly->setVisible(!mapping->canManage());
    for (const ShopAddressField &field : ShopAddressField::all()) {
        // value() returns a copy, which the const reference keeps alive for this iteration. The
        // pointers are set because the constructor inserted an entry for each field of the same
        // list.
        const FieldCard &card = m_cards.value(field.key());
        card.edit->setEnabled(state.canEdit());
        card.rule->setText(shopAddressRuleText(field, state.source().source(), state.ruleOf(field.key())));
    }
}

// An unknown key or a state that forbids editing is ignored silently. The check matters beyond the
// disabled buttons, since this method is public and can be called directly.
void ShopAddressMappingPanel::editField(const QString &key) {
    const ShopAddressField *field = ShopAddressField::find(key);
    if (!field || !m_controller->canEdit()) {
        return;
    }
    spawnGuarded(m_alive.token(), edit(*field), [this](const QString &message) { ledgraShowMessage(this, message); });
}

// The field is taken by value because the coroutine outlives the call that started it, and a
// reference could dangle while the dialog is open.
QCoro::Task<void> ShopAddressMappingPanel::edit(ShopAddressField field) {
    const ResumeToken alive = m_alive.token();
    auto *editor = new ShopAddressFieldEditor(field, m_controller->source(), m_controller->ruleOf(field.key()),
                                              m_cards.value(field.key()).edit);
    // The dialog may be deleted by the time the coroutine continues, so the answer is read through
    // a pointer that turns null in that case.
    const QPointer<ShopAddressFieldEditor> answered(editor);
    const std::optional<int> result = co_await resumeIn(alive, LedgraDialog::ask(editor));
    // An empty result compares unequal to Accepted, so a dialog that ended without an answer
    // leaves the rules as they were. Both the pointer and the rule are tested before being
    // dereferenced.
    if (result == QDialog::Accepted && answered && answered->rule()) {
        m_controller->applyRule(field.key(), *answered->rule());
    }
}

} // namespace ledgra
