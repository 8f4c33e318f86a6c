#pragma once

#include "core/domain/secure_random.h"
#include "features/invoices/application/invoice_issue_composition.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace ledgra {

class CommerceInvoiceStatusCard;
class DocumentPresentationCard;
class InvoiceDraftController;
class InvoiceNumberingSettingsCard;
class KeyedSlot;
class LedgraOpenFileDialog;
class LedgraSelectField;

// What the shell hands the brand page.
struct DocumentBrandPageInputs {
    QList<InvoiceDraftTarget> targets; // the selected workspace's, in the shell's order
    qint64 revision = 0;
    const InvoiceIssueComposition *composition = nullptr; // none: no status, numbering or save
};

// The brand destination: one brand and shop of the workspace at a time, its
// presentation in the brand editor, the status of the automatic purchase
// invoices and the invoice numbering. The chosen target lives in the page's
// own draft controller.
class DocumentBrandPage final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kLocal = QStringLiteral("local");

    // `files` opens the brand images' files (the system's dialog when none).
    explicit DocumentBrandPage(DocumentBrandPageInputs inputs, LedgraOpenFileDialog *files = nullptr,
                               QWidget *parent = nullptr);
    ~DocumentBrandPage() override;

    // Keeps the chosen target while the new targets still hold its key.
    void setInputs(DocumentBrandPageInputs inputs);
    void setRevision(qint64 revision);
    // The target whose key is `key` becomes the chosen one.
    void chooseTarget(const QString &key);

    std::optional<InvoiceDraftTarget> currentTarget() const;
    InvoiceDraftController &controller() const { return *m_controller; }
    LedgraSelectField *scopeField() const { return m_scope; }
    DocumentPresentationCard *presentationCard() const;
    CommerceInvoiceStatusCard *statusCard() const;
    InvoiceNumberingSettingsCard *numberingCard() const;
    KeyedSlot *statusSlot() const { return m_status; }
    KeyedSlot *numberingSlot() const { return m_numbering; }

private:
    void render();

    DocumentBrandPageInputs m_inputs;
    LedgraOpenFileDialog *m_files;
    SystemSecureRandom m_systemRandom;
    InvoiceDraftController *m_controller;
    LedgraSelectField *m_scope;
    KeyedSlot *m_card;
    KeyedSlot *m_status;
    QWidget *m_gap;
    KeyedSlot *m_numbering;
};

} // namespace ledgra
