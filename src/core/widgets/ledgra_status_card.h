#pragma once

#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_typography.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace ledgra {

// The card of the start-up failure and sign-on status screens: an icon in the
// primary colour, a title, lines of text and actions, centred in a column.
class LedgraStatusCard final : public QWidget {
    Q_OBJECT
public:
    struct Line {
        QString objectName = {};
        QString text = {};
        LedgraTextRole font = LedgraTextRole::bodyMedium;
        bool muted = false;
        // Codes a user may copy into a support request.
        bool selectable = false;
        // Our own fixed sentences read better with more room between lines.
        bool relaxedLineHeight = false;
    };
    enum class ActionKind { filled, link };
    struct Action {
        QString objectName = {};
        QString label = {};
        std::function<void()> onPressed = {};
        ActionKind kind = ActionKind::filled;
    };
    struct Options {
        LedgraAppIcon icon = LedgraAppIcon::lock;
        QString iconObjectName;
        QString title;
        QString titleObjectName;
        QList<Line> lines;
        QList<Action> actions;
    };

    static constexpr int kIconSize = 40;

    explicit LedgraStatusCard(const Options &options, QWidget *parent = nullptr);
};

} // namespace ledgra
