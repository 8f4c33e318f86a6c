#pragma once

#include "features/stock/application/stock_retail_intents.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace ledgra {

class LedgraFieldRow;
class LedgraSelectField;

// What a count is for and the quantity found: the purpose drop-down with its
// help line, then the counted quantity, never filled in beforehand.
class StockInventoryCountFields final : public QWidget {
    Q_OBJECT
public:
    using ModeAction = std::function<void(StockInventoryEntryMode mode)>;

    StockInventoryCountFields(StockInventoryEntryMode mode, ModeAction onMode, QWidget *parent = nullptr);

    // The owner's mode (after a location check); sends nothing.
    void setMode(StockInventoryEntryMode mode);
    StockInventoryEntryMode mode() const noexcept { return m_mode; }
    void setDisabled(bool disabled);

    QString quantityText() const;
    void clearQuantity();

    static QString help(StockInventoryEntryMode mode);

    LedgraSelectField *modeField() const { return m_modeField; }
    QLabel *helpLabel() const { return m_help; }
    LedgraFieldRow *quantityField() const { return m_quantity; }

signals:
    void submitted();

private:
    void refresh();

    StockInventoryEntryMode m_mode;
    ModeAction m_onMode;
    LedgraSelectField *m_modeField;
    QLabel *m_help;
    LedgraFieldRow *m_quantity;
};

} // namespace ledgra
