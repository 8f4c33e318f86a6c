#pragma once

#include "core/theme/ledgra_theme.h"

#include <QObject>
#include <QString>

#include <optional>

namespace ledgra {

enum class LedgraThemePreference { light, dark, system };

QString ledgraThemePreferenceName(LedgraThemePreference preference);

// Where the theme choice would be kept. The desktop keeps nothing: every run
// starts with the system theme.
class LedgraBrowserThemeStorage {
public:
    std::optional<QString> read() const { return std::nullopt; }
    void write(const QString &) {}
};

class LedgraThemeController : public QObject {
    Q_OBJECT
public:
    explicit LedgraThemeController(LedgraBrowserThemeStorage storage = {}, QObject *parent = nullptr);

    LedgraThemePreference preference() const { return m_preference; }
    // Does nothing (and does not notify) when the preference is unchanged.
    void select(LedgraThemePreference preference);

    // The brightness to draw with, given the operating system's.
    LedgraBrightness effectiveBrightness(LedgraBrightness system) const;

    // The preference named by a stored text; `system` without one.
    static LedgraThemePreference decode(const std::optional<QString> &stored);

signals:
    void changed();

private:
    LedgraBrowserThemeStorage m_storage;
    LedgraThemePreference m_preference;
};

} // namespace ledgra
