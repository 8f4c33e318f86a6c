/*
 * Edits the customer part of an invoice draft, with the shared InvoiceDraftController as the one
 * place where values are kept. A widget pushes an edit to the controller and takes its text back
 * from the draft in sync(). Nothing here subscribes to the controller, so whoever changes the
 * draft elsewhere must call the card's sync(). That call refreshes the contacts, rebuilds the
 * profile inputs if the section titles or locked names changed, then refreshes the inputs. The
 * controller, clock, pickers and clipboard are borrowed and must outlive the widgets.
 */
#include "features/invoice_screens/presentation/invoice_customer_card.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "core/platform/ledgra_clipboard.h"
#include "core/platform/ledgra_pickers.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_message_area.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/application/invoice_draft_initialization.h"
#include "features/invoices/domain/invoice_customer_profile.h"
#include "features/invoices/domain/invoice_customer_sections.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Keys looked up in the field catalogue. The composed name and the identity lock both depend on
// these two.
const QString kFirstName = u"first_name"_s;
const QString kLastName = u"last_name"_s;

// True for the two fields whose edits may also rewrite the draft's customer name.
bool isNamePart(const QString &key) {
    return key == kFirstName || key == kLastName;
}

// First and last name, those that are set, joined by one space.
QString composedName(const InvoiceDraft &draft) {
    QStringList parts;
    for (const QString &key : {kFirstName, kLastName}) {
        // A key the catalogue does not know is skipped, as is an empty value, so no stray space
        // appears: first name empty and last name "B" gives "B", not " B".
        if (const InvoiceCustomerField *field = findInvoiceCustomerField(key)) {
            const QString value = InvoiceCustomerProfile::value(draft, *field);
            if (!value.isEmpty()) {
                parts.append(value);
            }
        }
    }
    return parts.join(u' ');
}

// The draft as its source gave it: nothing typed, no presentation.
InvoiceDraft asRecorded(const InvoiceDraft &draft) {
    // Works on a copy of the fields, so the live draft keeps its typed answers.
    InvoiceDraftFields fields = draft.fields();
    fields.presentation.reset();
    fields.customerProfile = {};
    return InvoiceDraft(std::move(fields));
}

// What sets one contact field apart from the others; `key` also ends up in the widget's object
// name.
struct ContactField {
    QString key;
    QString label;
    QString icon;
    int maxLength;
    Qt::InputMethodHints hints;
};

ContactField contactFieldOf(InvoiceCustomerContactKind kind) {
    switch (kind) {
    case InvoiceCustomerContactKind::name:
        return {u"name"_s, u"Nom ou entreprise"_s, u"person_outline"_s, 180, Qt::ImhNone};
    case InvoiceCustomerContactKind::phone:
        return {u"phone"_s, u"Téléphone"_s, u"phone"_s, 80, Qt::ImhDialableCharactersOnly};
    case InvoiceCustomerContactKind::email:
        return {u"email"_s, u"Adresse e-mail"_s, u"mail_outline"_s, 254, Qt::ImhEmailCharactersOnly};
    }
    // Reached only by a value outside the enumerators; it gives empty texts and a maximum length
    // of 0.
    return {};
}

// Runs an edit through runGuarded and shows the message it reports, if any, on `from`. The edit is
// passed by reference and is expected to run during this call.
void showFailure(QWidget *from, const std::function<void()> &edit) {
    runGuarded(edit, [from](const QString &message) { ledgraShowMessage(from, message); });
}

} // namespace

// Both conditions are needed: a "tellura:" draft with another template is not locked here.
// InvoiceCustomerInput::apply tests the prefix alone, so such a draft still keeps its customer
// name when a name part is edited.
bool invoiceCustomerIdentityLocked(const InvoiceDraft &draft) {
    return draft.templateType() == InvoiceTemplateType::training && draft.hasSourcePrefix(QLatin1String("tellura:"));
}

// ---- InvoiceCustomerContact ----

