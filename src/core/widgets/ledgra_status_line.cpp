/*
 * Couples a status kind's theme role, text and visibility on one plain-text label. The constructor
 * that takes a text delegates to the basic one, which leaves the label hidden, and then goes
 * through showStatus() like later updates.
 */
#include "core/widgets/ledgra_status_line.h"

#include "core/theme/ledgra_theme.h"

namespace ledgra {

namespace {

LedgraRole roleOf(LedgraStatusLine::Kind kind) {
    switch (kind) {
    case LedgraStatusLine::Kind::error:
        return LedgraRole::error;
    case LedgraStatusLine::Kind::muted:
        return LedgraRole::statusMuted;
    case LedgraStatusLine::Kind::success:
        return LedgraRole::statusSuccess;
    case LedgraStatusLine::Kind::danger:
        return LedgraRole::statusDanger;
    }
    return LedgraRole::statusMuted;
}

} // namespace

LedgraStatusLine::LedgraStatusLine(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    ledgraSetRole(this, roleOf(m_kind));
    hide();
}

LedgraStatusLine::LedgraStatusLine(Kind kind, const QString &text, QWidget *parent) : LedgraStatusLine(parent) {
    showStatus(kind, text);
}

void LedgraStatusLine::showStatus(Kind kind, const QString &text) {
    m_kind = kind;
    ledgraSetRole(this, roleOf(kind));
    setText(text);
    // An empty text hides the line whatever the kind, though kind() still reports the new one.
    setVisible(!text.isEmpty());
}

// The kind and its role stay as last set.
void LedgraStatusLine::clearStatus() {
    clear();
    hide();
}

} // namespace ledgra
