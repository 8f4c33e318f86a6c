#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;

namespace ledgra {

enum class LedgraBrightness { light, dark };

// The colours of one theme. Shared widgets read them only through QPalette:
//   Window          window background
//   Base            surface (cards, inputs, app bar, rail)
//   AlternateBase   low surface container (table headings)
//   WindowText/Text on-surface text
//   PlaceholderText muted text
//   Mid             card border, divider, outline
//   Midlight        input border
//   Highlight       primary; HighlightedText: text on primary
//   Link            #246B9E
//   Button          surface; ButtonText: primary (light) or on-surface (dark)
struct LedgraThemeColors {
    QColor seed;
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor surface;
    QColor surfaceContainerLow;
    QColor window;
    QColor onSurface;
    QColor muted;
    QColor appBarForeground;
    QColor outline;
    QColor inputBorder;
    QColor focusBorder;
    QColor link;
    QColor railSelectedLabel;
    QColor railUnselectedLabel;
    QColor railSelectedIcon;
    QColor railIndicator;
    QColor error;
    QColor statusMuted;
    QColor statusSuccess;
    QColor statusDanger;
};

class LedgraTheme {
public:
    static LedgraTheme light();
    static LedgraTheme dark();
    static LedgraTheme forBrightness(LedgraBrightness brightness);

    LedgraBrightness brightness() const { return m_brightness; }
    const LedgraThemeColors &colors() const { return m_colors; }
    const QPalette &palette() const { return m_palette; }
    const QString &styleSheet() const { return m_styleSheet; }
    // The base text font ("Century Gothic" role).
    QFont font() const;

    // Palette and font on a frame and everything inside it.
    void applyTo(QWidget *frame) const;
    // Palette, font and style sheet for the whole application (this reaches
    // zoomed views too). Under a style sheet Qt gives every widget the
    // application palette rather than its parent's, so a theme change goes
    // through here, never through palettes set on parts of the tree.
    void applyToApplication() const;

    // Whether a palette reads as dark (its window colour).
    static bool isDark(const QPalette &palette);

    // Corner radii and paddings the widgets share.
    static constexpr int kCardRadius = 18;
    static constexpr int kInputRadius = 12;
    static constexpr int kInputPadding = 14;
    static constexpr int kFilledButtonPaddingH = 18;
    static constexpr int kFilledButtonPaddingV = 15;
    static constexpr int kFilledButtonRadius = 12;
    static constexpr int kDialogRadius = 24;
    static constexpr int kMenuRadius = 12;
    static constexpr int kMenuEntryHeight = 48;
    static constexpr int kIndicatorRadius = 12;
    static constexpr int kChipRadius = 8;
    static constexpr int kSnackRadius = 8;
    static constexpr int kMessageRadius = 12;
    static constexpr int kHeaderPickerRadius = 10;

private:
    static LedgraTheme build(LedgraBrightness brightness);

    LedgraBrightness m_brightness = LedgraBrightness::light;
    LedgraThemeColors m_colors;
    QPalette m_palette;
    QString m_styleSheet;
};

// What a widget is to the theme. The theme's style sheet gives each role its
// colours, radius and padding; screens name a role and never a colour.
enum class LedgraRole {
    fieldLabel,   // the caption above a field
    error,        // a field's error line, a page's failure line
    note,         // a muted remark
    information,  // a neutral message on a pale tint
    failure,      // a failure message: the error colour on its pale tint
    chip,         // a checkable choice chip
    snack,        // a short-lived message over the page
    avatar,       // the round initials of the header
    headerPicker, // the header's workspace button
    choiceRow,    // a row of a list of choices
    current,      // the current choice's label and mark: the primary colour
    menuButton,   // a tool button that opens a menu: no arrow
    card,         // a flat card on the surface colour with the card radius
    textButton,   // a push button drawn as a text link
    // The box of a field row, by state; the editor inside it draws nothing.
    field,
    fieldFocused,
    fieldError,
    fieldEditor,
    // A field row's label, by state (muted, focus colour, error colour).
    fieldFloatingLabel,
    fieldFloatingLabelFocused,
    fieldFloatingLabelError,
    // Status lines under a header: muted grey, success green (bold), refusal red.
    statusMuted,
    statusSuccess,
    statusDanger,
    // A card on a pale green (all is well) or pale yellow (something is missing) tint.
    successNotice,
    warningNotice,
};

// The property name and value the style sheet matches.
const char *ledgraRoleName(LedgraRole role);
// Gives `widget` the role and polishes it again so that a change shows at once.
void ledgraSetRole(QWidget *widget, LedgraRole role);

// Gives `root` and every widget inside it the palette. A style sheet on a frame
// makes the widgets below it fall back to the application's palette, so a
// screen themed on its own frame sets the palette on each of its widgets.
void ledgraApplyPaletteToTree(QWidget *root, const QPalette &palette);

} // namespace ledgra
