#pragma once

#include <QList>
#include <QWidget>

#include <optional>

namespace ledgra {

// Tiles of one width in rows: as many columns as tiles of the minimum width
// fit, never more than the children or the cap, the width shared out evenly.
class DocumentBrandFieldsGrid final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 24;

    struct Tiles {
        int columns = 1;
        double width = 0;

        friend bool operator==(const Tiles &, const Tiles &) = default;
    };

    // For the width the parent offers.
    static Tiles tiles(double width, int minimumTileWidth, qsizetype children, std::optional<int> maximumColumns);

    // Takes the children.
    DocumentBrandFieldsGrid(const QList<QWidget *> &children, int minimumTileWidth,
                            std::optional<int> maximumColumns = std::nullopt, QWidget *parent = nullptr);
    ~DocumentBrandFieldsGrid() override;

    const QList<QWidget *> &children() const { return m_children; }

private:
    class Layout;
    QList<QWidget *> m_children;
};

} // namespace ledgra
