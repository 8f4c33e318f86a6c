/*
 * Runs one label export at a time from a click or a menu entry and reports its outcome. Inputs
 * arrive through the constructor or setInputs; refresh then redraws the button and decides whether
 * a click starts anything. exportLabels takes a ticket from m_generation, raises the busy state
 * and starts run, a coroutine that prepares the file, hands it to the download and shows the
 * message. The ticket ties that coroutine to the present scope: reset and the destructor withdraw
 * it. The menu is built anew at each opening, from the state of that moment.
 */
#include "features/catalog/presentation/catalog_label_export_action.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_message_area.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleHints>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// None counts as a value of its own: none equals none and differs from any key. setInputs relies
// on this to notice a shop that comes or goes.
std::optional<QString> keyOf(const std::optional<InvoiceDraftTarget> &target) {
    return target ? std::optional<QString>(target->key()) : std::nullopt;
}

std::optional<QString> keyOf(const std::optional<CatalogShop> &shop) {
    return shop ? std::optional<QString>(shop->key()) : std::nullopt;
}

// With 12 products, 2 files and 3 unverified stocks the text reads: saved, then "· 12 produits · 2
// fichier(s). Stock non vérifié laissé vide pour 3 produit(s)." With no unverified stock the
// second sentence is left out.
QString savedMessage(const QString &saved, const CatalogLabelExportFile &file) {
    QString message = saved + u" · "_s + QString::number(file.productCount) + u" produits · "_s +
                      QString::number(file.fileCount) + u" fichier(s)."_s;
    if (file.unverifiedStockCount > 0) {
        message += u" Stock non vérifié laissé vide pour "_s + QString::number(file.unverifiedStockCount) +
                   u" produit(s)."_s;
    }
    return message;
}

// A text of the menu that is no entry.
QWidgetAction *noteAction(QMenu *menu, const QString &text, const QString &objectName, LedgraRole role, int width,
                          const QMargins &margins) {
    auto *action = new QWidgetAction(menu);
    auto *holder = new QWidget(menu);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(margins);
    QLabel *label = ledgraPlainLabel(text, holder, {.objectName = objectName, .role = role});
    label->setFixedWidth(width);
    layout->addWidget(label);
    // The action takes ownership of the holder, and the menu owns the action, so both go with the
    // menu.
    action->setDefaultWidget(holder);
    return action;
}

QWidgetAction *headingAction(QMenu *menu, const QString &text, int width) {
    return noteAction(menu, text, u"catalogLabelExportPointOfSaleHeading"_s, LedgraRole::fieldLabel, width,
                      QMargins(16, 8, 16, 2));
}

} // namespace

CatalogLabelExportAction::CatalogLabelExportAction(CatalogLabelExportInputs inputs, CatalogLabelDownload download,
                                                   QWidget *parent, LedgraClock &clock)
    : LedgraActionButton(ledgraIcon(u"download"_s), u"Exporter Excel · étiquettes"_s, LedgraActionStyle::outlined,
                         parent),
      m_download(std::move(download)), m_clock(&clock) {
    setObjectName(u"catalogLabelExportButton"_s);
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        // If the pointer has slid off the button meanwhile, Qt has already cleared the down state
        // and the menu stays shut.
        if (isDown()) {
            // Held: the menu instead of the click.
            setDown(false);
            // The button is no longer down, so the release that follows makes no click and starts
            // no export.
            openMenu();
        }
    });
    m_inputs = std::move(inputs);
    // A caller may give the catalog repository alone; canExport demands a shop repository too, so
    // it is made here.
    if (!m_inputs.shops && m_inputs.repository) {
        m_inputs.shops = m_inputs.repository->catalogShops();
    }
    refresh();
}

CatalogLabelExportAction::~CatalogLabelExportAction() {
    // run and its callbacks use this object, so their ticket is withdrawn before the members go.
    m_generation.invalidate();
}

void CatalogLabelExportAction::setInputs(CatalogLabelExportInputs inputs) {
    // Compared before the move below overwrites the old inputs. A new selection or enabled flag is
    // no change of scope and leaves a running export alone.
    const bool otherScope = keyOf(inputs.target) != keyOf(m_inputs.target) || keyOf(inputs.shop) != keyOf(m_inputs.shop);
    m_inputs = std::move(inputs);
    if (!m_inputs.shops && m_inputs.repository) {
        m_inputs.shops = m_inputs.repository->catalogShops();
    }
    if (otherScope) {
        // Done once the new inputs are in: reset can emit busyChanged, and a listener that asks
        // for inputs() must find the new scope.
        reset();
    }
    // Needed even after reset, which refreshes only when the button was busy.
    refresh();
}

bool CatalogLabelExportAction::canExport() const {
    return m_inputs.enabled && !m_busy && m_inputs.target && m_inputs.repository && m_inputs.shops;
}

QList<InvoiceDraftTarget> CatalogLabelExportAction::pointOfSaleCandidates() const {
    return m_inputs.target ? catalogLabelStockCandidates(*m_inputs.target, m_inputs.targets)
                           : QList<InvoiceDraftTarget>{};
}

