#pragma once

#include "features/catalog/application/catalog_correspondence.h"
#include "features/catalog/domain/shop_product_link.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
#include <QMenu>

namespace ledgra {

class LedgraChoiceBox;

// A dense drop-down with its caption above: the catalog table's filters and
// the correspondence dialog's shop choice. The box carries the objectName.
class CatalogDropdown final : public QWidget {
    Q_OBJECT
public:
    CatalogDropdown(const QString &objectName, const QString &label, QWidget *parent = nullptr);

    void addChoice(const QString &key, const QString &label);
    void clearChoices();
    // Shows the entry of `key` without reporting it (none: nothing chosen).
    void setCurrentKey(const QString &key);
    QString currentKey() const;
    LedgraChoiceBox *box() const { return m_box; }

signals:
    void chosen(const QString &key);

private:
    QLabel *m_caption;
    LedgraChoiceBox *m_box;
};

// "Correspondance boutique": all, with, without and, when offered, the
// unavailable links; a choice reports the filter.
class CorrespondenceSelector final : public QWidget {
    Q_OBJECT
public:
    CorrespondenceSelector(CorrespondenceFilter current, bool offersUnavailable, QWidget *parent = nullptr);

    void setFilter(CorrespondenceFilter filter);
    CorrespondenceFilter filter() const noexcept { return m_filter; }
    CatalogDropdown *dropdown() const { return m_dropdown; }

signals:
    void filterChosen(CorrespondenceFilter filter);

private:
    CatalogDropdown *m_dropdown;
    CorrespondenceFilter m_filter;
};

// Holds one cell of a catalog row. With an action, a secondary click or a
// press held for the platform's long-press time anywhere in the cell opens,
// at the pointer, one entry "Correspondance…", which runs the action only if
// the cell is still there. Without one it reacts to neither gesture.
class CatalogCorrespondenceCell final : public QWidget {
    Q_OBJECT
public:
    CatalogCorrespondenceCell(QWidget *content, std::function<void()> action, QWidget *parent = nullptr);
    ~CatalogCorrespondenceCell() override;

    bool hasAction() const { return bool(m_action); }
    QWidget *content() const { return m_content; }
    // The menu while it is open.
    QMenu *openMenu() const { return m_menu; }
    void showMenu(const QPoint &globalPosition);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);

    QWidget *m_content;
    std::function<void()> m_action;
    QTimer m_longPress;
    QPoint m_pressAt;
    QPointer<QWidget> m_pressed;
    QPointer<QMenu> m_menu;
};

// "Remplacer cette correspondance ?": the product is already linked to
// another article. True only for "Remplacer".
QCoro::Task<bool> confirmCorrespondenceReplacement(QWidget *context, ShopProductLink row);

} // namespace ledgra
