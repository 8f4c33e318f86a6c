/*
 * Builds the frame of a start-up screen: a scroll area around a page, and in it a width-limited
 * column with the logo above the caller's content. The theme comes from a per-process cache and is
 * applied to the shell first. The palette goes over the whole tree at the end, once the content
 * exists, so widgets added to the shell later are not covered by that pass.
 */
#include "core/widgets/ledgra_auth_shell.h"

#include "core/theme/ledgra_system_theme.h"
#include "core/presentation/ledgra_logo.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ledgra {

const LedgraTheme &ledgraStartupTheme(LedgraBrightness brightness) {
    if (brightness == LedgraBrightness::dark) {
        // Built on the first request for this brightness and kept until the process ends, so the
        // returned reference stays valid.
        static const LedgraTheme dark = LedgraTheme::dark();
        return dark;
    }
    static const LedgraTheme light = LedgraTheme::light();
    return light;
}

LedgraAuthShell::LedgraAuthShell(const ContentBuilder &content, QWidget *parent)
    : LedgraAuthShell(content, ledgraSystemBrightness(), parent) {}

LedgraAuthShell::LedgraAuthShell(const ContentBuilder &content, LedgraBrightness brightness, QWidget *parent)
    : QWidget(parent), m_brightness(brightness) {
    setObjectName(QStringLiteral("ledgraAuthShell"));
    setWindowTitle(QStringLiteral("Ledgra"));
    const LedgraTheme &theme = ledgraStartupTheme(brightness);
    theme.applyTo(this);
    // Drawn in another brightness than the application's (renders for a check).
    if (qApp->styleSheet() != theme.styleSheet()) {
        // A widget's own style sheet takes precedence over the application's for everything below
        // it. When both are equal, setting it again would add nothing.
        setStyleSheet(theme.styleSheet());
    }
    setBackgroundRole(QPalette::Window);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ledgraAuthShellScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport and the page leave their background unfilled, so the shell's window colour
    // shows through.
    scroll->viewport()->setAutoFillBackground(false);
    // Only the column's controls take the keyboard.
    scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll);

    auto *page = new QWidget(this);
    page->setAutoFillBackground(false);
    auto *pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(24, 32, 24, 32);
    auto *column = new QWidget(page);
    column->setObjectName(QStringLiteral("ledgraAuthShellColumn"));
    // A wider page leaves the column centred; a narrower one shrinks it, as there is no horizontal
    // scroll bar.
    column->setMaximumWidth(kColumnMaxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    pageLayout->addWidget(column);

    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(24);
    // Equal stretches above and below centre the logo and content while there is height to spare;
    // otherwise the page scrolls.
    columnLayout->addStretch(1);
    auto *logo = new QLabel(column);
    logo->setObjectName(QStringLiteral("ledgraAuthShellLogo"));
    logo->setAccessibleName(QStringLiteral("Ledgra"));
    logo->setFixedSize(kLogoSize, kLogoSize);
    logo->setPixmap(ledgraRoundedLogo(kLogoSize, LedgraTheme::kCardRadius, 2.0));
    columnLayout->addWidget(logo, 0, Qt::AlignHCenter);
    // Both an empty builder and a null result are accepted and leave the logo alone. The builder
    // receives the column as the parent for its widget.
    if (content) {
        if (QWidget *inner = content(column)) {
            columnLayout->addWidget(inner);
        }
    }
    columnLayout->addStretch(1);
    // Takes ownership of the page, which was first created as a child of the shell.
    scroll->setWidget(page);
    // The style sheet above would leave the widgets below on the application's palette.
    ledgraApplyPaletteToTree(this, theme.palette());
}

} // namespace ledgra
