#pragma once

#include "core/widgets/ledgra_action_content.h"

#include <QAbstractButton>
#include <QTimer>

#include <functional>
#include <optional>

namespace ledgra {

enum class LedgraActionStyle { text, outlined, filled, tonal };

// A command shown as an icon and a label; the label drops when space is short.
// Without an action the button is disabled, and its tooltip then tells why
// ("label · reason"). Colours come from the palette, so a caller adjusts them
// through the widget's palette; padding (12, 0) and the 44 x 44 minimum are fixed.
class LedgraActionButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHorizontalPadding = 12;
    static constexpr int kMinimumExtent = 44;
    static constexpr int kTooltipDelayMs = 350;

    LedgraActionButton(const QIcon &icon, const QString &label, LedgraActionStyle kind = LedgraActionStyle::text,
                       QWidget *parent = nullptr);

    // None disables the button.
    void setOnPressed(std::function<void()> action);
    void setDisabledReason(std::optional<QString> reason);
    // A tooltip of its own instead of the label (a disabled reason still wins).
    void setTooltipText(std::optional<QString> text);
    void setKind(LedgraActionStyle kind);
    void setLabel(const QString &label);

    LedgraActionStyle kind() const { return m_kind; }
    QString label() const { return m_content->label(); }
    const std::optional<QString> &disabledReason() const { return m_disabledReason; }
    LedgraActionContent *content() const { return m_content; }
    // The tooltip as the user reads it.
    QString tooltipText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void refresh();
    void showTooltip();
    QColor foreground() const;

    LedgraActionContent *m_content;
    LedgraActionStyle m_kind;
    std::function<void()> m_action;
    std::optional<QString> m_disabledReason;
    std::optional<QString> m_tooltip;
    QTimer m_tooltipDelay;
};

} // namespace ledgra
