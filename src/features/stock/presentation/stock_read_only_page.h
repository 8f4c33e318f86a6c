#pragma once

#include "core/async/alive_guard.h"
#include "features/stock/application/stock_page_controller.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace ledgra {

class LedgraActionButton;
class LedgraChip;
class LedgraMenuButton;
class LedgraSelectField;

// Cards a row of the metric cards at an available width: 4 from 980 px, 2
// from 560 px, else 1.
int stockMetricCardsPerRow(int width);
// Whether the context bar's selectors stand side by side (from 760 px).
bool stockContextBarIsWide(int width);

// One line of a section: title over subtitle, the value at the end. Drawn as
// one piece, so that a reader hears it as one node: "title, subtitle, value".
class StockDataRow final : public QWidget {
    Q_OBJECT
public:
    StockDataRow(QString title, QString subtitle, QString value, QString iconName, QWidget *parent = nullptr);
    const QString &title() const noexcept { return m_title; }
    const QString &subtitle() const noexcept { return m_subtitle; }
    const QString &value() const noexcept { return m_value; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_subtitle;
    QString m_value;
    QString m_iconName;
};

// A metric card: the icon box, the label in grey and the value.
class StockMetricCard final : public QWidget {
    Q_OBJECT
public:
    StockMetricCard(QString label, QString value, QString iconName, QWidget *parent = nullptr);
    const QString &label() const noexcept { return m_label; }
    const QString &value() const noexcept { return m_value; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    QString m_value;
    QString m_iconName;
};

// The four metric cards, arranged by the width they get.
class StockMetricCards final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 12;
    explicit StockMetricCards(const StockPageData &data, QWidget *parent = nullptr);
    int perRow() const noexcept { return m_perRow; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    QList<StockMetricCard *> m_cards;
    int m_perRow = 0;
};

// The six-section read-only stock page of one location, rebuilt from its
// controller at every change. Nothing on it writes.
class StockReadOnlyPage final : public QWidget {
    Q_OBJECT
public:
    // The page owns the controller and initialises it.
    explicit StockReadOnlyPage(std::unique_ptr<StockPageController> controller, QWidget *parent = nullptr);
    // Shows a controller that its owner keeps, initialises and disposes.
    explicit StockReadOnlyPage(StockPageController &controller, QWidget *parent = nullptr);
    ~StockReadOnlyPage() override;

    StockPageController &controller() const { return *m_controller; }
    // The current content, for tests: the state panel, the bars and sections.
    QWidget *content() const { return m_content; }

private:
    void rebuild();
    QWidget *header(const StockPageState &state, QWidget *parent);
    QWidget *contextBar(const StockPageState &state, QWidget *parent);
    QWidget *operations(QWidget *parent);
    QWidget *navigation(const StockPageState &state, QWidget *parent);
    QWidget *section(const StockPageState &state, QWidget *parent);
    QWidget *statePanel(const StockPageState &state, QWidget *parent);
    void run(QCoro::Task<void> task);

    void setUp();

    std::unique_ptr<StockPageController> m_owned;
    StockPageController *m_controller;
    QScrollArea *m_scroll;
    QPointer<QWidget> m_content;
    AliveGuard m_alive;
};

} // namespace ledgra
