#pragma once

#include "features/invoices/domain/tellura_history_view.h"

#include <QColor>
#include <QFrame>
#include <QList>

#include <functional>

namespace ledgra {

class LedgraClipboard;

// The colours and the preview rule shared by the card and the table.
QColor telluraCategoryColor(const QString &category, const QColor &fallback);
inline const QColor kTelluraBlue{0x16, 0x8F, 0xFF};
// Only a record the backend marks previewable with a literal true opens.
bool telluraCanPreview(const ConnectedImportSubmission &record);

// One history record as a card of four columns that wrap with the width.
class TelluraHistoryCard final : public QFrame {
    Q_OBJECT
public:
    enum class Arrangement { oneRow, twoRows, stacked };

    // No `open`: no "Aperçu". `textScale` is the user's text scale (1 on the desktop).
    TelluraHistoryCard(const TelluraHistoryView &view, std::function<void()> open, LedgraClipboard *clipboard,
                       qreal textScale = 1, QWidget *parent = nullptr);

    static Arrangement arrangementFor(int width, qreal textScale);
    Arrangement arrangement() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The geometry of the four columns at the inner width; returns the height.
    int place(int width, bool apply) const;

    qreal m_scale;
    QList<QWidget *> m_columns;
};

} // namespace ledgra
