#include "core/widgets/ledgra_dialog.h"

#include "core/async/shared_result.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/catalog_glass_surface.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_overlay.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QToolButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgra {

LedgraDialog::LedgraDialog(const QString &title, QWidget *anchor, int contentWidth)
    // Owned by the real window, not by a widget inside a zoomed view: the view
    // would take a window of its children into its scene.
    : QDialog(LedgraOverlay::hostWindowOf(anchor), anchor ? Qt::Dialog | Qt::FramelessWindowHint : Qt::Dialog),
      m_anchor(anchor), m_contentWidth(contentWidth) {
    setObjectName(QStringLiteral("ledgraDialog"));
    setWindowTitle(title);
    setModal(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding - 4, kPadding, kPadding);
    column->setSpacing(16);
    m_title = withLedgraClose(title, true, [this] { reject(); }, this);
    column->addWidget(m_title);
    m_body = new QVBoxLayout();
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(12);
    column->addLayout(m_body, 1);
    m_actions = new QHBoxLayout();
    m_actions->setContentsMargins(0, 0, 0, 0);
    m_actions->setSpacing(8);
    m_actions->addStretch(1);
    column->addLayout(m_actions);
}

LedgraDialog::~LedgraDialog() = default;

void LedgraDialog::setBusy(bool busy) {
    if (busy == m_busy) {
        return;
    }
    m_busy = busy;
    m_title->setCloseEnabled(!busy);
    emit busyChanged(busy);
}

void LedgraDialog::open() {
    if (m_anchor && !LedgraOverlay::of(this)) {
        fit();
        if (LedgraOverlay *overlay = LedgraOverlay::open(m_anchor, this, LedgraOverlay::Backdrop::glass,
                                                         LedgraOverlay::Placement::centred)) {
            overlay->setClosesOnOutsidePress(m_closesOnOutsidePress);
        }
        return;
    }
    fit();
    QDialog::open();
}

void LedgraDialog::setGlassSurface(bool glass) {
    if (glass != m_glass) {
        m_glass = glass;
        update();
    }
}

void LedgraDialog::setSurfaceRadius(qreal radius) {
    m_surfaceRadius = radius;
    update();
}

void LedgraDialog::setWindowInsets(QMargins insets) {
    m_windowInsets = insets;
    fit();
}

void LedgraDialog::setFillsWindow(bool fills) {
    if (fills != m_fillsWindow) {
        m_fillsWindow = fills;
        fit();
    }
}

void LedgraDialog::reject() {
    if (m_busy) {
        return;
    }
    QDialog::reject();
}

void LedgraDialog::done(int result) {
    const bool deleteAfter = testAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (LedgraOverlay *overlay = LedgraOverlay::of(this)) {
        // The overlay deletes what it holds as it goes; taken out of it (which
        // hides it and sends the overlay away), the dialog lives on until its
        // result has been delivered.
        setParent(overlay->parentWidget(), windowFlags());
    }
    QDialog::done(result);
    if (deleteAfter) {
        // Queued after finished(), so that its queued receivers run first.
        QMetaObject::invokeMethod(this, &QObject::deleteLater, Qt::QueuedConnection);
    }
}

QCoro::Task<std::optional<int>> LedgraDialog::ask(LedgraDialog *dialog) {
    SharedResult<std::optional<int>> outcome;
    // Resumed from the event loop, never from inside done(): the caller may
    // delete the screen that holds the dialog.
    const auto settle = [outcome](std::optional<int> result) {
        QMetaObject::invokeMethod(
            qApp, [outcome, result]() mutable { outcome.setValue(result); }, Qt::QueuedConnection);
    };
    QObject::connect(dialog, &QDialog::finished, qApp, [settle](int result) { settle(result); });
    QObject::connect(dialog, &QObject::destroyed, qApp, [settle] { settle(std::nullopt); });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    const std::optional<int> result = co_await outcome;
    co_return result;
}

