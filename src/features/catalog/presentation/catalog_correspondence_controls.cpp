/*
 * Implements the controls with which the user filters catalog rows by their shop link and reaches
 * the action for one link. CorrespondenceSelector wraps a CatalogDropdown and translates between
 * filter values and the string keys stored in the box. CatalogCorrespondenceCell times a held left
 * press by filtering the events of the widgets inside it, and handles context-menu events
 * directly; both lead to showMenu, whose entry runs the cell's action. Replacing a link is
 * confirmed separately, by a coroutine that waits for a two-button dialog.
 */
#include "features/catalog/presentation/catalog_correspondence_controls.h"

#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_choice_box.h"
#include "core/widgets/ledgra_dialog.h"
#include "core/widgets/ledgra_labels.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleHints>
#include <QVBoxLayout>

namespace ledgra {

namespace {

QString filterLabel(CorrespondenceFilter filter) {
    switch (filter) {
    case CorrespondenceFilter::all:
        return QStringLiteral("Toutes les correspondances");
    case CorrespondenceFilter::linked:
        return QStringLiteral("Avec correspondance");
    case CorrespondenceFilter::missing:
        return QStringLiteral("Sans correspondance");
    case CorrespondenceFilter::unavailable:
        return QStringLiteral("Lien indisponible / à vérifier");
    }
    // Reached only for a value not listed above; without a default case, compilers can warn when a
    // new enumerator has no label.
    return {};
}

// Moving further than this cancels a long press: the user drags.
constexpr int kLongPressSlack = 8;

} // namespace

CatalogDropdown::CatalogDropdown(const QString &objectName, const QString &label, QWidget *parent)
    : QWidget(parent) {
    // The plain name goes to the box, so the row gets a suffix and a lookup by name does not find
    // both.
    setObjectName(objectName + QStringLiteral("-row"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_caption = ledgraPlainLabel(label, this, {.role = LedgraRole::fieldLabel, .wrap = false});
    column->addWidget(m_caption);
    m_box = new LedgraChoiceBox(this, LedgraChoiceBox::kDenseHeight);
    m_box->setObjectName(objectName);
    m_box->setAccessibleName(label);
    m_caption->setBuddy(m_box);
    column->addWidget(m_box);
    // activated reports the user's choice but not a change made by setCurrentIndex, so
    // setCurrentKey emits nothing.
    connect(m_box, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) {
            emit chosen(m_box->itemData(index).toString());
        }
    });
}

void CatalogDropdown::addChoice(const QString &key, const QString &label) {
    m_box->addItem(label, key);
}

void CatalogDropdown::clearChoices() {
    m_box->clear();
}

// For an unknown key findData returns -1, which leaves the box without a current entry; currentKey
// then returns an empty string.
void CatalogDropdown::setCurrentKey(const QString &key) {
    m_box->setCurrentIndex(m_box->findData(key));
}

QString CatalogDropdown::currentKey() const {
    return m_box->currentIndex() < 0 ? QString() : m_box->currentData().toString();
}

CorrespondenceSelector::CorrespondenceSelector(CorrespondenceFilter current, bool offersUnavailable,
                                               QWidget *parent)
    : QWidget(parent), m_filter(current) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_dropdown = new CatalogDropdown(QStringLiteral("catalog-correspondence-filter"),
                                     QStringLiteral("Correspondance boutique"), this);
    layout->addWidget(m_dropdown);
    for (CorrespondenceFilter filter : kCorrespondenceFilters) {
        if (filter != CorrespondenceFilter::unavailable || offersUnavailable) {
            m_dropdown->addChoice(correspondenceFilterKey(filter), filterLabel(filter));
        }
    }
    m_dropdown->setCurrentKey(correspondenceFilterKey(current));
    connect(m_dropdown, &CatalogDropdown::chosen, this, [this](const QString &key) {
        if (const std::optional<CorrespondenceFilter> filter = correspondenceFilterFromKey(key)) {
            // Stored before the signal, so that a slot calling filter() gets the new value.
            m_filter = *filter;
            emit filterChosen(*filter);
        }
    });
}

void CorrespondenceSelector::setFilter(CorrespondenceFilter filter) {
    m_filter = filter;
    m_dropdown->setCurrentKey(correspondenceFilterKey(filter));
}

// The content may be null, which gives an empty cell. Without an action no event filter is
// installed, so no press is timed.
CatalogCorrespondenceCell::CatalogCorrespondenceCell(QWidget *content, std::function<void()> action,
                                                     QWidget *parent)
    : QWidget(parent), m_content(content), m_action(std::move(action)) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_content) {
        layout->addWidget(m_content);
    }
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        // The press became the menu's: the button under it must not click on release.
        if (auto *button = qobject_cast<QAbstractButton *>(m_pressed.data())) {
            button->setDown(false);
        }
        showMenu(QCursor::pos());
    });
    if (m_action) {
        watch(this);
    }
}

CatalogCorrespondenceCell::~CatalogCorrespondenceCell() {
    // The menu has no parent, so an open one must be removed here. Its deletion is deferred
    // because the cell may be destroyed by the very action the menu is still delivering.
    if (m_menu) {
        m_menu->deleteLater();
    }
}

