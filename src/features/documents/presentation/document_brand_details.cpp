/*
 * Builds the brand form from plain text rows held in m_fields, keyed slots for the two phones and
 * the contract editor, a model chooser and a colours section. An edit derives a new presentation
 * from m_presentation and hands it to m_onChanged; m_presentation itself is replaced only in
 * setPresentation(). The owner therefore has to hand each change back before the next edit, which
 * would otherwise start from the older state and lose the earlier change. Text rows are refilled
 * by restart() only on a new revision, while the keyed children, the enabled state and the model
 * list are brought up to date on every call.
 */
#include "features/documents/presentation/document_brand_details.h"

#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_select_field.h"
#include "features/documents/presentation/document_brand_fields_grid.h"
#include "features/documents/presentation/document_brand_invoice_colors.h"
#include "features/documents/presentation/document_brand_phone.h"
#include "features/documents/presentation/document_contract_editor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace ledgra {

namespace {

constexpr int kIdentityTile = 300;
constexpr int kConditionsTile = 480;
constexpr int kMultiLines = 6;

const QString kTraining = QStringLiteral("training");

// The activity models in the order of the invoice templates, with their labels.
const QList<std::pair<QString, QString>> &models() {
    // offeredModels() walks this list, so its order is also the order of the entries in the
    // chooser.
    static const QList<std::pair<QString, QString>> list{
        {QStringLiteral("retail"), QStringLiteral("Produits")},
        {QStringLiteral("service"), QStringLiteral("Services")},
        {QStringLiteral("training"), QStringLiteral("Formation")},
        {QStringLiteral("fitness"), QStringLiteral("Fitness")},
        {QStringLiteral("subscription"), QStringLiteral("Abonnement")},
    };
    return list;
}

// The prefix covers "website", "website_secondary" and "website_tertiary"; a new key that starts
// the same way gets the link check too.
bool isLinkKey(const QString &key) {
    return key.startsWith(QStringLiteral("website")) || key == QStringLiteral("whatsapp");
}

void enableField(LedgraFieldRow *field, bool enabled) {
    field->setReadOnly(!enabled);
    field->setEnabled(enabled);
}

} // namespace

const QList<DocumentBrandDetails::TextField> &DocumentBrandDetails::textFields() {
    // The constructor depends on this order. "conditions_pos" must stay last because it is fetched
    // with constLast(), the phones are placed just before "website_secondary", and the
    // confirmation follows "email".
    static const QList<TextField> list{
        {QStringLiteral("name"), QStringLiteral("Nom commercial de la marque")},
        {QStringLiteral("legal_name"), QStringLiteral("Nom légal de l’entreprise")},
        {QStringLiteral("country"), QStringLiteral("Pays de l’entreprise")},
        {QStringLiteral("address"), QStringLiteral("Adresse de la marque"), true},
        {QStringLiteral("website_secondary"), QStringLiteral("Site complémentaire")},
        {QStringLiteral("website_tertiary"), QStringLiteral("Autre site")},
        {QStringLiteral("refund_policy"), QStringLiteral("Politique de remboursement"), true},
        {QStringLiteral("privacy_policy"), QStringLiteral("Politique de confidentialité"), true},
        {QStringLiteral("email"), QStringLiteral("E-mail de la marque")},
        {QStringLiteral("tax"), QStringLiteral("Numéro d’identification fiscale")},
        {QStringLiteral("website"), QStringLiteral("Site principal / destination du QR")},
        {QStringLiteral("whatsapp"), QStringLiteral("Lien WhatsApp pour le QR code")},
        {QStringLiteral("message"), QStringLiteral("Message de fin personnalisé"), true},
        {QStringLiteral("conditions_pos"), QStringLiteral("Conditions de vente POS"), true},
    };
    return list;
}

int DocumentBrandDetails::lengthLimit(const QString &key) {
    if (key.startsWith(QStringLiteral("conditions"))) {
        return 8000;
    }
    return key.endsWith(QStringLiteral("_policy")) ? 4000 : 500;
}

