#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/clock.h"
#include "core/domain/money.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace ledgra {

class LedgraBusySpinner;
class LedgraFieldRow;

// The unit purchase cost a user types for a receipt, behind an eye button.
// Hiding the field keeps its text, which still counts at save.
class StockReceiptCostField final : public QWidget {
    Q_OBJECT
public:
    explicit StockReceiptCostField(QWidget *parent = nullptr);

    // 0 for zeros written as 0, 00, 0,00 or 0.0; otherwise the exact amount
    // of the currency (FormatException with the codec's French text).
    static qint64 unitCost(const QString &typed, const Currency &currency);

    QString text() const;
    void clear();
    void setCurrency(const std::optional<QString> &code);
    void setDisabled(bool disabled);
    bool isShown() const noexcept { return m_shown; }

    QToolButton *eyeButton() const { return m_eye; }
    LedgraFieldRow *field() const { return m_field; }

private:
    void refresh();

    bool m_shown = false;
    QToolButton *m_eye;
    LedgraFieldRow *m_field;
};

// The receipt's cost as the catalog holds it, read on demand. What it shows
// is never sent: the backend takes the catalog's cost itself.
class StockReceiptCatalogCostField final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kLoadTimeout{20000};
    using Load = std::function<QCoro::Task<std::optional<qint64>>()>;

    StockReceiptCatalogCostField(LedgraClock &clock, QWidget *parent = nullptr);

    // A new product (or none): the state starts afresh, hidden.
    void reset(std::optional<QString> currency, Load load);
    void setDisabled(bool disabled);

    bool isShown() const noexcept { return m_shown; }
    bool isLoading() const noexcept { return m_loading; }
    const std::optional<qint64> &cost() const noexcept { return m_cost; }

    QToolButton *eyeButton() const { return m_eye; }
    QLabel *valueLabel() const { return m_value; }
    QLabel *errorLabel() const { return m_error; }

private:
    void toggle();
    QCoro::Task<void> load(Load load);
    void refresh();

    LedgraClock &m_clock;
    std::optional<QString> m_currency;
    Load m_load;
    bool m_disabled = false;
    bool m_shown = false;
    bool m_loading = false;
    std::optional<qint64> m_cost;
    std::optional<QString> m_errorText;
    QToolButton *m_eye;
    LedgraBusySpinner *m_spinner;
    QLabel *m_value;
    QLabel *m_error;
    AliveGuard m_alive;
};

} // namespace ledgra
