#pragma once

#include <QPointer>
#include <QToolButton>

class QAction;
class QActionGroup;
class QMenu;

namespace ledgra {

class LedgraDisplaySettings;

// The header's zoom menu: one checked entry per zoom step of the nearest
// display settings (scale 1.0 and no effect without one).
class LedgraZoomMenu : public QToolButton {
    Q_OBJECT
public:
    explicit LedgraZoomMenu(QWidget *parent = nullptr);

    QMenu *zoomMenu() const { return m_menu; }
    QList<QAction *> entries() const;
    static QString entryLabel(double step);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openMenu();
    void attach();
    void refresh();
    double currentScale() const;

    QMenu *m_menu;
    QActionGroup *m_group;
    QPointer<LedgraDisplaySettings> m_scope;
};

} // namespace ledgra
