/*
 * Decides which shop-supplied addresses may be offered as links and words the state of a product
 * source for display. The public and the seller-area address both end in safePublicProductUri(),
 * which inspects the raw text, then the parsed URL, then compares the two. The label and the
 * details reuse those results, so an address that fails its checks is not shown in them.
 */
#include "features/catalog/domain/catalog_public_product_source.h"

#include "core/platform/ledgra_public_address.h"
#include "ledgra_build_settings.h"

#include <QRegularExpression>

namespace ledgra {

namespace {

constexpr qsizetype kMaxAddressLength = 2048;

// isSpace() also covers Unicode blanks such as the no-break space. The backslash is refused
// because browsers read it as a slash in https addresses, which can move the end of the host.
bool hasUnsafeCharacter(const QString &text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('\\') || c.isSpace()) {
            return true;
        }
    }
    return false;
}

// The authority as written, before QUrl normalises it: QUrl would decode,
// lower-case and drop an empty port, which would hide what was sent.
std::optional<QString> rawAuthority(const QString &text) {
    const qsizetype separator = text.indexOf(QLatin1String("://"));
    if (separator < 0) {
        return std::nullopt;
    }
    const qsizetype start = separator + 3;
    // Without a "/", "?" or "#" the authority runs to the end of the text.
    qsizetype end = start;
    while (end < text.size() && text[end] != QLatin1Char('/') && text[end] != QLatin1Char('?') &&
           text[end] != QLatin1Char('#')) {
        ++end;
    }
    return text.mid(start, end - start);
}

} // namespace

std::optional<QUrl> safePublicProductUri(const std::optional<QString> &text) {
    static const QRegularExpression encodedSeparator(QStringLiteral("%(0[ad]|5c|2f)"),
                                                     QRegularExpression::CaseInsensitiveOption);
    // These tests need the raw text, since parsing may change it. The pattern catches an encoded
    // line feed, carriage return, backslash or slash in either letter case.
    if (!text || text->size() > kMaxAddressLength || hasUnsafeCharacter(*text) ||
        encodedSeparator.match(*text).hasMatch()) {
        return std::nullopt;
    }
    const QUrl url(*text, QUrl::StrictMode);
    // port() gives -1 only when no port is written, so even an explicit 443 is refused.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.userInfo().isEmpty() || url.port() != -1 ||
        url.hasQuery() || url.hasFragment()) {
        return std::nullopt;
    }
    // The written host must equal the ASCII form of the parsed one, apart from letter case. A host
    // with accented letters therefore fails, because its parsed form starts with "xn--", and so
    // does one with percent-encoded letters.
    const std::optional<QString> authority = rawAuthority(*text);
    // An "@" means user information even where QUrl reads none; a ":" is a port, even an empty one.
    if (!authority || authority->contains(QLatin1Char('@')) || authority->contains(QLatin1Char(':')) ||
        authority->compare(url.host(QUrl::FullyEncoded), Qt::CaseInsensitive) != 0 ||
        !ledgraIsPublicHostName(*authority)) {
        return std::nullopt;
    }
    return url;
}

std::optional<QUrl> CatalogPublicProductSource::uri() const {
    if (m_urlStatus != QLatin1String("available")) {
        return std::nullopt;
    }
    return safePublicProductUri(m_publicUrl);
}

// Depends on the seller area and not on the public page, so a status such as "invalid" does not
// block it; only "source_deleted" does. The \A and \z anchors matter because "$" would let a
// trailing line feed through.
std::optional<QUrl> CatalogPublicProductSource::technicalUri() const {
    static const QRegularExpression productId(QStringLiteral("\\A[a-f0-9]{8}(-[a-f0-9]{4}){3}-[a-f0-9]{12}\\z"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (m_urlStatus == QLatin1String("source_deleted") || m_source != QLatin1String("youcan") ||
        !productId.match(m_externalProductId).hasMatch() || !m_technicalUrl) {
        return std::nullopt;
    }
    // The id is inserted as stored and the comparison is exact, so an address that writes the same
    // id in another letter case gives none.
    const QString expected = QStringLiteral("https://") + QString::fromUtf8(build::kYouCanSellerHost) +
                             QStringLiteral("/admin/products/") + m_externalProductId + QStringLiteral("/edit");
    if (*m_technicalUrl != expected) {
        return std::nullopt;
    }
    return safePublicProductUri(m_technicalUrl);
}

QString CatalogPublicProductSource::statusLabel() const {
    if (m_urlStatus == QLatin1String("source_deleted")) {
        return QStringLiteral("Produit supprimé à la source");
    }
    if (m_urlStatus == QLatin1String("invalid")) {
        return QStringLiteral("URL publique invalide");
    }
    // A result from uri() implies that m_publicUrl is set, which makes the dereference valid. An
    // "available" address that fails the gate falls through to the same label as an absent one.
    if (m_urlStatus == QLatin1String("available") && uri()) {
        return *m_publicUrl;
    }
    return QStringLiteral("URL publique absente");
}

QString CatalogPublicProductSource::details() const {
    // A missing name and an empty one get the same fallback text.
    const QString original =
        m_originalName && !m_originalName->isEmpty() ? *m_originalName : QStringLiteral("Nom d’origine indisponible");
    const QString variant = m_externalVariantId.isEmpty() ? QStringLiteral("—") : m_externalVariantId;
    // technicalUri() only passes the exact expected text, so that text is what is shown.
    const QString edit = technicalUri() ? *m_technicalUrl : QStringLiteral("indisponible");
    return m_shopName + QStringLiteral(" · ") + m_source + QLatin1Char('\n') + original + QLatin1Char('\n') +
           statusLabel() + QStringLiteral("\nProduit : ") + m_externalProductId + QStringLiteral("\nVariante : ") +
           variant + QStringLiteral("\nProvenance : ") + m_provenance + QStringLiteral("\nModification YouCan : ") +
           edit;
}

} // namespace ledgra
