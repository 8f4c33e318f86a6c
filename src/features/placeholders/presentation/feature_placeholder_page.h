#pragma once

#include <QWidget>

class QLabel;

namespace ledgra {

class LedgraPageHeading;

// Fills a destination whose own screen does not exist: a centred card with
// an icon, a title (hidden when the header already shows it) and a message.
class FeaturePlaceholderPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardMaxWidth = 520;

    FeaturePlaceholderPage(const QString &iconName, const QString &title, const QString &message,
                           QWidget *parent = nullptr);

    // The page of the imports destination.
    static FeaturePlaceholderPage *imports(QWidget *parent = nullptr);

    LedgraPageHeading *heading() const noexcept { return m_heading; }
    QString message() const;

private:
    LedgraPageHeading *m_heading;
    QLabel *m_message;
};

} // namespace ledgra
