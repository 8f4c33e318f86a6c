/*
 * Builds a PDF file name from a document's kind and number. The number is reduced to a plain ASCII
 * slug, prefixed with a French kind word, cut to the stem limit and given its extension. A last
 * check on the whole name then decides whether it may be wrapped in the result type.
 */
#include "features/documents/application/document_file_name_policy.h"

#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

QString kindWord(BillDocumentKind kind) {
    switch (kind) {
    case BillDocumentKind::invoice:
        return u"facture"_s;
    case BillDocumentKind::receipt:
        return u"recu"_s;
    case BillDocumentKind::creditNote:
        return u"avoir"_s;
    }
    return {};
}

// "FAC/2026/N°12" becomes "fac-2026-no12". Lower-casing comes first because the folds list
// lower-case letters only, and folding precedes the replacement below, which would turn accented
// letters into dashes.
QString slugOf(const QString &number) {
    static const QList<std::pair<QChar, QString>> folds{
        {u'à', u"a"_s}, {u'â', u"a"_s}, {u'ä', u"a"_s}, {u'ç', u"c"_s}, {u'é', u"e"_s}, {u'è', u"e"_s},
        {u'ê', u"e"_s}, {u'ë', u"e"_s}, {u'î', u"i"_s}, {u'ï', u"i"_s}, {u'ô', u"o"_s}, {u'ö', u"o"_s},
        {u'ù', u"u"_s}, {u'û', u"u"_s}, {u'ü', u"u"_s}, {u'ÿ', u"y"_s}, {u'œ', u"oe"_s}, {u'°', u"o"_s},
        {u'º', u"o"_s},
    };
    static const QRegularExpression others(u"[^a-z0-9._-]+"_s);
    static const QRegularExpression dashes(u"-{2,}"_s);
    static const QRegularExpression edges(u"\\A[._-]+|[._-]+\\z"_s);
    QString slug = number.trimmed().toLower();
    for (const auto &[from, to] : folds) {
        slug.replace(from, to);
    }
    slug.replace(others, u"-"_s);
    // Replaced characters beside a literal dash leave a run: "a - 1" is "a---1" here, then "a-1".
    slug.replace(dashes, u"-"_s);
    slug.remove(edges);
    return slug;
}

bool isSafeFileName(const QString &name) {
    static const QRegularExpression forbidden(u"[\\x{0000}-\\x{001F}<>:\"|?*/\\\\]"_s);
    return name.size() <= BillDocumentFileNamePolicy::kMaxNameLength && !name.contains(u".."_s) &&
           !forbidden.match(name).hasMatch() && name.endsWith(u".pdf"_s, Qt::CaseInsensitive);
}

} // namespace

SafePdfFileName BillDocumentFileNamePolicy::create(const QString &documentNumber, BillDocumentKind kind) const {
    const QString slug = slugOf(documentNumber);
    // A number made of separators alone, such as "...", ends up empty after the edge trim.
    if (slug.isEmpty()) {
        throw ArgumentException(u"Numéro de document sans lettre ni chiffre"_s, u"documentNumber"_s, documentNumber);
    }
    QString name = kindWord(kind) + u'-' + slug;
    // 116 characters plus the four of ".pdf" give exactly the 120 allowed. The cut can expose a
    // separator at the end, hence the second trim.
    if (name.size() > kMaxStemLength) {
        name.truncate(kMaxStemLength);
        while (!name.isEmpty() && (name.endsWith(u'-') || name.endsWith(u'_') || name.endsWith(u'.') ||
                                   name.endsWith(u' '))) {
            name.chop(1);
        }
    }
    name += u".pdf"_s;
    // Inner dots survive the slug, so a number like "A..1" is refused here.
    if (!isSafeFileName(name)) {
        throw StateException(u"Nom de fichier PDF non sûr"_s);
    }
    return SafePdfFileName(name);
}

} // namespace ledgra
