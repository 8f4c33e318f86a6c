#pragma once

#include <QLabel>

#include <optional>

namespace ledgra {

// A product's catalog status: "Actif" in blue, "Inactif" in red, "Statut
// inconnu" in the muted text colour, on a tint of the same colour.
class StockProductStatusBadge final : public QLabel {
    Q_OBJECT
public:
    explicit StockProductStatusBadge(std::optional<bool> active, QWidget *parent = nullptr);
    // The colour of a status in a light or a dark theme; none for the unknown one.
    static std::optional<QColor> statusColor(std::optional<bool> active, bool dark);
    QColor color() const { return m_color; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();
    std::optional<bool> m_active;
    QColor m_color;
};

} // namespace ledgra
