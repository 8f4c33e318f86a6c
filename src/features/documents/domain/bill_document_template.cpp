/*
 * Checks and normalises the fields of a document template as it is built, then tells whether the
 * template fits a given snapshot and hands out its blocks in slot order. The constructor edits the
 * stored copy, so the trimmed name and the reduced kind list are what the accessors and equality
 * see afterwards.
 */
#include "features/documents/domain/bill_document_template.h"

#include "core/domain/ledgra_errors.h"

#include <QSet>

#include <algorithm>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

BillDocumentTemplate::BillDocumentTemplate(Fields fields) : m_fields(std::move(fields)) {
    auto &f = m_fields;
    // The length limit applies after trimming, while the exception carries the text as it was
    // given.
    const QString name = f.name.trimmed();
    if (name.isEmpty() || name.size() > kMaxNameLength) {
        throw ArgumentException(u"Nom de modèle invalide"_s, u"name"_s, f.name);
    }
    f.name = name;
    if (!isDocumentIdentifier(f.id)) {
        throw ArgumentException(u"Identifiant documentaire invalide"_s, u"id"_s, f.id);
    }
    // The first occurrence wins: receipt, invoice, receipt becomes receipt, invoice.
    QList<BillDocumentKind> kinds;
    for (const auto kind : f.supportedKinds) {
        if (!kinds.contains(kind)) {
            kinds.append(kind);
        }
    }
    f.supportedKinds = kinds;
    if (f.supportedKinds.isEmpty() || f.revision < 0) {
        throw ArgumentException(u"Template incomplet"_s);
    }
    QSet<QString> blockIds;
    for (const auto &block : f.blocks) {
        if (blockIds.contains(block.id())) {
            throw ArgumentException(u"Les identifiants de blocs doivent être uniques"_s);
        }
        blockIds.insert(block.id());
    }
}

bool BillDocumentTemplate::supports(const BillDocumentSnapshot &snapshot) const {
    return snapshot.workspaceId() == m_fields.workspaceId && m_fields.supportedKinds.contains(snapshot.kind()) &&
           snapshot.businessProfileId() == m_fields.businessProfileId && snapshot.storeId() == m_fields.storeId;
}

QList<BillDocumentBlock> BillDocumentTemplate::visibleBlocks() const {
    QList<BillDocumentBlock> ordered = m_fields.blocks;
    // Slots compare in their declared order, header first and footer last. The stable sort keeps
    // blocks that share a slot in the order of the field list.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const BillDocumentBlock &a, const BillDocumentBlock &b) { return a.slot() < b.slot(); });
    return ordered;
}

} // namespace ledgra
