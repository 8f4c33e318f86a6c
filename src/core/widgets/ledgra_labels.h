#pragma once

#include "core/theme/ledgra_theme.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <optional>

namespace ledgra {

struct LedgraLabelOptions {
    QString objectName = {};
    std::optional<QFont> font = std::nullopt;
    Qt::Alignment alignment = {};
    // The palette role of the text (on-surface when unset).
    std::optional<QPalette::ColorRole> foreground = std::nullopt;
    // A role of the theme's style sheet.
    std::optional<LedgraRole> role = std::nullopt;
    bool wrap = true;
};

// The one label of the screens: plain text, wrapping unless told otherwise.
// Backend and user text must never be read as rich text.
QLabel *ledgraPlainLabel(const QString &text, QWidget *parent, const LedgraLabelOptions &options = {});

// An icon painted on a pale tint of the primary colour, as a rounded square
// (radius > 0) or a circle (radius < 0).
class LedgraIconBadge final : public QWidget {
public:
    LedgraIconBadge(QString iconName, int size, int iconInset, qreal radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_iconName;
    int m_iconInset;
    qreal m_radius;
};

} // namespace ledgra
