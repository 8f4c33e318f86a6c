/*
 * Puts the glass frame around a dialog and keeps its title row in step with three states:
 * closable, maximised and busy. The setters and the busyChanged signal all end in refresh(), which
 * works out the whole appearance anew from the current flags.
 */
#include "features/stock/presentation/stock_glass_dialog.h"

#include "core/presentation/ledgra_icons.h"
#include "core/widgets/catalog_glass_surface.h"
#include "core/widgets/ledgra_dialog_title.h"

#include <QToolButton>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

StockGlassDialog::StockGlassDialog(const QString &title, QWidget *anchor, int contentWidth, Options options)
    : LedgraDialog(title, anchor, contentWidth), m_closable(options.closable), m_maximised(options.maximised) {
    CatalogGlassSurface::frame(this);
    setSurfaceRadius(kRadius);
    if (options.close) {
        titleRow()->setOnClose(std::move(options.close));
    }
    if (options.maximise) {
        m_maximise = new QToolButton();
        m_maximise->setObjectName(u"stock-dialog-maximise"_s);
        m_maximise->setAutoRaise(true);
        m_maximise->setFixedSize(36, 36);
        m_maximise->setIconSize(QSize(20, 20));
        // A click only runs the owner's action; the flag and the icon stay the same until
        // setMaximised() is called.
        connect(m_maximise, &QToolButton::clicked, this, std::move(options.maximise));
        titleRow()->addTrailing(m_maximise);
    }
    connect(this, &LedgraDialog::busyChanged, this, [this] { refresh(); });
    // Gives the maximise button its first icon and tooltip, so it must come after the button is
    // made.
    refresh();
}

void StockGlassDialog::setClosable(bool closable) {
    m_closable = closable;
    refresh();
}

void StockGlassDialog::setMaximised(bool maximised) {
    m_maximised = maximised;
    refresh();
}

void StockGlassDialog::refresh() {
    // Being busy blocks closing without touching m_closable, so the owner's last setting applies
    // again when the work ends.
    titleRow()->setCloseEnabled(m_closable && !isBusy());
    setWindowInsets(m_maximised ? QMargins() : kInsets);
    setFillsWindow(m_maximised);
    if (m_maximise) {
        // The text names what a click will do, not the present state.
        const QString tip = m_maximised ? u"Rétablir la fenêtre"_s : u"Agrandir la fenêtre"_s;
        m_maximise->setIcon(ledgraIcon(m_maximised ? u"fullscreen_exit"_s : u"fullscreen"_s));
        m_maximise->setToolTip(tip);
        m_maximise->setAccessibleName(tip);
    }
}

} // namespace ledgra
