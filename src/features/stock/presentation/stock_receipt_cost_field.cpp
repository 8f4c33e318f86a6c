/*
 * Shows a receipt's unit purchase cost behind an eye button, in two widgets. One holds a cost the
 * user types, which unitCost() turns into an integer amount; the other fetches a cost through a
 * loader its caller supplies. Pressing the eye changes member state and then calls refresh(),
 * which brings the child widgets in line with it. The fetched cost needs reset() with a loader
 * first; control then runs from toggle() to load(), which leaves its result in m_cost, m_shown and
 * m_errorText.
 */
#include "features/stock/presentation/stock_receipt_cost_field.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/async/with_timeout.h"
#include "core/formatters/currency_amount_formatter.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_busy_spinner.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "features/payments/presentation/financial_input_codec.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kShow = u"Afficher le coût"_s;
const QString kHide = u"Masquer le coût"_s;
// Shared by the time-out, a failed read and the guard's callback, so the user reads one text
// whichever of them occurred.
const QString kUnavailable = u"Coût indisponible. Actualisez les droits et le catalogue."_s;

QToolButton *makeEyeButton(const QString &objectName, QWidget *parent) {
    auto *eye = new QToolButton(parent);
    eye->setObjectName(objectName);
    eye->setAutoRaise(true);
    eye->setFocusPolicy(Qt::StrongFocus);
    return eye;
}

// The icon and text name what a press will do, not the present state: a shown cost gets the
// crossed eye and "Masquer le coût". The button has no text of its own, so the tooltip also serves
// as its accessible name.
void showEye(QToolButton *eye, bool shown) {
    eye->setIcon(ledgraIcon(shown ? u"visibility_off"_s : u"visibility"_s));
    eye->setToolTip(shown ? kHide : kShow);
    eye->setAccessibleName(eye->toolTip());
}

} // namespace

