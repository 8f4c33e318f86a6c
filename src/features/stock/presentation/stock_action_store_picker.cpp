/*
 * Lets the user pick the one shop that a stock action concerns. The catalog is first reduced to
 * bound options without duplicates, and the dialog keeps that list and builds one StoreRow per
 * entry. A click passes the row's index to choose(), which stores the option and accepts the
 * dialog. pickStockActionStore() waits for that result and reads chosen() only after an
 * acceptance. Rows refer to options by index, so m_candidates must not change once the rows exist.
 */
#include "features/stock/presentation/stock_action_store_picker.h"

#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_choice_row.h"
#include "core/widgets/ledgra_labels.h"
#include "features/catalog/presentation/shop_store_logo.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

// An option without a shop passes at once, which also keeps the empty optional from being
// dereferenced; one with a shop needs a store id.
bool stockStoreOptionIsBound(const StockStoreOption &option) {
    return !option.shop || option.shop->ledgraStoreId().has_value();
}

QList<StockStoreOption> stockActionStoreCandidates(const StockContextCatalog &catalog) {
    QList<StockStoreOption> candidates;
    QSet<QString> seen;
    for (const StockStoreOption &option : catalog.stores()) {
        if (!stockStoreOptionIsBound(option)) {
            continue;
        }
        // The line breaks keep the parts apart: without them "a" + "bc" and "ab" + "c" would give
        // the same key. Two options with the same id but different shop keys both stay; for a full
        // duplicate the first one in the catalog wins.
        const QString key = option.workspaceId + u'\n' + option.id + u'\n' + (option.shop ? option.shop->key() : QString());
        if (seen.contains(key)) {
            continue;
        }
        seen.insert(key);
        candidates.append(option);
    }
    return candidates;
}

namespace {

// Builds the row's object name from the same parts as the duplicate check: workspace w1, id s2 and
// shop key k give "stock-action-store:w1:s2:k", and without a shop the last part is left off.
QString rowKey(const StockStoreOption &option) {
    QString key = u"stock-action-store:"_s + option.workspaceId + u':' + option.id;
    if (option.shop) {
        key += u':' + option.shop->key();
    }
    return key;
}

// Falls back to a generic word when no workspace has the id, so the row can still be built.
QString workspaceName(const StockContextCatalog &catalog, const QString &id) {
    for (const StockWorkspaceOption &workspace : catalog.workspaces()) {
        if (workspace.id == id) {
            return workspace.name;
        }
    }
    return u"Workspace"_s;
}

// A button without text of its own, whose logo and labels are child widgets in a layout. Each
// child ignores the mouse, so a click anywhere on the row reaches the button.
class StoreRow final : public QPushButton {
public:
    StoreRow(const StockStoreOption &option, const QString &workspace, LedgraRemoteImages *images, QWidget *parent)
        : QPushButton(parent) {
        setObjectName(rowKey(option));
        setFlat(true);
        setAutoDefault(false);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Holds the full name, because the button has no text and the visible label may be
        // shortened.
        setAccessibleName(option.name);
        ledgraSetRole(this, LedgraRole::choiceRow);
        setMinimumHeight(56);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 8, 10, 8);
        row->setSpacing(12);
        auto *logo = new ShopStoreLogo(images, option.shop ? std::optional(option.shop->identity()) : std::nullopt, 32,
                                       this);
        logo->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(logo);
        auto *texts = new QVBoxLayout();
        texts->setSpacing(2);
        QLabel *name = ledgraPlainLabel(option.name, this, {.objectName = u"stockActionStoreName"_s});
        // Ignoring the width hint lets a long name shrink with the row; otherwise it would push
        // the row wider than the list, which has no horizontal scroll bar.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        const QString kind = option.shop ? option.shop->providerLabel() : u"Point de vente Ledgra"_s;
        QLabel *detail = ledgraPlainLabel(workspace + u" · "_s + kind, this,
                                          {.objectName = u"stockActionStoreDetail"_s, .role = LedgraRole::note});
        detail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        for (QLabel *label : {name, detail}) {
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            texts->addWidget(label);
        }
        m_name = name;
        m_text = option.name;
        row->addLayout(texts, 1);
        auto *chevron = new QLabel(ledgraIconGlyph(u"chevron_right"_s), this);
        chevron->setFont(ledgraIconFont(20));
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(chevron);
    }

