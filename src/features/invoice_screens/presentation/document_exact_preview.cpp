/*
 * Shows the PDF rendered from an invoice draft and keeps it in step with edits. update() stores
 * the new draft and number and starts a delay, after which refresh() takes a new generation token
 * and starts runRender(). That coroutine stores either the bytes or a validation message. The
 * widgets' visibility follows from m_bytes, m_loading and m_error through present(), so a change
 * to any of these needs a call to present() after it.
 */
#include "features/invoice_screens/presentation/document_exact_preview.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/clock.h"
#include "core/persistence/repository_errors.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_labels.h"
#include "features/documents/presentation/ledgra_pdf_bytes_view.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<QString> targetKeyOf(const InvoiceDraft &draft) {
    return draft.target() ? std::optional<QString>(draft.target()->key()) : std::nullopt;
}

} // namespace

DocumentExactPreview::DocumentExactPreview(LedgraClock &clock, InvoicePreviewRender render, InvoiceDraft draft,
                                           std::optional<QString> proposedNumber, int height, QWidget *parent)
    : QWidget(parent), m_clock(clock), m_render(std::move(render)), m_draft(std::move(draft)),
      m_proposedNumber(std::move(proposedNumber)) {
    setObjectName(u"documentExactPreview"_s);
    setFixedHeight(height);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_view = new LedgraPdfBytesView(height, this);
    m_view->setObjectName(u"documentExactPreviewPages"_s);
    // The pages, both labels and the error cover share this one grid cell and lie on top of each
    // other; present() chooses what shows.
    grid->addWidget(m_view, 0, 0);
    m_preparing = ledgraPlainLabel(kPreparing, this,
                                   {.objectName = u"documentExactPreviewPreparing"_s,
                                    .alignment = Qt::AlignCenter, .role = LedgraRole::note, .wrap = false});
    grid->addWidget(m_preparing, 0, 0, Qt::AlignCenter);
    m_refreshing = ledgraPlainLabel(kRefreshing, this,
                                    {.objectName = u"documentExactPreviewRefreshing"_s,
                                     .role = LedgraRole::information, .wrap = false});
    grid->addWidget(m_refreshing, 0, 0, Qt::AlignTop | Qt::AlignHCenter);

    m_cover = new QWidget(this);
    m_cover->setObjectName(u"documentExactPreviewError"_s);
    // Filled, so that pages kept beneath the cover do not show through the error.
    m_cover->setAutoFillBackground(true);
    m_cover->setBackgroundRole(QPalette::Base);
    auto *coverColumn = new QVBoxLayout(m_cover);
    coverColumn->addStretch(1);
    m_errorMessage = ledgraPlainLabel({}, m_cover,
                                      {.objectName = u"documentExactPreviewErrorText"_s,
                                       .alignment = Qt::AlignCenter, .role = LedgraRole::error});
    coverColumn->addWidget(m_errorMessage);
    m_retry = new LedgraActionButton(ledgraIcon(u"refresh"_s, palette().color(QPalette::ButtonText)),
                                     u"Réessayer l’aperçu PDF"_s, LedgraActionStyle::outlined, m_cover);
    m_retry->setObjectName(u"retry-exact-preview"_s);
    m_retry->setOnPressed([this] { retry(); });
    coverColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    coverColumn->addStretch(1);
    grid->addWidget(m_cover, 0, 0);
    present();
    refresh();
}

DocumentExactPreview::~DocumentExactPreview() {
    // The timer goes first so that no new render can start; then the tokens are invalidated so
    // that a suspended render does not resume into this widget.
    m_timer.reset();
    m_generation.invalidate();
}

void DocumentExactPreview::update(const InvoiceDraft &draft, const std::optional<QString> &proposedNumber) {
    // Returning here also leaves a running render, a pending delay and a shown error as they are.
    if (draft == m_draft && proposedNumber == m_proposedNumber) {
        return;
    }
    // Never show the document of another target or source while the new one renders.
    if (targetKeyOf(draft) != targetKeyOf(m_draft) || draft.sourceReference() != m_draft.sourceReference()) {
        // With no bytes left, present() shows the preparing label instead of the refreshing one.
        m_bytes.clear();
        m_view->setBytes({});
    }
    m_draft = draft;
    m_proposedNumber = proposedNumber;
    // Drops the running render now, not when the delay ends. Otherwise the old draft's pages could
    // arrive during the wait and clear m_loading.
    m_generation.drop();
    m_loading = true;
    m_error.reset();
    schedule();
    present();
}

void DocumentExactPreview::setPreviewHeight(int height) {
    setFixedHeight(height);
    m_view->setFixedHeight(height);
}

void DocumentExactPreview::retry() {
    // A delay still pending would render the same draft a second time.
    m_timer.reset();
    m_loading = true;
    m_error.reset();
    present();
    refresh();
}

void DocumentExactPreview::schedule() {
    // Replacing the scheduled call restarts the delay: edits at 0 and 100 ms lead to one render at
    // 280 ms.
    m_timer = m_clock.schedule(kDebounce, [this] {
        m_timer.reset();
        refresh();
    });
}

void DocumentExactPreview::refresh() {
    // A new token makes the earlier ones stale, so a slower, older render cannot overwrite this
    // one.
    const ResumeToken latest = m_generation.next();
    m_loading = true;
    m_error.reset();
    present();
    ++m_renders;
    // Validation failures are dealt with inside runRender(); other errors end here. The empty but
    // present text brings up the cover with its retry button and no message.
    spawnGuarded(latest, runRender(latest, m_draft, m_proposedNumber), [this](const QString &) {
        m_loading = false;
        m_error = QString();
        present();
    });
}

QCoro::Task<void> DocumentExactPreview::runRender(ResumeToken latest, InvoiceDraft draft,
                                                  std::optional<QString> number) {
    // The local copy keeps the callable and its captures alive across the wait, even if the widget
    // is destroyed meanwhile.
    const InvoicePreviewRender render = m_render;
    QByteArray bytes;
    try {
        QCoro::Task<QByteArray> rendering = render(std::move(draft), std::move(number));
        bytes = co_await resumeIn(latest, std::move(rendering));
    } catch (const RepositoryValidationFailure &failure) {
        // Only the draft's own faults are worth telling; the retry covers the rest.
        m_loading = false;
        // m_bytes is left alone, so the previous pages are still there when a retry takes the
        // cover away.
        m_error = failure.message();
        present();
        co_return;
    }
    m_bytes = bytes;
    m_view->setBytes(m_bytes);
    m_loading = false;
    m_error.reset();
    present();
}

void DocumentExactPreview::present() {
    m_view->setVisible(!m_bytes.isEmpty());
    m_preparing->setVisible(m_loading && m_bytes.isEmpty());
    m_refreshing->setVisible(m_loading && !m_bytes.isEmpty());
    // Tests for presence, not for text, because an empty error is still an error.
    m_cover->setVisible(m_error.has_value());
    m_errorMessage->setText(m_error.value_or(QString()));
    m_errorMessage->setVisible(m_error && !m_error->isEmpty());
    // During construction nothing is visible yet, so neither raise() runs; the cover is then on
    // top because it was created last.
    if (m_cover->isVisible()) {
        m_cover->raise();
    } else if (m_refreshing->isVisible()) {
        m_refreshing->raise();
    }
}

} // namespace ledgra
