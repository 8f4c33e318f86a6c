/*
 * Makes icons in two ways, as glyphs of a bundled icon font looked up by name and as shapes on a
 * 24 x 24 grid, and gives both the same colouring. Each public maker builds a Drawing, a closure
 * that paints into a square, and iconOf puts it into a LedgraIconEngine. The closure runs only
 * when Qt paints the icon or asks for a pixmap; the engine then picks the colour from the mode,
 * the state and the palette and centres the square. Shapes pass through onGrid, which sets up
 * scale and pen before the drawing runs. The glyph table and the font family are set up on first
 * use and then kept for the life of the program.
 */
#include "core/presentation/ledgra_icons.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <QtMath>

#include <cmath>
#include <functional>
#include <utility>

namespace ledgra {

namespace {

// The one table behind hasLedgraIcon and ledgraIconGlyph, so the two agree on which names exist.
// The values lie in Unicode's private use area, where only the icon font gives them a shape; they
// fit one char16_t, which lets a single QChar hold the glyph. A new entry needs a code that the
// bundled font really has.
const QHash<QString, char16_t> &codepoints() {
    static const QHash<QString, char16_t> table{
        {QStringLiteral("android"), 0xe859},        {QStringLiteral("assignment"), 0xe85d},
        {QStringLiteral("category"), 0xe574},       {QStringLiteral("check"), 0xe5ca},
        {QStringLiteral("cleaning_services"), 0xf0ff}, {QStringLiteral("close"), 0xe5cd},
        {QStringLiteral("dark_mode"), 0xe51c},      {QStringLiteral("dashboard"), 0xe871},
        {QStringLiteral("edit_note"), 0xe745},      {QStringLiteral("expand_less"), 0xe5ce},
        {QStringLiteral("expand_more"), 0xe5cf},    {QStringLiteral("file_upload"), 0xe2c6},
        {QStringLiteral("groups"), 0xf233},         {QStringLiteral("inventory"), 0xe179},
        {QStringLiteral("light_mode"), 0xe518},     {QStringLiteral("logout"), 0xe9ba},
        {QStringLiteral("menu"), 0xe5d2},           {QStringLiteral("menu_open"), 0xe9bd},
        {QStringLiteral("more_vert"), 0xe5d4},      {QStringLiteral("palette"), 0xe40a},
        {QStringLiteral("person"), 0xe7fd},         {QStringLiteral("picture_as_pdf"), 0xe415},
        {QStringLiteral("receipt"), 0xe8b0},        {QStringLiteral("receipt_long"), 0xef6e},
        {QStringLiteral("refresh"), 0xe5d5},        {QStringLiteral("search"), 0xe8b6},
        {QStringLiteral("storefront"), 0xea12},     {QStringLiteral("tag"), 0xe9ef},
        {QStringLiteral("tune"), 0xe429},           {QStringLiteral("warehouse"), 0xebb8},
        {QStringLiteral("zoom_in"), 0xe8ff},         {QStringLiteral("image"), 0xe3f4},
        {QStringLiteral("public"), 0xe80b},         {QStringLiteral("color_lens"), 0xe3b7},
        {QStringLiteral("restore"), 0xe8b3},
        {QStringLiteral("add"), 0xe145},            {QStringLiteral("content_paste"), 0xe14f},
        {QStringLiteral("content_paste_go"), 0xea8e}, {QStringLiteral("info_outline"), 0xe88f},
        {QStringLiteral("open_in_new"), 0xe89e},    {QStringLiteral("schedule"), 0xe8b5},
        {QStringLiteral("trending_up"), 0xe8e5},
        {QStringLiteral("download"), 0xf090},       {QStringLiteral("hourglass_top"), 0xea5b},
        {QStringLiteral("table_chart"), 0xe265},    {QStringLiteral("qr_code_2"), 0xe00a},
        {QStringLiteral("print"), 0xe8ad},          {QStringLiteral("save_alt"), 0xe171},
        {QStringLiteral("event"), 0xe878},          {QStringLiteral("date_range"), 0xe916},
        {QStringLiteral("link"), 0xe157},           {QStringLiteral("link_off"), 0xe16f},
        {QStringLiteral("chevron_left"), 0xe5cb},   {QStringLiteral("chevron_right"), 0xe5cc},
        {QStringLiteral("edit"), 0xe3c9},           {QStringLiteral("save"), 0xe161},
        {QStringLiteral("payments"), 0xef63},       {QStringLiteral("event_note"), 0xe616},
        {QStringLiteral("cancel"), 0xe5c9},         {QStringLiteral("calendar_today"), 0xe935},
        {QStringLiteral("undo"), 0xe166},           {QStringLiteral("touch_app"), 0xe913},
        {QStringLiteral("replay"), 0xe042},         {QStringLiteral("remove"), 0xe15b},
        {QStringLiteral("add_business"), 0xe729},   {QStringLiteral("check_circle"), 0xe86c},
        {QStringLiteral("add_link"), 0xe178},       {QStringLiteral("playlist_add"), 0xe03b},
        {QStringLiteral("remove_circle_outline"), 0xe15d}, {QStringLiteral("verified_user"), 0xe8e8},
        {QStringLiteral("lock_clock"), 0xef57},
        {QStringLiteral("visibility"), 0xe8f4},     {QStringLiteral("visibility_off"), 0xe8f5},
        {QStringLiteral("pause"), 0xe034},         {QStringLiteral("play_arrow"), 0xe037},
        {QStringLiteral("local_shipping"), 0xe558},
        {QStringLiteral("local_offer"), 0xe54e},    {QStringLiteral("history"), 0xe889},
        {QStringLiteral("lock"), 0xe897},           {QStringLiteral("phone"), 0xe0cd},
        {QStringLiteral("email"), 0xe0be},          {QStringLiteral("location_on"), 0xe0c8},
        {QStringLiteral("credit_card"), 0xe870},    {QStringLiteral("arrow_upward"), 0xe5d8},
        {QStringLiteral("arrow_downward"), 0xe5db}, {QStringLiteral("filter_alt_off"), 0xeb32},
        {QStringLiteral("person_outline"), 0xe7ff}, {QStringLiteral("shopping_bag"), 0xf1cc},
        {QStringLiteral("percent"), 0xeb58},        {QStringLiteral("error_outline"), 0xe001},
        {QStringLiteral("description"), 0xe873},    {QStringLiteral("list"), 0xe896},
        {QStringLiteral("delete_outline"), 0xe92e},
        {QStringLiteral("done_all"), 0xe877},       {QStringLiteral("restart_alt"), 0xf053},
        {QStringLiteral("calculate"), 0xea5f},      {QStringLiteral("note_add"), 0xe89c},
        {QStringLiteral("today"), 0xe8df},          {QStringLiteral("cake"), 0xe7e9},
        {QStringLiteral("lock_outline"), 0xe899},   {QStringLiteral("content_copy"), 0xe14d},
        {QStringLiteral("mail_outline"), 0xe0e1},   {QStringLiteral("account_balance_wallet"), 0xe850},
        {QStringLiteral("clear"), 0xe14c},          {QStringLiteral("qr_code_scanner"), 0xf206},
        {QStringLiteral("hub"), 0xe9f4},            {QStringLiteral("bookmark"), 0xe866},
        {QStringLiteral("warning"), 0xe002},        {QStringLiteral("swap_horiz"), 0xe8d4},
        {QStringLiteral("checklist"), 0xe6b1},      {QStringLiteral("fact_check"), 0xf0c5},
        {QStringLiteral("add_box"), 0xe146},        {QStringLiteral("fullscreen"), 0xe5d0},
        {QStringLiteral("fullscreen_exit"), 0xe5d1}, {QStringLiteral("arrow_drop_down"), 0xe5c5},
        {QStringLiteral("point_of_sale"), 0xf17e},   {QStringLiteral("sync"), 0xe627},
        {QStringLiteral("filter_alt"), 0xef4f},     {QStringLiteral("preview"), 0xf1c5},
    };
    return table;
}

// Registers the font on the first call and remembers the outcome, failure included:
// addApplicationFont gives -1 when it cannot load the file, and the family then stays empty with
// no second try. Needs a running GUI application, as Qt's font database does.
QString iconFamily() {
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/material-icons.ttf"));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList{};
        return families.isEmpty() ? QString() : families.constFirst();
    }();
    return family;
}

// Paints one icon into a square of the given rectangle in one colour.
using Drawing = std::function<void(QPainter &, const QRectF &, const QColor &)>;

// Paints through the stored closure and chooses the colour anew at each paint. With an invalid
// m_color the icon follows the palette, so a change of theme reaches it at its next painting
// without a new icon being made.
class LedgraIconEngine final : public QIconEngine {
public:
    LedgraIconEngine(Drawing drawing, QColor color) : m_drawing(std::move(drawing)), m_color(std::move(color)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
        // Only a painter working directly on a widget can tell that widget's palette. On a pixmap,
        // as in scaledPixmap below, the application's palette is used instead. The cast relies on
        // the device type tested just before it.
        const auto *widget = painter->device() != nullptr && painter->device()->devType() == QInternal::Widget
                                 ? static_cast<const QWidget *>(painter->device())
                                 : nullptr;
        const QPalette palette = widget != nullptr ? widget->palette() : QApplication::palette();
        // The drawings move and scale the painter and change its pen, brush or font without
        // undoing it; the restore below does that for them.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing);
        // The shorter side decides, and the rest is split evenly: in a 40 x 24 rectangle at (0, 0)
        // the side is 24 and the square starts at (8, 0), so the icon is never stretched.
        const qreal side = qMin(rect.width(), rect.height());
        const QRectF square(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0, side,
                            side);
        m_drawing(*painter, square, colorFor(palette, mode, state));
        painter->restore();
    }

