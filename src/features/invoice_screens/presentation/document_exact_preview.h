#pragma once

#include "core/async/request_sequence.h"
#include "features/invoices/domain/invoice_draft.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace ledgra {

class LedgraActionButton;
class LedgraClock;
class LedgraPdfBytesView;
class ScheduledCall;

using InvoicePreviewRender = std::function<QCoro::Task<QByteArray>(InvoiceDraft, std::optional<QString>)>;

// The PDF a draft would print, kept current: changes are gathered for 180 ms
// and rendered once, only the latest rendering is shown, the previous pages
// stay while a new one runs and under the retry cover when it fails.
class DocumentExactPreview final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDebounce{180};
    static inline const QString kPreparing = QStringLiteral("Préparation de l’aperçu PDF…");
    static inline const QString kRefreshing = QStringLiteral("Actualisation de l’aperçu…");

    // Renders the first draft at once.
    DocumentExactPreview(LedgraClock &clock, InvoicePreviewRender render, InvoiceDraft draft,
                         std::optional<QString> proposedNumber, int height, QWidget *parent = nullptr);
    ~DocumentExactPreview() override;

    // An equal draft and number change nothing.
    void update(const InvoiceDraft &draft, const std::optional<QString> &proposedNumber);
    void setPreviewHeight(int height);
    // Renders at once, without the delay.
    void retry();

    bool isLoading() const noexcept { return m_loading; }
    bool hasPages() const noexcept { return !m_bytes.isEmpty(); }
    const QByteArray &bytes() const noexcept { return m_bytes; }
    QString errorText() const { return m_error.value_or(QString()); }
    bool hasError() const noexcept { return m_error.has_value(); }
    int renderCount() const noexcept { return m_renders; }

private:
    void schedule();
    void refresh();
    QCoro::Task<void> runRender(ResumeToken latest, InvoiceDraft draft, std::optional<QString> number);
    void present();

    LedgraClock &m_clock;
    InvoicePreviewRender m_render;
    InvoiceDraft m_draft;
    std::optional<QString> m_proposedNumber;
    QByteArray m_bytes;
    std::optional<QString> m_error; // the validation message, or empty for any other failure
    bool m_loading = true;
    int m_renders = 0;
    std::unique_ptr<ScheduledCall> m_timer;
    RequestSequence m_generation;
    LedgraPdfBytesView *m_view = nullptr;
    QLabel *m_preparing = nullptr;
    QLabel *m_refreshing = nullptr;
    QWidget *m_cover = nullptr;
    QLabel *m_errorMessage = nullptr;
    LedgraActionButton *m_retry = nullptr;
};

} // namespace ledgra
