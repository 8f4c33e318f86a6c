/*
 * Offers the choice of one catalogue article as an awaitable: show() creates the dialog, waits for
 * its result and returns what choose() stored. The constructor builds the widgets and starts the
 * first load. load() fetches the list, checks it against the target and passes it to
 * showArticles(), which builds a row and a divider per article. filter() then only shows or hides
 * those widgets, so typing neither loads nor rebuilds. m_loading and m_error hold filter() back
 * until a list is accepted, because load errors and empty-result notes share one status line.
 */
#include "features/invoices/presentation/invoice_catalog_picker.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "core/formatters/currency_amount_formatter.h"
#include "core/presentation/ledgra_icons.h"
#include "features/invoices/domain/invoice_catalog_search.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_status_line.h"
#include "core/widgets/ledgra_thin_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kListHeight = 360;

// One article: its name, then its code and price; Enter or Space chooses it.
class ArticleRow final : public QPushButton {
public:
    ArticleRow(const ConnectedImportCatalogItem &article, QWidget *parent) : QPushButton(parent) {
        setObjectName(u"catalog-item-"_s + article.id().value());
        setFlat(true);
        setAutoDefault(false);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(article.name());
        ledgraSetRole(this, LedgraRole::choiceRow);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 8, 10, 8);
        row->setSpacing(8);
        auto *texts = new QVBoxLayout();
        texts->setSpacing(2);
        QLabel *name = ledgraPlainLabel(article.name(), this, {.objectName = u"catalogItemName"_s});
        QStringList details;
        if (article.sku()) {
            details << *article.sku();
        }
        // A count of 1 is left out. With a code "AB" and a count of 3 the line reads "AB ·
        // Quantité prévue : 3 · price"; with neither, it is the price alone.
        if (article.installmentCount() > 1) {
            details << u"Quantité prévue : %1"_s.arg(article.installmentCount());
        }
        details << formatCurrencyMinor(article.unitPriceMinor(), article.currencyCode());
        QLabel *detail = ledgraPlainLabel(details.join(u" · "_s), this,
                                          {.objectName = u"catalogItemDetails"_s, .role = LedgraRole::note});
        // The labels lie over the button, so they let the mouse through; otherwise a click on the
        // text would not land on the row itself.
        for (QLabel *label : {name, detail}) {
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            texts->addWidget(label);
        }
        row->addLayout(texts, 1);
        auto *chevron = new QLabel(ledgraIconGlyph(u"chevron_right"_s), this);
        chevron->setFont(ledgraIconFont(20));
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(chevron);
    }

    // The button has no text or icon of its own, so QPushButton's hint would ignore the labels;
    // the layout's hint gives the row its real height.
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void keyPressEvent(QKeyEvent *event) override {
        // With autoDefault off, QPushButton does not click on Enter, and the key would go on to
        // the dialog. Space is left to the base class, which already handles it.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

} // namespace

QCoro::Task<std::optional<ConnectedImportCatalogItem>>
InvoiceCatalogPicker::show(QWidget *context, InvoiceCatalogLoader loadCatalog, InvoiceDraftTarget target) {
    // A QPointer, because the dialog can be destroyed while this coroutine waits; it then turns
    // null and the result is nullopt.
    QPointer<InvoiceCatalogPicker> picker = new InvoiceCatalogPicker(context, std::move(loadCatalog), std::move(target));
    QCoro::Task<std::optional<int>> asking = LedgraDialog::ask(picker);
    const std::optional<int> result = co_await std::move(asking);
    // ask() deletes the dialog on the next turn: it is still there now.
    if (result != QDialog::Accepted || !picker) {
        co_return std::nullopt;
    }
    // Copies the article into the result, so the caller's value does not depend on the dialog's
    // life.
    co_return picker->chosen();
}

InvoiceCatalogPicker::InvoiceCatalogPicker(QWidget *anchor, InvoiceCatalogLoader loadCatalog,
                                           InvoiceDraftTarget target)
    : LedgraDialog(u"Choisir un produit"_s, anchor, kContentWidth), m_loadCatalog(std::move(loadCatalog)),
      m_target(std::move(target)) {
    setObjectName(u"invoiceCatalogPicker"_s);
    m_search = new LedgraFieldRow({.objectName = u"invoice-catalog-search"_s,
                                   .label = u"Rechercher un nom ou un code produit"_s,
                                   .leadingIcon = ledgraIcon(u"search"_s)},
                                  this);
    connect(m_search, &LedgraFieldRow::textEdited, this, [this] { filter(); });
    body()->addWidget(m_search);
    m_progress = new LedgraThinBar(this);
    m_progress->setObjectName(u"invoiceCatalogLoading"_s);
    body()->addWidget(m_progress);
    m_status = new LedgraStatusLine(this);
    m_status->setObjectName(u"invoiceCatalogMessage"_s);
    body()->addWidget(m_status);
    m_retry = new QPushButton(u"Réessayer"_s, this);
    m_retry->setObjectName(u"invoiceCatalogRetry"_s);
    m_retry->setAutoDefault(false);
    ledgraSetRole(m_retry, LedgraRole::textButton);
    m_retry->hide();
    connect(m_retry, &QPushButton::clicked, this, [this] { startLoad(); });
    body()->addWidget(m_retry, 0, Qt::AlignLeft);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"invoiceCatalogList"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFixedHeight(kListHeight);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto *list = new QWidget(m_scroll);
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // The stretch stays the last layout item and keeps a short list at the top; showArticles()
    // inserts before it.
    m_rows->addStretch(1);
    m_scroll->setWidget(list);
    // On the dialog's own surface (setWidget turned the filling on).
    list->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    body()->addWidget(m_scroll);
    m_search->editor()->setFocus(Qt::OtherFocusReason);
    // Last, because a QCoro task runs at once up to its first suspension: load() already uses the
    // progress bar, status line and retry button here. Without a loader it does not suspend at all
    // and reaches showArticles() before the constructor returns, so the scroll area and m_rows
    // must exist too.
    startLoad();
}