    // QIcon asks for the size in device pixels (the logical size times the
    // ratio) and sets the ratio on what it gets: the drawing fills exactly those
    // pixels, never scaled from another size.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        // At least one pixel each way: a pixmap of size zero is null, and a painter cannot open on
        // it.
        QPixmap pixmap(size.expandedTo(QSize(1, 1)));
        pixmap.fill(Qt::transparent);
        {
            // The painter lives in its own block so that it has finished before the ratio is set.
            // While it draws, the ratio is still 1 and rect() counts device pixels: for a size of
            // 48 x 48 and a scale of 2 the drawing fills 48 x 48, and the result then counts as 24
            // x 24 logical units.
            QPainter painter(&pixmap);
            paint(&painter, pixmap.rect(), mode, state);
        }
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    // Qt clones the engine when a shared icon must be detached; the copy gets its own closure and
    // colour, and the caller owns it.
    QIconEngine *clone() const override { return new LedgraIconEngine(m_drawing, m_color); }

private:
    // A given colour wins over the palette and ignores the on and selected states; only the
    // disabled mode changes it. Without one, the disabled mode is tested before the on state, so a
    // checked but disabled button gets the disabled text colour and not the highlight.
    QColor colorFor(const QPalette &palette, QIcon::Mode mode, QIcon::State state) const {
        if (m_color.isValid()) {
            QColor color = m_color;
            if (mode == QIcon::Disabled) {
                // Scales the colour's own alpha, so a half-transparent colour of 0.5 becomes 0.19
                // and stays fainter than an opaque one.
                color.setAlphaF(color.alphaF() * 0.38f);
            }
            return color;
        }
        if (mode == QIcon::Disabled) {
            return palette.color(QPalette::Disabled, QPalette::ButtonText);
        }
        if (state == QIcon::On || mode == QIcon::Selected) {
            return palette.color(QPalette::Active, QPalette::Highlight);
        }
        return palette.color(QPalette::Active, QPalette::ButtonText);
    }

