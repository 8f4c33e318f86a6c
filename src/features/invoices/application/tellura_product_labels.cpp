/*
 * Turns the product answers of a record into printable names, in slot order. Catalogue items are
 * first narrowed to those matching the target, so an article of another target can neither name a
 * product nor make its code ambiguous.
 */
#include "features/invoices/application/tellura_product_labels.h"

#include "core/domain/ledgra_errors.h"

#include <optional>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// The scan goes on after a match because a second one must be refused. Both sides are trimmed and
// lowercased, so " ab-12" finds "AB-12"; the fallbacks return the hint or code as written.
QString resolve(const QString &code, const std::optional<QString> &hint,
                const QList<ConnectedImportCatalogItem> &candidates) {
    const QString wanted = code.trimmed().toLower();
    const ConnectedImportCatalogItem *found = nullptr;
    for (const ConnectedImportCatalogItem &item : candidates) {
        if (item.sku() && item.sku()->trimmed().toLower() == wanted) {
            if (found) {
                throw FormatException(u"Référence catalogue ambiguë"_s);
            }
            found = &item;
        }
    }
    if (found) {
        return found->name();
    }
    if (hint && !hint->trimmed().isEmpty()) {
        return *hint;
    }
    if (code.contains(u' ')) {
        return code;
    }
    return u"Produit non référencé ("_s + code + u')';
}

} // namespace

QStringList telluraProductLabels(const ConnectedImportSubmission &record, const InvoiceDraftTarget &target,
                                 const QList<ConnectedImportCatalogItem> &catalogItems) {
    QList<ConnectedImportCatalogItem> candidates;
    for (const ConnectedImportCatalogItem &item : catalogItems) {
        if (item.matches(target)) {
            candidates.append(item);
        }
    }
    QStringList labels;
    for (int n = 1; n <= 4; ++n) {
        const std::optional<QString> code = record.answerText(u"legacy_product_"_s + QString::number(n));
        // The zero test compares exact text. A skipped slot leaves no gap, so slots 1 and 3 alone
        // give two labels, and a repeated code gives a repeated label.
        if (!code || *code == u"0"_s || *code == u"0.0"_s) {
            continue;
        }
        const std::optional<QString> hint = record.answerText(u"product_label_"_s + QString::number(n));
        labels.append(resolve(*code, hint, candidates));
    }
    return labels;
}

} // namespace ledgra
