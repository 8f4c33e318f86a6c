/*
 * Edits the lines of an invoice draft: the card holds one editor for each line and the
 * controller's draft stays the source of what is shown. An edit leaves a field through the
 * editor's actions, reaches the controller inside guarded(), and comes back when sync() hands each
 * editor a new state. Editors are kept by line id, and their fields are remade only when the
 * catalog selection revision or the kind of product field changes, so typing is not disturbed.
 * When the controller refuses an edit, sync() runs first and the line's fields are then rewritten
 * from the draft.
 */
#include "features/invoice_screens/presentation/invoice_lines_card.h"

#include "core/async/guarded_boundary.h"
#include "core/formatters/currency_amount_formatter.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_amount_field.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_message_area.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/application/invoice_line_draft_values.h"
#include "features/invoices/presentation/invoice_catalog_dropdown.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QToolButton>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Width of the total box in the one-row arrangement, equal for all lines so that their totals
// stand under each other.
constexpr int kTotalBox = 110;

QToolButton *lineIconButton(const QString &icon, const QString &objectName, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(ledgraIcon(icon, parent->palette().color(QPalette::ButtonText)));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QString quantityText(qint64 quantity) {
    return QString::number(quantity);
}

// Lets two optional targets be compared by key alone; two absent targets compare as equal.
std::optional<QString> keyOf(const std::optional<InvoiceDraftTarget> &target) {
    return target ? std::optional<QString>(target->key()) : std::nullopt;
}

// A zero price is shown as an empty field. This mirrors the price handler, which reads an empty
// field as 0, so clearing the field and syncing leaves it empty.
std::optional<qint64> priceValue(qint64 price) {
    return price == 0 ? std::nullopt : std::optional<qint64>(price);
}

} // namespace

// Decided by the prefix alone, with case respected. A draft without a source reference is neither
// this kind nor the one below.
bool isShopSourcedDraft(const InvoiceDraft &draft) {
    const std::optional<QString> &reference = draft.sourceReference();
    return reference && (reference->startsWith("vantro:"_L1) || reference->startsWith("shop_order:youcan:"_L1));
}

bool isFormOrHistorySourcedDraft(const InvoiceDraft &draft) {
    const std::optional<QString> &reference = draft.sourceReference();
    return reference && (reference->startsWith("quorel:"_L1) || reference->startsWith("tellura:"_L1));
}

InvoiceLineEditor::InvoiceLineEditor(InvoiceLineEditorState state, InvoiceLineEditorActions actions, QWidget *parent)
    : QWidget(parent), m_state(std::move(state)), m_actions(std::move(actions)) {
    setObjectName(u"invoice-line-"_s + QString::number(m_state.line.id()));
    m_total = new QWidget(this);
    auto *totalColumn = new QVBoxLayout(m_total);
    totalColumn->setContentsMargins(0, 0, 0, 0);
    totalColumn->setSpacing(0);
    QFont small = font();
    small.setPixelSize(12);
    totalColumn->addWidget(ledgraPlainLabel(u"Total"_s, m_total,
                                            {.font = small, .alignment = Qt::AlignRight, .role = LedgraRole::note}));
    QFont heavy = font();
    heavy.setWeight(QFont::ExtraBold);
    m_totalValue = ledgraPlainLabel({}, m_total,
                                    {.objectName = u"line-total-"_s + QString::number(m_state.line.id()),
                                     .font = heavy, .alignment = Qt::AlignRight, .wrap = false});
    totalColumn->addWidget(m_totalValue);
    m_delete = lineIconButton(u"delete_outline"_s, u"delete-line-"_s + QString::number(m_state.line.id()), this);
    // The id is read from m_state at the time of the click, and an action left empty makes the
    // button do nothing. The other handlers follow the same pattern.
    connect(m_delete, &QToolButton::clicked, this, [this] {
        if (m_actions.removed) {
            m_actions.removed(m_state.line.id());
        }
    });
    // The fields must exist before present(), which writes limits and enabled states into them
    // without testing for null.
    buildFields();
    present();
}

QString InvoiceLineEditor::key(const QString &prefix) const {
    const InvoiceLineDraft &line = m_state.line;
    QString key = prefix + QString::number(line.id());
    if (line.catalogSelectionRevision() != 0) {
        key += u"-"_s + QString::number(line.catalogSelectionRevision());
    }
    return key;
}