    Drawing m_drawing;
    QColor m_color;
};

QIcon iconOf(Drawing drawing, const QColor &color) {
    // QIcon takes ownership of the engine.
    return QIcon(new LedgraIconEngine(std::move(drawing), color));
}

// Shapes on a 24 x 24 grid, scaled into the square; `pen` is the 2-unit round line.
using GridDrawing = std::function<void(QPainter &, const QColor &, const QPen &)>;

// Turns a drawing in grid units into one that fills any square. In a square of 36 pixels the
// factor is 1.5, so the 2-unit line comes out 3 pixels wide. The scale is not undone here; that is
// left to the engine's restore. The pen is set on the painter and also passed on, for drawings
// that drop it to fill a shape and need it back afterwards.
Drawing onGrid(GridDrawing draw) {
    return [draw = std::move(draw)](QPainter &painter, const QRectF &square, const QColor &color) {
        painter.translate(square.topLeft());
        painter.scale(square.width() / 24.0, square.height() / 24.0);
        const QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        draw(painter, color, pen);
    };
}

// Two lids and a pupil, with a slash when crossed. drawArc counts in sixteenths of a degree, hence
// the factor 16. The upper lid runs from 25 to 155 degrees and peaks at y = 6, the lower one from
// 205 to 335 and bottoms at y = 18, so the eye is symmetric about y = 12.
void drawEye(QPainter &p, bool crossed) {
    p.drawArc(QRectF(2.5, 6, 19, 16), 25 * 16, 130 * 16);
    p.drawArc(QRectF(2.5, 2, 19, 16), 205 * 16, 130 * 16);
    p.drawEllipse(QPointF(12, 12), 3, 3);
    if (crossed) {
        p.drawLine(QPointF(4, 4), QPointF(20, 20));
    }
}

// Gives the shape for an icon as a closure, to be run later by onGrid. The switch has no default,
// so a compiler that warns about unhandled enumerators can point at a new icon without a drawing;
// a value that matches no case falls through to the empty drawing at the end.
GridDrawing drawingOf(LedgraAppIcon icon) {
    switch (icon) {
    case LedgraAppIcon::lock:
        return [](QPainter &p, const QColor &color, const QPen &pen) {
            // The body is filled without an outline, which would make it a unit larger on each
            // side; the shackle then needs the line pen back and no fill, or its arch would be
            // filled as well.
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            QPainterPath body;
            body.addRoundedRect(QRectF(4.5, 10, 15, 11), 2, 2);
            QPainterPath hole;
            hole.addEllipse(QPointF(12, 15.5), 1.6, 1.6);
            p.drawPath(body.subtracted(hole));
            p.setBrush(Qt::NoBrush);
            p.setPen(pen);
            QPainterPath shackle;
            shackle.moveTo(8, 10);
            shackle.lineTo(8, 7);
            // Sweeps clockwise from the left leg at (8, 7) over the top to the right leg at (16,
            // 7); a positive sweep would go round below instead.
            shackle.arcTo(QRectF(8, 3, 8, 8), 180, -180);
            shackle.lineTo(16, 10);
            p.drawPath(shackle);
        };
    case LedgraAppIcon::signIn:
        return [](QPainter &p, const QColor &, const QPen &) {
            QPainterPath frame;
            frame.moveTo(13, 4);
            frame.lineTo(18, 4);
            // Rounds the corner with (20, 4) as control point, so the edge leaves the top line and
            // meets the right side without a kink. The frame stays open on the left, where the
            // arrow comes in.
            frame.quadTo(20, 4, 20, 6);
            frame.lineTo(20, 18);
            frame.quadTo(20, 20, 18, 20);
            frame.lineTo(13, 20);
            p.drawPath(frame);
            p.drawLine(QPointF(4, 12), QPointF(14.5, 12));
            p.drawPolyline(QPolygonF({QPointF(11, 8.5), QPointF(14.5, 12), QPointF(11, 15.5)}));
        };
    case LedgraAppIcon::zoomIn:
        return [](QPainter &p, const QColor &, const QPen &) {
            p.drawEllipse(QPointF(10, 10), 6, 6);
            // The handle starts about 6.4 units from the lens's centre, just outside its radius of
            // 6; half the line width on either side closes that gap.
            p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
            p.drawLine(QPointF(7, 10), QPointF(13, 10));
            p.drawLine(QPointF(10, 7), QPointF(10, 13));
        };
    case LedgraAppIcon::darkMode:
        return [](QPainter &p, const QColor &color, const QPen &) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            QPainterPath moon;
            moon.addEllipse(QPointF(12, 12), 8.5, 8.5);
            QPainterPath bite;
            bite.addEllipse(QPointF(16.5, 8), 7, 7);
            // The second circle is subtracted and not painted over, so the crescent also works on
            // a background of any colour.
            p.drawPath(moon.subtracted(bite));
        };
    case LedgraAppIcon::lightMode:
        return [](QPainter &p, const QColor &color, const QPen &pen) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
            // The disc has no outline, so the pen comes back only now, for the rays; they start at
            // radius 7.5 and leave a gap around the disc's 4.5.
            p.setPen(pen);
            for (int ray = 0; ray < 8; ++ray) {
                const double angle = ray * M_PI / 4;
                p.drawLine(QPointF(12 + 7.5 * std::cos(angle), 12 + 7.5 * std::sin(angle)),
                           QPointF(12 + 10 * std::cos(angle), 12 + 10 * std::sin(angle)));
            }
        };
    case LedgraAppIcon::refresh:
        return [](QPainter &p, const QColor &, const QPen &) {
            QPainterPath arc;
            // Without this move, arcTo would draw a line from the path's origin to the start of
            // the arc. From 60 degrees the arc sweeps 300 anticlockwise and ends at 0, which
            // leaves the upper right open for the arrow head.
            arc.arcMoveTo(QRectF(5, 5, 14, 14), 60);
            arc.arcTo(QRectF(5, 5, 14, 14), 60, 300);
            p.drawPath(arc);
            p.drawPolyline(QPolygonF({QPointF(15.5, 3.5), QPointF(15.5, 7.5), QPointF(19.5, 7.5)}));
        };
    case LedgraAppIcon::back:
        return [](QPainter &p, const QColor &, const QPen &) {
            p.drawLine(QPointF(20, 12), QPointF(4.5, 12));
            p.drawPolyline(QPolygonF({QPointF(11, 5), QPointF(4, 12), QPointF(11, 19)}));
        };
    case LedgraAppIcon::openLink:
        return [](QPainter &p, const QColor &, const QPen &) {
            // The frame stops at (11, 4) and (20, 13), leaving its upper right corner open for the
            // arrow that passes through it.
            p.drawPolyline(
                QPolygonF({QPointF(11, 4), QPointF(4, 4), QPointF(4, 20), QPointF(20, 20), QPointF(20, 13)}));
            p.drawLine(QPointF(11, 13), QPointF(20, 4));
            p.drawPolyline(QPolygonF({QPointF(14, 4), QPointF(20, 4), QPointF(20, 10)}));
        };
    case LedgraAppIcon::copy:
        return [](QPainter &p, const QColor &, const QPen &) {
            p.drawRoundedRect(QRectF(8, 8, 12, 13), 2, 2);
            // Only the part of the rear sheet that the front one leaves visible is drawn. With no
            // fill in use, a whole second rectangle would show through the front sheet.
            p.drawPolyline(QPolygonF({QPointF(5, 16), QPointF(4, 16), QPointF(4, 3), QPointF(15, 3), QPointF(15, 4)}));
        };
    case LedgraAppIcon::account:
        return [](QPainter &p, const QColor &, const QPen &) {
            p.drawEllipse(QPointF(12, 12), 9, 9);
            p.drawEllipse(QPointF(12, 10), 3.2, 3.2);
            // The shoulders: the top of an ellipse, from 30 to 150 degrees, whose highest point is
            // at y = 14.5, just below the head, which ends at 13.2.
            p.drawArc(QRectF(6.5, 14.5, 11, 8), 30 * 16, 120 * 16);
        };
    case LedgraAppIcon::visibility:
        return [](QPainter &p, const QColor &, const QPen &) { drawEye(p, false); };
    case LedgraAppIcon::visibilityOff:
        return [](QPainter &p, const QColor &, const QPen &) { drawEye(p, true); };
    }
    // Draws nothing but is still callable, since onGrid calls what it was given without checking
    // for an empty function.
    return [](QPainter &, const QColor &, const QPen &) {};
}

} // namespace

