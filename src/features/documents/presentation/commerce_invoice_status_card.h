#pragma once

#include "core/async/alive_guard.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/documents/data/commerce_invoice_status.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace ledgra {

class LedgraActionButton;
class LedgraCard;

// "Factures des achats d’applications": one fresh read of the workspace's
// status on creation and from its own "Actualiser", never otherwise. Shows
// nothing until it has a status or an error.
class CommerceInvoiceStatusCard final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kUnavailable = QStringLiteral("Suivi des achats indisponible.");

    CommerceInvoiceStatusCard(QString workspaceId, LedgraRemoteTransport &transport, QWidget *parent = nullptr);

    // Runs the read; the task ends once its answer is shown.
    QCoro::Task<void> load();
    void refresh();

    const std::optional<CommerceInvoiceStatus> &status() const noexcept { return m_status; }
    const std::optional<QString> &error() const noexcept { return m_error; }
    bool isBusy() const noexcept { return m_busy; }
    LedgraActionButton *refreshButton() const { return m_refresh; }
    // The texts shown, top to bottom (for tests and the screen alike).
    QStringList lines() const;

private:
    void render();

    QString m_workspaceId;
    LedgraRemoteTransport &m_transport;
    std::optional<CommerceInvoiceStatus> m_status;
    std::optional<QString> m_error;
    bool m_busy = false;
    LedgraCard *m_card;
    QWidget *m_figures;
    QLabel *m_errorLabel;
    QLabel *m_enabled;
    QLabel *m_notice;
    QLabel *m_counts;
    QLabel *m_emails;
    QLabel *m_emailPaused;
    QLabel *m_warning;
    QLabel *m_whatsapp;
    LedgraActionButton *m_refresh;
    AliveGuard m_alive;
};

} // namespace ledgra
