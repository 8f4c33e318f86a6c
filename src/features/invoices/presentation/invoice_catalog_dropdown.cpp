/*
 * Shows one invoice line's product as a read-only field with a popup catalogue, or as an editable
 * free description in its place. Opening the popup clears the previous articles and starts a fresh
 * load, whose result passes through a check and a sort before the search text filters it into
 * rows. The filtered articles stay parallel to those rows, so a row number is enough to find the
 * chosen article. Choices and edits leave through the callbacks in the actions; the line's new
 * state comes back through sync(). Loading, error, empty and filled states share one display
 * routine that reads the current members.
 */
#include "features/invoices/presentation/invoice_catalog_dropdown.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/invoices/domain/invoice_catalog_search.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Pixels left free between the menu's bottom and the screen's edge when there is room enough.
constexpr int kMenuGap = 12;
constexpr int kMinimumMenuHeight = 140;

// The buttons have no text, so the tooltip also serves as the accessible name. The icon's colour
// is read from the parent's palette once, at creation, so `parent` must not be null.
QToolButton *iconButton(const QString &icon, const QString &tooltip, const QString &objectName, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(ledgraIcon(icon, parent->palette().color(QPalette::ButtonText)));
    button->setIconSize(QSize(18, 18));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

InvoiceCatalogDropdown::InvoiceCatalogDropdown(InvoiceDraftTarget target, InvoiceCatalogLoader loadCatalog,
                                               InvoiceLineDraft line, Actions actions, QWidget *parent)
    : QWidget(parent), m_target(std::move(target)), m_loadCatalog(std::move(loadCatalog)), m_line(std::move(line)),
      m_actions(std::move(actions)) {
    // The object names take the line's id once, here; sync() does not rename anything.
    const QString id = QString::number(m_line.id());
    setObjectName(u"invoiceCatalogDropdown-"_s + id);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    m_product = new LedgraFieldRow({.objectName = u"select-line-product-"_s + id, .label = u"Produit"_s,
                                    .readOnly = true},
                                   this);
    m_product->lineEdit()->setCursor(Qt::PointingHandCursor);
    m_product->lineEdit()->installEventFilter(this);
    QToolButton *free = iconButton(u"edit"_s, u"Saisir une désignation libre"_s, u"line-product-free-"_s + id,
                                   m_product);
    // The callback runs before the switch because setFreeDescription() copies the description from
    // m_line: if the callback leads to a sync(), the field already opens on the updated text.
    connect(free, &QToolButton::clicked, this, [this] {
        if (m_actions.cleared) {
            m_actions.cleared();
        }
        setFreeDescription(true);
    });
    m_product->addTrailing(free);
    QToolButton *arrow = iconButton(u"expand_more"_s, u"Choisir un produit"_s, u"line-product-open-"_s + id,
                                    m_product);
    connect(arrow, &QToolButton::clicked, this, [this] { toggleMenu(); });
    m_product->addTrailing(arrow);
    column->addWidget(m_product);

    m_description = new LedgraFieldRow({.objectName = u"line-free-description-"_s + id,
                                        .label = u"Désignation libre"_s},
                                       this);
    connect(m_description, &LedgraFieldRow::textEdited, this, [this](const QString &text) {
        if (m_actions.descriptionChanged) {
            m_actions.descriptionChanged(text);
        }
    });
    QToolButton *back = iconButton(u"list"_s, u"Revenir au catalogue"_s, u"line-product-catalog-"_s + id,
                                   m_description);
    connect(back, &QToolButton::clicked, this, [this] { setFreeDescription(false); });
    m_description->addTrailing(back);
    m_description->hide();
    column->addWidget(m_description);

    // The menu: a popup window under the field, closed by a click elsewhere or Esc.
    m_menu = new QFrame(this, Qt::Popup);
    m_menu->setObjectName(u"invoiceCatalogMenu-"_s + id);
    m_menu->setFrameShape(QFrame::StyledPanel);
    m_menu->setAutoFillBackground(true);
    m_menu->setBackgroundRole(QPalette::Base);
    auto *menuColumn = new QVBoxLayout(m_menu);
    menuColumn->setContentsMargins(8, 8, 8, 8);
    menuColumn->setSpacing(6);
    m_search = new LedgraFieldRow({.objectName = u"catalog-search-"_s + id, .hint = u"Rechercher un produit"_s,
                                   .leadingIcon = ledgraIcon(u"search"_s)},
                                  m_menu);
    // A new query gives a new set of rows, so the view goes back to the top rather than keep an
    // offset that belonged to the old set.
    connect(m_search, &LedgraFieldRow::textEdited, this, [this] {
        rebuildList();
        m_list->verticalScrollBar()->setValue(0);
    });
    menuColumn->addWidget(m_search);
    m_progress = new LedgraThinBar(m_menu);
    menuColumn->addWidget(m_progress);
    m_errorRow = new QWidget(m_menu);
    auto *errorColumn = new QVBoxLayout(m_errorRow);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    m_errorText = ledgraPlainLabel({}, m_errorRow, {.objectName = u"catalogMenuError"_s, .role = LedgraRole::error});
    errorColumn->addWidget(m_errorText);
    auto *retry = new QPushButton(u"Réessayer"_s, m_errorRow);
    retry->setObjectName(u"catalogMenuRetry"_s);
    ledgraSetRole(retry, LedgraRole::textButton);
    // toggleMenu() closes a visible menu, so hiding it first is what makes the call open it again
    // and run a new load.
    connect(retry, &QPushButton::clicked, this, [this] {
        m_menu->hide();
        toggleMenu();
    });
    errorColumn->addWidget(retry, 0, Qt::AlignLeft);
    errorColumn->addStretch(1);
    menuColumn->addWidget(m_errorRow, 1);
    m_list = new QListWidget(m_menu);
    m_list->setObjectName(u"catalogMenuList-"_s + id);
    m_list->setUniformItemSizes(true);
    // Scroll bar values must be pixels: scrollToBoundArticle() computes its offset as rows times
    // kRowHeight.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setTextElideMode(Qt::ElideRight);
    QFont rowFont = m_list->font();
    rowFont.setPixelSize(12);
    m_list->setFont(rowFont);
    // Row numbers index m_shown, not m_articles, which also holds what the search filtered out.
    // The article is copied before the menu closes and the callback runs, so it stays valid even
    // if m_shown is rebuilt meanwhile.
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const int index = m_list->row(item);
        if (index < 0 || index >= m_shown.size()) {
            return;
        }
        const ConnectedImportCatalogItem article = m_shown.at(index);
        m_menu->hide();
        if (m_actions.selected) {
            m_actions.selected(article);
        }
    });
    // Depending on the platform and style, activation may need Enter or a double click; forwarding
    // the click lets a single one choose the article.
    connect(m_list, &QListWidget::itemClicked, m_list, &QListWidget::itemActivated);
    menuColumn->addWidget(m_list, 1);
    m_empty = ledgraPlainLabel(u"Aucun produit trouvé"_s, m_menu,
                               {.objectName = u"catalogMenuEmpty"_s, .alignment = Qt::AlignCenter,
                                .role = LedgraRole::note});
    menuColumn->addWidget(m_empty, 1);
    // Comes last because present() touches the progress bar, error row, list and empty label,
    // which must all exist. The product text is cut again on the field's first resize, when its
    // real width is known.
    showProduct();
    present();
}