// Tells whether the name is in the table, exact case included; it does not tell whether the font
// could be loaded.
bool hasLedgraIcon(const QString &name) {
    return codepoints().contains(name);
}

// An unknown name gives an empty string, which ledgraIcon takes as its sign to return a null icon.
QString ledgraIconGlyph(const QString &name) {
    const auto found = codepoints().constFind(name);
    return found == codepoints().constEnd() ? QString() : QString(QChar(*found));
}

// The size must be above zero, as Qt's setPixelSize asks; ledgraIcon ensures it with its lower
// bound of 1.
QFont ledgraIconFont(int pixelSize) {
    QFont font(iconFamily());
    font.setPixelSize(pixelSize);
    // Keeps Qt from taking a glyph the icon font lacks out of some other font, where a private use
    // code could look like anything.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QIcon ledgraIcon(const QString &name, const QColor &color) {
    const QString glyph = ledgraIconGlyph(name);
    if (glyph.isEmpty()) {
        return {};
    }
    return iconOf(
        [glyph](QPainter &painter, const QRectF &square, const QColor &paint) {
            painter.setPen(paint);
            // The font is made at paint time from the square's height, so the glyph is drawn at
            // its final size: 20 pixels for a square of 20. Heights that round to 0 are raised to
            // 1.
            painter.setFont(ledgraIconFont(qMax(1, qRound(square.height()))));
            painter.drawText(square, Qt::AlignCenter, glyph);
        },
        color);
}

