/*
 * Searches, checks and orders catalogue articles, working on the arguments alone. Search and order
 * share fold, so both treat case and accents alike.
 */
#include "features/invoices/domain/invoice_catalog_search.h"

#include <algorithm>
#include <climits>

namespace ledgra::invoice_catalog {

QString fold(const QString &text) {
    QString folded = text.toLower();
    // Each replacement is one character for one, which allows rewriting in place; "œ" would need
    // two and stays.
    for (QChar &c : folded) {
        switch (c.unicode()) {
        case u'à':
        case u'â':
        case u'ä':
            c = u'a';
            break;
        case u'é':
        case u'è':
        case u'ê':
        case u'ë':
            c = u'e';
            break;
        case u'î':
        case u'ï':
            c = u'i';
            break;
        case u'ô':
        case u'ö':
            c = u'o';
            break;
        case u'ù':
        case u'û':
        case u'ü':
            c = u'u';
            break;
        case u'ç':
            c = u'c';
            break;
        default:
            break;
        }
    }
    return folded;
}

bool matches(const ConnectedImportCatalogItem &article, const QString &searchText) {
    const QString query = fold(searchText.trimmed());
    if (query.isEmpty()) {
        return true;
    }
    // Joining both lets a query run across them: "Café" with SKU "C12" is found by "fe c1".
    // Without a SKU only a space is added at the end, and the trimmed query cannot end in one.
    return fold(article.name() + QLatin1Char(' ') + article.sku().value_or(QString())).contains(query);
}

// The size is tested first, so an oversized list is not walked. An empty list is acceptable.
bool acceptable(const QList<ConnectedImportCatalogItem> &articles, const InvoiceDraftTarget &target) {
    return articles.size() <= kMaxArticles &&
           std::all_of(articles.cbegin(), articles.cend(),
                       [&](const ConnectedImportCatalogItem &article) { return article.matches(target); });
}

QList<ConnectedImportCatalogItem> sortedBySourceRow(QList<ConnectedImportCatalogItem> articles) {
    // Holds the sort keys, so that each name is folded once and not at every comparison.
    struct Keyed {
        qint64 row;
        QString name;
        ConnectedImportCatalogItem article;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(articles.size()));
    for (ConnectedImportCatalogItem &article : articles) {
        const qint64 row = article.sourceRow().value_or(INT_MAX);
        // Must be read before the next statement moves the article away.
        QString name = fold(article.name());
        keyed.push_back({row, std::move(name), std::move(article)});
    }
    // Stable, so articles with the same row and folded name keep their incoming order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.row != b.row) {
            return a.row < b.row;
        }
        return a.name < b.name;
    });
    QList<ConnectedImportCatalogItem> sorted;
    sorted.reserve(qsizetype(keyed.size()));
    for (Keyed &k : keyed) {
        sorted.append(std::move(k.article));
    }
    return sorted;
}

} // namespace ledgra::invoice_catalog
