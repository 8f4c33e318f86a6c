/*
 * Shows the form for a new local shop and sends it to the repository under a time limit. submit()
 * validates the first attempt, locks the form and starts create(); success closes the dialog,
 * while a failure leaves it open with one fixed message and a button to send the same request
 * again. m_saving marks a request under way and m_attempted marks that one was ever sent.
 * refresh() derives the state of the widgets from these two flags and the error message, so it has
 * to follow a change to them.
 */
#include "features/shop_operations/presentation/shop_creation_dialog.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/async/with_timeout.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/catalog_glass_surface.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"

#include <QLabel>
#include <QTimeZone>
#include <QVBoxLayout>

namespace ledgra {

namespace {

const QString kRequired = QStringLiteral("Champ obligatoire");

// Keeps the repository until its call ends, past a time-out or the dialog.
QCoro::Task<void> keeping(std::shared_ptr<SupabaseShopOperationsRepository> repository, QCoro::Task<void> task) {
    (void)repository;
    co_await task;
}

} // namespace

const QString ShopCreationDialog::kUnconfirmedMessage =
    QStringLiteral("Création non confirmée. Actualisez les boutiques avant toute autre tentative.");

// Takes the targets in order and overwrites the label of a brand already listed. Targets A "Nord",
// B "Sud", A "Nord 2" give A "Nord 2", then B "Sud".
QList<LedgraSelectField::Entry> ShopCreationDialog::brands(const QList<InvoiceDraftTarget> &targets) {
    QList<LedgraSelectField::Entry> entries;
    for (const InvoiceDraftTarget &target : targets) {
        const QString id = target.businessProfileId().value();
        auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const LedgraSelectField::Entry &entry) { return entry.value == id; });
        if (found == entries.end()) {
            entries.append({id, target.businessProfileName()});
        } else {
            found->text = target.businessProfileName();
        }
    }
    return entries;
}

// The store id is drawn here and not in submit(), because each retry must carry the same id.
ShopCreationDialog::ShopCreationDialog(QString workspaceId, std::shared_ptr<SupabaseShopOperationsRepository> repository,
                                       QList<InvoiceDraftTarget> targets, LedgraClock &clock,
                                       SecureRandomSource &random, QWidget *anchor)
    : LedgraDialog(QStringLiteral("Créer une boutique Ledgra"), anchor, 420), m_workspaceId(std::move(workspaceId)),
      m_repository(std::move(repository)), m_clock(clock), m_storeId(secureRandomUuid(random)) {
    setObjectName(QStringLiteral("shop-creation-dialog"));
    CatalogGlassSurface::frame(this);
    // A stray press beside the dialog must not discard what was typed or the store id of an
    // attempt still unconfirmed.
    setClosesOnOutsidePress(false);

    const QList<LedgraSelectField::Entry> entries = brands(targets);
    m_chosenBrand = entries.isEmpty() ? QString() : entries.first().value;
    m_brand = new LedgraSelectField({.objectName = QStringLiteral("shop-creation-brand"), .label = QStringLiteral("Marque")},
                                    this);
    m_brand->setEntries(entries);
    m_brand->setCurrentValue(m_chosenBrand);
    // submit() sends m_chosenBrand, not the field's current value. Ignoring choices once a request
    // has gone out keeps a retry on the brand of the first one.
    connect(m_brand, &LedgraSelectField::chosen, this, [this](const QString &value) {
        if (!m_saving && !m_attempted) {
            m_chosenBrand = value;
        }
    });
    body()->addWidget(m_brand);
    m_name = new LedgraFieldRow({.objectName = QStringLiteral("shop-creation-name"),
                                 .label = QStringLiteral("Nom de la boutique"),
                                 .maxLength = kNameLength},
                                this);
    m_code = new LedgraFieldRow(
        {.objectName = QStringLiteral("shop-creation-code"), .label = QStringLiteral("Code unique"), .maxLength = kCodeLength},
        this);
    m_timezone = new LedgraFieldRow(
        {.objectName = QStringLiteral("shop-creation-timezone"), .label = QStringLiteral("Fuseau horaire")}, this);
    m_timezone->setText(QStringLiteral("Africa/Douala"));
    // An edit clears only the error of its own field; the other fields keep theirs until the next
    // validation.
    for (LedgraFieldRow *field : {m_name, m_code, m_timezone}) {
        connect(field, &LedgraFieldRow::textEdited, this, [field](const QString &) { field->setError({}); });
        body()->addWidget(field);
    }
    m_error = ledgraPlainLabel({}, this, {.objectName = QStringLiteral("shop-creation-error"), .role = LedgraRole::error});
    body()->addWidget(m_error);

    m_submit = new LedgraActionButton(ledgraIcon(QStringLiteral("check")), QStringLiteral("Créer"),
                                      LedgraActionStyle::filled, this);
    m_submit->setObjectName(QStringLiteral("shop-creation-submit"));
    actions()->addWidget(m_submit);
    // Has to come after the last widget is made, since it touches them all and also gives the
    // submit button its first handler.
    refresh();
}

