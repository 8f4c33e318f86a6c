#pragma once

#include <QString>
#include <QUrl>

namespace ledgra {

// The address of a product's public page on the maker's web host.
class ProductDiscovery {
public:
    // The build's public product host.
    static QString builtInHost();

    // `startAddress` is the address the program was started with (empty on
    // the desktop); its "lang" and "currency" query values are honoured when
    // valid. ArgumentException named "product" for a slug without a page.
    ProductDiscovery(QString productSlug, QUrl startAddress = {}, QString host = builtInHost());

    // https://<host>/<product>/?lang=…[&currency=…]. "lang" is the start
    // address's value, else `language`, kept only when exactly "fr" or "en"
    // (else "fr"); "currency" only for a known code, in lower case.
    QUrl uri(const QString &language) const;

private:
    QString m_path;
    QUrl m_startAddress;
    QString m_host;
};

} // namespace ledgra
