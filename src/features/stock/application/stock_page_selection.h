#pragma once

#include <QString>

#include <optional>

namespace ledgra {

// The scope of every stock read and write: a workspace, a shop, optionally a
// location and, for a shop of the stock directory, its key ("source:store id").
struct StockPageSelection {
    QString workspaceId;
    QString storeId;
    std::optional<QString> locationId;
    std::optional<QString> shopKey;

    friend bool operator==(const StockPageSelection &, const StockPageSelection &) = default;
};

} // namespace ledgra
