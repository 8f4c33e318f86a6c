#pragma once

#include "core/widgets/ledgra_dialog.h"
#include "features/catalog/domain/catalog_shop.h"

#include <QString>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace ledgra {

class LedgraFieldRow;
class LedgraRemoteImages;

// What the shop picker answered: a shop, all shops (no shop), or the request
// to create a shop.
class ShopChoice {
public:
    static ShopChoice of(std::optional<CatalogShop> shop) { return ShopChoice(std::move(shop), false); }
    static ShopChoice creation() { return ShopChoice(std::nullopt, true); }

    bool isCreation() const noexcept { return m_creation; }
    // None: all shops (or the creation request).
    const std::optional<CatalogShop> &shop() const noexcept { return m_shop; }

    friend bool operator==(const ShopChoice &, const ShopChoice &) = default;

private:
    ShopChoice(std::optional<CatalogShop> shop, bool creation) : m_shop(std::move(shop)), m_creation(creation) {}

    std::optional<CatalogShop> m_shop;
    bool m_creation;
};

// The searchable list of a brand's shops, on the glass surface: "Toutes les
// boutiques" first, then every shop whose label contains the typed text
// (trimmed, in lower case), each with its logo, name and provider; the
// current one highlighted. A row answers with its shop; "Créer une boutique
// dans Vantro" (when offered) with the creation request; "Fermer", the close
// button, Esc and a press beside the dialog close it without an answer.
class ShopPicker final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 520;
    static constexpr int kContentHeight = 420;
    static constexpr int kMaxFilterLength = 120;

    ShopPicker(std::vector<CatalogShop> shops, std::optional<CatalogShop> selected, bool offersCreation,
               LedgraRemoteImages *images, QWidget *anchor);

    // The answer, once a row or the creation entry closed the dialog.
    const std::optional<ShopChoice> &choice() const noexcept { return m_choice; }
    // The filter as the list reads it (trimmed, lower case).
    const QString &filter() const noexcept { return m_filter; }
    LedgraFieldRow *searchField() const noexcept { return m_search; }
    // The keys of the shops listed now, in order.
    QStringList listedKeys() const;

private:
    void setFilter(const QString &text);
    void rebuildRows();
    void answer(ShopChoice choice);

    std::vector<CatalogShop> m_shops;
    std::optional<CatalogShop> m_selected;
    LedgraRemoteImages *m_images;
    std::optional<ShopChoice> m_choice;
    QString m_filter;
    LedgraFieldRow *m_search;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
};

} // namespace ledgra
