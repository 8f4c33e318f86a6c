#pragma once

#include "features/workspace_selection/application/ledgra_workspace_controller.h"

#include <QDialog>
#include <QPointer>
#include <QList>

#include <optional>

class QLineEdit;
class QVBoxLayout;
class QLabel;

namespace ledgra {

// A searchable list of the workspaces the user may choose. A row closes the
// dialog with its workspace; the close button closes it without one. The
// search keeps, in choice order, the rows whose label in lower case contains
// the trimmed, lower-cased query (accents are not folded).
//
// open() shows it inside the window of its parent, on the glass surface over a
// blurred picture of that window, rather than as a window of its own: a translucent window has
// black corners and lets the page show through without a compositor.
class LedgraWorkspaceDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 520;

    LedgraWorkspaceDialog(QList<LedgraWorkspaceChoice> choices, std::optional<WorkspaceId> current,
                          QWidget *parent = nullptr);

    // The workspace of the row that closed the dialog, if any.
    const std::optional<WorkspaceId> &chosenWorkspaceId() const noexcept { return m_chosen; }
    // The query as the filter reads it.
    const QString &query() const noexcept { return m_query; }

    void open() override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setQuery(const QString &text);
    void rebuildRows();
    void choose(const WorkspaceId &id);

    QList<LedgraWorkspaceChoice> m_choices;
    std::optional<WorkspaceId> m_current;
    std::optional<WorkspaceId> m_chosen;
    QString m_query;
    QLineEdit *m_search;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
    QPointer<QWidget> m_anchor;
};

} // namespace ledgra
