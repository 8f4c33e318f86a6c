#pragma once

#include <QAbstractButton>

namespace ledgra {

// An on/off switch with its label to the right: a rounded track in the primary
// colour while on, a thumb that moves to the end. Space or a click toggles it;
// clicks report through toggled(), setChecked() under a signal blocker does not.
//
//   m_enabled = new LedgraSwitch(u"Utiliser ce pixel dans ce workspace"_s, card);
//   connect(m_enabled, &LedgraSwitch::toggled, this, [this](bool on) { ... });
class LedgraSwitch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kTrackWidth = 40;
    static constexpr int kTrackHeight = 24;
    static constexpr int kGap = 12;

    explicit LedgraSwitch(const QString &label, QWidget *parent = nullptr);

    // Sets the state as the program does: no toggled().
    void setCheckedSilently(bool checked);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    QRect trackRect() const;
    QRect textRect(int width) const;
};

} // namespace ledgra
