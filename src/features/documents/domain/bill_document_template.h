#pragma once

#include "core/domain/entity_id.h"
#include "features/documents/domain/bill_document_snapshot.h"
#include "features/documents/domain/document_block.h"
#include "features/documents/domain/document_layout.h"
#include "features/documents/domain/document_presentation.h"
#include "features/documents/domain/document_theme.h"

#include <QList>
#include <QString>

#include <optional>

namespace ledgra {

// How a snapshot is rendered: for which workspace, brand and store, which
// kinds, on which surface, with which theme and brand presentation.
class BillDocumentTemplate {
public:
    struct Fields {
        QString id{};
        WorkspaceId workspaceId;
        BusinessProfileId businessProfileId;
        StoreId storeId;
        QString name{};
        // Duplicates collapse, keeping the given order.
        QList<BillDocumentKind> supportedKinds{};
        BillDocumentLayout layout;
        BillDocumentTheme theme;
        QList<BillDocumentBlock> blocks{};
        // 0 for unissued drafts, 1 for issued documents.
        qint64 revision = 0;
        std::optional<DocumentPresentation> presentation{};

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    static constexpr qsizetype kMaxNameLength = 120;

    // ArgumentException naming the field or with a fixed message.
    explicit BillDocumentTemplate(Fields fields);

    const QString &id() const noexcept { return m_fields.id; }
    const WorkspaceId &workspaceId() const noexcept { return m_fields.workspaceId; }
    const BusinessProfileId &businessProfileId() const noexcept { return m_fields.businessProfileId; }
    const StoreId &storeId() const noexcept { return m_fields.storeId; }
    const QString &name() const noexcept { return m_fields.name; }
    const QList<BillDocumentKind> &supportedKinds() const noexcept { return m_fields.supportedKinds; }
    const BillDocumentLayout &layout() const noexcept { return m_fields.layout; }
    const BillDocumentTheme &theme() const noexcept { return m_fields.theme; }
    const QList<BillDocumentBlock> &blocks() const noexcept { return m_fields.blocks; }
    qint64 revision() const noexcept { return m_fields.revision; }
    const std::optional<DocumentPresentation> &presentation() const noexcept { return m_fields.presentation; }
    const Fields &fields() const noexcept { return m_fields; }

    // Same workspace, a supported kind, same brand and same store.
    bool supports(const BillDocumentSnapshot &snapshot) const;
    // The blocks in slot order (always empty in this program).
    QList<BillDocumentBlock> visibleBlocks() const;

    friend bool operator==(const BillDocumentTemplate &, const BillDocumentTemplate &) = default;

private:
    Fields m_fields;
};

} // namespace ledgra
