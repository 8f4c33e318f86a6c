#pragma once

#include <QString>

namespace ledgra {

enum class DocumentBlockSlot { header, beforeItems, afterItems, beforeSeal, sealArea, afterSeal, footer };

// Optional template content placed in a slot. No template of this program
// carries one: the block list stays empty and the renderer's slots emit nothing.
class BillDocumentBlock {
public:
    BillDocumentBlock(QString id, DocumentBlockSlot slot) : m_id(std::move(id)), m_slot(slot) {}

    const QString &id() const noexcept { return m_id; }
    DocumentBlockSlot slot() const noexcept { return m_slot; }

    friend bool operator==(const BillDocumentBlock &, const BillDocumentBlock &) = default;

private:
    QString m_id;
    DocumentBlockSlot m_slot;
};

} // namespace ledgra
