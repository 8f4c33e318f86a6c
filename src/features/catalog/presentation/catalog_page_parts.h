#pragma once

#include "core/theme/ledgra_typography.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <QFont>
#include <QList>
#include <QStringList>

namespace ledgra {

// The targets' keys in order: equal texts mean the page keeps its state.
inline QString catalogTargetKeys(const QList<InvoiceDraftTarget> &targets) {
    QStringList keys;
    for (const InvoiceDraftTarget &target : targets) {
        keys << target.key();
    }
    return keys.join(u'\n');
}

// The bold large title of the catalog's destination pages.
inline QFont catalogPageHeadingFont() {
    QFont font = LedgraTypography::font(LedgraTextRole::titleLarge);
    font.setBold(true);
    return font;
}

} // namespace ledgra
