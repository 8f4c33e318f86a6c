/*
 * Builds a centred column of icon, title, text lines and buttons from a set of options. All of it
 * happens in the constructor, and the card keeps no reference to the options afterwards. Lines and
 * actions appear in the order of their lists, and a press goes straight to the action's own
 * callback.
 */
#include "core/widgets/ledgra_status_card.h"

#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_labels.h"

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace ledgra {

namespace {

// The icon in the primary colour, drawn for the screen's pixel ratio.
class StatusIcon final : public QWidget {
public:
    StatusIcon(LedgraAppIcon icon, QWidget *parent) : QWidget(parent), m_icon(icon) {
        setFixedSize(LedgraStatusCard::kIconSize, LedgraStatusCard::kIconSize);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        // The colour is read from the palette at each paint, so a palette change shows with the
        // next repaint.
        ledgraIcon(m_icon, palette().color(QPalette::Highlight)).paint(&painter, rect());
    }

private:
    LedgraAppIcon m_icon;
};

} // namespace

LedgraStatusCard::LedgraStatusCard(const Options &options, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ledgraStatusCard"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *icon = new StatusIcon(options.icon, this);
    icon->setObjectName(options.iconObjectName);
    layout->addWidget(icon, 0, Qt::AlignHCenter);

    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    layout->addWidget(ledgraPlainLabel(options.title, this,
                                       {.objectName = options.titleObjectName,
                                        .font = LedgraTypography::font(LedgraTextRole::headlineSmall),
                                        .alignment = centred}));
    for (const Line &line : options.lines) {
        QLabel *label = ledgraPlainLabel(line.text, this,
                                         {.objectName = line.objectName,
                                          .font = LedgraTypography::font(line.font),
                                          .alignment = centred,
                                          .foreground = line.muted ? QPalette::PlaceholderText : QPalette::WindowText});
        if (line.selectable) {
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
        if (line.relaxedLineHeight) {
            // Rich text only for the line height, of a sentence of ours, escaped.
            label->setTextFormat(Qt::RichText);
            label->setText(QStringLiteral("<p align=\"center\" style=\"line-height:140%\">") +
                           line.text.toHtmlEscaped() + QStringLiteral("</p>"));
            // The label's text now holds markup, so screen readers are given the plain sentence
            // instead.
            label->setAccessibleName(line.text);
        }
        layout->addWidget(label);
    }

    // Extra space goes in once, before the first button that is really shown. A card whose actions
    // all lack a callback gets neither buttons nor an empty gap below its lines.
    bool spaced = false;
    for (const Action &action : options.actions) {
        // An action without a callback is left out rather than shown disabled.
        if (!action.onPressed) {
            continue;
        }
        if (!spaced) {
            layout->addSpacing(8);
            spaced = true;
        }
        if (action.kind == ActionKind::filled) {
            auto *button = new LedgraActionButton(ledgraIcon(LedgraAppIcon::signIn), action.label,
                                                  LedgraActionStyle::filled, this);
            button->setObjectName(action.objectName);
            button->setOnPressed(action.onPressed);
            layout->addWidget(button, 0, Qt::AlignHCenter);
        } else {
            auto *button = new QPushButton(action.label, this);
            button->setObjectName(action.objectName);
            ledgraSetRole(button, LedgraRole::textButton);
            button->setCursor(Qt::PointingHandCursor);
            // Copied because the options are only borrowed for the length of the constructor,
            // while the click comes later. The lambda keeps its own callback, and the connection
            // ends with the card.
            const auto pressed = action.onPressed;
            connect(button, &QPushButton::clicked, this, [pressed] { pressed(); });
            layout->addWidget(button, 0, Qt::AlignHCenter);
        }
    }
}

} // namespace ledgra
