#pragma once

#include <QAbstractButton>
#include <QString>

namespace ledgra {

// A dense row with a title, an optional muted subtitle and an on/off switch at
// its end. The whole row toggles it (click, Space); toggled() reports it.
class LedgraSwitchRow final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kTrackWidth = 36;
    static constexpr int kTrackHeight = 20;

    LedgraSwitchRow(const QString &title, const QString &subtitle = {}, QWidget *parent = nullptr);

    QString title() const { return text(); }
    const QString &subtitle() const noexcept { return m_subtitle; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textRect(int width) const;
    QFont subtitleFont() const;

    QString m_subtitle;
};

} // namespace ledgra
