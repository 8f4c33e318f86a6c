#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/clock.h"
#include "core/widgets/ledgra_dialog.h"
#include "features/catalog/application/catalog_administration_repository.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

class QLabel;

namespace ledgra {

class LedgraActionButton;
class LedgraThinBar;

// Turns one article active or inactive with the revision that was read. The
// save runs once per dialog: after any attempt, successful or not, closing
// tells the caller to read the catalog again.
class CatalogStatusDialog final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 440;
    static constexpr std::chrono::seconds kSaveLimit{25};
    static inline const QString kUnconfirmed =
        QStringLiteral("Modification non confirmée. Relisez le catalogue avant une nouvelle tentative ; les "
                       "droits ou la révision peuvent avoir changé.");

    CatalogStatusDialog(CatalogRecord record, std::shared_ptr<CatalogItemEditingRepository> repository,
                        QWidget *anchor, LedgraClock &clock = systemClock());
    ~CatalogStatusDialog() override;

    // Opens the dialog: whether a save was attempted (the caller re-reads).
    static QCoro::Task<bool> run(CatalogStatusDialog *dialog);

    // Whether the answer confirms the change of `before`.
    static bool confirms(const CatalogRecord &before, const CatalogRecord &answer);

    void save();

    bool isSaving() const noexcept { return m_saving; }
    bool attempted() const noexcept { return m_attempted; }
    const std::optional<QString> &error() const noexcept { return m_error; }
    LedgraActionButton *saveButton() const { return m_save; }
    LedgraActionButton *closeButton() const { return m_close; }

private:
    QCoro::Task<void> write(ResumeToken alive);
    void refresh();

    CatalogRecord m_record;
    std::shared_ptr<CatalogItemEditingRepository> m_repository;
    LedgraClock &m_clock;
    bool m_saving = false;
    bool m_attempted = false;
    std::optional<QString> m_error;
    LedgraThinBar *m_progress;
    QLabel *m_errorLabel;
    LedgraActionButton *m_close;
    LedgraActionButton *m_save;
    AliveGuard m_alive;
};

} // namespace ledgra
