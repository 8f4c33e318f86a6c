/*
 * Provides two small editors for a draft's payment plan, one for the number of instalments and one
 * for the next amount. Each sends the user's edit to the draft controller and takes what it shows
 * from the controller's draft through sync(). The draft therefore stays the single source of the
 * values, and sync() must be called again when it changes elsewhere. The controller is held as a
 * plain pointer and has to outlive both widgets.
 */
#include "features/invoice_screens/presentation/invoice_installment_inputs.h"

#include "core/async/guarded_boundary.h"
#include "core/formatters/currency_amount_formatter.h"
#include "core/widgets/ledgra_amount_field.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_select_field.h"
#include "features/invoices/application/invoice_draft_controller.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

QString countLabel(int count) {
    return count == 1 ? u"Paiement intégral"_s : QString::number(count) + u" paiements"_s;
}

// Runs the edit behind a guard, so a failure in the controller becomes a message at the widget and
// does not escape into Qt's signal handling.
void showFailure(QWidget *from, const std::function<void()> &edit) {
    runGuarded(edit, [from](const QString &message) { ledgraShowMessage(from, message); });
}

} // namespace

InvoiceInstallmentCountInput::InvoiceInstallmentCountInput(InvoiceDraftController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_field = new LedgraSelectField({.objectName = u"declared-installment-count"_s, .label = u"Paiements prévus"_s},
                                    this);
    m_field->comboBox()->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QList<LedgraSelectField::Entry> entries;
    // The order matters: sync() takes the count from the row, so row 0 must stay 1 payment and row
    // 4 must stay 5.
    for (int count = 1; count <= 5; ++count) {
        entries.append({QString::number(count), countLabel(count)});
    }
    m_field->setEntries(entries);
    column->addWidget(m_field);
    connect(m_field, &LedgraSelectField::chosen, this, [this](const QString &value) {
        showFailure(this, [this, value] { m_controller->updateDeclaredInstallmentCount(value.toLongLong()); });
    });
    sync();
}

// The zero check comes first. With nothing left to pay only 1 is offered, even for a "tellura:"
// draft; with a remainder such a draft offers 2 to 5, and other drafts offer 1 to 5.
bool InvoiceInstallmentCountInput::isOffered(int count) const {
    const InvoiceDraft &draft = m_controller->draft();
    if (draft.installmentRemainingMinor() == 0) {
        return count == 1;
    }
    if (draft.hasSourcePrefix(QLatin1String("tellura:"))) {
        return count != 1;
    }
    return true;
}

void InvoiceInstallmentCountInput::sync() {
    const InvoiceDraft &draft = m_controller->draft();
    setVisible(draft.templateType() == InvoiceTemplateType::training);
    if (auto *model = qobject_cast<QStandardItemModel *>(m_field->comboBox()->model())) {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (QStandardItem *item = model->item(row)) {
                item->setEnabled(isOffered(row + 1));
            }
        }
    }
    // A count outside the list, such as 0 or 6, clears the selection, so no wrong number is shown.
    const qint64 count = draft.installmentCount();
    m_field->setCurrentValue(count >= 1 && count <= 5 ? std::optional<QString>(QString::number(count))
                                                      : std::nullopt);
}

InvoiceNextAmountInput::InvoiceNextAmountInput(InvoiceDraftController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_field = new LedgraAmountField({.objectName = u"next-installment-amount"_s, .label = u"Prochaine tranche"_s},
                                    MaximumIntegerInputFormatter::kExactLimit, this);
    // This only suggests a digit keyboard to input methods; it does not restrict what can be
    // entered.
    m_field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(m_field);
    connect(m_field, &LedgraAmountField::valueEdited, this, [this](std::optional<qint64> value) {
        // A cleared field is sent as 0. copyWith builds new terms from the draft's current ones,
        // with the amount as the only field given.
        showFailure(this, [this, value] {
            const InvoicePaymentTerms &terms = m_controller->draft().paymentTerms();
            m_controller->updatePaymentTerms(terms.copyWith({.nextAmountMinor = value.value_or(0)}));
        });
        // The controller may keep the terms as they were: the text follows them anyway.
        sync();
    });
    sync();
}

void InvoiceNextAmountInput::sync() {
    const InvoiceDraft &draft = m_controller->draft();
    m_field->setSuffix(minorInputUnit(draft.currencyCode()));
    const InvoicePaymentTerms &terms = draft.paymentTerms();
    // An amount set in the terms wins, even 0. Only when none is set is it computed from the paid
    // and remaining sums and the count.
    const qint64 expected = terms.nextAmountMinor().value_or(
        terms.nextAmount(draft.installmentPaidMinor(), draft.installmentRemainingMinor(), draft.installmentCount()));
    bool reads = false;
    const qint64 shown = m_field->text().toLongLong(&reads);
    // Compares numbers, not text, and rewrites only on a difference, so typing is not disturbed.
    // With 500 expected, "0500" stays, while an empty field does not parse and becomes "500".
    if (!reads || shown != expected) {
        m_field->setText(QString::number(expected));
    }
}

} // namespace ledgra