QIcon ledgraIcon(LedgraAppIcon icon, const QColor &color) {
    // The shape is chosen now; the colour and the scale are settled at each painting.
    return iconOf(onGrid(drawingOf(icon)), color);
}

// One frame of a spinner, with the angle in degrees fixed when the icon is made, so turning it
// takes a new icon for each step.
QIcon ledgraSpinnerIcon(int angle, const QColor &color) {
    return iconOf(onGrid([angle](QPainter &p, const QColor &, const QPen &line) {
                      // The pen handed in is const, so a copy takes the heavier line; the colour
                      // and the round caps stay.
                      QPen pen = line;
                      pen.setWidthF(2.4);
                      p.setPen(pen);
                      // The minus sign makes a growing angle turn the arc clockwise, since Qt
                      // counts anticlockwise: at 90 the arc starts at the bottom. It covers 270
                      // degrees and leaves a quarter open.
                      p.drawArc(QRectF(4, 4, 16, 16), -angle * 16, 270 * 16);
                  }),
                  color);
}

// A device outline with a downward arrow and, on request, a dot in the corner. The dot's colour is
// held by the closure and bypasses colorFor, so it does not fade or follow the palette when the
// icon is disabled.
QIcon ledgraSystemUpdateIcon(bool badge, const QColor &badgeColor, const QColor &color) {
    return iconOf(onGrid([badge, badgeColor](QPainter &p, const QColor &, const QPen &) {
                      p.drawRoundedRect(QRectF(6, 2, 12, 20), 2.5, 2.5);
                      p.drawLine(QPointF(12, 7), QPointF(12, 15));
                      p.drawPolyline(QPolygonF({QPointF(8.8, 12), QPointF(12, 15.2), QPointF(15.2, 12)}));
                      if (badge) {
                          // Drawn last, so that the dot covers the outline's upper right corner.
                          // It reaches from 15.5 to 22.5 across and from 1 to 8 down, which keeps
                          // it inside the grid.
                          p.setPen(Qt::NoPen);
                          p.setBrush(badgeColor);
                          p.drawEllipse(QPointF(19, 4.5), 3.5, 3.5);
                      }
                  }),
                  color);
}

} // namespace ledgra
