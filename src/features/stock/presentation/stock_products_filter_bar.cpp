/*
 * Lays out a search field, a status drop-down and a count label, and turns edits in the first two
 * into calls to the callbacks given at construction. Nothing is filtered here: the owner applies
 * the new text or status to its rows and hands the resulting numbers back through `setCounts`. The
 * label stays empty until that first call.
 */
#include "features/stock/presentation/stock_products_filter_bar.h"

#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_flow_layout.h"
#include "core/widgets/ledgra_select_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// These keys must match the entries of the drop-down and the comparisons in its `chosen` handler.
// `all` leaves the switch and shares the final return.
QString filterValue(StockProductActivityFilter filter) {
    switch (filter) {
    case StockProductActivityFilter::active: return u"active"_s;
    case StockProductActivityFilter::inactive: return u"inactive"_s;
    case StockProductActivityFilter::all: break;
    }
    return u"all"_s;
}

} // namespace

StockProductsFilterBar::StockProductsFilterBar(StockProductActivityFilter filter,
                                               std::function<void(StockProductActivityFilter)> onFilter,
                                               std::function<void(const QString &)> onSearch, QWidget *parent)
    : QWidget(parent) {
    setObjectName(u"stock-products-filter-bar"_s);
    // Side by side when there is room; a narrow window puts them on rows.
    auto *row = new LedgraFlowLayout(this, 12);
    row->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(this);
    m_search->setObjectName(u"stock-products-search"_s);
    m_search->setPlaceholderText(u"Rechercher par code ou nom"_s);
    m_search->setAccessibleName(u"Rechercher par code ou nom"_s);
    m_search->addAction(ledgraIcon(u"search"_s), QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    // `textChanged` also fires when code sets the text, so `onSearch` must cope with being called
    // back from its own caller.
    connect(m_search, &QLineEdit::textChanged, this, [onSearch](const QString &text) { onSearch(text); });
    m_search->setMinimumWidth(340);
    row->addWidget(m_search);

    m_activity = new LedgraSelectField({.objectName = u"stock-products-activity"_s}, this);
    m_activity->setEntries({{u"all"_s, u"Tous les statuts"_s}, {u"active"_s, u"Actifs"_s}, {u"inactive"_s, u"Inactifs"_s}});
    m_activity->setCurrentValue(filterValue(filter));
    m_activity->setFixedWidth(180);
    // Connected after the starting value is set, so that value is not reported to `onFilter`. A
    // key other than the two tested counts as `all`.
    connect(m_activity, &LedgraSelectField::chosen, this, [onFilter](const QString &value) {
        onFilter(value == u"active"_s     ? StockProductActivityFilter::active
                 : value == u"inactive"_s ? StockProductActivityFilter::inactive
                                          : StockProductActivityFilter::all);
    });
    row->addWidget(m_activity);

    m_count = new QLabel(this);
    m_count->setObjectName(u"stock-products-count"_s);
    m_count->setTextFormat(Qt::PlainText);
    m_count->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_count->setMinimumHeight(qMax(m_search->sizeHint().height(), m_activity->sizeHint().height()));
    row->addWidget(m_count);
}

// With 12 and 5 the label reads "12 référence(s) · 5 suivie(s)".
void StockProductsFilterBar::setCounts(qsizetype shown, qsizetype tracked) {
    m_count->setText(QString::number(shown) + u" référence(s) · "_s + QString::number(tracked) + u" suivie(s)"_s);
}

} // namespace ledgra
