#pragma once

#include "core/domain/exact_integer.h"
#include "features/stock/domain/stock_retail_values.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

namespace ledgra {

// A value on one line, drawn in bold in its colour and scaled down until it
// fits its width; never wrapped, never cut.
class StockFittedValue final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPixelSize = 24;
    static constexpr int kMinimumPixelSize = 8;

    StockFittedValue(QString text, QColor color, QWidget *parent = nullptr);
    const QString &text() const noexcept { return m_text; }
    // The pixel size the text is drawn at in the current width.
    int fittedPixelSize() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_color;
};

// The six period figures of the retail page, summed exactly over the rows.
class StockRetailMetrics final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 10;
    static constexpr int kCardHeight = 108;

    struct Metric {
        QString label;
        Int128 total = 0;
        QColor color;
        QString help;
        // "Non renseigné" or the exact quantity.
        QString value;
    };

    StockRetailMetrics(QList<StockRetailSummary> summary, bool currentKnown, bool closingKnown,
                       QWidget *parent = nullptr);

    static QList<Metric> metrics(const QList<StockRetailSummary> &summary, bool currentKnown, bool closingKnown);
    // 6 from 1080 px, 3 from 650 px, else 2.
    static int cardsPerRow(int width);

    const QList<Metric> &values() const noexcept { return m_metrics; }
    int perRow() const noexcept { return m_perRow; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QList<Metric> m_metrics;
    QList<QWidget *> m_cards;
    int m_perRow = 0;
};

} // namespace ledgra
