#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

namespace ledgra {

// Imported brand images: any PNG or JPEG file of at most 10 MiB becomes a PNG
// within the presentation's image limits. Image files come from outside, so
// the format is read from the content and every decode is bounded.
namespace document_brand_image {

inline constexpr qint64 kMaxFileBytes = 10485760;
inline constexpr int kMaxHeaderSide = 8000;
inline constexpr qint64 kMaxHeaderPixels = 25000000;
inline constexpr int kMaxWidth = 1200;
inline constexpr int kMaxHeight = 1600;
inline constexpr qsizetype kMaxResultBytes = 524288;
inline constexpr int kShrinkRounds = 8;
inline constexpr int kShrinkLevel = 9;
inline constexpr int kTintLevel = 6;

enum class Format { jpeg, png };

// JPEG tried before PNG, by their magic bytes.
std::optional<Format> sniff(const QByteArray &bytes);
// Fitted inside 1200 × 1600, never enlarged, rounded half away from zero.
QSize targetSize(QSize header);
// The sizes of the shrink rounds from `start`, each 0.8 times the previous.
QList<QSize> shrinkSizes(QSize start);
// Each target pixel is the coverage-weighted mean of the source pixels its
// area covers, per RGBA channel. The source is converted to RGBA8888.
QImage boxResize(const QImage &source, QSize target);
// 8-bit RGBA PNG, Paeth filter on every row, at a zlib level.
QByteArray encodePng(const QImage &image, int zlibLevel);
// A bounded PNG decode (the tint's input); null when not a PNG.
QImage decodePng(const QByteArray &bytes);

// The whole normalisation, on the calling thread. FormatException: empty
// message for a refused file, "Image trop complexe après compression" when
// the rounds cannot bring it within the limit.
QByteArray normalizeNow(const QByteArray &bytes);
// The file's bytes, its size taken from the file system before it is read.
// FormatException (empty message) for a file that is too long or unreadable.
QByteArray readFile(const QString &path);

} // namespace document_brand_image

QCoro::Task<QByteArray> normalizeDocumentBrandImage(QByteArray bytes);

// Every pixel takes the colour "#RRGGBB" and keeps its alpha; the dimensions
// stay. FormatException "PNG attendu" when the bytes are not a PNG.
QByteArray tintDocumentBrandImage(const QByteArray &png, const QString &color);

} // namespace ledgra
