/*
 * Finds a shop order by its number and has it turned into an invoice draft. The dialog owns a
 * lookup controller limited to one workspace's targets; typed or pasted text feeds the controller,
 * and its changed signal redraws the fields, message and results. Clicking a result, or an
 * automatic source offered by the controller, runs prepareOrder, which opens the source dialog and
 * closes this one only when a draft for the requested target comes back. m_preparing locks the
 * controls meanwhile, m_pasteGeneration drops outdated clipboard reads, and release() stops
 * everything once when the dialog ends.
 */
#include "features/imports/presentation/shop_quick_invoice_dialog.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/clock.h"
#include "core/domain/ledgra_errors.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog_scroll.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_select_field.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/imports/application/shop_order_lookup_controller.h"
#include "features/imports/data/shop_invoice_source_repository.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Unlike strings, numbers are returned as their JSON text, so a numeric reference or total such as
// 12500 shows as "12500". Null, booleans, arrays and objects give an empty string.
QString textOf(const Json &map, const char *key) {
    const auto found = map.find(key);
    if (found == map.end()) {
        return {};
    }
    if (found->is_string()) {
        return QString::fromStdString(found->get<std::string>());
    }
    if (found->is_number()) {
        return QString::fromStdString(found->dump());
    }
    return {};
}

// A missing or null id means not yet invoiced; whatever else stands there, even an empty string,
// counts as invoiced and disables the order's tile.
bool invoiced(const Json &item) {
    const auto found = item.find("issued_invoice_id");
    return found != item.end() && !found->is_null();
}

// The reader is taken by value so that the function object lives in this coroutine's frame until
// its read has finished. Without a reader the result is empty, which the caller handles like an
// empty clipboard.
QCoro::Task<QString> readOrEmpty(ShopQuickInvoiceDialog::ClipboardRead read) {
    if (!read) {
        co_return QString();
    }
    QCoro::Task<QString> reading = read();
    co_return co_await std::move(reading);
}

