/*
 * Asks for confirmation, then writes one article back with its active flag inverted. save() works
 * once: it marks the attempt and starts write(), which sends the item with the revision that was
 * read and closes the dialog if confirms() agrees with the answer. A failed, late or contradictory
 * answer leaves the dialog open with kUnconfirmed and only closing on offer. run() reports the
 * attempt and not its success, since even a failed save may have changed the stored article.
 */
#include "features/catalog/presentation/catalog_status_dialog.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/async/with_timeout.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/catalog_glass_surface.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_thin_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace ledgra {

namespace {

QString titleFor(const CatalogRecord &record) {
    return record.item().isActive() ? QStringLiteral("Désactiver le produit") : QStringLiteral("Activer le produit");
}

// The repository takes a whole item, so this one is rebuilt from the values that were read; the
// active flag is the one argument that differs.
CatalogItem withStatusInverted(const CatalogItem &item) {
    return CatalogItem(item.id(), item.workspaceId(), item.businessProfileId(), item.name(), item.kind(),
                       item.salePrice(), item.purchasePrice(), item.trackStock(), !item.isActive(), item.sku(),
                       item.sourceUrl(), item.category(), item.categoryId());
}

} // namespace

// The base class is initialised before the members, so titleFor() reads the record before it is
// moved into m_record. From there on the body must use m_record.
CatalogStatusDialog::CatalogStatusDialog(CatalogRecord record, std::shared_ptr<CatalogItemEditingRepository> repository,
                                         QWidget *anchor, LedgraClock &clock)
    : LedgraDialog(titleFor(record), anchor, kContentWidth), m_record(std::move(record)),
      m_repository(std::move(repository)), m_clock(clock) {
    setObjectName(QStringLiteral("catalog-status-dialog"));
    CatalogGlassSurface::frame(this);

    body()->addWidget(ledgraPlainLabel(m_record.item().name(), this,
                                       {.objectName = QStringLiteral("catalog-status-name")}));
    body()->addWidget(ledgraPlainLabel(
        QStringLiteral("Le statut sera enregistré avec vos droits de gestion actuels. L’historique et les quantités "
                       "sont conservés."),
        this));
    m_progress = new LedgraThinBar(this);
    body()->addWidget(m_progress);
    m_errorLabel = ledgraPlainLabel({}, this, {.objectName = QStringLiteral("catalog-status-error"),
                                               .role = LedgraRole::error});
    body()->addWidget(m_errorLabel);

    m_close = new LedgraActionButton(ledgraIcon(QStringLiteral("close")), QStringLiteral("Annuler"),
                                     LedgraActionStyle::text, this);
    m_close->setObjectName(QStringLiteral("catalog-status-close"));
    m_close->setOnPressed([this] {
        if (!m_saving) {
            reject();
        }
    });
    actions()->addWidget(m_close);
    const bool active = m_record.item().isActive();
    m_save = new LedgraActionButton(ledgraIcon(active ? QStringLiteral("pause") : QStringLiteral("check")),
                                    active ? QStringLiteral("Désactiver") : QStringLiteral("Activer"),
                                    LedgraActionStyle::filled, this);
    m_save->setObjectName(QStringLiteral("catalog-status-save"));
    m_save->setOnPressed([this] { save(); });
    actions()->addWidget(m_save);
    refresh();
}

CatalogStatusDialog::~CatalogStatusDialog() = default;

QCoro::Task<bool> CatalogStatusDialog::run(CatalogStatusDialog *dialog) {
    // The weak pointer is null if the dialog is gone when the wait ends, and the result is then
    // false.
    QPointer<CatalogStatusDialog> watched(dialog);
    co_await LedgraDialog::ask(dialog);
    // ask() deletes the dialog on the next turn of the loop, not before.
    co_return watched && watched->attempted();
}

// The identity must match, the revision must have grown and the flag must have flipped. With an
// active article at revision 7, an inactive one at revision 8 confirms; an inactive one still at 7
// or an active one at 8 does not. Names and prices are not compared.
bool CatalogStatusDialog::confirms(const CatalogRecord &before, const CatalogRecord &answer) {
    const CatalogItem &old = before.item();
    const CatalogItem &now = answer.item();
    return now.id() == old.id() && now.workspaceId() == old.workspaceId() &&
           now.businessProfileId() == old.businessProfileId() && answer.revision() > before.revision() &&
           now.isActive() != old.isActive();
}

void CatalogStatusDialog::save() {
    if (m_attempted || m_saving || !m_repository) {
        return;
    }
    // Set before the write starts and never cleared in this class: after a timeout or an error
    // nobody knows whether the change was stored, so a second try needs a freshly read revision.
    m_attempted = true;
    m_saving = true;
    m_error.reset();
    setBusy(true);
    refresh();
    // The error sink drops the message it receives and shows kUnconfirmed, so every failure
    // reported there reads the same to the user.
    spawnGuarded(
        m_alive.token(), write(m_alive.token()), ErrorSink([this](const QString &) { m_error = kUnconfirmed; }),
        [this] {
            // refresh() reads m_saving, so it comes after the flag is cleared; otherwise the close
            // button would stay disabled and the bar visible.
            m_saving = false;
            setBusy(false);
            refresh();
        });
}

QCoro::Task<void> CatalogStatusDialog::write(ResumeToken alive) {
    QCoro::Task<CatalogRecord> saving =
        m_repository->save(withStatusInverted(m_record.item()), m_record.revision(), false, false);
    // The wait is limited to 25 seconds. Running out of time does not prove that the write failed,
    // which is why the text asks the user to read the catalog again.
    QCoro::Task<CatalogRecord> bounded = withTimeout(std::move(saving), kSaveLimit, kUnconfirmed, m_clock);
    const CatalogRecord answer = co_await resumeIn(alive, std::move(bounded));
    // An answer without an exception is not enough: one that does not show the expected change is
    // treated like a failure.
    if (!confirms(m_record, answer)) {
        m_error = kUnconfirmed;
        co_return;
    }
    // The saving state ends here, ahead of accept(), so the dialog is no longer busy when it
    // closes.
    m_saving = false;
    setBusy(false);
    accept();
}

void CatalogStatusDialog::refresh() {
    m_progress->setVisible(m_saving);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    // The label changes as soon as an attempt starts, because from then on closing makes the
    // caller read the catalog again.
    m_close->setLabel(m_attempted ? QStringLiteral("Fermer et relire") : QStringLiteral("Annuler"));
    m_close->setEnabled(!m_saving);
    // Only a dialog without any attempt offers the save, so the button stays disabled after a
    // failure.
    m_save->setEnabled(!m_saving && !m_attempted);
}

} // namespace ledgra
