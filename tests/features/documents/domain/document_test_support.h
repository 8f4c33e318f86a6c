/*
 * Gives the document tests in-memory PNG data, base64 text, and readable output for text maps and
 * strings when a check fails.
 */
#pragma once

#include "core/domain/ledgra_errors.h"
#include "failure_text.h"
#include "core/json/canonical_json.h"
#include "features/documents/domain/document_text_map.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace ledgra::testing {

using test::argumentFailureOf;
using test::ArgumentFailure;
using test::messageOf;

// The buffer writes straight into the byte array, so no temporary file is needed. The array must
// be declared before the buffer that points to it.
inline QByteArray pngBytes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QString base64(const QByteArray &bytes) { return QString::fromLatin1(bytes.toBase64()); }

} // namespace ledgra::testing

namespace ledgra {
// Internal linkage: other test files of this executable may print these too.
[[maybe_unused]] static void PrintTo(const DocumentTextMap &map, std::ostream *out) {
    *out << "{";
    for (const auto &[key, value] : map) {
        *out << " " << key.toStdString() << ": " << value.toStdString() << ";";
    }
    *out << " }";
}
} // namespace ledgra

// This stays outside ledgra because QString is a global type, and GoogleTest finds the operator
// through the namespace of its argument.
[[maybe_unused]] static std::ostream &operator<<(std::ostream &out, const QString &text) { return out << text.toStdString(); }
