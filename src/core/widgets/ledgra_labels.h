#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <optional>

namespace ledgra {

// A wrapping label that shows its text as plain text: backend and user text
// must never be read as rich text.
QLabel *ledgraPlainLabel(const QString &text, QWidget *parent, const QString &objectName = {},
                         const std::optional<QFont> &font = std::nullopt);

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