// Empty or blank text passes for every key, so no text field is mandatory. Only "email" and the
// link keys have a format to meet, and both are tested without surrounding spaces.
QString DocumentBrandDetails::checkText(const QString &key, const QString &text) {
    static const QRegularExpression email(QStringLiteral("\\A[^\\s@]+@[^\\s@]+\\.[^\\s@]+\\z"));
    static const QRegularExpression link(QStringLiteral("\\Ahttps://[A-Za-z0-9.-]+(/[A-Za-z0-9._~/%+-]*)?\\z"));
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    if (key == QStringLiteral("email") && !email.match(trimmed).hasMatch()) {
        return QStringLiteral("Vérifiez l’adresse e-mail");
    }
    if (isLinkKey(key) && !link.match(trimmed).hasMatch()) {
        return QStringLiteral("Lien HTTPS sans paramètres ni identifiants privés");
    }
    return {};
}

// With "service" as the current model the result is retail, service, training, fitness. Once the
// model changes to retail, service is no longer offered. A name that isn't in models() adds
// nothing.
QStringList DocumentBrandDetails::offeredModels(const QString &current) {
    QStringList offered;
    for (const auto &[name, label] : models()) {
        const bool always = name == QStringLiteral("retail") || name == kTraining || name == QStringLiteral("fitness");
        if (always || name == current) {
            offered.append(name);
        }
    }
    return offered;
}