std::optional<InvoiceDraftTarget> CatalogLabelExportAction::pointOfSale() const {
    // The chosen key is only one of the arguments: the result also depends on target, shop and
    // targets, and may be none.
    return m_inputs.target ? catalogLabelStockTarget(*m_inputs.target, m_inputs.targets, m_inputs.shop, m_chosenKey)
                           : std::nullopt;
}

bool CatalogLabelExportAction::canExportStockLabels() const {
    // Stricter than the export by article: with all shops shown there is no shop, so canExport can
    // hold while this does not.
    return canExport() && m_inputs.shop && pointOfSale() && m_inputs.stock;
}

void CatalogLabelExportAction::choosePointOfSale(const QString &key) {
    // Entries are enabled or disabled when the menu is built; one left open while an export starts
    // can still call this.
    if (m_busy) {
        return;
    }
    m_chosenKey = key;
    refresh();
}

void CatalogLabelExportAction::exportLabels(CatalogLabelExportMode mode) {
    // Tested again here because a menu entry calls this through the event queue, when the inputs
    // may have changed.
    if (!canExport() || (mode == CatalogLabelExportMode::stockLabels && !canExportStockLabels())) {
        return;
    }
    const ResumeToken ticket = m_generation.next();
    // In both modes a known point of sale brings its own target and the stock repository. Without
    // one the export falls back to the brand target and gets no stock repository, so no stock is
    // read for an undecided store.
    const std::optional<InvoiceDraftTarget> pointOfSale = this->pointOfSale();
    const InvoiceDraftTarget target = pointOfSale ? *pointOfSale : *m_inputs.target;
    CatalogLabelExport exporter(m_inputs.shops, m_inputs.repository, pointOfSale ? m_inputs.stock : nullptr,
                                *m_clock);
    // Raised before run is called, because a QCoro task starts at once and runs up to its first
    // wait.
    setBusy(true);
    QCoro::Task<void> task = run(ticket, std::move(exporter), mode, m_inputs.selectedIds, m_inputs.shop, target,
                                 m_download);
    spawnGuarded(
        ticket, std::move(task), [this](const std::exception_ptr &failure) { showFailure(failure); },
        [this] { setBusy(false); });
}

// The parameters are values, kept in the coroutine's frame, so setInputs can replace m_inputs
// during a wait without altering the export under way.
QCoro::Task<void> CatalogLabelExportAction::run(ResumeToken ticket, CatalogLabelExport exporter,
                                                CatalogLabelExportMode mode, std::vector<CatalogItemId> selected,
                                                std::optional<CatalogShop> shop, InvoiceDraftTarget target,
                                                CatalogLabelDownload download) {
    QCoro::Task<CatalogLabelExportFile> preparing =
        exporter.prepare(mode, std::move(selected), std::move(shop), std::move(target));
    const CatalogLabelExportFile file = co_await resumeIn(ticket, std::move(preparing));
    if (!download) {
        throw StateException(u"Enregistrement indisponible."_s);
    }
    QCoro::Task<std::optional<QString>> saving = download(file);
    const std::optional<QString> saved = co_await resumeIn(ticket, std::move(saving));
    // An empty result ends the export silently, with neither a success nor a failure message.
    if (saved) {
        ledgraShowMessage(this, savedMessage(*saved, file));
    }
}

void CatalogLabelExportAction::showFailure(const std::exception_ptr &failure) {
    QString message = QString::fromUtf8(kGeneralFailure);
    // Rethrown to sort it by type: a FormatException shows its own text, everything else the
    // general message.
    try {
        std::rethrow_exception(failure);
    } catch (const FormatException &refused) {
        message = refused.message();
    } catch (...) {
    }
    ledgraShowMessage(this, message);
}

void CatalogLabelExportAction::setBusy(bool busy) {
    // A repeated value stops here, so reset on an idle button emits nothing.
    if (m_busy == busy) {
        return;
    }
    m_busy = busy;
    // Before the signal, so that listeners see the button already in its new state.
    refresh();
    emit busyChanged(busy);
}

void CatalogLabelExportAction::reset() {
    // The ticket goes first, so nothing triggered by the steps below finds the old export current.
    // The busy state is lowered here directly, without waiting for the dropped task.
    m_generation.drop();
    m_chosenKey.reset();
    if (m_menu) {
        m_menu->close();
    }
    setBusy(false);
}

void CatalogLabelExportAction::refresh() {
    content()->setIcon(ledgraIcon(m_busy ? u"hourglass_top"_s : u"download"_s));
    setLabel(m_busy ? u"Préparation Excel…"_s : u"Exporter Excel · étiquettes"_s);
    if (canExport()) {
        setOnPressed([this] { exportLabels(CatalogLabelExportMode::products); });
    } else {
        setOnPressed({});
    }
}

void CatalogLabelExportAction::contextMenuEvent(QContextMenuEvent *event) {
    event->accept();
    openMenu();
}

