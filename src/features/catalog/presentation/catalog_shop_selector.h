#pragma once

#include "core/async/alive_guard.h"
#include "features/catalog/domain/catalog_shop.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QPushButton>

#include <optional>
#include <vector>

class QLabel;

namespace ledgra {

class CatalogElidedLabel;
class LedgraRemoteImages;
class ShopPicker;
class ShopStoreLogo;

// The shop field of the catalog and stock screens: "Boutique" over the
// selected shop's logo and name (or "Toutes les boutiques"), as a dense field
// that opens the shop picker when pressed, unless disabled. The picker's
// answer comes out as shopChosen (none: all shops) or creationRequested; a
// picker closed without answer changes nothing. The owner keeps the choice
// and hands it back through setShops.
class CatalogShopSelector final : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;
    static constexpr int kLogoSide = 24;

    struct Options {
        LedgraRemoteImages *images = nullptr; // none: placeholders only
        bool offersCreation = false;          // the picker's "Créer une boutique dans Vantro"
    };

    explicit CatalogShopSelector(Options options, QWidget *parent = nullptr);
    ~CatalogShopSelector() override;

    void setShops(std::vector<CatalogShop> shops, std::optional<CatalogShop> selected);
    const std::vector<CatalogShop> &shops() const noexcept { return m_shops; }
    const std::optional<CatalogShop> &selectedShop() const noexcept { return m_selected; }

    // The name shown, before it is cut to the width.
    QString shownName() const;
    ShopStoreLogo *logo() const noexcept { return m_logo; }
    // The picker while it is open.
    ShopPicker *openPicker() const { return m_picker; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void shopChosen(const std::optional<CatalogShop> &shop);
    void creationRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void pick();
    QCoro::Task<void> ask(ShopPicker *picker);

    Options m_options;
    std::vector<CatalogShop> m_shops;
    std::optional<CatalogShop> m_selected;
    QLabel *m_caption;
    ShopStoreLogo *m_logo;
    CatalogElidedLabel *m_name;
    QPointer<ShopPicker> m_picker;
    AliveGuard m_alive;
};

} // namespace ledgra