InvoiceCatalogPicker::~InvoiceCatalogPicker() {
    // Ends the tokens taken by startLoad() and load() while the members still exist.
    m_alive.invalidate();
}

void InvoiceCatalogPicker::startLoad() {
    spawnGuarded(m_alive.token(), load(), [this](const QString &message) {
        m_status->showStatus(LedgraStatusLine::Kind::error, message);
    });
}

QCoro::Task<void> InvoiceCatalogPicker::load() {
    const ResumeToken alive = m_alive.token();
    m_loading = true;
    m_error.reset();
    m_retry->hide();
    m_status->clearStatus();
    m_progress->show();
    // Empty means failure, while a list without articles is a valid answer. A missing loader
    // therefore gives an empty list, not an error.
    std::optional<QList<ConnectedImportCatalogItem>> loaded;
    try {
        if (!m_loadCatalog) {
            loaded.emplace();
        } else {
            QCoro::Task<QList<ConnectedImportCatalogItem>> call = m_loadCatalog(m_target);
            QCoro::Task<QList<ConnectedImportCatalogItem>> guarded = resumeIn(alive, std::move(call));
            loaded = co_await std::move(guarded);
        }
    } catch (const ResumeAbandoned &) {
        // Leaves without touching a member, since the picker may be gone. Other exceptions end in
        // the retry state below.
        throw;
    } catch (...) {
        loaded.reset();
    }
    m_loading = false;
    m_progress->hide();
    // A list that acceptable() refuses for this target is treated like a failed call: m_articles
    // stays as it was and the retry button appears.
    if (!loaded || !invoice_catalog::acceptable(*loaded, m_target)) {
        m_error = kLoadFailure;
        m_status->showStatus(LedgraStatusLine::Kind::error, kLoadFailure);
        m_retry->show();
        co_return;
    }
    m_articles = *loaded;
    showArticles();
}

void InvoiceCatalogPicker::showArticles() {
    // deleteLater() lets a row finish an event it may still be handling; clearing m_rowWidgets
    // right after keeps filter() off the outgoing widgets.
    for (QWidget *row : std::as_const(m_rowWidgets)) {
        row->deleteLater();
    }
    m_rowWidgets.clear();
    QWidget *list = m_scroll->widget();
    QWidget *previous = m_search->editor();
    for (const ConnectedImportCatalogItem &article : std::as_const(m_articles)) {
        auto *row = new ArticleRow(article, list);
        // The lambda holds its own copy of the article, so a click does not depend on m_articles
        // staying unchanged.
        connect(row, &QPushButton::clicked, this, [this, article] { choose(article); });
        auto *divider = new QFrame(list);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        divider->setFixedHeight(1);
        QPalette muted = divider->palette();
        muted.setColor(QPalette::WindowText, palette().color(QPalette::Mid));
        divider->setPalette(muted);
        divider->setObjectName(u"catalogItemDivider"_s);
        // count() - 1 is the stretch's index. With only the stretch the row goes in at 0, then the
        // count is 2 and the divider goes in at 1.
        m_rows->insertWidget(m_rows->count() - 1, row);
        m_rows->insertWidget(m_rows->count() - 1, divider);
        m_rowWidgets << row << divider;
        QWidget::setTabOrder(previous, row);
        previous = row;
    }
    // Tab goes from the search through the articles and ends on "Fermer".
    QWidget::setTabOrder(previous, titleRow()->closeButton());
    // Applies whatever was typed during the load, when filter() returned early. m_loading must
    // already be false here, or the search and the empty-list note would be skipped.
    filter();
}

void InvoiceCatalogPicker::filter() {
    if (m_loading || m_error) {
        return;
    }
    const QString query = m_search->text();
    QWidget *lastShownDivider = nullptr;
    int shown = 0;
    // Widgets come in pairs, in the order of m_articles: for i = 4 the row is at 4, its divider at
    // 5 and its article at 2. Each pass sets every divider again, which brings back the one hidden
    // by the pass before.
    for (qsizetype i = 0; i + 1 < m_rowWidgets.size(); i += 2) {
        const bool visible = invoice_catalog::matches(m_articles.at(i / 2), query);
        m_rowWidgets.at(i)->setVisible(visible);
        m_rowWidgets.at(i + 1)->setVisible(visible);
        if (visible) {
            ++shown;
            lastShownDivider = m_rowWidgets.at(i + 1);
        }
    }
    // Dividers separate rows: none under the last one shown.
    if (lastShownDivider) {
        lastShownDivider->hide();
    }
    // Tested before the count of matches, because an empty catalogue also shows 0 rows but needs a
    // different note.
    if (m_articles.isEmpty()) {
        m_status->showStatus(LedgraStatusLine::Kind::muted, u"Aucun produit actif pour cette marque."_s);
    } else if (shown == 0) {
        m_status->showStatus(LedgraStatusLine::Kind::muted, u"Aucun produit ne correspond à cette recherche."_s);
    } else {
        m_status->clearStatus();
    }
    m_scroll->verticalScrollBar()->setValue(0);
}

void InvoiceCatalogPicker::choose(const ConnectedImportCatalogItem &article) {
    // Stored before accept(), because show() reads chosen() once the dialog reports acceptance.
    m_chosen = article;
    accept();
}

} // namespace ledgra