// A suspended load and the posted scroll both use this object, so the guards are invalidated
// before any member or child widget goes.
InvoiceCatalogDropdown::~InvoiceCatalogDropdown() {
    m_alive.invalidate();
    m_loads.invalidate();
}

// The binding is compared before m_line is overwritten. Only a visible menu needs rebuilding, to
// move the highlight; a hidden one is rebuilt by openMenu().
void InvoiceCatalogDropdown::sync(const InvoiceDraftTarget &target, const InvoiceLineDraft &line) {
    const bool bindingChanged = line.catalogItemId() != m_line.catalogItemId();
    m_target = target;
    m_line = line;
    showProduct();
    m_description->syncText(m_line.description());
    if (bindingChanged && m_menu->isVisible()) {
        rebuildList();
    }
}

// Exactly one of the two fields is shown. The menu is closed either way, since it is placed under
// the product field, and the focus follows to the field that appears.
void InvoiceCatalogDropdown::setFreeDescription(bool on) {
    m_freeDescription = on;
    m_menu->hide();
    m_product->setVisible(!on);
    m_description->setVisible(on);
    if (on) {
        m_description->setText(m_line.description());
        m_description->editor()->setFocus(Qt::OtherFocusReason);
    } else {
        m_product->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
}

// The text is cut for the current width, hence the call on each resize: a field 200 wide leaves
// 192 pixels, while one of 30 still gets the minimum of 40. An empty description shows the prompt
// and clears the tooltip.
void InvoiceCatalogDropdown::showProduct() {
    QLineEdit *edit = m_product->lineEdit();
    const QString description = m_line.description();
    // One line, cut with an ellipsis; the whole text stays in the tooltip.
    const int room = std::max(40, edit->width() - 8);
    const QString shown = description.isEmpty() ? u"Choisir un produit"_s : description;
    m_product->setText(edit->fontMetrics().elidedText(shown, Qt::ElideRight, room));
    edit->setToolTip(description);
}

// A resize only refreshes the cut text and still reaches the base class. A mouse release, Enter,
// Space or Down is consumed after toggling the menu; other keys, such as Tab, go on as usual.
bool InvoiceCatalogDropdown::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_product->lineEdit()) {
        if (event->type() == QEvent::Resize) {
            showProduct();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            toggleMenu();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Down) {
                toggleMenu();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InvoiceCatalogDropdown::toggleMenu() {
    if (m_menu->isVisible()) {
        m_menu->hide();
        return;
    }
    openMenu();
}

// Everything from the previous opening is reset before the menu shows, so old articles or an old
// error never appear while the new load runs.
void InvoiceCatalogDropdown::openMenu() {
    QWidget *anchor = m_product;
    const QPoint bottomLeft = anchor->mapToGlobal(QPoint(0, anchor->height()));
    const QScreen *screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, a height of 800 starting at 0 stands in.
    const int screenHeight = screen ? screen->geometry().height() : 800;
    const int screenTop = screen ? screen->geometry().top() : 0;
    const int below = screenHeight - (bottomLeft.y() - screenTop) - kMenuGap;
    // On a screen 1080 high starting at 0, a field ending at 700 gives 1080 - 700 - 12 = 368; one
    // ending at 100 gives 968, cut to 864; one ending at 1000 gives 68, raised to 140. The inner
    // max keeps the upper bound from falling below the lower one on very short screens, which
    // std::clamp requires.
    m_menuHeight = std::clamp(below, kMinimumMenuHeight, std::max(kMinimumMenuHeight, int(0.8 * screenHeight)));
    m_menuWidth = anchor->width();
    m_search->setText({});
    m_loading = true;
    m_error.reset();
    m_articles.clear();
    rebuildList();
    present();
    m_menu->setFixedSize(m_menuWidth, m_menuHeight);
    m_menu->move(bottomLeft);
    m_menu->show();
    m_search->editor()->setFocus(Qt::PopupFocusReason);
    const ResumeToken latest = m_loads.next();
    // Loader failures are handled inside load(); this handler covers an exception that escapes it,
    // for instance from the check or the sort.
    spawnGuarded(latest, load(latest, m_target), [this](const QString &) {
        m_loading = false;
        m_error = kLoadFailure;
        present();
    });
}

// `target` is taken by value so that the coroutine keeps the target it was started for, even when
// sync() replaces m_target during the wait.
QCoro::Task<void> InvoiceCatalogDropdown::load(ResumeToken latest, InvoiceDraftTarget target) {
    std::optional<QList<ConnectedImportCatalogItem>> loaded;
    try {
        if (!m_loadCatalog) {
            // Without a loader the catalogue is an empty list, which goes through the same check
            // as a loaded one.
            loaded.emplace();
        } else {
            QCoro::Task<QList<ConnectedImportCatalogItem>> call = m_loadCatalog(target);
            QCoro::Task<QList<ConnectedImportCatalogItem>> guarded = resumeIn(latest, std::move(call));
            loaded = co_await std::move(guarded);
        }
    } catch (const ResumeAbandoned &) {
        // An abandoned wait is not a load failure: it is passed on before the catch-all could turn
        // it into an error message.
        throw;
    } catch (...) {
        loaded.reset();
    }
    // The line moved to another target meanwhile: this catalogue is not its own.
    if (m_target.key() != target.key()) {
        co_return;
    }
    m_loading = false;
    // The emptiness test must come first, as the second operand dereferences `loaded`.
    if (!loaded || !invoice_catalog::acceptable(*loaded, target)) {
        m_error = kLoadFailure;
        present();
        co_return;
    }
    m_articles = invoice_catalog::sortedBySourceRow(std::move(*loaded));
    rebuildList();
    present();
    // After the next frame, once the list has its extent.
    QTimer::singleShot(0, this, [this, token = m_loads.next()] {
        // The menu may have been reopened or the dropdown destroyed before the timer fires, so the
        // token is checked again.
        if (token.isLive()) {
            scrollToBoundArticle();
        }
    });
}

// Fills the list and m_shown together, in the same order, so that row n is always m_shown[n].
// Anything that changes the articles, the query or the bound article has to call this again.
void InvoiceCatalogDropdown::rebuildList() {
    m_list->clear();
    m_shown.clear();
    const QString query = m_search->text();
    const QColor bound =
        LedgraTheme::forBrightness(LedgraTheme::isDark(palette()) ? LedgraBrightness::dark : LedgraBrightness::light)
            .colors()
            .railIndicator;
    for (const ConnectedImportCatalogItem &article : std::as_const(m_articles)) {
        if (!invoice_catalog::matches(article, query)) {
            continue;
        }
        auto *item = new QListWidgetItem(article.name(), m_list);
        item->setSizeHint(QSize(0, kRowHeight));
        item->setToolTip(article.name());
        // A line without a bound article holds an empty optional, which equals no id, so no row is
        // highlighted.
        if (m_line.catalogItemId() == article.id()) {
            item->setBackground(bound);
        }
        m_shown.append(article);
    }
    present();
}

// Does nothing when the line is unbound, the list is hidden or the search has filtered the bound
// article out.
void InvoiceCatalogDropdown::scrollToBoundArticle() {
    if (!m_line.catalogItemId() || !m_list->isVisible()) {
        return;
    }
    const auto found = std::find_if(m_shown.cbegin(), m_shown.cend(), [&](const ConnectedImportCatalogItem &article) {
        return article.id() == *m_line.catalogItemId();
    });
    if (found == m_shown.cend()) {
        return;
    }
    QScrollBar *bar = m_list->verticalScrollBar();
    const int offset = int(found - m_shown.cbegin()) * kRowHeight;
    // Were kRowHeight 40, the sixth row would sit at 5 * 40 = 200; with a maximum of 150 the bar
    // stops at 150 and the row is still in view, lower down. When all rows fit, the maximum is 0
    // and nothing moves.
    bar->setValue(std::clamp(offset, 0, bar->maximum()));
}

// Loading hides the error, and either one hides both the list and the empty label; otherwise
// m_shown decides between those two. It must therefore run after m_shown is up to date.
void InvoiceCatalogDropdown::present() {
    m_progress->setVisible(m_loading);
    m_errorRow->setVisible(!m_loading && m_error.has_value());
    m_errorText->setText(m_error.value_or(QString()));
    const bool listed = !m_loading && !m_error;
    m_list->setVisible(listed && !m_shown.isEmpty());
    m_empty->setVisible(listed && m_shown.isEmpty());
}

} // namespace ledgra