bool LedgraDialog::event(QEvent *event) {
    if (event->type() == QEvent::LayoutRequest && !isWindow()) {
        // A child widget's layout does not resize it: a line that appears
        // (an error, a confirmation) must still fit.
        const bool handled = QDialog::event(event);
        fit();
        return handled;
    }
    return QDialog::event(event);
}

void LedgraDialog::fit() {
    if (m_fitting) {
        return;
    }
    m_fitting = true;
    const QWidget *host = m_anchor ? LedgraOverlay::hostWindowOf(m_anchor) : nullptr;
    int width = m_contentWidth + 2 * kPadding;
    int maximumHeight = QWIDGETSIZE_MAX;
    if (host && m_fillsWindow) {
        // A desktop window has no on-screen keyboard to leave room for.
        width = host->width();
        maximumHeight = host->height();
    } else if (host) {
        width = qMin(width, qMax(200, host->width() - m_windowInsets.left() - m_windowInsets.right()));
        maximumHeight = qMax(160, host->height() - m_windowInsets.top() - m_windowInsets.bottom());
    }
    const int height = m_fillsWindow && host
                           ? maximumHeight
                           : qMin(maximumHeight, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                                               : layout()->totalSizeHint().height());
    if (isWindow()) {
        resize(width, height);
    } else {
        setFixedSize(width, height);
        if (const QWidget *holder = parentWidget()) {
            move((holder->width() - width) / 2, (holder->height() - height) / 2);
        }
    }
    m_fitting = false;
}

void LedgraDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    arrangeKeyboard();
}

void LedgraDialog::arrangeKeyboard() {
    // Tab runs through the body, then the buttons, then "Fermer"; the keyboard
    // starts on the body's first control.
    QList<QWidget *> actionWidgets;
    for (int index = 0; index < m_actions->count(); ++index) {
        if (QWidget *widget = m_actions->itemAt(index)->widget()) {
            actionWidgets.append(widget);
        }
    }
    // A composite control (a time field, a calendar) hands its focus to an
    // inner widget: that one takes the place in the order.
    const auto takesTab = [this](QWidget *widget) {
        return widget->isVisibleTo(this) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
               !widget->focusProxy();
    };
    const auto inActions = [&actionWidgets](QWidget *widget) {
        return std::any_of(actionWidgets.begin(), actionWidgets.end(),
                           [widget](QWidget *action) { return action == widget || action->isAncestorOf(widget); });
    };
    QList<QWidget *> order;
    for (QWidget *next = nextInFocusChain(); next && next != this; next = next->nextInFocusChain()) {
        if (isAncestorOf(next) && !m_title->isAncestorOf(next) && !inActions(next) && takesTab(next)) {
            order.append(next);
        }
    }
    const qsizetype bodyCount = order.size();
    for (QWidget *action : std::as_const(actionWidgets)) {
        if (takesTab(action)) {
            order.append(action);
        }
    }
    order.append(m_title->closeButton());
    for (qsizetype index = 1; index < order.size(); ++index) {
        QWidget::setTabOrder(order.at(index - 1), order.at(index));
    }
    const QWidget *focus = focusWidget();
    if (bodyCount > 0 && (!focus || m_title->isAncestorOf(focus))) {
        order.constFirst()->setFocus(Qt::TabFocusReason);
    }
}

void LedgraDialog::closeEvent(QCloseEvent *event) {
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void LedgraDialog::keyPressEvent(QKeyEvent *event) {
    if (m_busy && event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void LedgraDialog::paintEvent(QPaintEvent *) {
    if (isWindow()) {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
        return;
    }
    QPainter painter(this);
    if (m_glass) {
        CatalogGlassSurface::paint(painter, rect(), palette(),
                                   m_surfaceRadius >= 0 ? m_surfaceRadius : CatalogGlassSurface::kRadius);
        return;
    }
    CatalogGlassSurface::paint(painter, rect(), palette(), LedgraTheme::kDialogRadius, 0.94);
}

} // namespace ledgra
