#pragma once

#include "app/root/presentation/ledgra_destination_pages.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace ledgra {

class LedgraWorkspaceController;

// Holds a destination's page and makes it again from scratch whenever its key
// changes: the selected workspace, or the pair of workspace and revision. A
// new revision under the same key goes to the page itself, when it takes one.
class LedgraKeyedPage : public QWidget {
    Q_OBJECT
public:
    enum class Key { workspace, workspaceAndRevision };
    using Builder = std::function<LedgraBuiltPage(qint64 revision, QWidget *parent)>;

    LedgraKeyedPage(LedgraWorkspaceController &workspaces, Key key, Builder builder, QWidget *parent = nullptr);

    QWidget *page() const { return m_page.widget; }

    // Takes a page or route out of service: hidden, deaf to the given
    // controllers, and deleted once control has left it (the request may come
    // from inside it).
    static void retire(QWidget *widget, std::initializer_list<const QObject *> sources);
    // How many times the page was made (1 after construction).
    int builds() const noexcept { return m_builds; }

private:
    QString keyNow() const;
    void follow();
    void rebuild();

    LedgraWorkspaceController &m_workspaces;
    Key m_kind;
    Builder m_builder;
    QString m_key;
    qint64 m_revision;
    LedgraBuiltPage m_page;
    int m_builds = 0;
};

} // namespace ledgra
