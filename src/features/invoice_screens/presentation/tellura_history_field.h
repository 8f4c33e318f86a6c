#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QWidget>

#include <optional>

class QToolButton;

namespace ledgra {

class LedgraClipboard;

// One value of a history record, with an optional label and icon, and a copy
// button for identifiers, names and contacts.
class TelluraHistoryField final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString value{};
        std::optional<QString> label{};
        std::optional<QString> copyTooltip{};
        QString iconName{};
        bool copyable = false;
        bool bold = false;
        std::optional<QColor> color{};
        qreal fontSize = 12;
        // 1: one line cut with an ellipsis; none: wraps.
        std::optional<int> maximumLines{};
    };

    TelluraHistoryField(Options options, LedgraClipboard *clipboard, QWidget *parent = nullptr);

    // Masked values, empty ones and placeholders are never offered for copying.
    static bool offersCopy(const QString &value);

    QString shownText() const;
    QToolButton *copyButton() const { return m_copy; }

private:
    void copy();

    Options m_options;
    LedgraClipboard *m_clipboard;
    QToolButton *m_copy = nullptr;
};

} // namespace ledgra
