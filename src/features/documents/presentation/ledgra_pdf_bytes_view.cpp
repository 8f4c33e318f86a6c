/*
 * Shows a PDF held in memory, or a message in its place when the bytes cannot be read. setBytes()
 * clears the previous state, filters the bytes and loads them through a buffer; statusChanged()
 * then picks the visible page of the stack and announces the page count. The QPdfView is borrowed
 * from a process-wide list and handed back by the destructor, while the document belongs to the
 * widget.
 */
#include "features/documents/presentation/ledgra_pdf_bytes_view.h"

#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_labels.h"

#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QStackedLayout>

namespace ledgra {

namespace {

const QString kUnavailable = QStringLiteral("Aperçu PDF indisponible.");

// QtPdf 6.4's view never frees the page renderer and the scroll gesture it
// makes, and its document leaks what it made for a file it could not read. A
// view that goes is kept for the next one instead, and bytes that cannot be
// a PDF are refused before QtPdf reads them.
QList<QPdfView *> &parkedViews() {
    // The list itself is not deleted, so a view going late during exit can still be parked.
    static auto *views = new QList<QPdfView *>();
    return *views;
}

QPdfView *takeView(QWidget *parent) {
    if (parkedViews().isEmpty()) {
        return new QPdfView(parent);
    }
    QPdfView *view = parkedViews().takeLast();
    view->setParent(parent);
    // setParent() hides a widget, so a reused view has to be shown again.
    view->show();
    return view;
}

void park(QPdfView *view) {
    // The document dies with its owner, so the parked view must let go of it first. Clearing the
    // parent then keeps that owner from deleting the view as its child.
    view->setDocument(nullptr);
    view->hide();
    view->setParent(nullptr);
    parkedViews().append(view);
}

bool mayBePdf(const QByteArray &bytes) {
    // The header must be at the very first byte. For input under 1024 bytes, right() returns all
    // of it. A damaged file can still pass and is then reported through the Error status.
    return bytes.startsWith("%PDF-") && bytes.right(1024).contains("%%EOF");
}

} // namespace

LedgraPdfBytesView::LedgraPdfBytesView(int height, QWidget *parent)
    : QWidget(parent), m_document(new QPdfDocument(this)), m_view(takeView(this)) {
    setObjectName(QStringLiteral("ledgraPdfBytesView"));
    setFixedHeight(height);
    m_view->setObjectName(QStringLiteral("ledgraPdfView"));
    // Set on every construction, since a reused view brings its earlier settings along.
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setDocument(m_document);
    m_view->setAccessibleName(QStringLiteral("Aperçu PDF"));
    m_failure = ledgraPlainLabel({}, this,
                                 {.objectName = QStringLiteral("ledgraPdfFailure"),
                                  .alignment = Qt::AlignCenter,
                                  .role = LedgraRole::error});
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_failure);
    connect(m_document, &QPdfDocument::statusChanged, this, &LedgraPdfBytesView::statusChanged);
}

LedgraPdfBytesView::~LedgraPdfBytesView() {
    // Must run before the base destructor deletes the children. The document is closed here
    // because m_buffer, a member, is destroyed before the document, a child.
    m_stack->removeWidget(m_view);
    park(m_view);
    m_document->close();
}

void LedgraPdfBytesView::setBytes(const QByteArray &bytes) {
    // The document goes first, as it reads from the buffer that is closed next.
    m_document->close();
    m_buffer.close();
    m_bytes = bytes;
    m_announced = false;
    m_failure->clear();
    m_stack->setCurrentWidget(m_view);
    if (m_bytes.isEmpty()) {
        return;
    }
    if (!mayBePdf(m_bytes)) {
        m_failure->setText(kUnavailable);
        m_stack->setCurrentWidget(m_failure);
        return;
    }
    m_buffer.setData(m_bytes);
    m_buffer.open(QIODevice::ReadOnly);
    m_document->load(&m_buffer);
    // Handles a status already reached during load(). If the signal came as well, m_announced
    // keeps loaded() to one emission per setBytes().
    statusChanged();
}

bool LedgraPdfBytesView::isLoaded() const {
    return m_document->status() == QPdfDocument::Status::Ready;
}

int LedgraPdfBytesView::pageCount() const {
    return isLoaded() ? m_document->pageCount() : 0;
}

QString LedgraPdfBytesView::failure() const {
    return m_failure->text();
}

void LedgraPdfBytesView::statusChanged() {
    switch (m_document->status()) {
    case QPdfDocument::Status::Ready:
        m_failure->clear();
        m_stack->setCurrentWidget(m_view);
        if (!m_announced) {
            m_announced = true;
            emit loaded(m_document->pageCount());
        }
        break;
    case QPdfDocument::Status::Error:
        if (!m_bytes.isEmpty()) {
            m_failure->setText(kUnavailable);
            m_stack->setCurrentWidget(m_failure);
        }
        break;
    default:
        break;
    }
}

} // namespace ledgra
