#pragma once

#include "core/async/request_sequence.h"
#include "features/catalog/domain/shop_store_identity.h"

#include <qcoro/qcorotask.h>

#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace ledgra {

class LedgraRemoteImages;

// The square logo of a shop, its corners rounded at 22 % of the side. The
// image comes from the identity's logo address when the logo rule admits it,
// fetched through the program's remote images (kept by address and version:
// a new version loads again), fitted inside the square. Without an address,
// while it loads and when it fails: the storefront icon at 70 % of the side
// in the muted colour.
class ShopStoreLogo final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kCornerShare = 0.22;
    static constexpr qreal kPlaceholderShare = 0.70;

    // Without `images` only the placeholder shows.
    ShopStoreLogo(LedgraRemoteImages *images, std::optional<ShopStoreIdentity> identity, int side,
                  QWidget *parent = nullptr);

    // Another shop's identity: the same address and version keep the image.
    void setIdentity(std::optional<ShopStoreIdentity> identity);
    const std::optional<ShopStoreIdentity> &identity() const noexcept { return m_identity; }
    // The address the image comes from, when the logo rule admits one.
    const std::optional<QUrl> &address() const noexcept { return m_address; }
    // Whether the image shows (else the placeholder).
    bool showsImage() const noexcept { return !m_image.isNull(); }
    int side() const noexcept { return m_side; }

    QSize sizeHint() const override { return QSize(m_side, m_side); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> fetch(ResumeToken ticket, QUrl address, QString version);

    LedgraRemoteImages *m_images;
    std::optional<ShopStoreIdentity> m_identity;
    int m_side;
    std::optional<QUrl> m_address;
    QString m_version;
    QImage m_image;
    RequestSequence m_fetches;
};

} // namespace ledgra
