#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

namespace ledgra {

// A product's catalog status: "Actif" in blue, "Inactif" in red, "Statut
// inconnu" in the muted text colour, on a tint of the same colour.
class StockProductStatusBadge final : public QWidget {
    Q_OBJECT
public:
    explicit StockProductStatusBadge(std::optional<bool> active, QWidget *parent = nullptr);
    // The colour of a status in a light or a dark theme; none for the unknown one.
    static std::optional<QColor> statusColor(std::optional<bool> active, bool dark);
    const QString &text() const noexcept { return m_text; }
    // The colour drawn now, in the widget's theme.
    QColor color() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {2 * 8 + 16, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<bool> m_active;
    QString m_text;
};

} // namespace ledgra
