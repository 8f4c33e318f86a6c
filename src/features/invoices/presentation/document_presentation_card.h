#pragma once

#include "core/async/alive_guard.h"
#include "core/async/request_sequence.h"
#include "features/documents/data/document_brand_countries.h"
#include "features/documents/data/document_presentation_repository.h"
#include "features/documents/data/document_quorel_fields.h"
#include "features/documents/domain/document_presentation.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace ledgra {

class DocumentBrandAssets;
class DocumentBrandDetails;
class DocumentBrandPrintFields;
class InvoiceDraftController;
class KeyedSlot;
class LedgraActionButton;
class LedgraCard;
class LedgraChipGroup;
class LedgraOpenFileDialog;
class LedgraStatusLine;
class LedgraThinBar;

// What the card's parent hands it; a new value of any of them may reload it.
struct DocumentPresentationCardInputs {
    InvoiceDraftController *controller = nullptr; // required; outlives the card
    std::shared_ptr<DocumentPresentationRepository> repository; // none: nothing is read or saved
    bool editsBrand = true; // the brand editor; false: the composer's embedded loader
    qint64 revision = 0;
};

// The document presentation of the draft's target: loaded after the first
// frame, handed to the draft controller, and in brand-editor mode edited in
// three sections and saved under the revision it was read with.
class DocumentPresentationCard final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kLoadFailed = QStringLiteral("Impossible de charger la marque. Réessayez.");
    static inline const QString kCheckDetails = QStringLiteral("Vérifiez les coordonnées de la marque.");
    static inline const QString kSaved =
        QStringLiteral("Marque enregistrée. Les factures déjà émises restent inchangées.");
    static inline const QString kSaveFailed =
        QStringLiteral("Enregistrement refusé ou version modifiée ailleurs. Rechargez la marque.");
    static inline const QString kFormsFailed =
        QStringLiteral("Liste Quorel indisponible. Rechargez pour afficher toutes les questions.");

    // `files` opens the images' files (the system's dialog when none).
    DocumentPresentationCard(DocumentPresentationCardInputs inputs, LedgraOpenFileDialog *files = nullptr,
                             QWidget *parent = nullptr);
    ~DocumentPresentationCard() override;

    // Reloads after the next frame when the repository or the mode changed,
    // or the revision changed while the card is clean and idle.
    void setInputs(DocumentPresentationCardInputs inputs);

    QCoro::Task<void> load();
    QCoro::Task<void> save();
    void reload();
    void saveNow();
    void selectTab(int tab);

    bool isBusy() const noexcept { return m_busy; }
    bool canManage() const noexcept { return m_canManage; }
    bool isDirty() const noexcept { return m_dirty; }
    const std::optional<QString> &message() const noexcept { return m_message; }
    const std::optional<DocumentPresentation> &presentation() const noexcept { return m_presentation; }
    const QList<DocumentFormOption> &forms() const noexcept { return m_forms; }
    const QList<BrandCountry> &countries() const noexcept { return m_countries; }
    const std::optional<QString> &formsError() const noexcept { return m_formsError; }
    int tab() const noexcept { return m_tab; }
    int loadGeneration() const noexcept { return m_loadGeneration; }

    DocumentBrandDetails *details() const;
    DocumentBrandAssets *assets() const;
    DocumentBrandPrintFields *printFields() const;
    LedgraChipGroup *chips() const { return m_chips; }
    LedgraActionButton *saveButton() const { return m_save; }
    LedgraActionButton *reloadButton() const { return m_reload; }
    QPushButton *loaderRetry() const { return m_embeddedRetry; }
    QLabel *subtitle() const { return m_subtitle; }
    LedgraStatusLine *messageLine() const { return m_messageLine; }
    QLabel *formsErrorLabel() const { return m_formsErrorLabel; }

private:
    void change(const DocumentPresentation &presentation);
    void scheduleLoad();
    void render();
    bool editable() const { return m_canManage && !m_busy; }
    // On the repository the presentation was read from, whatever the parent
    // hands the card meanwhile.
    QCoro::Task<void> readForms(ResumeToken ticket, std::shared_ptr<DocumentPresentationRepository> repository,
                                DocumentPresentationRepository::Scope scope);

    DocumentPresentationCardInputs m_inputs;
    LedgraOpenFileDialog *m_files;
    std::unique_ptr<LedgraOpenFileDialog> m_ownFiles;
    bool m_busy = false;
    bool m_canManage = false;
    bool m_dirty = false;
    std::optional<QString> m_message;
    std::optional<DocumentPresentation> m_presentation;
    QList<DocumentFormOption> m_forms;
    QList<BrandCountry> m_countries;
    int m_tab = 0;
    int m_loadGeneration = 0;
    std::optional<QString> m_formsError;
    bool m_loadScheduled = false;
    // What the Tab chain was last laid for.
    QString m_chained;
    QPointer<QWidget> m_chainedFields;

    LedgraCard *m_card = nullptr;
    QWidget *m_embedded = nullptr;
    LedgraThinBar *m_embeddedProgress = nullptr;
    QPushButton *m_embeddedRetry = nullptr;
    QLabel *m_subtitle = nullptr;
    LedgraChipGroup *m_chips = nullptr;
    LedgraThinBar *m_progress = nullptr;
    LedgraStatusLine *m_messageLine = nullptr;
    QWidget *m_sections = nullptr;
    KeyedSlot *m_detailsSlot = nullptr;
    KeyedSlot *m_assetsSlot = nullptr;
    KeyedSlot *m_printSlot = nullptr;
    QLabel *m_formsErrorLabel = nullptr;
    QWidget *m_actions = nullptr;
    LedgraActionButton *m_save = nullptr;
    LedgraActionButton *m_reload = nullptr;
    RequestSequence m_loads;
    AliveGuard m_alive;
};

} // namespace ledgra
