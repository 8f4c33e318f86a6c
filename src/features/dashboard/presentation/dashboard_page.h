#pragma once

#include "core/async/request_sequence.h"
#include "core/domain/entity_id.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGridLayout;
class QBoxLayout;

namespace ledgra {

class LedgraActionBar;
class LedgraActionButton;
class PrivateFinancialAccessRepository;

// The welcome card with its three ways to start an invoice. The text block and
// the actions stand side by side when they fit, else one below the other.
class DashboardWelcomePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTextMaxWidth = 650;
    static inline const QColor kBackground{0x17, 0x3A, 0x5E};

    // An empty create-from-shop action disables its button.
    DashboardWelcomePanel(std::function<void()> createInvoice, std::function<void()> createFromForm,
                          std::function<void()> createFromShop, QWidget *parent = nullptr);

    bool isStacked() const noexcept { return m_stacked; }

    // Wrapped text is measured at the width it gets (height for width), not
    // at its narrowest, so the card never grows empty space.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int width);

    QBoxLayout *m_layout;
    QWidget *m_text;
    LedgraActionBar *m_actions;
    bool m_stacked = false;
};

// The four metric cards: 4 columns from 960 wide, 2 from 560, else 1.
class DashboardMetricGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 14;
    static int columnsFor(int width);

    explicit DashboardMetricGrid(QWidget *parent = nullptr);
    int columns() const noexcept { return m_columns; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int columns);

    QGridLayout *m_grid;
    QList<QWidget *> m_cards;
    int m_columns = 0;
};

// The owner overview: shown only when the member may see private financial
// figures of the workspace. Nothing is shown while the answer is pending, when
// it is no, and when it cannot be had.
class OwnerOverviewSection : public QWidget {
    Q_OBJECT
public:
    enum class Permission { pending, denied, granted };

    OwnerOverviewSection(std::optional<WorkspaceId> workspaceId,
                         std::shared_ptr<PrivateFinancialAccessRepository> repository, qint64 revision,
                         QWidget *parent = nullptr);

    Permission permission() const noexcept { return m_permission; }
    // Each asks again when the value differs.
    void setWorkspaceId(std::optional<WorkspaceId> workspaceId);
    void setRepository(std::shared_ptr<PrivateFinancialAccessRepository> repository);
    void setRevision(qint64 revision);

signals:
    void permissionChanged();

private:
    void load();
    QCoro::Task<void> ask(ResumeToken ticket, WorkspaceId workspaceId,
                          std::shared_ptr<PrivateFinancialAccessRepository> repository);
    void settle(Permission permission);
    QWidget *buildContent();

    std::optional<WorkspaceId> m_workspaceId;
    std::shared_ptr<PrivateFinancialAccessRepository> m_repository;
    qint64 m_revision;
    Permission m_permission = Permission::pending;
    RequestSequence m_asks;
    QWidget *m_content = nullptr;
};

// The overview destination: the welcome panel and, for owners, the overview.
class DashboardPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kContentMaxWidth = 1240;

    struct Options {
        std::function<void()> createInvoice;
        std::function<void()> createFromForm;
        // None when there is no shop invoice source or no selected workspace.
        std::function<void()> createFromShop;
        std::optional<WorkspaceId> workspaceId;
        std::shared_ptr<PrivateFinancialAccessRepository> privateFinancialAccess;
        qint64 revision = 0;
    };

    explicit DashboardPage(Options options, QWidget *parent = nullptr);

    // A refresh of the workspace asks for the permission again.
    void setRevision(qint64 revision);

    DashboardWelcomePanel *welcomePanel() const noexcept { return m_welcome; }
    OwnerOverviewSection *ownerOverview() const noexcept { return m_overview; }

private:
    DashboardWelcomePanel *m_welcome;
    OwnerOverviewSection *m_overview;
};

} // namespace ledgra
