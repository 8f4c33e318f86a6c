#pragma once

#include "core/domain/entity_id.h"
#include "core/domain/instant.h"
#include "core/domain/money.h"
#include "features/documents/domain/document_operating_terms.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ledgra {

// Declared order matters: the file-name policy and stored data use it.
enum class BillDocumentKind { invoice, receipt, creditNote };

// Whether the printed payment time is when the payment was confirmed or the
// time the seller declared.
enum class BillDocumentPaymentTimeOrigin { confirmedAt, paidAt };

// Every type here checks itself when it is made and raises ArgumentException:
// either naming the field with the rejected value, or with a fixed message.
// Printed texts are trimmed, non-empty, limited and free of control
// characters other than tab, line feed and carriage return.

class BillDocumentParty {
public:
    struct Fields {
        QString displayName{};
        QStringList addressLines{};
        std::optional<QString> taxIdentifier{};
        std::optional<QString> phone{};
        std::optional<QString> email{};

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    static constexpr qsizetype kMaxAddressLines = 8;

    explicit BillDocumentParty(Fields fields);

    const QString &displayName() const noexcept { return m_fields.displayName; }
    const QStringList &addressLines() const noexcept { return m_fields.addressLines; }
    const std::optional<QString> &taxIdentifier() const noexcept { return m_fields.taxIdentifier; }
    const std::optional<QString> &phone() const noexcept { return m_fields.phone; }
    const std::optional<QString> &email() const noexcept { return m_fields.email; }
    const Fields &fields() const noexcept { return m_fields; }

    friend bool operator==(const BillDocumentParty &, const BillDocumentParty &) = default;

private:
    Fields m_fields;
};

// One printed line. No relation between price, quantity and total is checked:
// the producer of the snapshot owns the arithmetic.
class BillDocumentLineSnapshot {
public:
    struct Fields {
        QString id{};
        QString description{};
        // The quantity as printed, with its unit if any; never parsed.
        QString quantityLabel{};
        std::optional<QString> sku{};
        Money unitPrice;
        Money total;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    explicit BillDocumentLineSnapshot(Fields fields);

    const QString &id() const noexcept { return m_fields.id; }
    const QString &description() const noexcept { return m_fields.description; }
    const QString &quantityLabel() const noexcept { return m_fields.quantityLabel; }
    const std::optional<QString> &sku() const noexcept { return m_fields.sku; }
    const Money &unitPrice() const noexcept { return m_fields.unitPrice; }
    const Money &total() const noexcept { return m_fields.total; }
    const Fields &fields() const noexcept { return m_fields; }

    friend bool operator==(const BillDocumentLineSnapshot &, const BillDocumentLineSnapshot &) = default;

private:
    Fields m_fields;
};

// The totals as printed; only the adjustment may be negative (it absorbs rounding).
class BillDocumentAmounts {
public:
    struct Fields {
        Money subtotal;
        Money discount;
        Money tax;
        Money shipping;
        Money adjustment;
        Money total;
        Money paid;
        Money balance;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    explicit BillDocumentAmounts(Fields fields);

    const Money &subtotal() const noexcept { return m_fields.subtotal; }
    const Money &discount() const noexcept { return m_fields.discount; }
    const Money &tax() const noexcept { return m_fields.tax; }
    const Money &shipping() const noexcept { return m_fields.shipping; }
    const Money &adjustment() const noexcept { return m_fields.adjustment; }
    const Money &total() const noexcept { return m_fields.total; }
    const Money &paid() const noexcept { return m_fields.paid; }
    const Money &balance() const noexcept { return m_fields.balance; }
    const Fields &fields() const noexcept { return m_fields; }

    friend bool operator==(const BillDocumentAmounts &, const BillDocumentAmounts &) = default;

private:
    Fields m_fields;
};

class BillDocumentPaymentSnapshot {
public:
    struct Fields {
        QString methodLabel{};
        Instant time{};
        BillDocumentPaymentTimeOrigin timeOrigin = BillDocumentPaymentTimeOrigin::confirmedAt;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    explicit BillDocumentPaymentSnapshot(Fields fields);

