#pragma once

#include "core/widgets/ledgra_dialog.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QString>

#include <optional>

class QSlider;

namespace ledgra {

class LedgraFieldRow;

// Saturation across, value downwards, for the hue of the moment.
class DocumentSaturationValueArea final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kRadius = 12;

    explicit DocumentSaturationValueArea(int width, QWidget *parent = nullptr);

    void setHsv(int hue, int saturation, int value);
    int saturation() const { return m_saturation; }
    int value() const { return m_value; }

signals:
    void picked(int saturation, int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pickAt(const QPointF &position);

    int m_hue = 0;
    int m_saturation = 0;
    int m_value = 0;
};

// The custom colour: hue, saturation and value, with its hexadecimal code;
// no alpha.
class DocumentCustomColorDialog final : public LedgraDialog {
    Q_OBJECT
public:
    DocumentCustomColorDialog(const QString &current, QWidget *anchor);

    // min(max(screen width − 80, 180), 260).
    static int contentWidth(int screenWidth);
    // The current text read as opaque RRGGBB, else "#202020".
    static QColor initialColor(const QString &current);
    // "#" and six upper-case hexadecimal digits.
    static QString colorText(const QColor &color);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // After "Appliquer".
    const std::optional<QString> &chosen() const { return m_chosen; }

    DocumentSaturationValueArea *area() const { return m_area; }
    QSlider *hueSlider() const { return m_hue; }
    LedgraFieldRow *hexField() const { return m_hex; }

private:
    void refresh();
    void sampleRefresh();

    QColor m_color;
    std::optional<QString> m_chosen;
    DocumentSaturationValueArea *m_area;
    QWidget *m_sample;
    QSlider *m_hue;
    LedgraFieldRow *m_hex;
};

// The chosen colour text, or none when the dialog closed without one.
QCoro::Task<std::optional<QString>> showDocumentCustomColor(QWidget *anchor, QString current);

} // namespace ledgra
