#pragma once

#include "core/async/alive_guard.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_column_grid_layout.h"
#include "features/documents/domain/invoice_customer_fields.h"

#include <QList>

class QLabel;
class QToolButton;

namespace ledgra {

class InvoiceDraft;
class InvoiceDraftController;
class LedgraClipboard;
class LedgraClock;
class LedgraFieldRow;
class LedgraPickers;

// The customer grid: W / 220 columns (1 to 4), 12 px apart both ways.
inline constexpr LedgraColumnGridLayout::Rule kInvoiceCustomerGrid{
    .minimumCell = 220, .maximumColumns = 4, .gapAcross = 12, .gapDown = 12};

// A draft made from a Tellura record keeps that record's identity.
bool invoiceCustomerIdentityLocked(const InvoiceDraft &draft);

enum class InvoiceCustomerContactKind { name, phone, email };

// One of the draft's own contact fields.
class InvoiceCustomerContact final : public QWidget {
    Q_OBJECT
public:
    InvoiceCustomerContact(InvoiceDraftController *controller, InvoiceCustomerContactKind kind,
                           LedgraClipboard *clipboard, QWidget *parent = nullptr);

    void setReadOnly(bool readOnly);
    void sync();
    LedgraFieldRow *field() const { return m_field; }
    QToolButton *copyButton() const { return m_copy; }

private:
    InvoiceDraftController *m_controller;
    InvoiceCustomerContactKind m_kind;
    LedgraFieldRow *m_field;
    QToolButton *m_copy = nullptr;
};

// One profile field of the catalogue, kept in the draft's presentation.
class InvoiceCustomerInput final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kBirthDate = QStringLiteral("date_of_birth");

    InvoiceCustomerInput(InvoiceDraftController *controller, InvoiceCustomerField field, bool locked,
                         LedgraClock &clock, LedgraPickers *pickers, QWidget *parent = nullptr);

    bool isLocked() const { return m_locked; }
    void sync();
    const InvoiceCustomerField &customerField() const { return m_customerField; }
    LedgraFieldRow *field() const { return m_field; }
    QToolButton *dateButton() const { return m_dateButton; }
    // Opens the birth-date picker.
    void pickBirthDate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply(const QString &text);
    void refreshDateButton();

    InvoiceDraftController *m_controller;
    InvoiceCustomerField m_customerField;
    LedgraClock &m_clock;
    LedgraPickers *m_pickers;
    LedgraFieldRow *m_field;
    QToolButton *m_dateButton = nullptr;
    bool m_locked = false;
    AliveGuard m_alive;
};

// Who the invoice is for: the three contact fields, then the catalogue's
// profile fields of the draft's template, section by section.
class InvoiceCustomerCard final : public LedgraCard {
    Q_OBJECT
public:
    static inline const QString kLockedNote = QStringLiteral(
        "Identité Tellura conservée. Complétez les informations du brouillon ; la source reste inchangée.");
    static inline const QString kOpenNote =
        QStringLiteral("Complétez les champs manquants. Les réponses Quorel et Shop d’origine sont conservées.");

    InvoiceCustomerCard(InvoiceDraftController *controller, LedgraClock &clock, LedgraPickers *pickers,
                        LedgraClipboard *clipboard, QWidget *parent = nullptr);

    void setIdentityLocked(bool locked);
    void sync();

    InvoiceCustomerContact *contact(InvoiceCustomerContactKind kind) const;
    InvoiceCustomerInput *input(const QString &key) const;
    QList<InvoiceCustomerInput *> inputs() const { return m_inputs; }

private:
    void rebuildSections();

    InvoiceDraftController *m_controller;
    LedgraClock &m_clock;
    LedgraPickers *m_pickers;
    bool m_identityLocked = false;
    QLabel *m_note;
    QList<InvoiceCustomerContact *> m_contacts;
    QWidget *m_sections;
    // What the profile grids were built for: the sections' titles and the locked keys.
    QStringList m_builtFor;
    QList<InvoiceCustomerInput *> m_inputs;
};

} // namespace ledgra