// Covers the whole subtree; children added later come in through ChildAdded. Watching an object
// twice does not double its events, as Qt only moves a filter that is already installed.
void CatalogCorrespondenceCell::watch(QObject *object) {
    object->installEventFilter(this);
    for (QObject *child : object->children()) {
        if (child->isWidgetType()) {
            watch(child);
        }
    }
}

void CatalogCorrespondenceCell::showMenu(const QPoint &globalPosition) {
    // One menu at a time: m_menu becomes null by itself once the closed menu is deleted, and the
    // next gesture works again.
    if (!m_action || m_menu) {
        return;
    }
    // A top-level menu, so that it may outlive the row that opened it.
    auto *menu = new QMenu();
    menu->setObjectName(QStringLiteral("catalog-correspondence-menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: %1px; padding: 0px 16px; }")
                            .arg(LedgraTheme::kMenuEntryHeight));
    QAction *entry = menu->addAction(QStringLiteral("Correspondance…"));
    entry->setObjectName(QStringLiteral("catalog-correspondence-entry"));
    const QPointer<CatalogCorrespondenceCell> cell(this);
    connect(entry, &QAction::triggered, menu, [cell] {
        if (cell && cell->isVisible() && cell->m_action) {
            // A copy is run because the action may destroy the cell, and m_action with it, during
            // the call.
            const auto action = cell->m_action;
            action();
        }
    });
    m_menu = menu;
    menu->popup(globalPosition);
}

void CatalogCorrespondenceCell::contextMenuEvent(QContextMenuEvent *event) {
    if (!m_action) {
        // The base class ignores the event, so Qt passes it on to the parent widget.
        QWidget::contextMenuEvent(event);
        return;
    }
    // Ends a hold still being timed, so that it does not ask for a second menu.
    m_longPress.stop();
    showMenu(event->globalPos());
    event->accept();
}

// Only observes: the base call at the end returns false, so events still reach their widgets and a
// short press clicks a button as usual.
bool CatalogCorrespondenceCell::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (auto *added = static_cast<QChildEvent *>(event)->child(); added && added->isWidgetType()) {
            watch(added);
        }
        break;
    case QEvent::MouseButtonPress: {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton) {
            m_pressAt = press->globalPosition().toPoint();
            // If a child ignores the press, Qt offers it to the parent, which is watched too: the
            // timer restarts, and m_pressed ends as the last watched widget that got it.
            m_pressed = qobject_cast<QWidget *>(watched);
            m_longPress.start();
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto *move = static_cast<QMouseEvent *>(event);
        // The distance is |dx| + |dy|: a move of 4 and 4 gives 8 and keeps the press, 5 and 4
        // gives 9 and cancels it.
        if (m_longPress.isActive() &&
            (move->globalPosition().toPoint() - m_pressAt).manhattanLength() > kLongPressSlack) {
            m_longPress.stop();
        }
        break;
    }
    // A widget hidden during a press may not get the release, so hiding ends the hold as well.
    case QEvent::MouseButtonRelease:
    case QEvent::Hide:
        m_longPress.stop();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

class CatalogReplacementDialog final : public LedgraDialog {
public:
    CatalogReplacementDialog(const ShopProductLink &row, QWidget *anchor)
        : LedgraDialog(QStringLiteral("Remplacer cette correspondance ?"), anchor) {
        setObjectName(QStringLiteral("catalog-correspondence-replace"));
        // The linked article's name may be absent; the sentence then uses general words.
        const QString article = row.catalogName() ? *row.catalogName() : QStringLiteral("un autre article");
        body()->addWidget(ledgraPlainLabel(row.name() + QStringLiteral(" est déjà associé à ") + article +
                                               QStringLiteral(". Les documents historiques seront conservés."),
                                           this, {.objectName = QStringLiteral("catalog-correspondence-replace-text")}));
        auto *cancel = new LedgraActionButton(ledgraIcon(QStringLiteral("close")), QStringLiteral("Annuler"),
                                              LedgraActionStyle::text, this);
        cancel->setObjectName(QStringLiteral("catalog-correspondence-replace-cancel"));
        cancel->setOnPressed([this] { reject(); });
        auto *replace = new LedgraActionButton(ledgraIcon(QStringLiteral("check")), QStringLiteral("Remplacer"),
                                               LedgraActionStyle::filled, this);
        replace->setObjectName(QStringLiteral("catalog-correspondence-replace-confirm"));
        replace->setOnPressed([this] { accept(); });
        actions()->addWidget(cancel);
        actions()->addWidget(replace);
    }
};

} // namespace

QCoro::Task<bool> confirmCorrespondenceReplacement(QWidget *context, ShopProductLink row) {
    auto *dialog = new CatalogReplacementDialog(row, context);
    const std::optional<int> result = co_await LedgraDialog::ask(dialog);
    // An empty result compares unequal to Accepted, so a dialog that ends without an answer counts
    // as not confirmed.
    co_return result == QDialog::Accepted;
}

} // namespace ledgra
