#pragma once

#include "features/documents/infrastructure/pdf/pdf_element.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace ledgra::pdf {

enum class BoxKind { text, column, row, box, space, rule, wrap, stack, scaleDown, custom, table, tableRow,
                     tableCell, image, qrCode, path, multiply, page, header, body, footer };

struct TextLines; // the shaped lines of a paragraph, kept for painting

// One positioned box. `offset` is relative to the parent box (in the parent's
// coordinates); `pageRect` is where it landed on the page, in points.
struct LaidOutBox {
    BoxKind kind = BoxKind::box;
    QString tag;
    QPointF offset;
    QSizeF size;
    QRectF pageRect;
    double scale = 1; // scale-down boxes draw their children at this factor
    std::shared_ptr<const Node> node;
    std::shared_ptr<const TextLines> lines;
    std::vector<LaidOutBox> children;

    QStringList textLines() const; // the text of each drawn line (text boxes)
    QList<QRectF> lineRects() const; // each drawn line's ink box, relative to this box
    // Depth-first search by tag; nullptr when absent.
    const LaidOutBox *find(const QString &tag) const;
    std::vector<const LaidOutBox *> findAll(const QString &tag) const;
    std::vector<const LaidOutBox *> findAll(BoxKind kind) const;
};

struct LaidOutPage {
    QSizeF size;
    int section = 0;
    LaidOutBox root; // kind page, children header (when any), body, footer (when any)
};

struct LaidOutDocument {
    std::vector<LaidOutPage> pages;
};

} // namespace ledgra::pdf