    const QString &methodLabel() const noexcept { return m_fields.methodLabel; }
    const Instant &time() const noexcept { return m_fields.time; }
    BillDocumentPaymentTimeOrigin timeOrigin() const noexcept { return m_fields.timeOrigin; }
    const Fields &fields() const noexcept { return m_fields; }

    friend bool operator==(const BillDocumentPaymentSnapshot &, const BillDocumentPaymentSnapshot &) = default;

private:
    Fields m_fields;
};

// Everything printed on one invoice, receipt or credit note. A changed
// snapshot is a new one built from changed fields(), and so checked again.
class BillDocumentSnapshot {
public:
    struct Fields {
        QString snapshotId{};
        InvoiceId invoiceId;
        WorkspaceId workspaceId;
        BusinessProfileId businessProfileId;
        StoreId storeId;
        BillDocumentKind kind = BillDocumentKind::invoice;
        QString documentNumber{};
        Instant issuedAt{};
        std::optional<Instant> dueAt{};
        // Required for a credit note.
        std::optional<QString> originalDocumentNumber{};
        BillDocumentParty seller;
        // Absent when the document names no customer.
        std::optional<BillDocumentParty> customer{};
        QList<BillDocumentLineSnapshot> lines{};
        BillDocumentAmounts amounts;
        // Required for a receipt.
        std::optional<BillDocumentPaymentSnapshot> payment{};
        std::optional<QString> notes{};
        std::optional<QString> authorDisplayName{};
        std::optional<QString> authorCode{};
        std::optional<QString> storeName{};
        std::optional<DocumentOperatingTerms> operatingTermsV1{};
        qint64 revision = 0;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    explicit BillDocumentSnapshot(Fields fields);

    const QString &snapshotId() const noexcept { return m_fields.snapshotId; }
    const InvoiceId &invoiceId() const noexcept { return m_fields.invoiceId; }
    const WorkspaceId &workspaceId() const noexcept { return m_fields.workspaceId; }
    const BusinessProfileId &businessProfileId() const noexcept { return m_fields.businessProfileId; }
    const StoreId &storeId() const noexcept { return m_fields.storeId; }
    BillDocumentKind kind() const noexcept { return m_fields.kind; }
    const QString &documentNumber() const noexcept { return m_fields.documentNumber; }
    const Instant &issuedAt() const noexcept { return m_fields.issuedAt; }
    const std::optional<Instant> &dueAt() const noexcept { return m_fields.dueAt; }
    const std::optional<QString> &originalDocumentNumber() const noexcept { return m_fields.originalDocumentNumber; }
    const BillDocumentParty &seller() const noexcept { return m_fields.seller; }
    const std::optional<BillDocumentParty> &customer() const noexcept { return m_fields.customer; }
    const QList<BillDocumentLineSnapshot> &lines() const noexcept { return m_fields.lines; }
    const BillDocumentAmounts &amounts() const noexcept { return m_fields.amounts; }
    const std::optional<BillDocumentPaymentSnapshot> &payment() const noexcept { return m_fields.payment; }
    const std::optional<QString> &notes() const noexcept { return m_fields.notes; }
    const std::optional<QString> &authorDisplayName() const noexcept { return m_fields.authorDisplayName; }
    const std::optional<QString> &authorCode() const noexcept { return m_fields.authorCode; }
    const std::optional<QString> &storeName() const noexcept { return m_fields.storeName; }
    const std::optional<DocumentOperatingTerms> &operatingTermsV1() const noexcept { return m_fields.operatingTermsV1; }
    qint64 revision() const noexcept { return m_fields.revision; }
    const Fields &fields() const noexcept { return m_fields; }

    friend bool operator==(const BillDocumentSnapshot &, const BillDocumentSnapshot &) = default;

private:
    Fields m_fields;
};

// Whether `text` is a document identifier: ^[A-Za-z0-9_-]{1,128}$.
bool isDocumentIdentifier(const QString &text);

} // namespace ledgra
