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

} // namespace

LedgraPdfBytesView::LedgraPdfBytesView(int height, QWidget *parent)
    : QWidget(parent), m_document(new QPdfDocument(this)), m_view(new QPdfView(this)) {
    setObjectName(QStringLiteral("ledgraPdfBytesView"));
    setFixedHeight(height);
    m_view->setObjectName(QStringLiteral("ledgraPdfView"));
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
    // The document reads from the buffer until it is closed.
    m_view->setDocument(nullptr);
    m_document->close();
}

void LedgraPdfBytesView::setBytes(const QByteArray &bytes) {
    m_document->close();
    m_buffer.close();
    m_bytes = bytes;
    m_announced = false;
    m_failure->clear();
    m_stack->setCurrentWidget(m_view);
    if (m_bytes.isEmpty()) {
        return;
    }
    m_buffer.setData(m_bytes);
    m_buffer.open(QIODevice::ReadOnly);
    m_document->load(&m_buffer);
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