InvoiceCustomerContact::InvoiceCustomerContact(InvoiceDraftController *controller, InvoiceCustomerContactKind kind,
                                               LedgraClipboard *clipboard, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_kind(kind) {
    const ContactField field = contactFieldOf(kind);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_field = new LedgraFieldRow({.objectName = u"customer-contact-"_s + field.key,
                                  .label = field.label,
                                  .hint = u"À renseigner"_s,
                                  .leadingIcon = ledgraIcon(field.icon, palette().color(QPalette::Text)),
                                  .maxLength = field.maxLength},
                                 this);
    m_field->lineEdit()->setInputMethodHints(field.hints);
    column->addWidget(m_field);
    connect(m_field, &LedgraFieldRow::textEdited, this, [this](const QString &text) {
        // Second barrier after the field's own read-only state: an edit signalled while the
        // identity is locked never reaches the controller.
        if (m_field->isReadOnly()) {
            return;
        }
        showFailure(this, [this, text] {
            switch (m_kind) {
            case InvoiceCustomerContactKind::name:
                m_controller->updateCustomerName(text);
                break;
            case InvoiceCustomerContactKind::phone:
                m_controller->updateCustomerPhone(text);
                break;
            case InvoiceCustomerContactKind::email:
                m_controller->updateCustomerEmail(text);
                break;
            }
        });
    });
    // Only the e-mail field gets a copy button, and only when a clipboard was given; otherwise
    // copyButton() stays null.
    if (kind == InvoiceCustomerContactKind::email && clipboard) {
        m_copy = new QToolButton(this);
        m_copy->setObjectName(u"customer-contact-email-copy"_s);
        m_copy->setIcon(ledgraIcon(u"content_copy"_s, palette().color(QPalette::ButtonText)));
        m_copy->setToolTip(u"Copier l’adresse e-mail"_s);
        m_copy->setAccessibleName(u"Copier l’adresse e-mail"_s);
        m_copy->setAutoRaise(true);
        // Copies the address held by the draft at the time of the click, not the text shown in the
        // field.
        connect(m_copy, &QToolButton::clicked, this,
                [this, clipboard] { clipboard->setText(m_controller->draft().customerEmail()); });
        m_field->addTrailing(m_copy);
    }
    sync();
}

// Touches the field only on a real change, since the card calls this on each sync.
void InvoiceCustomerContact::setReadOnly(bool readOnly) {
    if (readOnly != m_field->isReadOnly()) {
        m_field->setReadOnly(readOnly);
    }
}

// One way only, from draft to field; the opposite direction is the textEdited handler.
void InvoiceCustomerContact::sync() {
    const InvoiceDraft &draft = m_controller->draft();
    switch (m_kind) {
    case InvoiceCustomerContactKind::name:
        m_field->syncText(draft.customerName());
        break;
    case InvoiceCustomerContactKind::phone:
        m_field->syncText(draft.customerPhone());
        break;
    case InvoiceCustomerContactKind::email:
        m_field->syncText(draft.customerEmail());
        break;
    }
}

// ---- InvoiceCustomerInput ----

InvoiceCustomerInput::InvoiceCustomerInput(InvoiceDraftController *controller, InvoiceCustomerField field,
                                           bool locked, LedgraClock &clock, LedgraPickers *pickers, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_customerField(std::move(field)), m_clock(clock),
      m_pickers(pickers), m_locked(locked || m_customerField.readOnly) {
    // m_locked already joins the caller's lock with the field's own readOnly flag. It is computed
    // from m_customerField because `field` has been moved from by then, so m_customerField must
    // stay declared before m_locked.
    const bool birth = m_customerField.key == kBirthDate;
    // The birth date keeps its cake icon even when locked; the lock icon is for the other fields.
    const QString icon = birth ? u"cake"_s : m_locked ? u"lock_outline"_s : u"edit_note"_s;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The birth date is read-only as text even when unlocked, because it changes only through the
    // picker or the clear button. The hint follows the catalogue's readOnly flag alone, so a field
    // locked by the card still shows the "to fill in" hint when empty.
    m_field = new LedgraFieldRow({.objectName = u"customer-field-"_s + m_customerField.key,
                                  .label = m_customerField.label,
                                  .hint = m_customerField.readOnly ? u"Non renseigné"_s : u"À renseigner"_s,
                                  .leadingIcon = ledgraIcon(icon, palette().color(QPalette::Text)),
                                  .maxLength = int(InvoiceCustomerProfile::kMaxValueLength),
                                  .lines = m_customerField.multiline ? 3 : 1,
                                  .readOnly = m_locked || birth},
                                 this);
    setToolTip(m_customerField.label);
    column->addWidget(m_field);
    connect(m_field, &LedgraFieldRow::textEdited, this, [this](const QString &text) {
        if (!m_locked && m_customerField.key != kBirthDate) {
            apply(text);
        }
    });
    // A locked birth date gets neither button nor event filter, which leaves m_dateButton null.
    if (birth && !m_locked) {
        m_dateButton = new QToolButton(this);
        m_dateButton->setObjectName(u"customer-field-date_of_birth-button"_s);
        m_dateButton->setAutoRaise(true);
        // One button with two roles: it opens the picker while the field is empty, and clears the
        // date otherwise.
        connect(m_dateButton, &QToolButton::clicked, this, [this] {
            if (m_field->text().isEmpty()) {
                pickBirthDate();
                return;
            }
            // The textEdited handler ignores the birth date, so the cleared value has to be
            // applied explicitly.
            m_field->setText({});
            apply({});
        });
        m_field->addTrailing(m_dateButton);
        m_field->editor()->installEventFilter(this);
    }
    sync();
}

// Makes the read-only birth-date editor act like a button. A mouse release opens the picker and
// still goes on to the editor; Return, Enter or Space opens it and is consumed here.
bool InvoiceCustomerInput::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_field->editor()) {
        const bool press = event->type() == QEvent::MouseButtonRelease;
        const bool key = event->type() == QEvent::KeyPress &&
                         (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return ||
                          static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter ||
                          static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space);
        if (press || key) {
            pickBirthDate();
            return key;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Does nothing without pickers or when locked, which matters because callers outside the class can
// reach it too.
void InvoiceCustomerInput::pickBirthDate() {
    if (!m_pickers || m_locked) {
        return;
    }
    // The coroutine takes `self` and the token as parameters and captures nothing: parameters are
    // copied into the coroutine frame, while the lambda object is gone once this method returns.
    const auto pick = [](InvoiceCustomerInput *self, ResumeToken alive) -> QCoro::Task<void> {
        const QDate today = invoiceLocalNow(self->m_clock).date();
        const QDate first(1900, 1, 1);
        const QDate typed = QDate::fromString(self->m_field->text().trimmed(), Qt::ISODate);
        // The picker opens on the current date only if it parses and lies between `first` and
        // today. An empty field, or a birth year such as 1850, opens it on today instead.
        const QDate initial = typed.isValid() && typed >= first && typed <= today ? typed : today;
        QCoro::Task<std::optional<QDate>> picking =
            self->m_pickers->pickDate(self->m_field, {.initialDate = initial,
                                                      .firstDate = first,
                                                      .lastDate = today,
                                                      .title = u"Date de naissance"_s});
        // The alive token goes with the wait because `self` is used again afterwards, and the
        // widget may be destroyed while the picker is open.
        const std::optional<QDate> picked = co_await resumeIn(alive, std::move(picking));
        // Without a choice, the earlier date stays as it was.
        if (!picked) {
            co_return;
        }
        // The same year-month-day form that Qt::ISODate reads above, so a picked date can be
        // parsed when the picker is next opened.
        const QString text = picked->toString(u"yyyy-MM-dd"_s);
        self->m_field->setText(text);
        self->apply(text);
    };
    spawnGuarded(m_alive.token(), pick(this, m_alive.token()),
                 ErrorSink([this](const QString &message) { ledgraShowMessage(this, message); }));
}

// Writes one profile value into the draft's presentation and, for a name part, lets the customer
// name follow. The name follows only while it is blank or still equals the composed name, so a
// company name typed by hand survives.
void InvoiceCustomerInput::apply(const QString &text) {
    showFailure(this, [this, text] {
        const InvoiceDraft &draft = m_controller->draft();
        const QString composed = composedName(draft);
        // Must be decided before the update, while the draft still holds the old parts. With parts
        // "A" and "B" and customer name "A B", changing the last name to "C" gives "A C"; with
        // customer name "Shop X", nothing follows.
        const bool follows = draft.customerName().trimmed().isEmpty() || draft.customerName() == composed;
        std::optional<DocumentPresentation> next;
        try {
            next = InvoiceCustomerProfile::update(draft, m_customerField, text);
        } catch (const FormatException &) {
            // A refused value stays in the field, unapplied and without a message.
            return;
        }
        m_controller->updatePresentation(*next);
        // Read again after the update, so that the name is composed from the new value.
        const InvoiceDraft &updated = m_controller->draft();
        if (!updated.hasSourcePrefix(QLatin1String("tellura:")) && follows && isNamePart(m_customerField.key)) {
            m_controller->updateCustomerName(composedName(updated));
        }
    });
    sync();
}

void InvoiceCustomerInput::refreshDateButton() {
    // No button exists for fields other than the birth date, or for a locked one.
    if (!m_dateButton) {
        return;
    }
    // The same emptiness test as in the click handler, so icon and tooltip announce what the next
    // click does.
    const bool empty = m_field->text().isEmpty();
    const QColor ink = palette().color(QPalette::ButtonText);
    m_dateButton->setIcon(ledgraIcon(empty ? u"calendar_today"_s : u"clear"_s, ink));
    const QString tip = empty ? u"Choisir la date de naissance"_s : u"Effacer la date de naissance"_s;
    m_dateButton->setToolTip(tip);
    m_dateButton->setAccessibleName(tip);
}

// The button comes second because its icon is derived from the text just put in the field.
void InvoiceCustomerInput::sync() {
    m_field->syncText(InvoiceCustomerProfile::value(m_controller->draft(), m_customerField));
    refreshDateButton();
}

// ---- InvoiceCustomerCard ----

InvoiceCustomerCard::InvoiceCustomerCard(InvoiceDraftController *controller, LedgraClock &clock,
                                         LedgraPickers *pickers, LedgraClipboard *clipboard, QWidget *parent)
    : LedgraCard(u"Client"_s, parent), m_controller(controller), m_clock(clock), m_pickers(pickers) {
    setObjectName(u"invoiceCustomerCard"_s);
    m_note = ledgraPlainLabel(kOpenNote, this, {.objectName = u"invoiceCustomerNote"_s, .role = LedgraRole::note});
    body()->addWidget(m_note);
    auto *contacts = new QWidget(this);
    contacts->setObjectName(u"invoiceCustomerContacts"_s);
    auto *grid = new LedgraColumnGridLayout(contacts, kInvoiceCustomerGrid);
    // The order must match the enumerators, since contact() uses the kind as an index into
    // m_contacts.
    for (InvoiceCustomerContactKind kind :
         {InvoiceCustomerContactKind::name, InvoiceCustomerContactKind::phone, InvoiceCustomerContactKind::email}) {
        auto *contact = new InvoiceCustomerContact(controller, kind, clipboard, contacts);
        grid->addWidget(contact);
        m_contacts.append(contact);
    }
    body()->addWidget(contacts);
    m_sections = new QWidget(this);
    m_sections->setObjectName(u"invoiceCustomerSections"_s);
    auto *rows = new QVBoxLayout(m_sections);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    body()->addWidget(m_sections);
    sync();
}

// QList::value gives null for an index out of range.
InvoiceCustomerContact *InvoiceCustomerCard::contact(InvoiceCustomerContactKind kind) const {
    return m_contacts.value(int(kind));
}

// Null when the template has no such field. The pointer holds only until the sections are next
// rebuilt, so look it up again rather than keep it.
InvoiceCustomerInput *InvoiceCustomerCard::input(const QString &key) const {
    for (InvoiceCustomerInput *input : m_inputs) {
        if (input->customerField().key == key) {
            return input;
        }
    }
    return nullptr;
}

// A change of lock needs the full sync: it alters the note, the contacts' read-only state and
// possibly the set of locked inputs.
void InvoiceCustomerCard::setIdentityLocked(bool locked) {
    if (locked == m_identityLocked) {
        return;
    }
    m_identityLocked = locked;
    sync();
}

// Replaces the section widgets only when their titles or the locked keys differ from the last
// build.
void InvoiceCustomerCard::rebuildSections() {
    const InvoiceDraft &draft = m_controller->draft();
    const QList<InvoiceCustomerFieldSection> sections = invoiceCustomerSections(draft.templateType());
    QStringList lockedKeys;
    if (m_identityLocked) {
        // Only a name part present in the source record is locked. If the record gave a last name
        // but no first name, the first name can still be filled in, and typing it does not lock
        // it.
        const InvoiceDraft recorded = asRecorded(draft);
        for (const QString &key : {kFirstName, kLastName}) {
            const InvoiceCustomerField *field = findInvoiceCustomerField(key);
            if (field && !InvoiceCustomerProfile::value(recorded, *field).isEmpty()) {
                lockedKeys.append(key);
            }
        }
    }
    // Signature of the build: titles in reverse order, a separator, then locked keys. Sections "A"
    // and "B" with the first name locked give "B", "A", "|", "first_name".
    QStringList builtFor = lockedKeys;
    builtFor.prepend(u"|"_s);
    for (const InvoiceCustomerFieldSection &section : sections) {
        builtFor.prepend(section.title);
    }
    // Leaving early keeps the existing inputs alive, so an ordinary sync does not destroy the
    // field being typed in.
    if (builtFor == m_builtFor) {
        return;
    }
    m_builtFor = builtFor;
    // Deletes titles and grids at once, and the inputs with their grids. The layout is not a
    // widget, so it survives and is refilled. m_inputs must be cleared right after, as its
    // pointers are dead. Because deletion is immediate, no rebuild may run from inside one of
    // these inputs' own handlers.
    qDeleteAll(m_sections->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    m_inputs.clear();
    // The cast holds because the constructor gave m_sections a QVBoxLayout.
    auto *rows = static_cast<QVBoxLayout *>(m_sections->layout());
    for (const InvoiceCustomerFieldSection &section : sections) {
        QFont bold = font();
        bold.setWeight(QFont::Bold);
        rows->addWidget(ledgraPlainLabel(section.title, m_sections, {.font = bold}));
        auto *cells = new QWidget(m_sections);
        auto *grid = new LedgraColumnGridLayout(cells, kInvoiceCustomerGrid);
        for (const InvoiceCustomerField &field : section.fields) {
            auto *input = new InvoiceCustomerInput(m_controller, field, lockedKeys.contains(field.key), m_clock,
                                                   m_pickers, cells);
            grid->addWidget(input);
            m_inputs.append(input);
        }
        rows->addWidget(cells);
    }
}

// The sections are rebuilt before the inputs are walked, so the loop sees only live widgets.
void InvoiceCustomerCard::sync() {
    m_note->setText(m_identityLocked ? kLockedNote : kOpenNote);
    for (InvoiceCustomerContact *contact : std::as_const(m_contacts)) {
        contact->setReadOnly(m_identityLocked);
        contact->sync();
    }
    rebuildSections();
    for (InvoiceCustomerInput *input : std::as_const(m_inputs)) {
        input->sync();
    }
}

} // namespace ledgra
