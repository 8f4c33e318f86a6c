/*
 * Asks for the reason of a price reduction in a single text field and returns the trimmed text to
 * an awaiting caller. The field's submitted signal and the apply button both lead to apply(),
 * which accepts once the text is long enough; the cancel button rejects. The awaiting function
 * copies the reason while the dialog still exists.
 */
#include "features/invoice_screens/presentation/invoice_price_adjustment_reason_dialog.h"

#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

InvoicePriceAdjustmentReasonDialog::InvoicePriceAdjustmentReasonDialog(const QString &title, const QString &helper,
                                                                       QWidget *anchor)
    : LedgraDialog(title, anchor) {
    setObjectName(u"invoicePriceAdjustmentReasonDialog"_s);
    // The field gets the upper limit and shows a counter; the lower limit is tested in apply(), on
    // the trimmed text.
    m_field = new LedgraFieldRow({.objectName = u"price-adjustment-reason-input"_s,
                                  .label = u"Motif obligatoire"_s,
                                  .helper = helper,
                                  .maxLength = kMaximumLength,
                                  .counter = true},
                                 this);
    body()->addWidget(m_field);
    connect(m_field, &LedgraFieldRow::submitted, this, [this] { apply(); });

    m_cancel = new LedgraActionButton(ledgraIcon(u"close"_s), u"Annuler"_s, LedgraActionStyle::text, this);
    m_cancel->setObjectName(u"price-adjustment-reason-cancel"_s);
    m_cancel->setOnPressed([this] { reject(); });
    actions()->addWidget(m_cancel);
    m_apply = new LedgraActionButton(ledgraIcon(u"check"_s), u"Appliquer à la facture"_s, LedgraActionStyle::filled,
                                     this);
    m_apply->setObjectName(u"price-adjustment-reason-apply"_s);
    m_apply->setOnPressed([this] { apply(); });
    actions()->addWidget(m_apply);
}

void InvoicePriceAdjustmentReasonDialog::apply() {
    const QString trimmed = m_field->text().trimmed();
    // Spaces around the text do not help: " ok " trims to 2 characters and the dialog stays open,
    // while "abc" passes with exactly 3.
    if (trimmed.size() < kMinimumLength) {
        return;
    }
    // Set before accept(), because the accepted handler below reads it at once.
    m_reason = trimmed;
    accept();
}

QCoro::Task<std::optional<QString>> askInvoicePriceAdjustmentReason(QWidget *context, QString title, QString helper) {
    QPointer<InvoicePriceAdjustmentReasonDialog> dialog =
        new InvoicePriceAdjustmentReasonDialog(title, helper, context);
    // Read before the dialog goes: ask() deletes it on the next turn.
    std::optional<QString> reason;
    QObject::connect(dialog, &QDialog::accepted, dialog, [&reason, dialog] { reason = dialog->reason(); });
    const std::optional<int> result = co_await LedgraDialog::ask(dialog);
    // An empty result differs from Accepted as well, so it also yields no reason.
    if (result != QDialog::Accepted) {
        co_return std::nullopt;
    }
    co_return reason;
}

} // namespace ledgra
