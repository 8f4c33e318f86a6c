#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QWidget>

class QLabel;
class QPdfDocument;
class QPdfView;
class QStackedLayout;

namespace ledgra {

// Shows the bytes of a rendered PDF inside a screen, at a fixed height: every
// page one under the other at the width of the view, scrolling. Bytes that do
// not read as a PDF show "Aperçu PDF indisponible." in its place; no bytes
// show nothing.
//
//   auto *preview = new LedgraPdfBytesView(520, card);
//   preview->setBytes(pdf);
class LedgraPdfBytesView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultHeight = 520;

    explicit LedgraPdfBytesView(int height = kDefaultHeight, QWidget *parent = nullptr);
    ~LedgraPdfBytesView() override;

    // Replaces what is shown; empty bytes clear the view.
    void setBytes(const QByteArray &bytes);
    const QByteArray &bytes() const noexcept { return m_bytes; }
    // Whether the bytes were read as a PDF, and its pages.
    bool isLoaded() const;
    int pageCount() const;
    // The failure shown in place of the pages; empty when none.
    QString failure() const;

    QPdfView *view() const { return m_view; }
    QPdfDocument *document() const { return m_document; }

signals:
    void loaded(int pageCount);

private:
    void statusChanged();

    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfDocument *m_document;
    QPdfView *m_view;
    QLabel *m_failure;
    QStackedLayout *m_stack;
    bool m_announced = false;
};

} // namespace ledgra