DocumentBrandDetails::DocumentBrandDetails(DocumentPresentation presentation, OnChanged onChanged, bool enabled,
                                           QList<BrandCountry> countries, std::optional<QString> workspaceId,
                                           QWidget *parent)
    : QWidget(parent), m_presentation(std::move(presentation)), m_onChanged(std::move(onChanged)),
      m_enabled(enabled), m_countries(std::move(countries)) {
    setObjectName(QStringLiteral("brand-details"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);

    m_model = new LedgraSelectField({.objectName = QStringLiteral("brand-model"),
                                     .label = QStringLiteral("Modèle de marque")});
    connect(m_model, &LedgraSelectField::chosen, this, [this](const QString &model) {
        if (m_enabled && m_onChanged) {
            m_onChanged(m_presentation.withModel(model));
        }
    });

    // Creating a row also registers it in m_fields, which is what makes restart(), presentKeyed()
    // and validate() reach it.
    const auto makeField = [this](const TextField &entry) {
        auto *field = new LedgraFieldRow({.objectName = QStringLiteral("brand-") + entry.key,
                                          .label = entry.label,
                                          .maxLength = lengthLimit(entry.key),
                                          .lines = entry.multiLine ? 2 : 1,
                                          .maxLines = entry.multiLine ? kMultiLines : 0});
        if (field->lineEdit() && entry.key == QStringLiteral("email")) {
            field->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        }
        const QString key = entry.key;
        connect(field, &LedgraFieldRow::textEdited, this, [this, key](const QString &text) { set(key, text); });
        m_fields.insert(entry.key, field);
        return field;
    };

    // Kept out of m_fields and without an edit connection: what is typed here never becomes part
    // of the presentation. restart(), presentKeyed() and validate() each handle it separately.
    m_confirmation = new LedgraFieldRow({.objectName = QStringLiteral("brand-email-confirm"),
                                         .label = QStringLiteral("Confirmer l’adresse e-mail"),
                                         .maxLength = lengthLimit(QStringLiteral("email"))});
    m_confirmation->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    // The slots are placed in the grids while still empty; presentKeyed() puts the phone fields
    // and the contract editor into them.
    m_phone = new KeyedSlot;
    m_phone->setObjectName(QStringLiteral("brand-phone-slot"));
    m_phoneSecondary = new KeyedSlot;
    m_phoneSecondary->setObjectName(QStringLiteral("brand-phone-secondary-slot"));

    QList<QWidget *> identity{m_model};
    for (const TextField &entry : textFields()) {
        // This row belongs to the conditions grid below. Making it here as well would create two
        // rows for one key, and m_fields would keep only the later one.
        if (entry.key == QStringLiteral("conditions_pos")) {
            continue;
        }
        // The resulting order is model, name, legal name, country, address, the two phones, then
        // the other sites and the rest.
        if (entry.key == QStringLiteral("website_secondary")) {
            identity << m_phone << m_phoneSecondary;
        }
        identity.append(makeField(entry));
        if (entry.key == QStringLiteral("email")) {
            identity.append(m_confirmation);
        }
    }
    auto *identityGrid = new DocumentBrandFieldsGrid(identity, kIdentityTile, std::nullopt, this);
    identityGrid->setObjectName(QStringLiteral("brand-identity-fields"));
    column->addWidget(identityGrid);

    // The section returns a whole presentation of its own, so it goes straight to the owner
    // instead of through set().
    m_colors = new DocumentBrandInvoiceColors(m_presentation, m_enabled, std::move(workspaceId),
                                              [this](const DocumentPresentation &next) {
                                                  if (m_enabled && m_onChanged) {
                                                      m_onChanged(next);
                                                  }
                                              },
                                              this);
    column->addWidget(m_colors);

    m_contract = new KeyedSlot;
    m_contract->setObjectName(QStringLiteral("brand-conditions-slot"));
    // The last text row is made here, ahead of restart(), so that it is in m_fields when the
    // stored texts are filled in.
    auto *conditionsGrid = new DocumentBrandFieldsGrid(
        {m_contract, makeField(textFields().constLast())}, kConditionsTile, 2, this);
    conditionsGrid->setObjectName(QStringLiteral("brand-conditions-fields"));
    column->addWidget(conditionsGrid);
    column->addStretch(1);

    // These calls need every row and slot to exist, so they come last. The same three steps serve
    // later updates in setPresentation().
    restart();
    presentKeyed();
    refreshModels();
}

void DocumentBrandDetails::setPresentation(const DocumentPresentation &presentation, bool enabled) {
    // Compared before m_presentation is overwritten, as afterwards both revisions would be equal
    // and the rows would never restart.
    const bool restarted = presentation.revision() != m_presentation.revision();
    m_presentation = presentation;
    m_enabled = enabled;
    if (restarted) {
        restart();
    }
    // Runs even when the revision is the same, because the enabled state or the model can change
    // without a new one.
    presentKeyed();
    refreshModels();
    m_colors->setPresentation(m_presentation, m_enabled);
}

void DocumentBrandDetails::restart() {
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        it.value()->setText(m_presentation.value(it.key()));
        it.value()->setError({});
    }
    // Starts out equal to the stored address, so someone who leaves the e-mail alone doesn't have
    // to type it again.
    m_confirmation->setText(m_presentation.value(QStringLiteral("email")));
    m_confirmation->setError({});
}