ShopCreationDialog::~ShopCreationDialog() = default;

// Runs through all the fields instead of stopping at the first fault, so the user sees every error
// at once.
bool ShopCreationDialog::validate() {
    bool valid = true;
    for (LedgraFieldRow *field : {m_name, m_code, m_timezone}) {
        if (field->text().trimmed().isEmpty()) {
            field->setError(kRequired);
            valid = false;
        }
    }
    // A zone the shop's stock could never be read in is refused here, before
    // anything is stored; once sent the form is locked and the check is moot.
    const QString zone = m_timezone->text().trimmed();
    // An empty zone is left out because the loop has already marked it as required; testing it
    // here would replace that message with "Fuseau horaire inconnu."
    if (!zone.isEmpty() && !QTimeZone::isTimeZoneIdAvailable(zone.toUtf8())) {
        m_timezone->setError(QStringLiteral("Fuseau horaire inconnu."));
        valid = false;
    }
    return valid;
}

// Serves both the first attempt and the retry. Values are trimmed when sent, just as they are when
// validated.
void ShopCreationDialog::submit() {
    if (m_saving) {
        return;
    }
    // A retry skips validation: the fields have been locked since the values that passed.
    if (!m_attempted && !validate()) {
        return;
    }
    m_saving = true;
    // Set before sending and not reset after a failure. A request that timed out may still have
    // reached the backend, so changed values must not go out under the same store id.
    m_attempted = true;
    m_errorMessage.reset();
    setBusy(true);
    refresh();
    const ResumeToken alive = m_alive.token();
    // The sink ignores the message it receives, since from here no error proves that the shop was
    // not created. The last callback clears m_saving before refresh(), which reads it to bring the
    // button back.
    spawnGuarded(alive,
                 create(alive, m_chosenBrand, m_code->text().trimmed(), m_name->text().trimmed(),
                        m_timezone->text().trimmed()),
                 ErrorSink([this](const QString &) { m_errorMessage = kUnconfirmedMessage; }), [this] {
                     m_saving = false;
                     setBusy(false);
                     refresh();
                 });
}

// Takes its texts by value because a coroutine outlives the call that starts it, and references to
// submit()'s temporaries would dangle.
QCoro::Task<void> ShopCreationDialog::create(ResumeToken alive, QString brand, QString code, QString name,
                                             QString zone) {
    const std::shared_ptr<SupabaseShopOperationsRepository> repository = m_repository;
    // keeping() holds its own share of the repository, so a request that runs past the 25 seconds
    // of kCreateLimit still has its repository. The time-out ends the wait; it does not show that
    // the creation failed.
    co_await resumeIn(alive, withTimeout(keeping(repository, repository->create(brand, code, m_storeId, name, zone,
                                                                                m_workspaceId)),
                                         kCreateLimit, kUnconfirmedMessage, m_clock));
    // Reached only when the repository confirmed the creation, as its failures leave by exception.
    // The busy state is lifted before accept() closes the dialog.
    m_saving = false;
    setBusy(false);
    accept();
}

// Three states: untouched (editable, "Créer"), saving (fields locked, close button off) and failed
// attempt (fields still locked, but closing and retrying possible).
void ShopCreationDialog::refresh() {
    const bool locked = m_saving || m_attempted;
    titleRow()->setCloseEnabled(!m_saving);
    m_brand->setEnabled(!locked);
    for (LedgraFieldRow *field : {m_name, m_code, m_timezone}) {
        field->setReadOnly(locked);
    }
    m_error->setText(m_errorMessage.value_or(QString()));
    m_error->setVisible(m_errorMessage.has_value());
    if (m_saving) {
        m_submit->setLabel(QStringLiteral("Enregistrement…"));
        // Removing the handler stops presses during a save; the test of m_saving in submit()
        // covers direct calls.
        m_submit->setOnPressed({});
    } else {
        m_submit->setLabel(m_attempted ? QStringLiteral("Vérifier / réessayer") : QStringLiteral("Créer"));
        m_submit->setOnPressed([this] { submit(); });
    }
}

} // namespace ledgra
