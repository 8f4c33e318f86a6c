/*
 * Folds aliases into lookup keys and builds both tables in the constructor, through the same
 * folded template. Only folded keys are stored, so a text has to go through normalizeAlias before
 * it is looked up in either table.
 */
#include "features/invoices/domain/import_scope_mapping.h"

#include "core/domain/ledgra_errors.h"

namespace ledgra {

namespace {

using namespace Qt::Literals::StringLiterals;

template <typename Value>
QMap<QString, Value> folded(const QList<std::pair<QString, Value>> &aliases, const QString &name) {
    QMap<QString, Value> result;
    for (const auto &[alias, value] : aliases) {
        const QString key = ImportScopeMapping::normalizeAlias(alias);
        if (key.isEmpty()) {
            throw ArgumentException(u"Empty alias"_s, name, alias);
        }
        // Tested before the insert, which would replace the earlier value. A repeated alias is
        // refused even when both values are equal.
        if (result.contains(key)) {
            throw ArgumentException(u"Ambiguous normalized alias: "_s + key, name, alias);
        }
        result.insert(key, value);
    }
    return result;
}

} // namespace

QString ImportScopeMapping::normalizeAlias(const QString &alias) {
    // Applied before the filter below, which would otherwise turn an accented letter into a gap
    // and split the word.
    static const QList<std::pair<QString, QString>> kFolds{
        {u"à"_s, u"a"_s}, {u"â"_s, u"a"_s}, {u"ä"_s, u"a"_s}, {u"ç"_s, u"c"_s}, {u"é"_s, u"e"_s},
        {u"è"_s, u"e"_s}, {u"ê"_s, u"e"_s}, {u"ë"_s, u"e"_s}, {u"î"_s, u"i"_s}, {u"ï"_s, u"i"_s},
        {u"ô"_s, u"o"_s}, {u"ö"_s, u"o"_s}, {u"ù"_s, u"u"_s}, {u"û"_s, u"u"_s}, {u"ü"_s, u"u"_s},
        {u"ÿ"_s, u"y"_s}, {u"œ"_s, u"oe"_s}};
    QString text = alias.trimmed().toLower();
    for (const auto &[from, to] : kFolds) {
        text.replace(from, to);
    }
    QString result;
    result.reserve(text.size());
    // A gap is only remembered, and written when another kept character follows, so none appears
    // at either end: "Épicerie -- n° 12" becomes "epicerie n 12".
    bool gap = false;
    for (const QChar c : std::as_const(text)) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) {
            if (gap && !result.isEmpty()) {
                result += u' ';
            }
            gap = false;
            result += c;
        } else {
            gap = true;
        }
    }
    return result;
}

ImportScopeMapping::ImportScopeMapping(const QList<std::pair<QString, StoreId>> &storeAliases,
                                       const QList<std::pair<QString, ImportCatalogMapping>> &catalogAliases)
    : m_stores(folded(storeAliases, u"storeReferences"_s)),
      m_catalog(folded(catalogAliases, u"catalogReferences"_s)) {}

} // namespace ledgra
