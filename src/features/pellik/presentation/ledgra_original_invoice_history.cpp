/*
 * Switches between two ready-made history views with a pair of buttons, one of which works only
 * when issued invoices are allowed. The button handlers and setScope change m_showIssued, and
 * refresh then brings the buttons, the note and the stack in line with it. State changes should
 * therefore end in refresh.
 */
#include "features/pellik/presentation/ledgra_original_invoice_history.h"

#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_labels.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// The shown view's button: checked for assistive tools and drawn tonal (the
// secondary container colours).
void markSelected(LedgraActionButton *button, bool selected) {
    // Must come before setChecked, which Qt ignores on a button that is not checkable.
    button->setCheckable(true);
    button->setChecked(selected);
    button->setKind(selected ? LedgraActionStyle::tonal : LedgraActionStyle::outlined);
}

} // namespace

LedgraOriginalInvoiceHistory::LedgraOriginalInvoiceHistory(QString scopeKey, QWidget *telluraHistory,
                                                           QWidget *issuedInvoices, bool issuedAllowed,
                                                           const HeaderBuilder &header, QWidget *parent)
    : QWidget(parent), m_scopeKey(std::move(scopeKey)), m_issuedAllowed(issuedAllowed),
      m_telluraHistory(telluraHistory), m_issuedInvoices(issuedInvoices) {
    setObjectName(u"originalInvoiceHistory"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_tellura = new LedgraActionButton(ledgraIcon(u"history"_s), u"Historique Tellura"_s, LedgraActionStyle::outlined);
    m_tellura->setObjectName(u"history-switch-tellura"_s);
    m_tellura->setOnPressed([this] {
        m_showIssued = false;
        refresh();
    });
    m_issued = new LedgraActionButton(ledgraIcon(u"receipt_long"_s), u"Factures Ledgra"_s, LedgraActionStyle::outlined);
    m_issued->setObjectName(u"history-switch-issued"_s);
    // Both buttons are created without a parent, so the header builder has to place them in the
    // widget it returns. It is called once, here, and not kept.
    column->addWidget(header(m_tellura, m_issued));
    column->addSpacing(12);
    m_note = ledgraPlainLabel(u"Originaux émis dans Ledgra, distincts des copies historiques Tellura."_s, this,
                              {.objectName = u"issuedHistoryNote"_s, .role = LedgraRole::note});
    column->addWidget(m_note);
    column->addSpacing(8);
    m_views = new QStackedWidget(this);
    // The stack becomes the parent of both views passed in, so they are destroyed with this
    // widget.
    m_views->addWidget(m_telluraHistory);
    m_views->addWidget(m_issuedInvoices);
    column->addWidget(m_views, 1);
    // Comes last because refresh uses the buttons, the note and the stack; it also gives the
    // issued button its first handler.
    refresh();
}

void LedgraOriginalInvoiceHistory::setScope(const QString &scopeKey, bool issuedAllowed) {
    // Another scope or a lost permission goes back to the Tellura view. The same scope with
    // permission kept leaves the user's choice, so repeated calls do not switch views.
    if (scopeKey != m_scopeKey || !issuedAllowed) {
        m_showIssued = false;
    }
    m_scopeKey = scopeKey;
    m_issuedAllowed = issuedAllowed;
    refresh();
}

void LedgraOriginalInvoiceHistory::refresh() {
    // Without permission the button gets an empty handler. Together with the reset in setScope,
    // this keeps a press from opening the issued view once it is disallowed.
    m_issued->setOnPressed(m_issuedAllowed ? std::function<void()>([this] {
        m_showIssued = true;
        refresh();
    })
                                           : nullptr);
    markSelected(m_tellura, !m_showIssued);
    markSelected(m_issued, m_showIssued);
    m_note->setVisible(m_showIssued);
    m_views->setCurrentWidget(m_showIssued ? m_issuedInvoices : m_telluraHistory);
}

} // namespace ledgra