    // The button's own hint would measure its empty text, so the layout's hint is used to make
    // room for the children.
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QPushButton::resizeEvent(event);
        // Shortens from m_text and not from the label's current text, so that a row made wider
        // again gets its full name back.
        m_name->setText(m_name->fontMetrics().elidedText(m_text, Qt::ElideRight, qMax(0, m_name->width())));
    }
    void keyPressEvent(QKeyEvent *event) override {
        // With autoDefault off, QPushButton does not click on Return or Enter by itself, and the
        // key would go on to the dialog.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }

private:
    QLabel *m_name;
    QString m_text;
};

} // namespace

// The candidates are copied out of the catalog here, and the content has a fixed height, so the
// dialog does not grow with the number of shops.
StockActionStorePicker::StockActionStorePicker(const StockContextCatalog &catalog, QWidget *anchor,
                                               LedgraRemoteImages *images)
    : StockGlassDialog(u"Choisir la boutique concernée"_s, anchor, kWidth), m_candidates(stockActionStoreCandidates(catalog)) {
    setObjectName(u"stockActionStorePicker"_s);
    auto *content = new QWidget(this);
    content->setFixedHeight(kHeight);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    // With no candidate there is only a note: no row can be clicked and choose() rejects every
    // index.
    if (m_candidates.isEmpty()) {
        QLabel *none = ledgraPlainLabel(u"Aucune boutique raccordée disponible."_s, content,
                                        {.objectName = u"stockActionStoreNone"_s, .role = LedgraRole::note});
        column->addWidget(none);
        column->addStretch(1);
    } else {
        auto *scroll = new QScrollArea(content);
        scroll->setFrameShape(QFrame::NoFrame);
        // The rows follow the viewport's width, which is what triggers their resizeEvent() and the
        // shortening of names.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setObjectName(u"stockActionStoreList"_s);
        scroll->viewport()->setAutoFillBackground(false);
        auto *list = new QWidget(scroll);
        list->setObjectName(u"stockActionStoreRows"_s);
        list->setAutoFillBackground(false);
        // The glass shows through the list as through the rest of the dialog.
        scroll->setStyleSheet(u"QScrollArea#stockActionStoreList, QWidget#stockActionStoreRows "
                              u"{ background: transparent; }"_s);
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        for (int i = 0; i < m_candidates.size(); ++i) {
            // Dividers go between rows only: three shops give two. A row's position in the layout
            // therefore differs from its candidate index.
            if (i > 0) {
                auto *divider = new QFrame(list);
                divider->setFrameShape(QFrame::HLine);
                divider->setFixedHeight(1);
                divider->setFrameShadow(QFrame::Plain);
                rows->addWidget(divider);
            }
            const StockStoreOption &option = m_candidates.at(i);
            auto *row = new StoreRow(option, workspaceName(catalog, option.workspaceId), images, list);
            // Captures the index by value, as the loop variable is gone by the time of the click.
            connect(row, &QPushButton::clicked, this, [this, i] { choose(i); });
            rows->addWidget(row);
        }
        // Takes up the spare height, so that a short list stays at the top.
        rows->addStretch(1);
        scroll->setWidget(list);
        column->addWidget(scroll);
    }
    body()->addWidget(content);
}

// An index out of range leaves the dialog open and the choice as it was.
void StockActionStorePicker::choose(int index) {
    if (index < 0 || index >= m_candidates.size()) {
        return;
    }
    // Must be set before accept(), since the waiting coroutine reads it once the dialog has
    // finished.
    m_chosen = m_candidates.at(index);
    accept();
}

QCoro::Task<std::optional<StockStoreOption>> pickStockActionStore(QWidget *page, const StockContextCatalog &catalog) {
    return pickStockActionStore(page, catalog, nullptr);
}

// The catalog is read only while the dialog is built, before the first wait, so the reference is
// not used after the coroutine resumes.
QCoro::Task<std::optional<StockStoreOption>> pickStockActionStore(QWidget *page, const StockContextCatalog &catalog,
                                                                   LedgraRemoteImages *images) {
    // The dialog can be destroyed together with its page during the wait; the pointer then turns
    // null and the answer is none.
    QPointer<StockActionStorePicker> picker = new StockActionStorePicker(catalog, page, images);
    QCoro::Task<std::optional<int>> asking = LedgraDialog::ask(picker);
    const std::optional<int> result = co_await std::move(asking);
    // ask() deletes the dialog on the next turn: it is still there now.
    if (result != QDialog::Accepted || !picker) {
        co_return std::nullopt;
    }
    co_return picker->chosen();
}

} // namespace ledgra
