/*
 * Lets the user narrow the stock page to one product, through a button that names the current
 * choice and a dialog that searches the products. The button hands the dialog a copy of the
 * controller's product list; each change of the query rebuilds the rows from that copy. A click on
 * a row closes the dialog and asks the controller to select that product, or none. The
 * controller's changed signal then brings the button's label and enabled state up to date.
 */
#include "features/stock/presentation/stock_product_filter.h"

#include "core/async/guarded_boundary.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_resizable_columns.h"
#include "features/stock/application/stock_retail_controller.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// One dense row of the picker: the name over the code.
class PickerRow final : public QPushButton {
public:
    // An empty subtitle gives a single-line row of at least 44 pixels, otherwise 52 for two lines.
    // The accessible name joins both texts, since the visible ones sit in child labels and the
    // button itself has no text.
    PickerRow(const QString &objectName, const QString &title, const QString &subtitle, const QString &iconName,
              QWidget *parent)
        : QPushButton(parent) {
        setObjectName(objectName);
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(subtitle.isEmpty() ? title : title + u", "_s + subtitle);
        setMinimumHeight(subtitle.isEmpty() ? 44 : 52);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(12, 6, 12, 6);
        line->setSpacing(12);
        if (!iconName.isEmpty()) {
            auto *icon = new QLabel(this);
            icon->setPixmap(ledgraIcon(iconName).pixmap(20, 20));
            icon->setAttribute(Qt::WA_TransparentForMouseEvents);
            line->addWidget(icon);
        }
        auto *text = new QVBoxLayout;
        text->setSpacing(2);
        auto *name = new LedgraElidedLabel(title, this);
        name->setObjectName(u"product-filter-row-name"_s);
        name->setToolTip(title);
        // The labels let mouse events through, so a press on the text or the icon lands on the
        // button and counts as a click on the row.
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        text->addWidget(name);
        if (!subtitle.isEmpty()) {
            auto *code = new QLabel(subtitle, this);
            code->setTextFormat(Qt::PlainText);
            code->setForegroundRole(QPalette::PlaceholderText);
            QFont small = code->font();
            small.setPixelSize(12);
            code->setFont(small);
            code->setAttribute(Qt::WA_TransparentForMouseEvents);
            text->addWidget(code);
        }
        line->addLayout(text, 1);
    }
    // QPushButton works out its hint from its own text and icon, which are empty here, so the
    // height has to come from the layout that holds the labels.
    QSize sizeHint() const override { return {QPushButton::sizeHint().width(), layout()->sizeHint().height()}; }
};

QFrame *divider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(u"background: palette(mid); border: none;"_s);
    return line;
}

} // namespace

// Matches without regard to case on the code, a space and the name taken as one string: code "A12"
// and name "Vis" give "a12 vis", so "12 v" matches across the two. A product without a code is
// searched as a space and its name. An empty query is contained in every string and keeps all
// products.
QList<StockRetailProduct> ProductFilterDialog::shown(const QList<StockRetailProduct> &products, const QString &query) {
    const QString needle = query.toLower();
    QList<StockRetailProduct> kept;
    for (const StockRetailProduct &product : products) {
        if ((product.sku.value_or(QString()) + u" "_s + product.name).toLower().contains(needle)) {
            kept.append(product);
        }
    }
    // The comparison is case-sensitive, so "Zinc" comes before "acier". Products with equal names
    // keep the order they had in the input.
    std::stable_sort(kept.begin(), kept.end(), [](const StockRetailProduct &a, const StockRetailProduct &b) {
        return a.name.compare(b.name, Qt::CaseSensitive) < 0;
    });
    return kept;
}

ProductFilterDialog::ProductFilterDialog(StockRetailController &controller, QList<StockRetailProduct> products,
                                         QWidget *anchor)
    : StockGlassDialog(u"Filtrer un produit"_s, anchor, kWidth), m_controller(&controller),
      m_products(std::move(products)) {
    setObjectName(u"product-filter-dialog"_s);
    setClosesOnOutsidePress(true);
    m_query = new QLineEdit(this);
    m_query->setObjectName(u"product-filter-query"_s);
    m_query->setPlaceholderText(u"Code ou nom"_s);
    m_query->setAccessibleName(u"Code ou nom"_s);
    m_query->addAction(ledgraIcon(u"search"_s), QLineEdit::LeadingPosition);
    connect(m_query, &QLineEdit::textChanged, this, [this](const QString &text) { setQuery(text); });
    body()->addWidget(m_query);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"product-filter-list"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_list = new QWidget(scroll);
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    scroll->setWidget(m_list);
    // Set after setWidget(), which turns the widget's background filling on; earlier, it would be
    // undone.
    m_list->setAutoFillBackground(false);
    // Half the window's height, whatever the number of products.
    const QWidget *host = anchor ? anchor->window() : nullptr;
    // A window 900 high gives 900 / 2 - 150 = 300 pixels, and the fallback of 800 gives 250.
    // Windows of 620 or less get the minimum of 160.
    scroll->setFixedHeight(qMax(160, (host ? host->height() : 800) / 2 - 150));
    body()->addWidget(scroll);

    auto *close = new LedgraActionButton(ledgraIcon(u"close"_s), u"Fermer"_s, LedgraActionStyle::text, this);
    close->setObjectName(u"product-filter-close"_s);
    close->setOnPressed([this] { reject(); });
    actions()->addWidget(close);
    refresh();
}

