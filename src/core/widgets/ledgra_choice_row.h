#pragma once

#include <QPushButton>

class QFrame;

namespace ledgra {

// A row of a list of choices (a shop, a country): a flat button that lays
// out what it shows itself, tinted when it is the current choice.
class LedgraChoiceRow final : public QPushButton {
    Q_OBJECT
public:
    LedgraChoiceRow(const QString &objectName, const QString &accessibleName, bool current, int height,
                    QWidget *parent = nullptr);

    bool isCurrent() const { return m_current; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_current;
};

// The thin line between the rows of such a list.
QFrame *ledgraListDivider(QWidget *parent);

} // namespace ledgra