StockReceiptCostField::StockReceiptCostField(QWidget *parent) : QWidget(parent) {
    setObjectName(u"stock-receipt-cost-field"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *row = new QHBoxLayout;
    row->addWidget(ledgraPlainLabel(u"Coût d’achat unitaire"_s, this, {.objectName = u"stock-receipt-cost-title"_s}), 1);
    m_eye = makeEyeButton(u"stock-receipt-cost-eye"_s, this);
    row->addWidget(m_eye);
    column->addLayout(row);
    m_field = new LedgraFieldRow({.objectName = u"stock-receipt-cost"_s,
                                  .label = u"Coût d’achat unitaire"_s,
                                  .helper = u"Coût réel obligatoire. Saisissez 0 si offert."_s,
                                  .maxLength = 24},
                                 this);
    m_field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(m_field);
    connect(m_eye, &QToolButton::clicked, this, [this] {
        m_shown = !m_shown;
        refresh();
    });
    // Gives the eye its first icon and hides the field, since m_shown starts false.
    refresh();
}

// Zero is recognised here and never reaches the codec. The pattern needs at least one digit on
// each side of a separator: " 0,00 " gives 0 after trimming, while "", "0," and "0,50" go on to
// the codec, which gets the text untrimmed.
qint64 StockReceiptCostField::unitCost(const QString &typed, const Currency &currency) {
    static const QRegularExpression zeros(u"\\A0+(?:[,.]0+)?\\z"_s);
    if (zeros.match(typed.trimmed()).hasMatch()) {
        return 0;
    }
    return FinancialInputCodec::amount(typed, currency);
}

QString StockReceiptCostField::text() const {
    return m_field->text();
}

void StockReceiptCostField::clear() {
    m_field->setText(QString());
}

// Changes the label only, "EUR" giving "Coût d’achat unitaire (EUR)"; typed text is neither
// cleared nor converted.
void StockReceiptCostField::setCurrency(const std::optional<QString> &code) {
    m_field->setLabel(code ? u"Coût d’achat unitaire ("_s + *code + u')' : u"Coût d’achat unitaire"_s);
}

void StockReceiptCostField::setDisabled(bool disabled) {
    m_field->setReadOnly(disabled);
    m_field->lineEdit()->setEnabled(!disabled);
}

void StockReceiptCostField::refresh() {
    showEye(m_eye, m_shown);
    m_field->setVisible(m_shown);
}

StockReceiptCatalogCostField::StockReceiptCatalogCostField(LedgraClock &clock, QWidget *parent)
    : QWidget(parent), m_clock(clock) {
    setObjectName(u"stock-receipt-catalog-cost-field"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *row = new QHBoxLayout;
    row->addWidget(ledgraPlainLabel(u"Coût d’achat unitaire · Produits"_s, this,
                                    {.objectName = u"stock-receipt-catalog-cost-title"_s}),
                   1);
    m_spinner = new LedgraBusySpinner(this, 18);
    m_spinner->setObjectName(u"stock-receipt-catalog-cost-loading"_s);
    row->addWidget(m_spinner);
    m_eye = makeEyeButton(u"stock-receipt-catalog-cost-eye"_s, this);
    row->addWidget(m_eye);
    column->addLayout(row);
    m_value = ledgraPlainLabel({}, this, {.objectName = u"stock-receipt-catalog-cost-value"_s});
    column->addWidget(m_value);
    m_error = ledgraPlainLabel({}, this, {.objectName = u"stock-receipt-catalog-cost-error"_s, .role = LedgraRole::error});
    column->addWidget(m_error);
    QLabel *note = ledgraPlainLabel(u"Même coût que Produits, repris à l’enregistrement."_s, this,
                                    {.objectName = u"stock-receipt-catalog-cost-note"_s,
                                     .foreground = QPalette::PlaceholderText});
    note->setToolTip(u"Le coût courant vient de Produits. Une entrée conserve son coût historique ; modifier le "
                     "catalogue ne réécrit pas les anciennes entrées."_s);
    column->addWidget(note);
    connect(m_eye, &QToolButton::clicked, this, [this] { toggle(); });
    refresh();
}

// Must run whenever the product changes, because the loader and the currency belong to one
// product. m_loading is cleared here since the dropped load no longer gets to do it. m_disabled is
// left alone: it follows the form, not the product.
void StockReceiptCatalogCostField::reset(std::optional<QString> currency, Load load) {
    // A load still running for the previous product is dropped.
    m_alive.invalidate();
    m_currency = std::move(currency);
    m_load = std::move(load);
    m_shown = false;
    m_loading = false;
    m_cost.reset();
    m_errorText.reset();
    refresh();
}

// Locks the eye only. A running load goes on, and a cost already shown stays visible.
void StockReceiptCatalogCostField::setDisabled(bool disabled) {
    m_disabled = disabled;
    refresh();
}

// A press hides a shown cost or starts a read for a hidden one. While a read runs it does nothing,
// so two reads can't overlap.
void StockReceiptCatalogCostField::toggle() {
    if (m_loading) {
        return;
    }
    if (m_shown) {
        m_shown = false;
        // The cost is forgotten on hiding, so the next press reads it afresh instead of showing an
        // old figure.
        m_cost.reset();
        m_errorText.reset();
        refresh();
        return;
    }
    if (!m_load || m_disabled) {
        return;
    }
    // Set before load() is called: a QCoro task starts running at the call and may finish at once.
    // Set afterwards, this flag would overwrite the false from load() and leave the spinner on.
    m_loading = true;
    m_errorText.reset();
    refresh();
    spawnGuarded(m_alive.token(), load(m_load), [this](const QString &) {
        m_loading = false;
        m_errorText = kUnavailable;
        refresh();
    });
}

// The loader is taken by value so that it lives in this coroutine's frame. It may itself be a
// coroutine lambda whose captures live in the function object, and reset() can replace m_load
// while the read is suspended.
QCoro::Task<void> StockReceiptCatalogCostField::load(Load load) {
    const ResumeToken alive = m_alive.token();
    // The outer optional tells whether the read succeeded, the inner one whether the catalog has a
    // cost. A read of 1250 shows that amount, a read of no cost shows the hint to fill it in, and
    // a failure leaves the outer one empty and shows the error.
    std::optional<std::optional<qint64>> read;
    try {
        QCoro::Task<std::optional<qint64>> reading = load();
        QCoro::Task<std::optional<qint64>> bounded =
            withTimeout(std::move(reading), kLoadTimeout, kUnavailable, m_clock);
        read = co_await resumeIn(alive, std::move(bounded));
    } catch (const ResumeAbandoned &) {
        // An abandoned read must leave without touching the members below, which may already serve
        // another product.
        throw;
    } catch (...) {
    }
    m_loading = false;
    if (read) {
        m_cost = *read;
        m_shown = true;
    } else {
        m_errorText = kUnavailable;
    }
    refresh();
}

void StockReceiptCatalogCostField::refresh() {
    showEye(m_eye, m_shown);
    m_eye->setVisible(!m_loading);
    m_spinner->setVisible(m_loading);
    // Without a loader, as when no product is chosen, the eye stays visible but can't be pressed.
    m_eye->setEnabled(!m_disabled && m_load && !m_loading);
    if (m_shown) {
        m_value->setText(m_cost ? formatCurrencyMinor(*m_cost, m_currency.value_or(QString()))
                                : u"Renseignez le coût d’achat dans Produits."_s);
    }
    m_value->setVisible(m_shown);
    m_error->setText(m_errorText.value_or(QString()));
    m_error->setVisible(m_errorText.has_value());
}

} // namespace ledgra