void ProductFilterDialog::setQuery(const QString &query) {
    if (query == m_queryText) {
        return;
    }
    // Stored before the field is changed: setText() sends textChanged, which calls this method
    // again, and the test above then ends that inner call. The rows are so rebuilt once, whether
    // the query was typed or set by code.
    m_queryText = query;
    if (m_query->text() != query) {
        m_query->setText(query);
    }
    refresh();
}

QStringList ProductFilterDialog::shownIds() const { return m_shown; }

// No id means all products. The dialog closes before the selection starts, so what the task and
// its error sink need is held in locals and not in the dialog's members.
void ProductFilterDialog::choose(std::optional<QString> productId) {
    QPointer<StockRetailController> owner = m_controller;
    done(QDialog::Accepted);
    if (!owner) {
        return;
    }
    // The picker does not wait for the page; a failure shows over the page.
    auto guard = std::make_shared<AliveGuard>();
    QPointer<QWidget> page = parentWidget();
    // The sink holds the guard by shared pointer, so the guard lives as long as the sink does and
    // not just until this method returns. The page is a QPointer, and a message for a page that
    // has gone is dropped.
    spawnGuarded(guard->token(), owner->selectProduct(std::move(productId)), [guard, page](const QString &message) {
        if (page) {
            ledgraShowMessage(page, message);
        }
    });
}

void ProductFilterDialog::refresh() {
    // Deleting a layout item does not delete its widget, so the two are released apart. The old
    // rows are hidden at once because deleteLater() leaves them in place until the event loop
    // runs. The stretch at the end has no widget.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    auto *all = new PickerRow(u"product-filter-all"_s, u"Tous les produits"_s, {}, u"inventory"_s, m_list);
    connect(all, &QPushButton::clicked, this, [this] { choose(std::nullopt); });
    m_rows->addWidget(all);
    m_shown.clear();
    for (const StockRetailProduct &product : shown(m_products, m_queryText)) {
        m_rows->addWidget(divider(m_list));
        const QString code = product.hasCode() ? *product.sku : u"Sans code"_s;
        auto *row = new PickerRow(u"product-filter-"_s + product.catalogItemId, product.name, code, {}, m_list);
        // The click handler needs its own copy of the id, as the list returned by shown() ends
        // with the loop.
        const QString id = product.catalogItemId;
        connect(row, &QPushButton::clicked, this, [this, id] { choose(id); });
        m_rows->addWidget(row);
        m_shown.append(id);
    }
    m_rows->addStretch(1);
}

StockProductFilter::StockProductFilter(StockRetailController &controller, QWidget *parent)
    : QPushButton(parent), m_controller(&controller) {
    setObjectName(u"stock-product-filter"_s);
    setFixedWidth(kWidth);
    setIcon(ledgraIcon(u"search"_s));
    setIconSize(QSize(16, 16));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, [this] { openPicker(); });
    connect(&controller, &StockRetailSelection::changed, this, [this] { refresh(); });
    refresh();
}

// Returns null once the controller has gone. Without a context the product list is empty and the
// dialog offers just the row for all products. The returned dialog deletes itself when closed, so
// callers must not keep the pointer past that.
ProductFilterDialog *StockProductFilter::openPicker() {
    if (!m_controller) {
        return nullptr;
    }
    QList<StockRetailProduct> products = m_controller->context() ? m_controller->context()->products
                                                                 : QList<StockRetailProduct>();
    auto *dialog = new ProductFilterDialog(*m_controller, std::move(products), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void StockProductFilter::refresh() {
    if (!m_controller) {
        return;
    }
    // This default stays when nothing is chosen, when there is no context yet, or when the chosen
    // id is not among the context's products.
    m_label = u"Tous les produits"_s;
    const std::optional<QString> &chosen = m_controller->productId();
    if (chosen && m_controller->context()) {
        for (const StockRetailProduct &product : m_controller->context()->products) {
            if (product.catalogItemId == *chosen) {
                m_label = product.name;
                break;
            }
        }
    }
    setAccessibleName(m_label);
    setToolTip(m_label);
    setEnabled(!m_controller->loading() && !m_controller->writing() && !m_controller->tracking().running());
    // The label is drawn by paintEvent and never passed to setText(), so the repaint has to be
    // asked for here.
    update();
}

void StockProductFilter::paintEvent(QPaintEvent *) {
    // An outlined button whose label is cut with an ellipsis.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    QColor border = colours.color(QPalette::Mid);
    if (hasFocus() || underMouse()) {
        border = colours.color(QPalette::Highlight);
    }
    painter.setPen(QPen(border, 1));
    painter.setBrush(isDown() ? colours.color(QPalette::AlternateBase) : Qt::transparent);
    // The half-pixel inset centres the one-pixel pen on whole pixels and keeps the outline inside
    // the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const QColor ink = isEnabled() ? colours.color(QPalette::ButtonText) : colours.color(QPalette::PlaceholderText);
    const QRect iconRect(14, (height() - 16) / 2, 16, 16);
    ledgraIcon(u"search"_s, ink).paint(&painter, iconRect);
    painter.setPen(ink);
    // The icon covers x 14 to 29, so right() is 29 and the text starts at 38. At the fixed width
    // of 240 it gets 240 - 29 - 9 - 14 = 188 pixels, which leaves 14 free on the right.
    const QRect textRect(iconRect.right() + 9, 0, width() - iconRect.right() - 9 - 14, height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(m_label, Qt::ElideRight, textRect.width()));
}

} // namespace ledgra