void CatalogLabelExportAction::keyPressEvent(QKeyEvent *event) {
    // Not every platform turns the menu key into a context menu.
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        event->accept();
        openMenu();
        return;
    }
    LedgraActionButton::keyPressEvent(event);
}

void CatalogLabelExportAction::mousePressEvent(QMouseEvent *event) {
    LedgraActionButton::mousePressEvent(event);
    // The base class sets the down state, so it has to handle the press before isDown is asked.
    if (event->button() == Qt::LeftButton && isDown()) {
        m_longPress.start();
    }
}

void CatalogLabelExportAction::mouseReleaseEvent(QMouseEvent *event) {
    // Stopped before the base class handles the release, so a short click never opens the menu.
    m_longPress.stop();
    LedgraActionButton::mouseReleaseEvent(event);
}

void CatalogLabelExportAction::openMenu() {
    if (!isEnabled()) {
        return;
    }
    // Closing also deletes the old menu through WA_DeleteOnClose. m_menu is a QPointer and turns
    // null once its menu is deleted.
    if (m_menu) {
        m_menu->close();
    }
    m_menu = buildMenu();
    m_menu->popup(mapToGlobal(QPoint(0, height())));
    // The export of every article is the keyboard's first stop.
    if (QAction *products = m_menu->findChild<QAction *>(u"catalogLabelExportMenu-products"_s);
        products && products->isEnabled()) {
        m_menu->setActiveAction(products);
    }
}

QMenu *CatalogLabelExportAction::buildMenu() {
    auto *menu = new QMenu(this);
    menu->setObjectName(u"catalogLabelExportMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const int windowWidth = window()->width();
    // A window 300 wide gives a menu of 268 and entries of 252; from 372 on the menu stays at 340,
    // and from 348 on the entries stay at 300.
    menu->setFixedWidth(std::clamp(windowWidth - 32, 200, 340));
    menu->setMaximumHeight(560);
    const int entryWidth = std::clamp(windowWidth - 48, 180, 300);

    const std::optional<InvoiceDraftTarget> current = pointOfSale();
    const QList<InvoiceDraftTarget> candidates = pointOfSaleCandidates();
    // The choice is left out for a shop whose source is ledgra, and when there are fewer than two
    // candidates. The help text below names the current point of sale in either case.
    const bool ownShop = m_inputs.shop && m_inputs.shop->source() == u"ledgra"_s;
    if (candidates.size() > 1 && !ownShop) {
        // The choice stands in the menu itself, one entry a store, the current
        // one checked: a submenu would hide it behind a second popup.
        menu->addAction(headingAction(menu, u"Point de vente Kelvro"_s, entryWidth));
        auto *group = new QActionGroup(menu);
        group->setExclusive(true);
        for (const InvoiceDraftTarget &candidate : candidates) {
            QAction *entry = menu->addAction(candidate.storeName());
            entry->setObjectName(u"catalogLabelExportMenu-pointOfSale-"_s + candidate.storeId().value());
            entry->setCheckable(true);
            entry->setChecked(current && current->key() == candidate.key());
            entry->setEnabled(!m_busy);
            group->addAction(entry);
            // Copied for the lambda, since the candidates are a local list that ends with this
            // method.
            const QString key = candidate.key();
            connect(entry, &QAction::triggered, this, [this, key] { choosePointOfSale(key); });
        }
        menu->addSeparator();
    }

    // The count is that of the opening; the export itself reads the selection again when it
    // starts.
    const QString productsLabel = m_inputs.selectedIds.empty()
                                      ? u"Tous les articles · une étiquette par article"_s
                                      : QString::number(m_inputs.selectedIds.size()) + u" article(s) sélectionné(s)"_s;
    QAction *products = menu->addAction(ledgraIcon(u"table_chart"_s), productsLabel);
    products->setObjectName(u"catalogLabelExportMenu-products"_s);
    products->setEnabled(canExport());
    QAction *labels = menu->addAction(ledgraIcon(u"qr_code_2"_s), u"Étiquettes · une ligne par unité en stock"_s);
    labels->setObjectName(u"catalogLabelExportMenu-stockLabels"_s);
    labels->setEnabled(canExportStockLabels());
    // Queued: the menu is still closing when its entry fires.
    connect(products, &QAction::triggered, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { exportLabels(CatalogLabelExportMode::products); }, Qt::QueuedConnection);
    });
    connect(labels, &QAction::triggered, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { exportLabels(CatalogLabelExportMode::stockLabels); }, Qt::QueuedConnection);
    });

    menu->addSeparator();
    menu->addAction(noteAction(menu,
                               u"Print Master / Phomemo M110. Stock physique : "_s +
                                   (current ? current->storeName() : u"point de vente à choisir"_s) +
                                   u". Importez chaque lot, associez SKU au code-barres et imprimez une copie "
                                   u"par ligne."_s,
                               u"catalogLabelExportHelp"_s, LedgraRole::note, entryWidth, QMargins(16, 4, 16, 8)));
    return menu;
}

} // namespace ledgra
