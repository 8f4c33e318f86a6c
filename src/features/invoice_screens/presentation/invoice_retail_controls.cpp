/*
 * Lets the user choose the document format of a retail draft and add products to it by reference,
 * writing both through the draft controller. A reference goes from scan(), which takes the busy
 * flag, to runScan(), which gets the target's catalogue from the cache or the loader and passes
 * both to scanInvoiceProduct. The outcome is kept in m_busy, m_error and the cache, and present()
 * puts the first two on the widgets. The controller is not observed here, so sync() has to be
 * called when the draft's format changes elsewhere.
 */
#include "features/invoice_screens/presentation/invoice_retail_controls.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_chips.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/application/invoice_product_scan.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

InvoiceRetailControls::InvoiceRetailControls(InvoiceDraftController *controller, InvoiceCatalogLoader loadCatalog,
                                             QWidget *parent)
    : QWidget(parent), m_controller(controller), m_loadCatalog(std::move(loadCatalog)) {
    setObjectName(u"invoiceRetailControls"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new LedgraCard({}, this);
    outer->addWidget(card);

    auto *row = new QWidget(card);
    auto *flow = new QHBoxLayout(row);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(8);
    QFont bold = font();
    bold.setBold(true);
    flow->addWidget(ledgraPlainLabel(u"Facture boutique"_s, row, {.font = bold, .wrap = false}));
    m_formats = new LedgraChipGroup(LedgraChipGroup::Mode::exclusive, row);
    m_formats->setObjectName(u"retail-formats"_s);
    for (const InvoiceDocumentFormat format : invoiceDocumentFormats()) {
        m_formats->addChip(invoiceDocumentFormatName(format), invoiceDocumentFormatLabel(format));
    }
    // The comparison with the draft's format keeps a toggle that comes from sync() from writing
    // the same format back. The sync() at the end puts the chip back on the draft's own format
    // when the update did not take effect.
    connect(m_formats, &LedgraChipGroup::toggled, this, [this](const QString &key, bool checked) {
        const std::optional<InvoiceDocumentFormat> format = invoiceDocumentFormatFromName(key);
        if (checked && format && *format != m_controller->draft().documentFormat()) {
            runGuarded([this, format] { m_controller->updateDocumentFormat(*format); },
                       [this](const QString &message) { m_scan->setError(message); });
        }
        sync();
    });
    flow->addWidget(m_formats, 1);
    card->body()->addWidget(row);

    m_scan = new LedgraFieldRow({.objectName = u"retail-product-scan"_s,
                                 .label = u"Scanner ou saisir la référence produit"_s,
                                 .hint = u"Référence numérique puis Entrée"_s,
                                 .leadingIcon = ledgraIcon(u"qr_code_scanner"_s)},
                                card);
    m_scan->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(m_scan, &LedgraFieldRow::submitted, this, [this] { scan(m_scan->text()); });
    m_add = new QToolButton(m_scan);
    m_add->setObjectName(u"retail-product-scan-add"_s);
    m_add->setToolTip(u"Ajouter la référence"_s);
    m_add->setAutoRaise(true);
    m_add->setCursor(Qt::PointingHandCursor);
    connect(m_add, &QToolButton::clicked, this, [this] { scan(m_scan->text()); });
    m_scan->addTrailing(m_add);
    card->body()->addSpacing(12);
    card->body()->addWidget(m_scan);
    sync();
}

InvoiceRetailControls::~InvoiceRetailControls() {
    // Done first, while the members still exist: the tokens held by a running scan come from this
    // guard, and its callbacks use this object.
    m_alive.invalidate();
}

void InvoiceRetailControls::setCatalogLoader(InvoiceCatalogLoader loadCatalog) {
    m_loadCatalog = std::move(loadCatalog);
    present();
}

void InvoiceRetailControls::sync() {
    const QString current = invoiceDocumentFormatName(m_controller->draft().documentFormat());
    // Checking a chip only when it differs also ends the recursion, since the toggle handler calls
    // sync() again.
    if (!m_formats->checkedKeys().contains(current)) {
        m_formats->setChecked(current, true);
    }
    present();
}

void InvoiceRetailControls::present() {
    m_scan->setVisible(bool(m_loadCatalog));
    m_scan->setError(m_error.value_or(QString()));
    m_scan->lineEdit()->setEnabled(!m_busy);
    m_add->setEnabled(!m_busy);
    m_add->setIcon(ledgraIcon(m_busy ? u"hourglass_top"_s : u"add"_s, palette().color(QPalette::ButtonText)));
}

void InvoiceRetailControls::scan(const QString &reference) {
    // runScan() dereferences the target and calls the loader without testing them, so both are
    // required here. The busy test allows one scan at a time, which leaves m_error and the cache
    // with a single writer.
    if (m_busy || !m_loadCatalog || !m_controller->draft().target()) {
        return;
    }
    // Set before the task is spawned, because a scan served from the cache need not suspend and
    // may be over before spawnGuarded returns. Setting the flag afterwards would then leave the
    // field locked.
    m_busy = true;
    m_error.reset();
    present();
    // The first callback drops the message it is given and shows the fixed catalogue text instead.
    // Refusals of a reference are caught inside runScan() and keep their own words.
    spawnGuarded(
        m_alive.token(), runScan(reference),
        [this](const QString &) { m_error = kCatalogUnavailable; },
        [this] {
            // The field must be enabled again before it is given the focus, as Qt ignores setFocus
            // on a disabled widget.
            m_busy = false;
            present();
            // Ready for the next reference.
            m_scan->lineEdit()->setFocus(Qt::OtherFocusReason);
        });
}

// The reference is taken by value: a reference parameter could dangle once the coroutine has
// suspended.
QCoro::Task<void> InvoiceRetailControls::runScan(QString reference) {
    const ResumeToken alive = m_alive.token();
    // A copy, to compare with the draft's target after the wait, during which the draft may
    // change.
    const InvoiceDraftTarget target = *m_controller->draft().target();
    QList<ConnectedImportCatalogItem> catalog;
    if (m_cached && m_cachedKey == target.key()) {
        catalog = *m_cached;
    } else {
        // The loader is copied into the coroutine because setCatalogLoader() can replace the
        // member while the load is suspended.
        const InvoiceCatalogLoader load = m_loadCatalog;
        QCoro::Task<QList<ConnectedImportCatalogItem>> loading = load(target);
        catalog = co_await resumeIn(alive, std::move(loading));
    }
    // The draft moved to another shop meanwhile: this catalogue is not its own.
    if (!m_controller->draft().target() || m_controller->draft().target()->key() != target.key()) {
        co_return;
    }
    m_cachedKey = target.key();
    m_cached = catalog;
    try {
        scanInvoiceProduct(*m_controller, reference, catalog);
    } catch (const FormatException &refused) {
        // A refusal may come from a stale catalogue: the next scan reads it again.
        m_error = refused.message();
        m_cached.reset();
        co_return;
    }
    // Reached only when the product was accepted; a refused reference stays in the field to be
    // corrected.
    m_scan->setText({});
}

} // namespace ledgra
