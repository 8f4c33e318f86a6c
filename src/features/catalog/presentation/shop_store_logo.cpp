/*
 * Shows a shop's logo in a fixed square, with a storefront icon whenever there is no image. A new
 * identity is reduced to an address and a version; if either changed, the old image is dropped and
 * the new one is taken from the kept images or fetched. Painting looks only at the stored image,
 * so a change of state needs no more than an update().
 */
#include "features/catalog/presentation/shop_store_logo.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/platform/ledgra_public_address.h"
#include "core/platform/ledgra_remote_images.h"
#include "core/presentation/ledgra_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace ledgra {

ShopStoreLogo::ShopStoreLogo(LedgraRemoteImages *images, std::optional<ShopStoreIdentity> identity, int side,
                             QWidget *parent)
    : QWidget(parent), m_images(images), m_side(side) {
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setIdentity(std::move(identity));
}

void ShopStoreLogo::setIdentity(std::optional<ShopStoreIdentity> identity) {
    std::optional<QUrl> address;
    QString version;
    if (identity && identity->logoUrl()) {
        if (const std::optional<QString> admitted = ledgraPublicLogoAddress(*identity->logoUrl())) {
            address = QUrl(*admitted);
        }
        version = identity->logoVersion().value_or(QString());
    }
    // The version counts too: the same address with version 2 instead of 1 loads again. The
    // identity itself is stored before the early return, so identity() stays current even when the
    // image is kept.
    const bool sameImage = address == m_address && version == m_version;
    m_identity = std::move(identity);
    if (sameImage) {
        return;
    }
    m_address = address;
    m_version = version;
    m_image = QImage();
    // Taken even when there is nothing to fetch, so that a fetch still running for the previous
    // shop no longer holds the latest ticket.
    const ResumeToken ticket = m_fetches.next();
    if (m_address && m_images) {
        if (const std::optional<QImage> kept = m_images->keptImage(*m_address, m_version)) {
            m_image = *kept;
        } else {
            // A logo that fails keeps the placeholder; there is nothing to tell.
            spawnGuarded(ticket, fetch(ticket, *m_address, m_version), [this](const QString &) {
                m_image = QImage();
                update();
            });
        }
    }
    update();
}

// Address and version come by value: the coroutine keeps its own copies while it waits, whatever
// setIdentity() does to the members.
QCoro::Task<void> ShopStoreLogo::fetch(ResumeToken ticket, QUrl address, QString version) {
    QCoro::Task<std::optional<QImage>> loading = m_images->image(std::move(address), std::move(version));
    QCoro::Task<std::optional<QImage>> guarded = resumeIn(ticket, std::move(loading));
    const std::optional<QImage> image = co_await std::move(guarded);
    m_image = image.value_or(QImage());
    update();
}

void ShopStoreLogo::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal side = m_side;
    const QRectF square((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QPainterPath corners;
    corners.addRoundedRect(square, side * kCornerShare, side * kCornerShare);
    painter.setClipPath(corners);
    if (!m_image.isNull()) {
        // The whole logo stays visible: an image of 200 by 100 in a square of 40 is drawn 40 by
        // 20, with 10 free above and below.
        const QSizeF fitted = QSizeF(m_image.size()).scaled(square.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(0, 0), fitted);
        target.moveCenter(square.center());
        painter.drawImage(target, m_image);
        return;
    }
    const qreal iconSide = side * kPlaceholderShare;
    QRectF icon(0, 0, iconSide, iconSide);
    icon.moveCenter(square.center());
    ledgraIcon(QStringLiteral("storefront"), palette().color(QPalette::PlaceholderText))
        .paint(&painter, icon.toAlignedRect());
}

} // namespace ledgra