// One order found: its number and shop, then its total, as a flat row the
// user clicks (or presses Enter on) to prepare it.
class ShopOrderTile final : public QPushButton {
public:
    ShopOrderTile(const QString &title, const QString &amount, QWidget *parent) : QPushButton(parent) {
        setObjectName(u"shopQuickOrder"_s);
        setFlat(true);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed
        // elsewhere in the dialog could then trigger an order. Enter on a focused tile is handled
        // in keyPressEvent instead.
        setAutoDefault(false);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        ledgraSetRole(this, LedgraRole::choiceRow);
        setAccessibleName(title + u", "_s + amount);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(12);
        auto *badge = new LedgraIconBadge(u"receipt_long"_s, 36, 8, -1, this);
        // The badge and labels lie over the button; letting mouse events pass through them makes
        // the whole row clickable.
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(badge, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout();
        texts->setSpacing(0);
        QFont bold = font();
        bold.setBold(true);
        for (const auto &[text, first] : {std::pair{title, true}, std::pair{amount, false}}) {
            QLabel *label = ledgraPlainLabel(text, this,
                                             first ? LedgraLabelOptions{.objectName = u"shopQuickOrderTitle"_s, .font = bold}
                                                   : LedgraLabelOptions{.objectName = u"shopQuickOrderAmount"_s,
                                                                        .role = LedgraRole::note});
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            texts->addWidget(label);
        }
        row->addLayout(texts, 1);
    }
    // The button has no text or icon of its own, so QPushButton's hint would ignore the labels
    // inside. These four overrides take the size from the inner layout, including the height it
    // needs at a given width.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

protected:
    // With auto-default off, QPushButton ignores Enter and the key would travel on to the dialog.
    // Clicking and returning here keeps it on the tile.
    void keyPressEvent(QKeyEvent *event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled()) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

} // namespace

ShopOrderLookupFields::ShopOrderLookupFields(ShopOrderLookupController &controller, LedgraFieldRow *numberField,
                                             std::function<void()> onPaste, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_number(numberField) {
    setObjectName(u"shopOrderLookupFields"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // With no target or a single one there is nothing to choose, so m_targets stays null and
    // update() has to test it.
    if (controller.targets().size() > 1) {
        m_targets = new LedgraSelectField({.objectName = u"shopLookupTarget"_s, .label = u"Destination Ledgra"_s}, this);
        QList<LedgraSelectField::Entry> entries;
        for (const InvoiceDraftTarget &target : controller.targets()) {
            entries.append({target.key(), target.businessProfileName() + u" · "_s + target.storeName()});
        }
        m_targets->setEntries(entries);
        // The field reports only a key, so the target is looked up again in the controller's
        // current list; a key no longer there changes nothing.
        connect(m_targets, &LedgraSelectField::chosen, this, [this](const QString &key) {
            for (const InvoiceDraftTarget &target : m_controller.targets()) {
                if (target.key() == key) {
                    m_controller.selectTarget(target);
                    return;
                }
            }
        });
        column->addWidget(m_targets);
    }
    // Made again whenever the target, provider or shop changes, so that the
    // two drop-downs always show the controller's choice.
    m_choices = new KeyedSlot(this);
    m_choices->setObjectName(u"shopLookupChoices"_s);
    column->addWidget(m_choices);

    // The dialog creates the number field without a parent and keeps its own pointer to it; from
    // here the field belongs to this widget.
    m_number->setParent(this);
    m_paste = new QToolButton(this);
    m_paste->setObjectName(u"shopLookupPaste"_s);
    m_paste->setIcon(ledgraIcon(u"content_paste"_s));
    m_paste->setIconSize(QSize(20, 20));
    m_paste->setAutoRaise(true);
    m_paste->setToolTip(u"Coller le numéro de commande"_s);
    m_paste->setAccessibleName(u"Coller le numéro de commande"_s);
    m_paste->setCursor(Qt::PointingHandCursor);
    connect(m_paste, &QToolButton::clicked, this, std::move(onPaste));
    m_number->addTrailing(m_paste);
    connect(m_number, &LedgraFieldRow::submitted, this, [this] { m_controller.search(); });
    column->addWidget(m_number);

    m_search = new LedgraActionButton(ledgraIcon(u"search"_s), u"Rechercher la commande"_s,
                                      LedgraActionStyle::filled, this);
    m_search->setObjectName(u"shopLookupSearch"_s);
    m_search->setOnPressed([this] { m_controller.search(); });
    column->addWidget(m_search, 0, Qt::AlignLeft);
}

// Brings the widgets in line with the controller. A locked form blocks everything, whereas loading
// blocks the drop-downs and the search but leaves the number editable and pasteable.
void ShopOrderLookupFields::update(bool locked) {
    const ShopOrderLookupController &c = m_controller;
    const bool loading = c.isLoading();
    if (m_targets) {
        m_targets->setCurrentValue(c.target() ? std::optional<QString>(c.target()->key()) : std::nullopt);
        m_targets->setEnabled(!locked && !loading);
    }
    // The key names everything the two drop-downs are built from: target, provider, shop and
    // number of sources, for example "t1|p1|s1|3". The source count is included because the lists
    // can fill up while the selection stays the same. An input added to the builder must also be
    // added here, or the drop-downs would go on showing old choices.
    const QString key = (c.target() ? c.target()->key() : QString()) + u'|' + c.provider().value_or(QString()) +
                        u'|' + (c.store() ? c.store()->key() : QString()) + u'|' +
                        QString::number(c.sources().size());
    QWidget *choices = m_choices->present(key, [this](QWidget *parent) {
        auto *box = new QWidget(parent);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        auto *provider = new LedgraSelectField({.objectName = u"shopLookupProvider"_s, .label = u"Source"_s}, box);
        QList<LedgraSelectField::Entry> providers;
        for (const QString &p : m_controller.providers()) {
            providers.append({p, ShopMappingSource::providerLabel(p)});
        }
        provider->setEntries(providers);
        provider->setCurrentValue(m_controller.provider());
        connect(provider, &LedgraSelectField::chosen, this,
                [this](const QString &value) { m_controller.selectProvider(value); });
        column->addWidget(provider);
        auto *store = new LedgraSelectField({.objectName = u"shopLookupStore"_s, .label = u"Boutique"_s}, box);
        QList<LedgraSelectField::Entry> stores;
        const QFontMetrics metrics(font());
        for (const ShopMappingSource &s : m_controller.providerStores()) {
            // Long shop names are cut to 420 pixels with an ellipsis. The choice is matched by
            // key, so two names that look alike once cut remain distinct.
            stores.append({s.key(), metrics.elidedText(s.storeName(), Qt::ElideRight, 420)});
        }
        store->setEntries(stores);
        store->setCurrentValue(m_controller.store() ? std::optional<QString>(m_controller.store()->key())
                                                    : std::nullopt);
        connect(store, &LedgraSelectField::chosen, this, [this](const QString &value) {
            for (const ShopMappingSource &s : m_controller.providerStores()) {
                if (s.key() == value) {
                    m_controller.selectStore(s);
                    return;
                }
            }
        });
        column->addWidget(store);
        return box;
    });
    // Locking and loading are not part of the key, so the enabled state is set on every update,
    // also when the drop-downs were not built again.
    for (LedgraSelectField *field : choices->findChildren<LedgraSelectField *>()) {
        field->setEnabled(!locked && !loading);
    }
    m_number->setReadOnly(locked);
    m_paste->setEnabled(!locked);
    // A search needs a chosen shop and a number that is more than spaces.
    m_search->setEnabled(!locked && !loading && c.store() && !m_number->text().trimmed().isEmpty());
}

QCoro::Task<std::optional<InvoiceDraft>> ShopQuickInvoiceDialog::show(QWidget *context,
                                                                      const ImportPageComposition &imports,
                                                                      WorkspaceId workspace,
                                                                      ClipboardRead readClipboard,
                                                                      ShopOrderDialogHooks hooks) {
    // The dialog may be destroyed while the question is pending, hence the guarded pointer, which
    // is tested again before the draft is read.
    QPointer<ShopQuickInvoiceDialog> dialog =
        new ShopQuickInvoiceDialog(context, imports, std::move(workspace), std::move(readClipboard), std::move(hooks));
    QCoro::Task<std::optional<int>> asking = LedgraDialog::ask(dialog);
    const std::optional<int> result = co_await std::move(asking);
    // An empty result also differs from Accepted, so a dialog that ends without an answer yields
    // no draft.
    if (result != QDialog::Accepted || !dialog) {
        co_return std::nullopt;
    }
    co_return dialog->draft();
}

ShopQuickInvoiceDialog::ShopQuickInvoiceDialog(QWidget *anchor, const ImportPageComposition &imports,
                                               WorkspaceId workspace, ClipboardRead readClipboard,
                                               ShopOrderDialogHooks hooks, OpenSource openSource)
    : LedgraDialog(u"Créer depuis un shop"_s, anchor, kContentWidth), m_imports(imports),
      m_workspace(std::move(workspace)), m_readClipboard(std::move(readClipboard)), m_hooks(std::move(hooks)),
      m_openSource(std::move(openSource)) {
    setObjectName(u"shopQuickInvoiceDialog"_s);
    // Has to come before the controller is made, since that dereferences shopSources.
    if (!m_imports.shopSources) {
        throw StateException(u"Source Shop indisponible."_s);
    }
    if (!m_openSource) {
        // The hooks are captured as a copy, so the opener does not depend on this dialog's
        // members. An opener passed in by the caller takes the place of the real source dialog.
        m_openSource = [hooks = m_hooks](QWidget *context, const ImportPageComposition &composition,
                                         QString reference, WorkspaceId shopWorkspace, InvoiceDraftTarget target) {
            return ShopInvoiceSourceDialog::show(context, composition, std::move(reference), std::move(shopWorkspace),
                                                 std::move(target), hooks);
        };
    }
    // Only targets of this dialog's workspace are offered; orders cannot be prepared here for
    // another one.
    QList<InvoiceDraftTarget> offered;
    for (const InvoiceDraftTarget &target : m_imports.targets) {
        if (target.workspaceId() == m_workspace) {
            offered.append(target);
        }
    }
    // The order matters from here on: build() hands the controller to the fields, the signal is
    // connected once the widgets exist, and load() follows so that its changes reach them. The
    // first paste comes last because it reads the number field and may fill it.
    m_controller = std::make_unique<ShopOrderLookupController>(
        *m_imports.shopSources, offered, m_imports.clock ? *m_imports.clock : systemClock());
    build();
    connect(m_controller.get(), &ShopOrderLookupController::changed, this, &ShopQuickInvoiceDialog::controllerChanged);
    m_controller->load();
    refresh();
    paste();
}

ShopQuickInvoiceDialog::~ShopQuickInvoiceDialog() {
    release();
}

// Runs from both done() and the destructor, so the flag makes the second call do nothing. Raising
// the paste generation invalidates a pending clipboard read, and disconnecting before dispose()
// keeps late controller signals from reaching the widgets.
void ShopQuickInvoiceDialog::release() {
    if (m_released) {
        return;
    }
    m_released = true;
    ++m_pasteGeneration;
    if (m_controller) {
        disconnect(m_controller.get(), nullptr, this, nullptr);
        m_controller->dispose();
    }
}

// accept() and reject() both end here, so each way of closing stops the lookup before the base
// class finishes.
void ShopQuickInvoiceDialog::done(int result) {
    release();
    LedgraDialog::done(result);
}

void ShopQuickInvoiceDialog::build() {
    auto *content = new QWidget();
    content->setObjectName(u"shopQuickInvoiceContent"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(12);
    column->addWidget(ledgraPlainLabel(u"Retrouvez une commande dans les boutiques de cet espace. Ses prix et sa "
                                       u"devise sont conservés, sans conversion ni émission."_s,
                                       content, {.objectName = u"shopQuickHelp"_s, .role = LedgraRole::note}));
    // Made before the lookup fields, which place it in their column and read its text to enable
    // the search.
    m_number = new LedgraFieldRow(
        {.objectName = u"shopLookupNumber"_s, .label = u"Numéro de commande"_s, .maxLength = int(kMaxNumber)});
    connect(m_number, &LedgraFieldRow::textEdited, this, &ShopQuickInvoiceDialog::typed);
    m_fields = new ShopOrderLookupFields(*m_controller, m_number, [this] { paste(); }, content);
    column->addWidget(m_fields);
    m_progress = new LedgraThinBar(content);
    m_progress->setObjectName(u"shopQuickProgress"_s);
    column->addWidget(m_progress);
    m_message = ledgraPlainLabel({}, content, {.objectName = u"shopQuickMessage"_s, .role = LedgraRole::note});
    column->addWidget(m_message);
    m_results = new KeyedSlot(content);
    m_results->setObjectName(u"shopQuickResults"_s);
    column->addWidget(m_results);
    column->addStretch(1);

    auto *scroll = new LedgraDialogScroll(content, this);
    scroll->setObjectName(u"shopQuickScroll"_s);
    body()->addWidget(scroll, 1);

    m_close = new LedgraActionButton(QIcon(), u"Fermer"_s, LedgraActionStyle::text, this);
    m_close->setObjectName(u"shopQuickClose"_s);
    m_close->setOnPressed([this] { reject(); });
    actions()->addStretch(1);
    actions()->addWidget(m_close);
}

QString ShopQuickInvoiceDialog::messageText() const {
    return m_message->text();
}

// Redraws the dialog from the controller and m_preparing, and can be called at any time; after
// release() it does nothing. A change to m_preparing or m_hint shows only once this has run.
void ShopQuickInvoiceDialog::refresh() {
    if (m_released) {
        return;
    }
    const ShopOrderLookupController &c = *m_controller;
    m_fields->update(m_preparing);
    m_progress->setVisible(c.isLoading() || m_preparing);
    // The controller's message takes precedence; the paste hint appears only when there is none.
    m_message->setText(c.message().value_or(m_hint));
    m_message->setVisible(!m_message->text().isEmpty());
    m_close->setEnabled(!m_preparing);
    setBusy(m_preparing);

    // One button per order found.
    QString key = QString::number(c.items().size());
    for (const Json &item : c.items()) {
        key += u'|' + textOf(item, "source_reference");
    }
    key += m_preparing || c.isLoading() ? u"|locked"_s : u"|open"_s;
    m_results->present(key, [this](QWidget *parent) {
        auto *box = new QWidget(parent);
        auto *list = new QVBoxLayout(box);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(8);
        const ShopOrderLookupController &controller = *m_controller;
        for (const Json &item : controller.items()) {
            const bool done = invoiced(item);
            // The total appears as the source wrote it, with no conversion or formatting: 12500
            // and "XAF" give "12500 XAF", followed by a mark if the order is already invoiced.
            QString amount = textOf(item, "total") + u' ' + textOf(item, "currency");
            if (done) {
                amount += u" · Déjà facturée"_s;
            }
            auto *button = new ShopOrderTile(textOf(item, "reference") + u" · "_s + textOf(item, "store_name"),
                                             amount, box);
            button->setEnabled(!m_preparing && !controller.isLoading() && !done);
            const QString reference = textOf(item, "source_reference");
            // The reference is copied because the item belongs to the controller's list, which may
            // change before the click. The target is read at the click, so it is the one selected
            // then.
            connect(button, &QPushButton::clicked, this, [this, reference] {
                if (m_controller->target() && !m_preparing) {
                    spawnGuarded(m_alive.token(), prepareOrder(*m_controller->target(), reference),
                                 ErrorSink([this](const QString &message) { m_message->setText(message); }));
                }
            });
            list->addWidget(button);
        }
        return box;
    });
}

// The user's typing wins over a clipboard read still under way, and clears the hint left by an
// earlier paste.
void ShopQuickInvoiceDialog::typed() {
    ++m_pasteGeneration; // a pending paste is dropped
    m_hint.clear();
    m_controller->changeIdentifier(m_number->text());
}

// Each call makes earlier reads outdated: if reads 4 and 5 overlap, the result of 4 no longer
// matches the counter and is dropped. The current text is passed along so that takeClipboard can
// tell whether the field changed meanwhile.
void ShopQuickInvoiceDialog::paste() {
    if (m_released) {
        return;
    }
    const quint64 generation = ++m_pasteGeneration;
    spawnGuarded(m_alive.token(), takeClipboard(generation, m_number->text()),
                 ErrorSink([this](const QString &) { m_hint = kHint; refresh(); }));
}

QCoro::Task<void> ShopQuickInvoiceDialog::takeClipboard(quint64 generation, QString before) {
    const ResumeToken alive = m_alive.token();
    QString text;
    try {
        QCoro::Task<QString> reading = readOrEmpty(m_readClipboard);
        text = co_await resumeIn(alive, std::move(reading));
    } catch (const ResumeAbandoned &) {
        throw;
    } catch (...) {
        text.clear(); // an unreadable clipboard counts as empty; its text is never shown or logged
    }
    // Everything may have changed during the wait, so the text is used only if the dialog is still
    // open, no newer paste or typing took place and the field holds what it held before.
    if (m_released || generation != m_pasteGeneration || m_number->text() != before) {
        co_return;
    }
    text = text.trimmed();
    // Text of exactly kMaxNumber characters is accepted. Anything longer is refused whole, since a
    // shortened number could name another order; the field keeps its content and the hint is
    // shown.
    if (text.isEmpty() || text.size() > kMaxNumber) {
        m_hint = kHint;
        refresh();
        co_return;
    }
    m_hint.clear();
    // The controller is told explicitly, with the trimmed text, so the field and the lookup hold
    // the same number.
    m_number->setText(text);
    m_controller->changeIdentifier(text);
}

void ShopQuickInvoiceDialog::controllerChanged() {
    if (m_released) {
        return;
    }
    refresh();
    const std::optional<QString> automatic = m_controller->takeAutoSource();
    if (automatic && m_controller->target() && !m_preparing) {
        // Set already here, not just in prepareOrder, so that the form stays locked and no tile
        // can be clicked before the timer fires.
        m_preparing = true;
        refresh();
        const InvoiceDraftTarget target = *m_controller->target();
        const QString reference = *automatic;
        // Waits for the event loop, so the source dialog does not open from inside the
        // controller's signal. With this as context, the call is dropped if the dialog is
        // destroyed first.
        QTimer::singleShot(0, this, [this, target, reference] {
            // prepareOrder returns at once while the flag is set, so it has to be cleared just
            // before the call; prepareOrder then sets it again itself.
            m_preparing = false;
            spawnGuarded(m_alive.token(), prepareOrder(target, reference),
                         ErrorSink([this](const QString &message) { m_message->setText(message); }));
        });
    }
}

// Opens the source dialog for one order and waits for its draft. Both arguments are taken by value
// because they must outlast the tile or timer that started the coroutine.
QCoro::Task<void> ShopQuickInvoiceDialog::prepareOrder(InvoiceDraftTarget target, QString sourceReference) {
    if (m_preparing || m_released) {
        co_return;
    }
    const ResumeToken alive = m_alive.token();
    m_preparing = true;
    refresh();
    std::optional<InvoiceDraft> draft;
    try {
        // The reference is handed over, but the target is copied, since it is compared with the
        // draft's target after the wait.
        QCoro::Task<std::optional<InvoiceDraft>> opening =
            m_openSource(this, m_imports, std::move(sourceReference), m_workspace, target);
        draft = co_await resumeIn(alive, std::move(opening));
    } catch (const ResumeAbandoned &) {
        throw;
    } catch (...) {
        // A failure is treated like a cancelled dialog: no draft, and the user returns to the same
        // results and can try again.
        draft.reset();
    }
    m_preparing = false;
    // Only a draft for the requested target closes the dialog. If target A was asked for and the
    // draft carries B or no target, it is discarded and the form unlocks.
    if (draft && draft->target() && draft->target()->key() == target.key()) {
        m_draft = std::move(draft);
        // Has to precede accept(), which releases the dialog and turns refresh() into a no-op; the
        // busy state would otherwise stay set. The draft is stored first because show() reads it
        // after acceptance.
        refresh();
        accept();
        co_return;
    }
    refresh();
}

} // namespace ledgra