// The three fields of one selection revision; a new revision makes them again
// with the line's new values.
void InvoiceLineEditor::buildFields() {
    // deleteLater() waits for the event loop, so the old fields are hidden first; otherwise they
    // would stay visible beside the new ones until then.
    for (QWidget *old : std::initializer_list<QWidget *>{m_product, m_quantity, m_price}) {
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }
    // Only one kind of product field is made below. Clearing the pointers first lets sync() and
    // restoreFromDraft() tell by a null test which one exists.
    m_description = nullptr;
    m_dropdown = nullptr;
    m_shopProduct = nullptr;
    m_unlink = nullptr;
    // Remembers which selection these fields were filled from; sync() rebuilds when the line's
    // revision no longer equals it.
    m_fieldsRevision = m_state.line.catalogSelectionRevision();
    const InvoiceLineDraft &line = m_state.line;
    const qint64 id = line.id();
    // The order matters: a shop draft shows its product read-only even when a target and a catalog
    // loader are present. The drop-down needs both of those, and without either one the line gets
    // a free description.
    if (m_state.shopSourced) {
        m_shopProduct = new LedgraFieldRow({.objectName = u"shop-linked-product-"_s + QString::number(id),
                                            .label = u"Produit Ledgra associé"_s,
                                            .helper = u"SKU : "_s + line.sku().value_or(QString()),
                                            .leadingIcon = ledgraIcon(u"link"_s),
                                            .readOnly = true},
                                           this);
        m_shopProduct->setText(line.description());
        m_product = m_shopProduct;
    } else if (m_state.target && m_actions.loadCatalog) {
        m_dropdown = new InvoiceCatalogDropdown(
            *m_state.target, m_actions.loadCatalog, line,
            {.selected = [this](const ConnectedImportCatalogItem &item) {
                 if (m_actions.selected) {
                     m_actions.selected(m_state.line.id(), item);
                 }
             },
             .descriptionChanged = [this](const QString &text) {
                 if (m_actions.changed) {
                     // Only the edited member of the change is named; each handler reports its own
                     // field and leaves the others at their defaults.
                     m_actions.changed(m_state.line.id(), {.description = text});
                 }
             },
             .cleared = [this] {
                 if (m_actions.clearCatalog) {
                     m_actions.clearCatalog(m_state.line.id());
                 }
             }},
            this);
        m_product = m_dropdown;
    } else {
        m_description = new LedgraFieldRow({.objectName = key(u"line-description-"_s),
                                            .label = u"Désignation"_s,
                                            .hint = u"Produit, service ou abonnement"_s,
                                            .helper = line.sku() ? u"Code produit : "_s + *line.sku() : QString()},
                                           this);
        m_description->setText(line.description());
        connect(m_description, &LedgraFieldRow::textEdited, this, [this](const QString &text) {
            if (m_actions.changed) {
                m_actions.changed(m_state.line.id(), {.description = text});
            }
        });
        // The unlink button exists only for a line tied to a catalog item. Clearing that tie goes
        // through the controller, like any other edit.
        if (line.catalogItemId()) {
            m_unlink = lineIconButton(u"link_off"_s, u"line-unlink-"_s + QString::number(id), m_description);
            m_unlink->setToolTip(u"Passer en ligne libre"_s);
            connect(m_unlink, &QToolButton::clicked, this, [this] {
                if (m_actions.clearCatalog) {
                    m_actions.clearCatalog(m_state.line.id());
                }
            });
            m_description->addTrailing(m_unlink);
        }
        m_product = m_description;
    }
    m_quantity = new LedgraAmountField({.objectName = key(u"line-quantity-"_s), .label = u"Quantité"_s},
                                       m_state.maximumQuantity, this);
    m_quantity->setText(quantityText(line.quantity()));
    connect(m_quantity, &LedgraAmountField::valueEdited, this, [this](std::optional<qint64> value) {
        if (m_actions.changed) {
            // An emptied quantity field is reported as 1, not 0, so the draft keeps a usable
            // quantity while the user retypes.
            m_actions.changed(m_state.line.id(), {.quantity = value.value_or(1)});
        }
    });
    m_price = new LedgraAmountField({.objectName = key(u"line-price-"_s),
                                     .label = u"Prix unitaire (%1)"_s.arg(minorInputUnit(m_state.currencyCode))},
                                    m_state.maximumUnitPrice, this);
    m_price->syncValue(priceValue(line.unitPriceMinor()));
    connect(m_price, &LedgraAmountField::valueEdited, this, [this](std::optional<qint64> value) {
        if (m_actions.changed) {
            m_actions.changed(m_state.line.id(), {.unitPriceMinor = value.value_or(0)});
        }
    });
    // Qt does not show a child added to a parent that is already visible, so fields made by a
    // later rebuild need this call.
    for (QWidget *field : std::initializer_list<QWidget *>{m_product, m_quantity, m_price}) {
        field->show();
    }
    // The previous layout still refers to the old fields, so it has to be made again around the
    // new ones.
    arrange();
}

