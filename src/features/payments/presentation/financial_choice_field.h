#pragma once

#include "features/payments/presentation/financial_labels.h"

#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;

namespace ledgra {

// A labelled dropdown of the money dialogs: a caption above a box of
// choices, each a key and a label, with nothing chosen at first. Locked, it
// shows its choice and takes no input. The box carries the objectName.
class FinancialChoiceField : public QWidget {
    Q_OBJECT
public:
    FinancialChoiceField(const QString &objectName, const QString &label, QWidget *parent = nullptr);

    void addChoice(const QString &key, const QString &label);
    void addChoices(const QList<FinancialReasonChoice> &choices);
    // The key of the chosen entry; none until the user chose one.
    std::optional<QString> chosenKey() const;
    int choiceCount() const;
    QString labelAt(int index) const;
    QString keyAt(int index) const;

    void setLocked(bool locked);

    QComboBox *box() const { return m_box; }
    QLabel *caption() const { return m_caption; }

signals:
    void chosen(const QString &key);

private:
    QLabel *m_caption;
    QComboBox *m_box;
};

} // namespace ledgra
