#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/entity_id.h"
#include "core/widgets/ledgra_card.h"
#include "features/invoices/domain/veyra_historical_copy.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace ledgra {

class KeyedSlot;
class LedgraActionButton;
class LedgraThinBar;
class PdfFontLoader;
class PrintingGateway;
class SupabaseVeyraInvoiceRestorationRepository;

// Where an opened copy is saved as a PDF: the save dialog behind the run's
// printing gateway, the copy drawn with the program's fonts.
struct VeyraHistoricalCopyOutput {
    std::shared_ptr<PrintingGateway> printing; // none: saving fails in place
    std::shared_ptr<PdfFontLoader> fonts;      // none: the asset font loader
};

// "Ledgra-Historique-" and the number with anything but ASCII letters, digits,
// "_" and "-" replaced by "_", ".pdf".
QString veyraHistoricalCopyFileName(const QString &number);

// What an opened copy documents, read from its frozen snapshot. Never payable.
class VeyraHistoricalCopyCard final : public LedgraCard {
    Q_OBJECT
public:
    static inline const QString kNonPayable = QStringLiteral("Copie non payable — dette active inchangée");
    static inline const QString kLegacyNote =
        QStringLiteral("Synthèse du montant net historique ; détail catalogue ancien indisponible.");

    VeyraHistoricalCopyCard(const VeyraHistoricalCopy &copy, std::function<void()> exportAction,
                            QWidget *parent = nullptr);

    // None disables the button.
    void setExportAction(std::function<void()> exportAction);
    LedgraActionButton *exportButton() const { return m_export; }

private:
    LedgraActionButton *m_export = nullptr;
};

// An opened copy and its PDF save.
class VeyraHistoricalCopyViewer final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kExportFailed = QStringLiteral("Le PDF historique n’a pas pu être enregistré.");

    VeyraHistoricalCopyViewer(VeyraHistoricalCopy copy, VeyraHistoricalCopyOutput output, QWidget *parent = nullptr);
    ~VeyraHistoricalCopyViewer() override;

    void exportPdf();
    bool isExporting() const noexcept { return m_exporting; }
    const std::optional<QString> &error() const noexcept { return m_error; }
    const VeyraHistoricalCopy &copy() const noexcept { return m_copy; }
    VeyraHistoricalCopyCard *card() const { return m_card; }

private:
    QCoro::Task<void> runExport(ResumeToken alive);
    void refresh();

    VeyraHistoricalCopy m_copy;
    VeyraHistoricalCopyOutput m_output;
    AliveGuard m_alive;
    bool m_exporting = false;
    std::optional<QString> m_error;
    LedgraThinBar *m_bar = nullptr;
    QLabel *m_errorLabel = nullptr;
    VeyraHistoricalCopyCard *m_card = nullptr;
};

// The saved copies of one invoice number, listed and opened one at a time.
class VeyraHistoricalCopyBrowser final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kListFailed = QStringLiteral("Copies historiques indisponibles.");
    static inline const QString kOpenFailed = QStringLiteral("Cette copie historique ne peut pas être chargée.");

    VeyraHistoricalCopyBrowser(std::shared_ptr<SupabaseVeyraInvoiceRestorationRepository> repository,
                               WorkspaceId workspace, QString sourceBill, qint64 reloadCount,
                               VeyraHistoricalCopyOutput output, QWidget *parent = nullptr);
    ~VeyraHistoricalCopyBrowser() override;

    // Reads the list again when the count changed.
    void setReloadCount(qint64 reloadCount);
    void open(const VeyraHistoricalCopySummary &copy);

    bool isListing() const noexcept { return m_listing; }
    bool isOpening() const noexcept { return m_opening; }
    const std::optional<QList<VeyraHistoricalCopySummary>> &copies() const noexcept { return m_copies; }
    const std::optional<VeyraHistoricalCopy> &openedCopy() const noexcept { return m_opened; }
    const std::optional<QString> &error() const noexcept { return m_error; }
    VeyraHistoricalCopyViewer *viewer() const;
    QList<LedgraActionButton *> openButtons() const { return m_openButtons; }

private:
    void readList();
    QCoro::Task<void> runList(quint64 load);
    QCoro::Task<void> runOpen(quint64 load, VeyraHistoricalCopySummary copy);
    void rebuildList();
    void refresh();

    std::shared_ptr<SupabaseVeyraInvoiceRestorationRepository> m_repository;
    WorkspaceId m_workspace;
    QString m_sourceBill;
    qint64 m_reloadCount;
    VeyraHistoricalCopyOutput m_output;
    AliveGuard m_alive;
    quint64 m_load = 0;
    bool m_listing = false;
    bool m_listFailed = false;
    std::optional<QList<VeyraHistoricalCopySummary>> m_copies;
    std::optional<VeyraHistoricalCopy> m_opened;
    quint64 m_openedNumber = 0;
    bool m_opening = false;
    std::optional<QString> m_error;

    LedgraThinBar *m_listBar = nullptr;
    QLabel *m_listFailure = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_buttons = nullptr;
    QList<LedgraActionButton *> m_openButtons;
    LedgraThinBar *m_openBar = nullptr;
    QLabel *m_errorLabel = nullptr;
    KeyedSlot *m_viewer = nullptr;
};

} // namespace ledgra
