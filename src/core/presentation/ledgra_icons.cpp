#include "core/presentation/ledgra_icons.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace ledgra {

namespace {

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
        {QStringLiteral("zoom_in"), 0xe8ff},
        {QStringLiteral("add"), 0xe145},            {QStringLiteral("content_paste"), 0xe14f},
        {QStringLiteral("content_paste_go"), 0xea8e}, {QStringLiteral("info_outline"), 0xe88f},
        {QStringLiteral("open_in_new"), 0xe89e},    {QStringLiteral("schedule"), 0xe8b5},
        {QStringLiteral("trending_up"), 0xe8e5},
        {QStringLiteral("print"), 0xe8ad},          {QStringLiteral("save_alt"), 0xe171},
    };
    return table;
}

QString iconFamily() {
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/material-icons.ttf"));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList{};
        return families.isEmpty() ? QString() : families.constFirst();
    }();
    return family;
}

class GlyphIconEngine final : public QIconEngine {
public:
    GlyphIconEngine(QString glyph, QColor color) : m_glyph(std::move(glyph)), m_color(std::move(color)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
        const QPalette palette = QApplication::palette();
        QColor color = m_color.isValid() ? m_color : palette.color(QPalette::Active, QPalette::ButtonText);
        if (mode == QIcon::Disabled) {
            color = palette.color(QPalette::Disabled, QPalette::ButtonText);
        } else if (!m_color.isValid() && (state == QIcon::On || mode == QIcon::Selected)) {
            color = palette.color(QPalette::Active, QPalette::Highlight);
        }
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->setPen(color);
        painter->setFont(ledgraIconFont(qMax(1, qMin(rect.width(), rect.height()))));
        painter->drawText(rect, Qt::AlignCenter, m_glyph);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new GlyphIconEngine(m_glyph, m_color); }

private:
    QString m_glyph;
    QColor m_color;
};

} // namespace

bool hasLedgraIcon(const QString &name) {
    return codepoints().contains(name);
}

QString ledgraIconGlyph(const QString &name) {
    const auto found = codepoints().constFind(name);
    return found == codepoints().constEnd() ? QString() : QString(QChar(*found));
}

QFont ledgraIconFont(int pixelSize) {
    QFont font(iconFamily());
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QIcon ledgraIcon(const QString &name, const QColor &color) {
    const QString glyph = ledgraIconGlyph(name);
    if (glyph.isEmpty()) {
        return {};
    }
    return QIcon(new GlyphIconEngine(glyph, color));
}

} // namespace ledgra