void InvoiceLineEditor::sync(const InvoiceLineEditorState &state) {
    // Only these differences call for new fields: another selection, a switch to or from a shop
    // draft, or a target that appeared or went away. A change from one target to another is passed
    // to the existing drop-down.
    const bool rebuild = state.line.catalogSelectionRevision() != m_fieldsRevision ||
                         state.shopSourced != m_state.shopSourced ||
                         (state.target.has_value() != m_state.target.has_value());
    // Compared before m_state is overwritten below; after the assignment the states would always
    // be equal.
    const bool same = state.line == m_state.line && state.currencyCode == m_state.currencyCode &&
                      state.maximumQuantity == m_state.maximumQuantity &&
                      state.maximumUnitPrice == m_state.maximumUnitPrice && state.canRemove == m_state.canRemove &&
                      state.canChangePrice == m_state.canChangePrice && keyOf(state.target) == keyOf(m_state.target);
    m_state = state;
    if (rebuild) {
        buildFields();
    } else if (same) {
        return;
    }
    // Quantity, price and free description are not written on this path, so what is being typed
    // there stays. Only a rebuild or restoreFromDraft() sets them again.
    if (m_dropdown && m_state.target) {
        m_dropdown->sync(*m_state.target, m_state.line);
    }
    if (m_shopProduct) {
        m_shopProduct->setText(m_state.line.description());
    }
    present();
}

// Needed after a refused edit: the draft still holds the old value while the field shows the
// rejected text, and sync() does not touch that text. m_state must already be current, so
// guarded() calls sync() first.
void InvoiceLineEditor::restoreFromDraft() {
    m_quantity->setText(quantityText(m_state.line.quantity()));
    m_price->setText(m_state.line.unitPriceMinor() == 0 ? QString() : QString::number(m_state.line.unitPriceMinor()));
    if (m_description) {
        m_description->setText(m_state.line.description());
    }
}

void InvoiceLineEditor::present() {
    const InvoiceLineDraft &line = m_state.line;
    m_quantity->setMaximum(m_state.maximumQuantity);
    m_price->setMaximum(m_state.maximumUnitPrice);
    // With prices locked, the quantity can still be changed on a line tied to a catalog item, but
    // not on a free line.
    m_quantity->setEnabled(m_state.canChangePrice || line.catalogItemId().has_value());
    m_price->setEnabled(m_state.canChangePrice);
    m_totalValue->setText(formatCurrencyMinor(line.totalMinor(), m_state.currencyCode));
    m_delete->setToolTip(m_state.canRemove ? u"Supprimer la ligne"_s : u"Une ligne est requise"_s);
    // Deleting needs both permissions, whereas the tooltip above speaks only of the rule that one
    // line must remain.
    m_delete->setEnabled(m_state.canRemove && m_state.canChangePrice);
    if (m_unlink) {
        // The card passes no clearCatalog action for shop drafts, so the button follows whether
        // the action exists.
        m_unlink->setEnabled(bool(m_actions.clearCatalog));
    }
}

void InvoiceLineEditor::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Rearranges only when the width crosses the limit; other resizes are left to the current
    // layout.
    if ((event->size().width() >= kWideFrom) != m_wide) {
        arrange();
    }
}

// The same widgets move between the one-row and the three-row arrangement,
// so what the user typed stays.
void InvoiceLineEditor::arrange() {
    // && binds tighter than ||, so the second case is an editor that is hidden and has zero width.
    // It counts as wide until a resize event brings a real width.
    m_wide = width() >= kWideFrom || !isVisible() && width() == 0;
    // A widget can have only one layout, so the old one must go before the next is created.
    // Deleting it leaves the field widgets alive, since they belong to the editor.
    delete m_layout;
    if (m_wide) {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(0);
        // The stretch factors 4, 1 and 2 share the space left by the fixed parts: of 700 pixels,
        // product, quantity and price get about 400, 100 and 200 where their size limits allow.
        row->addWidget(m_product, 4);
        row->addSpacing(10);
        row->addWidget(m_quantity, 1);
        row->addSpacing(10);
        row->addWidget(m_price, 2);
        row->addSpacing(12);
        m_total->setFixedWidth(kTotalBox);
        row->addWidget(m_total, 0, Qt::AlignVCenter);
        row->addWidget(m_delete, 0, Qt::AlignVCenter);
        m_layout = row;
    } else {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 4, 0, 4);
        column->setSpacing(8);
        column->addWidget(m_product);
        auto *amounts = new QHBoxLayout();
        amounts->setSpacing(0);
        amounts->addWidget(m_quantity, 1);
        amounts->addSpacing(10);
        amounts->addWidget(m_price, 2);
        amounts->addSpacing(6);
        amounts->addWidget(m_delete, 0, Qt::AlignVCenter);
        column->addLayout(amounts);
        // setFixedWidth() in the wide arrangement set both minimum and maximum, so both are
        // released here; otherwise the total would keep its fixed width.
        m_total->setMinimumWidth(0);
        m_total->setMaximumWidth(QWIDGETSIZE_MAX);
        column->addWidget(m_total, 0, Qt::AlignRight);
        m_layout = column;
    }
}

