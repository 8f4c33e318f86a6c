#pragma once

#include "core/async/alive_guard.h"

#include <qcoro/qcorotask.h>

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace ledgra {

class LedgraActionButton;
class LedgraFieldRow;

// One colour from the swatches, the custom colour dialog or a typed code.
// Every choice goes to the change callback as "#RRGGBB" in upper case; the
// owner hands the new value back through setValue().
class DocumentBrandColorPicker final : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const QString &color)>;

    struct Options {
        QString objectName = {};
        QString value = {};
        QString label = {};
        bool enabled = true;
    };

    static constexpr int kSwatchSize = 32;
    static const QStringList &swatches();
    // "#" and six hexadecimal digits, any case.
    static bool isColorText(const QString &text);

    DocumentBrandColorPicker(Options options, OnChanged onChanged, QWidget *parent = nullptr);

    // The owner's value. A new value restarts the typed code from it.
    void setValue(const QString &value);
    const QString &value() const { return m_options.value; }
    void setPickerEnabled(bool enabled);
    // The form's check of the typed code; shows the message when it fails.
    bool validate();

    // The swatch selected by the value, if any.
    QString selectedSwatch() const;
    QAbstractButton *swatch(const QString &color) const;
    LedgraActionButton *customButton() const { return m_custom; }
    LedgraFieldRow *hexField() const { return m_hex; }

private:
    void report(const QString &color);
    void typed(const QString &text);
    QCoro::Task<void> chooseCustom();

    Options m_options;
    OnChanged m_onChanged;
    QString m_fieldKey;
    QList<QAbstractButton *> m_swatches;
    LedgraActionButton *m_custom;
    LedgraFieldRow *m_hex;
    AliveGuard m_alive;
};

} // namespace ledgra
