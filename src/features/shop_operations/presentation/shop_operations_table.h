#pragma once

#include "core/widgets/ledgra_resizable_columns.h"
#include "features/shop_operations/domain/shop_operation.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

#include <functional>

class QScrollArea;

namespace ledgra {

class LedgraPinnedDataTable;
class LedgraRemoteImages;

// The mark of a shop's source, 24 px with corners of 5: the program's own
// image for the sources it has one for; any other source, or an image that
// does not load, shows the storefront in the primary colour.
class ShopProviderLogo final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 24;

    explicit ShopProviderLogo(const QString &source, QWidget *parent = nullptr);

    // The asset looked up for a source, or none.
    static QString assetPath(const QString &source);
    bool showsImage() const noexcept { return !m_image.isNull(); }

    QSize sizeHint() const override { return {kSide, kSide}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_image;
};

// The shops in a table with resizable columns: name, source, status,
// connection, then the switch and the journal of each shop.
class ShopOperationsTable final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumColumn = 90;
    static constexpr int kMaximumColumn = 650;
    static constexpr int kColumnExtra = 24;
    static const QList<int> kInitialWidths;

    struct Actions {
        std::function<void(const ShopOperation &)> toggle;
        std::function<void(const ShopOperation &)> history;
    };

    ShopOperationsTable(Actions actions, LedgraRemoteImages *images, QWidget *parent = nullptr);

    void setShops(const QList<ShopOperation> &shops, bool actionsDisabled);
    const LedgraColumnWidths &widths() const noexcept { return m_widths; }
    void resizeColumn(int index, int delta);

    LedgraPinnedDataTable *table() const { return m_table; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // "workspace:source:store id".
    static QString rowKey(const ShopOperation &shop);

protected:
    void changeEvent(QEvent *event) override;

private:
    void makeTable();
    void render();
    QWidget *actionsCell(const ShopOperation &shop);

    Actions m_actions;
    LedgraRemoteImages *m_images;
    QList<ShopOperation> m_shops;
    bool m_actionsDisabled = false;
    bool m_restyling = false;
    LedgraColumnWidths m_widths;
    LedgraPinnedDataTable *m_table = nullptr;
    QScrollArea *m_scroll = nullptr;
};

} // namespace ledgra
