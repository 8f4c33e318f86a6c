/*
 * Makes a destination's page through a stored builder and decides, at each change signal from the
 * workspace controller, whether to rebuild that page or only pass it the new revision. The
 * decision compares text keys: a different key retires the old page and runs the builder again,
 * while the same key with a new revision goes to the page's own setter.
 */
#include "app/root/presentation/ledgra_keyed_page.h"

#include "features/workspace_selection/application/ledgra_workspace_controller.h"

#include <QVBoxLayout>

namespace ledgra {

LedgraKeyedPage::LedgraKeyedPage(LedgraWorkspaceController &workspaces, Key key, Builder builder, QWidget *parent)
    : QWidget(parent), m_workspaces(workspaces), m_kind(key), m_builder(std::move(builder)),
      m_revision(workspaces.revision()) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_key = keyNow();
    rebuild();
    connect(&m_workspaces, &LedgraWorkspaceController::changed, this, &LedgraKeyedPage::follow);
}

QString LedgraKeyedPage::keyNow() const {
    const auto &selected = m_workspaces.selectedWorkspaceId();
    // A control character keeps "no workspace" apart from every id text.
    QString key = selected ? selected->value() : QStringLiteral("\x01none");
    // With id w1 at revision 7 the key is w1, a separator, then 7, so under this kind a new
    // revision means a rebuild and the page's setter is not used.
    if (m_kind == Key::workspaceAndRevision) {
        key += u'\x1f' + QString::number(m_workspaces.revision());
    }
    return key;
}

void LedgraKeyedPage::follow() {
    const QString key = keyNow();
    const qint64 revision = m_workspaces.revision();
    if (key != m_key) {
        // Both fields are set before the rebuild, which hands m_revision to the builder.
        m_key = key;
        m_revision = revision;
        rebuild();
        return;
    }
    if (revision != m_revision) {
        m_revision = revision;
        if (m_page.setRevision) {
            m_page.setRevision(revision);
        }
    }
}

void LedgraKeyedPage::retire(QWidget *widget, std::initializer_list<const QObject *> sources) {
    widget->hide();
    // Nested objects are listed too, since disconnecting the page alone would leave its children's
    // slots connected until the deferred deletion.
    const QList<QObject *> inside = widget->findChildren<QObject *>();
    for (const QObject *source : sources) {
        QObject::disconnect(source, nullptr, widget, nullptr);
        for (QObject *object : inside) {
            QObject::disconnect(source, nullptr, object, nullptr);
        }
    }
    widget->deleteLater();
}

void LedgraKeyedPage::rebuild() {
    if (QWidget *old = m_page.widget) {
        layout()->removeWidget(old);
        retire(old, {&m_workspaces});
    }
    // Cleared first: a builder that fails must not leave the retired page current.
    m_page = {};
    m_page = m_builder(m_revision, this);
    ++m_builds;
    if (m_page.widget) {
        layout()->addWidget(m_page.widget);
        m_page.widget->show();
    }
}

} // namespace ledgra