// The phone fields read their value only when made, so they are made again
// for every revision; the contract editor also for a change to or from training.
void DocumentBrandDetails::presentKeyed() {
    const QString revision = QString::number(m_presentation.revision());
    // The revision is part of the key: at revision 7 the slots hold "7-phone" and
    // "7-phone-secondary". An edit that keeps the revision keeps the key, and with it the field
    // being typed in.
    const auto present = [&](KeyedSlot *slot, const QString &key, const QString &suffix, const QString &label) {
        auto *child = qobject_cast<DocumentBrandPhone *>(slot->present(revision + QStringLiteral("-") + suffix,
                                                                      [&](QWidget *parent) -> QWidget * {
            return new DocumentBrandPhone({.objectName = QStringLiteral("brand-") + suffix,
                                           .value = m_presentation.value(key),
                                           .label = label,
                                           .enabled = m_enabled},
                                          m_countries, [this, key](const QString &value) { set(key, value); },
                                          parent);
        }));
        // A field kept under the same key was built with an earlier enabled state, so the current
        // one is applied each time.
        if (child) {
            child->setPhoneEnabled(m_enabled);
        }
    };
    present(m_phone, QStringLiteral("phone"), QStringLiteral("phone"), QStringLiteral("Téléphone principal"));
    present(m_phoneSecondary, QStringLiteral("phone_secondary"), QStringLiteral("phone-secondary"),
            QStringLiteral("Téléphone secondaire"));

    // Only the training distinction enters the key. Going from retail to fitness at revision 7
    // stays on "7-other" and keeps the editor, while going to training gives "7-training" and a
    // new editor, filled from the stored conditions.
    const bool training = m_presentation.model() == kTraining;
    auto *editor = qobject_cast<DocumentContractEditor *>(m_contract->present(
        revision + (training ? QStringLiteral("-training") : QStringLiteral("-other")),
        [&](QWidget *parent) -> QWidget * {
            auto *made = new DocumentContractEditor(
                m_presentation.value(QStringLiteral("conditions")), m_enabled, training,
                [this](const QString &text) { set(QStringLiteral("conditions"), text); }, parent);
            made->setObjectName(QStringLiteral("brand-conditions"));
            return made;
        }));
    if (editor) {
        editor->setEditorEnabled(m_enabled);
    }
    for (LedgraFieldRow *field : std::as_const(m_fields)) {
        enableField(field, m_enabled);
    }
    enableField(m_confirmation, m_enabled);
}

// Rebuilt on every update because the current model decides whether service or subscription is
// listed.
void DocumentBrandDetails::refreshModels() {
    QList<LedgraSelectField::Entry> entries;
    for (const QString &name : offeredModels(m_presentation.model())) {
        for (const auto &[model, label] : models()) {
            if (model == name) {
                entries.append({name, label});
            }
        }
    }
    m_model->setEntries(entries);
    m_model->setCurrentValue(m_presentation.model());
    m_model->setEnabled(m_enabled);
}

// The common path for text rows, phones and the contract editor. The text is passed on unchecked,
// so a half-typed address reaches the owner too; validate() is where its format is judged.
void DocumentBrandDetails::set(const QString &key, const QString &text) {
    if (!m_enabled || !m_onChanged) {
        return;
    }
    m_onChanged(m_presentation.withBrand(m_presentation.brand().with(key, text)));
}

// Goes through every check even after a failure, so that all messages appear at once. A field that
// now passes gets an empty message, which clears its earlier error.
bool DocumentBrandDetails::validate() {
    bool valid = true;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const QString message = checkText(it.key(), it.value()->text());
        it.value()->setError(message);
        valid = valid && message.isEmpty();
    }
    // Compared with the e-mail in m_presentation, not with the text in the e-mail row, so the
    // owner must have handed the last edit back first. Upper and lower case count as different.
    const bool same = m_confirmation->text().trimmed() == m_presentation.value(QStringLiteral("email"));
    m_confirmation->setError(same ? QString() : QStringLiteral("Les deux adresses e-mail doivent être identiques"));
    valid = valid && same;
    for (const bool secondary : {false, true}) {
        if (DocumentBrandPhone *field = phone(secondary)) {
            // validate() stands on the left of && on purpose: the other way round, an earlier
            // failure would skip the call and the phone would show no message. The colours below
            // follow the same rule.
            valid = field->validate() && valid;
        }
    }
    return m_colors->validate() && valid;
}

// Null when the slot holds no child or one of another type, so callers test the result, as
// validate() does.
DocumentBrandPhone *DocumentBrandDetails::phone(bool secondary) const {
    return qobject_cast<DocumentBrandPhone *>((secondary ? m_phoneSecondary : m_phone)->child());
}

DocumentContractEditor *DocumentBrandDetails::contractEditor() const {
    return qobject_cast<DocumentContractEditor *>(m_contract->child());
}

} // namespace ledgra