InvoiceLinesCard::InvoiceLinesCard(InvoiceLinesCardInputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)) {
    setObjectName(u"invoiceLinesCard"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_card = new LedgraCard(u"Produits et services"_s, this);
    QFont title = m_card->titleLabel()->font();
    title.setWeight(QFont::ExtraBold);
    m_card->titleLabel()->setFont(title);
    outer->addWidget(m_card);
    m_add = new LedgraActionButton(ledgraIcon(u"add"_s, palette().color(QPalette::ButtonText)), u"Ajouter"_s,
                                   LedgraActionStyle::text, m_card);
    m_add->setObjectName(u"add-invoice-line"_s);
    m_card->addTrailing(m_add);
    m_limit = ledgraPlainLabel(u"100 produits ou services maximum par facture."_s, m_card,
                               {.objectName = u"invoiceLinesLimit"_s, .role = LedgraRole::note});
    m_currencyHelp = ledgraPlainLabel({}, m_card, {.objectName = u"invoiceLinesCurrencyHelp"_s, .role = LedgraRole::note});
    m_sourceNote = ledgraPlainLabel({}, m_card, {.objectName = u"invoiceLinesSourceNote"_s, .role = LedgraRole::note});
    m_list = new QWidget(m_card);
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    for (QWidget *part : {static_cast<QWidget *>(m_limit), static_cast<QWidget *>(m_currencyHelp),
                          static_cast<QWidget *>(m_sourceNote), m_list}) {
        m_card->body()->addWidget(part);
    }
    // Creates the first editors and sets every text and visibility that depends on the draft;
    // until now the labels are only placeholders.
    sync();
}

void InvoiceLinesCard::setCanChangePrice(bool canChangePrice) {
    // Avoids a full sync when nothing changed. Otherwise sync() carries the new permission to each
    // editor and to the add button.
    if (canChangePrice == m_canChangePrice) {
        return;
    }
    m_canChangePrice = canChangePrice;
    sync();
}

// Runs an edit and repairs the screen if it fails. After success nothing is refreshed here. Adding
// a line passes 0 as the id, for which the lookup below finds no editor unless a line has that id.
void InvoiceLinesCard::guarded(qint64 lineId, const std::function<void()> &edit) {
    const bool done = runGuarded(edit, [this](const QString &message) { ledgraShowMessage(this, message); });
    if (!done) {
        // The screen shows only what the draft holds.
        sync();
        if (InvoiceLineEditor *editor = m_editors.value(lineId)) {
            editor->restoreFromDraft();
        }
    }
}

void InvoiceLinesCard::sync() {
    InvoiceDraftController *controller = m_inputs.controller;
    const InvoiceDraft &draft = controller->draft();
    const QList<InvoiceLineDraft> &lines = draft.lines();
    const bool shopSourced = isShopSourcedDraft(draft);
    // A draft without a target is shown in XAF, which also decides the help text and the price
    // label of new fields.
    const QString currency = draft.target() ? draft.target()->currencyCode() : u"XAF"_s;

    // An empty function leaves the button without an action. Adding is offered only outside shop
    // drafts, with prices unlocked and below the line limit.
    m_add->setOnPressed(!shopSourced && m_canChangePrice && lines.size() < kMaximumLines
                            ? std::function<void()>([this] { guarded(0, [this] { m_inputs.controller->addLine(); }); })
                            : std::function<void()>());
    m_limit->setVisible(lines.size() >= kMaximumLines);
    const std::optional<QString> help = minorInputHelp(currency);
    m_currencyHelp->setText(help.value_or(QString()));
    m_currencyHelp->setVisible(help.has_value());
    if (isFormOrHistorySourcedDraft(draft)) {
        m_sourceNote->setText(
            lines.size() == 1
                ? u"Le choix du produit ajuste les tranches, le tarif et la remise pour conserver le total déclaré."_s
                : u"Plusieurs produits : vérifiez le total et la remise de l’ensemble de la facture."_s);
        m_sourceNote->show();
    } else {
        m_sourceNote->hide();
    }

    // Editors are kept by line id: one that stays keeps what is typed in it.
    QSet<qint64> present;
    // The ids are collected first so that the loop below can drop the editors whose line is gone.
    for (const InvoiceLineDraft &line : lines) {
        present.insert(line.id());
    }
    for (auto it = m_editors.begin(); it != m_editors.end();) {
        if (!present.contains(it.key())) {
            it.value()->hide();
            it.value()->deleteLater();
            // erase() returns the next valid iterator, so the loop advances only in the other
            // branch. The dropped editor still occupies its place in m_rows, which the layout
            // check below then notices.
            it = m_editors.erase(it);
        } else {
            ++it;
        }
    }
    // Handed to an editor only when it is created; existing editors keep the actions they have.
    // Each edit passes through guarded() with its line's id, so a failure restores that line
    // alone.
    InvoiceLineEditorActions actions{
        .changed = [this](qint64 id, const InvoiceLineEdit &edit) {
            guarded(id, [this, id, edit] { m_inputs.controller->updateLine(id, edit); });
        },
        .removed = [this](qint64 id) { guarded(id, [this, id] { m_inputs.controller->removeLine(id); }); },
        .clearCatalog = shopSourced ? std::function<void(qint64)>()
                                    : std::function<void(qint64)>([this](qint64 id) {
                                          guarded(id, [this, id] { m_inputs.controller->clearCatalogItem(id); });
                                      }),
        .selected = [this](qint64 id, const ConnectedImportCatalogItem &item) {
            guarded(id, [this, id, item] { m_inputs.controller->selectCatalogItem(id, item); });
        },
        .loadCatalog = m_inputs.loadCatalog,
    };
    const bool layoutChanged = [&] {
        // Editors and dividers alternate, so n lines take 2n - 1 places: 3 lines take 5, with
        // editors at 0, 2 and 4. No lines take none, hence the special case.
        if (m_rows->count() != 2 * lines.size() - (lines.isEmpty() ? 0 : 1)) {
            return true;
        }
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QLayoutItem *item = m_rows->itemAt(int(2 * i));
            // Catches what the count misses, such as reordered lines. A new line has no editor yet
            // at this point, so its lookup gives null and also counts as a change.
            if (!item || item->widget() != m_editors.value(lines.at(i).id())) {
                return true;
            }
        }
        return false;
    }();
    for (const InvoiceLineDraft &line : lines) {
        // Built anew for every line, because the limits are computed from the whole draft and an
        // edit to one line may change another's. The target is withheld when there is no catalog
        // loader, which makes the editor use a free description.
        InvoiceLineEditorState state{
            .line = line,
            .currencyCode = currency,
            .maximumQuantity = InvoiceLineDraftValues::maximumQuantity(draft, line.id()),
            .maximumUnitPrice = InvoiceLineDraftValues::maximumUnitPrice(draft, line.id()),
            .canRemove = !shopSourced && lines.size() > 1,
            .canChangePrice = m_canChangePrice,
            .shopSourced = shopSourced,
            .target = draft.target() && m_inputs.loadCatalog ? draft.target() : std::nullopt,
        };
        if (InvoiceLineEditor *editor = m_editors.value(line.id())) {
            editor->sync(state);
        } else {
            m_editors.insert(line.id(), new InvoiceLineEditor(std::move(state), actions, m_list));
        }
    }
    // When the arrangement still fits, the widgets are not taken out and put back, so the field
    // being edited is left undisturbed.
    if (!layoutChanged) {
        return;
    }
    while (m_rows->count() > 0) {
        // Deletes the layout item only. The editor or divider it referred to lives on as a child
        // of m_list, so editors can be added again below.
        delete m_rows->takeAt(0);
    }
    for (QWidget *divider : std::as_const(m_dividers)) {
        divider->deleteLater();
    }
    m_dividers.clear();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A divider goes before each line except the first, which gives the alternation the check
        // above counts on.
        if (i > 0) {
            auto *divider = new QFrame(m_list);
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Plain);
            divider->setFixedHeight(1);
            QPalette muted = divider->palette();
            muted.setColor(QPalette::WindowText, palette().color(QPalette::Mid));
            divider->setPalette(muted);
            m_rows->addWidget(divider);
            m_dividers.append(divider);
        }
        InvoiceLineEditor *editor = m_editors.value(lines.at(i).id());
        m_rows->addWidget(editor);
        // An editor created while the card is already visible would otherwise stay hidden; for one
        // already shown this changes nothing.
        editor->show();
    }
}

} // namespace ledgra
