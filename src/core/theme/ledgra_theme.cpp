/*
 * Derives a whole theme from one brightness: a colour set first, then a palette and a style sheet
 * computed from it, kept together in one value. Applying it to the application installs palette,
 * font and sheet, while applying it to a frame leaves the sheet out. The sheet finds widgets by
 * their ledgraRole property, so the role names returned here and the selectors in the sheet text
 * must stay spelled alike. A widget whose role changes while it is shown has to be polished again,
 * which ledgraSetRole() takes care of.
 */
#include "core/theme/ledgra_theme.h"

#include "core/theme/ledgra_typography.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

namespace ledgra {

namespace {

// Sets the alpha outright rather than scaling the one already there. The colour comes in by value,
// so the theme's own entry stays opaque.
QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(float(alpha));
    return colour;
}

// The single source of both colour sets: the palette and the style sheet take nearly all their
// colours from here. Seed, secondary, focus border and link are the same in both themes; the other
// entries depend on the brightness.
LedgraThemeColors colorsFor(LedgraBrightness brightness) {
    const bool dark = brightness == LedgraBrightness::dark;
    LedgraThemeColors c;
    // A plain 0xRRGGBB number gives an opaque colour, since this constructor ignores the alpha
    // byte. Translucent tints are made later with withAlpha().
    c.seed = QColor(0x246B9E);
    c.primary = dark ? QColor(0x9DCEF0) : QColor(0x173A5E);
    c.onPrimary = dark ? QColor(0x0B2A40) : QColor(Qt::white);
    c.secondary = QColor(0xF2B441);
    c.surface = dark ? QColor(0x17212B) : QColor(Qt::white);
    c.surfaceContainerLow = dark ? QColor(0x1C2834) : QColor(0xEFF4F8);
    c.window = dark ? QColor(0x0E151C) : QColor(0xF5F8FA);
    c.onSurface = dark ? QColor(0xEEF3F6) : QColor(0x17212B);
    c.muted = dark ? QColor(0xCAD6DE) : QColor(0x637282);
    // White here is also how styleSheetFor() recognises the dark theme, so the light value must
    // never be white, nor the dark one anything else.
    c.appBarForeground = dark ? QColor(Qt::white) : QColor(0x17212B);
    c.outline = dark ? QColor(0x334554) : QColor(0xE0E7ED);
    c.inputBorder = dark ? QColor(0x334554) : QColor(0xD6E0E8);
    c.focusBorder = QColor(0x246B9E);
    c.link = QColor(0x246B9E);
    c.railSelectedLabel = dark ? QColor(Qt::white) : QColor(0x173A5E);
    c.railUnselectedLabel = dark ? QColor(0xCAD6DE) : QColor(0x637282);
    c.railSelectedIcon = dark ? QColor(0xBCE1FA) : QColor(0x173A5E);
    // Besides its rail use, this fills a checked chip in the style sheet.
    c.railIndicator = dark ? QColor(0x284B63) : QColor(0xEAF4FB);
    c.error = dark ? QColor(0xFFB4AB) : QColor(0xBA1A1A);
    // The screens' own status colours are fixed for the light surface; on the
    // dark one they would not read, so lighter tints of the same hues.
    c.statusMuted = dark ? QColor(0xA9B6C2) : QColor(0x637282);
    // The success notice's fill and border are translucent tints of this colour, so changing it
    // changes the notice as well as the status text.
    c.statusSuccess = dark ? QColor(0x7BD897) : QColor(0x236338);
    c.statusDanger = dark ? QColor(0xFF9B8F) : QColor(0xB42318);
    return c;
}

// Fills the three colour groups in one pass. Active and Inactive come out identical, so a window
// does not change colour when it loses focus; Disabled differs in its text and highlight roles and
// keeps the same backgrounds.
QPalette paletteFor(const LedgraThemeColors &c, bool dark) {
    QPalette p;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        // Disabled text is the normal text colour at 38 % opacity, so it fades towards whatever
        // background lies under it instead of needing a grey for each surface.
        const QColor text = disabled ? withAlpha(c.onSurface, 0.38) : c.onSurface;
        p.setColor(group, QPalette::Window, c.window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, c.surface);
        p.setColor(group, QPalette::AlternateBase, c.surfaceContainerLow);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, disabled ? withAlpha(c.muted, 0.38) : c.muted);
        p.setColor(group, QPalette::Button, c.surface);
        // Button text is the primary colour in the light theme but the plain text colour in the
        // dark one. Icons drawn in the palette's button text colour follow this choice.
        p.setColor(group, QPalette::ButtonText,
                   disabled ? withAlpha(c.onSurface, 0.38) : (dark ? c.onSurface : c.primary));
        p.setColor(group, QPalette::BrightText, dark ? QColor(Qt::black) : QColor(Qt::white));
        // A disabled selection drops the primary colour for a faint 12 % wash of the text colour,
        // and its text fades with it, so it does not look active.
        p.setColor(group, QPalette::Highlight, disabled ? withAlpha(c.onSurface, 0.12) : c.primary);
        p.setColor(group, QPalette::HighlightedText, disabled ? withAlpha(c.onSurface, 0.38) : c.onPrimary);
        p.setColor(group, QPalette::Link, c.link);
        p.setColor(group, QPalette::LinkVisited, c.link);
        p.setColor(group, QPalette::Mid, c.outline);
        p.setColor(group, QPalette::Midlight, c.inputBorder);
        // Light and Dark are the bevel shades around the outline colour. The factor 130 makes the
        // outline 1.3 times brighter or darker; the far end of each theme uses a fixed colour
        // instead.
        p.setColor(group, QPalette::Light, dark ? c.outline.lighter(130) : QColor(Qt::white));
        p.setColor(group, QPalette::Dark, dark ? QColor(0x0A0F14) : c.outline.darker(130));
        p.setColor(group, QPalette::Shadow, QColor(0, 0, 0, dark ? 160 : 60));
        // Tooltips are inverted, a pale box in the dark theme and a dark box in the light one. The
        // same two pairs stand in styleSheetFor() and must be changed together.
        p.setColor(group, QPalette::ToolTipBase, dark ? QColor(0xE0E7ED) : QColor(0x17212B));
        p.setColor(group, QPalette::ToolTipText, dark ? QColor(0x17212B) : QColor(Qt::white));
    }
    return p;
}

// Writes a colour as style sheet text: "#rrggbb" when opaque, otherwise rgba() with the alpha on
// the 0 to 255 scale. The light theme's disabled text, #17212B at 38 %, becomes "rgba(23, 33, 43,
// 97)".
QString cssColor(const QColor &colour) {
    return colour.alpha() == 255 ? colour.name()
                                 : QStringLiteral("rgba(%1, %2, %3, %4)")
                                       .arg(colour.red())
                                       .arg(colour.green())
                                       .arg(colour.blue())
                                       .arg(colour.alpha());
}

// Builds the sheet from a template whose @names are replaced by this theme's colours and the
// shared sizes. Sizes are inserted as bare numbers because the template writes the "px" itself, so
// "@inputRadiuspx" becomes "12px". Rules with a ledgraRole selector are more specific than the
// plain type rules and win over them: the avatar's zero padding, for example, overrides the top
// padding given to every label.
QString styleSheetFor(const LedgraThemeColors &c) {
    // The brightness is not passed in; it is read back from the app bar colour, which colorsFor()
    // makes white in the dark theme alone.
    const bool dark = c.appBarForeground == QColor(Qt::white);
    const QColor disabledText = withAlpha(c.onSurface, 0.38);
    // Both program faces draw accents on capitals ("É", "À") about a quarter of
    // an em above their declared ascent; a label sized to the ascent would cut
    // them off, hence the room above every label's text.
    QString sheet = QStringLiteral(R"(
QLineEdit, QPlainTextEdit, QTextEdit {
  background: @surface; color: @onSurface; border: 1px solid @inputBorder; border-radius: @inputRadiuspx;
  padding: @inputPaddingpx; selection-background-color: @primary; selection-color: @onPrimary;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border: 2px solid @focusBorder; padding: @focusPaddingpx; }
QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled { color: @disabledText; }
QFrame[ledgraRole="card"] { background: @surface; border: 1px solid @outline; border-radius: @cardRadiuspx; }
QPushButton[ledgraRole="textButton"] {
  background: transparent; color: @primary; border: none; border-radius: 20px; padding: 10px 12px; min-height: 24px;
}
QPushButton[ledgraRole="textButton"]:hover, QPushButton[ledgraRole="textButton"]:focus { background: @hover; }
QPushButton[ledgraRole="textButton"]:disabled { color: @disabledText; }
QToolTip { background: @tooltip; color: @tooltipText; border: none; padding: 4px 8px; }
QLabel { padding-top: 0.24em; }
QMenu {
  background: @surface; color: @onSurface; border: 1px solid @outline; border-radius: @menuRadiuspx; padding: 6px 0px;
}
QMenu::item {
  min-height: @menuEntryHeightpx; padding: 0px 24px 0px 16px; margin: 0px 6px; border-radius: @indicatorRadiuspx;
  background: transparent;
}
QMenu::item:selected { background: @hover; }
QMenu::item:disabled { color: @disabledText; }
QMenu::icon { padding-left: 14px; }
QMenu::indicator { width: 18px; height: 18px; padding-left: 14px; }
QMenu::separator { height: 1px; background: @outline; margin: 6px 0px; }
QToolButton[ledgraRole="menuButton"]::menu-indicator { image: none; width: 0px; }
QLabel[ledgraRole="fieldLabel"] { color: @muted; font-weight: 600; }
QLabel[ledgraRole="error"] { color: @error; }
QLabel[ledgraRole="note"] { color: @muted; }
QLabel[ledgraRole="information"] {
  color: @onSurface; background: @informationFill; border-radius: @messageRadiuspx; padding: 10px 12px;
}
QLabel[ledgraRole="failure"] {
  color: @error; background: @failureFill; border-radius: @messageRadiuspx; padding: 10px 12px;
}
QLabel[ledgraRole="snack"] {
  color: @surface; background: @onSurface; border-radius: @snackRadiuspx; padding: 10px 18px;
}
QLabel[ledgraRole="avatar"] {
  color: @onPrimary; background: @primary; border-radius: 18px; padding: 0px;
}
QLabel[ledgraRole="current"] { color: @primary; }
QPushButton[ledgraRole="chip"] {
  color: @onSurface; background: @surface; border: 1px solid @inputBorder; border-radius: @chipRadiuspx;
  padding: 7px 14px;
}
QPushButton[ledgraRole="chip"]:checked { color: @primary; background: @railIndicator; border-color: @primary; }
QPushButton[ledgraRole="chip"]:focus { border: 2px solid @focusBorder; padding: 6px 13px; }
QPushButton[ledgraRole="chip"]:disabled { color: @disabledText; }
QPushButton[ledgraRole="headerPicker"] {
  border: none; border-radius: @headerPickerRadiuspx; padding: 0px; background: transparent;
}
QPushButton[ledgraRole="headerPicker"]:hover, QPushButton[ledgraRole="headerPicker"]:focus { background: @lowSurface; }
QPushButton[ledgraRole="choiceRow"] {
  border: none; background: transparent; text-align: left; border-radius: 6px;
}
QPushButton[ledgraRole="choiceRow"]:checked { background: transparent; }
QPushButton[ledgraRole="choiceRow"]:hover, QPushButton[ledgraRole="choiceRow"]:focus { background: @lowSurface; }
QFrame[ledgraRole="field"], QFrame[ledgraRole="fieldFocused"], QFrame[ledgraRole="fieldError"] {
  background: @surface; border: 1px solid @inputBorder; border-radius: @inputRadiuspx;
}
QFrame[ledgraRole="fieldFocused"] { border: 2px solid @focusBorder; }
QFrame[ledgraRole="fieldError"] { border: 2px solid @error; }
QFrame[ledgraRole="field"]:disabled { background: @lowSurface; }
QLineEdit[ledgraRole="fieldEditor"], QPlainTextEdit[ledgraRole="fieldEditor"],
QLineEdit[ledgraRole="fieldEditor"]:focus, QPlainTextEdit[ledgraRole="fieldEditor"]:focus {
  background: transparent; border: none; padding: 0px; margin: 0px;
}
QLabel[ledgraRole="fieldFloatingLabel"] { color: @muted; }
QLabel[ledgraRole="fieldFloatingLabelFocused"] { color: @focusBorder; }
QLabel[ledgraRole="fieldFloatingLabelError"] { color: @error; }
QLabel[ledgraRole="statusMuted"] { color: @statusMuted; }
QLabel[ledgraRole="statusSuccess"] { color: @statusSuccess; font-weight: 700; }
QLabel[ledgraRole="statusDanger"] { color: @statusDanger; }
QFrame[ledgraRole="successNotice"] {
  background: @successFill; border: 1px solid @successBorder; border-radius: @cardRadiuspx;
}
QFrame[ledgraRole="warningNotice"] {
  background: @warningFill; border: 1px solid @warningBorder; border-radius: @cardRadiuspx;
}
)");
    // If "@tooltip" were replaced first, the light theme would turn "@tooltipText" into
    // "#17212bText", which is no colour. A name used in the template needs a row here, or it stays
    // in the sheet as written. The translucent fills mostly take a different opacity in the dark
    // theme.
    const std::pair<const char *, QString> values[] = {
        // A name that begins another name comes after it.
        {"@informationFill", cssColor(withAlpha(c.seed, 0.12))},
        {"@statusMuted", cssColor(c.statusMuted)},
        {"@statusSuccess", cssColor(c.statusSuccess)},
        {"@statusDanger", cssColor(c.statusDanger)},
        {"@failureFill", cssColor(withAlpha(c.error, dark ? 0.16 : 0.08))},
        {"@successFill", cssColor(withAlpha(c.statusSuccess, dark ? 0.14 : 0.08))},
        {"@successBorder", cssColor(withAlpha(c.statusSuccess, dark ? 0.40 : 0.28))},
        {"@warningFill", cssColor(withAlpha(c.secondary, dark ? 0.14 : 0.16))},
        {"@warningBorder", cssColor(withAlpha(c.secondary, dark ? 0.45 : 0.55))},
        {"@disabledText", cssColor(disabledText)},
        {"@hover", cssColor(withAlpha(c.primary, 0.08))},
        {"@tooltipText", cssColor(dark ? QColor(0x17212B) : QColor(Qt::white))},
        {"@tooltip", cssColor(dark ? QColor(0xE0E7ED) : QColor(0x17212B))},
        {"@onSurface", cssColor(c.onSurface)},
        {"@onPrimary", cssColor(c.onPrimary)},
        {"@lowSurface", cssColor(c.surfaceContainerLow)},
        {"@surface", cssColor(c.surface)},
        {"@inputBorder", cssColor(c.inputBorder)},
        {"@focusBorder", cssColor(c.focusBorder)},
        {"@primary", cssColor(c.primary)},
        {"@outline", cssColor(c.outline)},
        {"@muted", cssColor(c.muted)},
        {"@error", cssColor(c.error)},
        {"@railIndicator", cssColor(c.railIndicator)},
        {"@inputRadius", QString::number(LedgraTheme::kInputRadius)},
        {"@inputPadding", QString::number(LedgraTheme::kInputPadding)},
        {"@focusPadding", QString::number(LedgraTheme::kInputPadding - 1)},
        {"@cardRadius", QString::number(LedgraTheme::kCardRadius)},
        {"@menuRadius", QString::number(LedgraTheme::kMenuRadius)},
        {"@menuEntryHeight", QString::number(LedgraTheme::kMenuEntryHeight)},
        {"@indicatorRadius", QString::number(LedgraTheme::kIndicatorRadius)},
        {"@messageRadius", QString::number(LedgraTheme::kMessageRadius)},
        {"@snackRadius", QString::number(LedgraTheme::kSnackRadius)},
        {"@chipRadius", QString::number(LedgraTheme::kChipRadius)},
        {"@headerPickerRadius", QString::number(LedgraTheme::kHeaderPickerRadius)},
    };
    // Each pass replaces every occurrence of one name in the whole sheet. No value contains an
    // "@", so a replaced value is never taken for a name by a later pass.
    for (const auto &[name, value] : values) {
        sheet.replace(QLatin1String(name), value);
    }
    return sheet;
}

} // namespace

// The colours have to be set before the palette and the sheet, as both are computed from them.
// Nothing is cached: each call builds the complete theme again, so a caller that needs it often
// should keep the result.
LedgraTheme LedgraTheme::build(LedgraBrightness brightness) {
    LedgraTheme theme;
    theme.m_brightness = brightness;
    theme.m_colors = colorsFor(brightness);
    theme.m_palette = paletteFor(theme.m_colors, brightness == LedgraBrightness::dark);
    theme.m_styleSheet = styleSheetFor(theme.m_colors);
    return theme;
}

LedgraTheme LedgraTheme::light() { return build(LedgraBrightness::light); }
LedgraTheme LedgraTheme::dark() { return build(LedgraBrightness::dark); }

LedgraTheme LedgraTheme::forBrightness(LedgraBrightness brightness) { return build(brightness); }

// QFont() stands for the application's default font at the moment of the call. Once
// applyToApplication() has run, that is the font set there, so the starting point is not the same
// before and after.
QFont LedgraTheme::font() const { return LedgraTypography::textTheme(QFont()).font(LedgraTextRole::bodyMedium); }

// Does nothing for a null frame. No style sheet is set, so the role rules reach the frame only
// through a sheet already in force.
void LedgraTheme::applyTo(QWidget *frame) const {
    if (!frame) {
        return;
    }
    frame->setPalette(m_palette);
    frame->setFont(font());
    // A child widget does not paint its own background by default; this makes the frame fill
    // itself with the palette's window colour.
    frame->setAutoFillBackground(true);
}

// Palette and font go in before the sheet, so widgets polished again by the new sheet already meet
// the new values.
void LedgraTheme::applyToApplication() const {
    QApplication::setPalette(m_palette);
    QApplication::setFont(font());
    // The style sheet belongs to the application object, unlike the static setters above. With no
    // QApplication the cast gives null and the sheet is skipped.
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        application->setStyleSheet(m_styleSheet);
    }
}

// Each name must match a selector in styleSheetFor() letter for letter. A misspelt one raises no
// error: the widget simply goes without its role's rules. A new role needs an enumerator, a case
// here and its rules in the sheet.
const char *ledgraRoleName(LedgraRole role) {
    switch (role) {
    case LedgraRole::fieldLabel:
        return "fieldLabel";
    case LedgraRole::error:
        return "error";
    case LedgraRole::note:
        return "note";
    case LedgraRole::information:
        return "information";
    case LedgraRole::failure:
        return "failure";
    case LedgraRole::chip:
        return "chip";
    case LedgraRole::snack:
        return "snack";
    case LedgraRole::avatar:
        return "avatar";
    case LedgraRole::headerPicker:
        return "headerPicker";
    case LedgraRole::choiceRow:
        return "choiceRow";
    case LedgraRole::current:
        return "current";
    case LedgraRole::menuButton:
        return "menuButton";
    case LedgraRole::card:
        return "card";
    case LedgraRole::textButton:
        return "textButton";
    case LedgraRole::field:
        return "field";
    case LedgraRole::fieldFocused:
        return "fieldFocused";
    case LedgraRole::fieldError:
        return "fieldError";
    case LedgraRole::fieldEditor:
        return "fieldEditor";
    case LedgraRole::fieldFloatingLabel:
        return "fieldFloatingLabel";
    case LedgraRole::fieldFloatingLabelFocused:
        return "fieldFloatingLabelFocused";
    case LedgraRole::fieldFloatingLabelError:
        return "fieldFloatingLabelError";
    case LedgraRole::statusMuted:
        return "statusMuted";
    case LedgraRole::statusSuccess:
        return "statusSuccess";
    case LedgraRole::statusDanger:
        return "statusDanger";
    case LedgraRole::successNotice:
        return "successNotice";
    case LedgraRole::warningNotice:
        return "warningNotice";
    }
    // Reached only by a value outside the enumerators, as each of them has a case above. An empty
    // name matches none of the role selectors.
    return "";
}

// Null widgets are ignored. The role lives in a dynamic property, and a widget holds one at a
// time: going from field to fieldFocused replaces the name, so the old rules no longer match.
void ledgraSetRole(QWidget *widget, LedgraRole role) {
    if (!widget) {
        return;
    }
    const QString name = QString::fromLatin1(ledgraRoleName(role));
    // Polishing is costly, so setting the same role again stops here. A widget that never had a
    // role reads as an empty string and goes on.
    if (widget->property("ledgraRole").toString() == name) {
        return;
    }
    widget->setProperty("ledgraRole", name);
    // Resolved again from the style sheets in force: polish() takes the new
    // colours and font, and setting the sheet again the box (padding), which
    // unpolish()/polish() alone leave as it was on a label.
    QStyle *style = widget->style();
    style->unpolish(widget);
    style->polish(widget);
    widget->setStyleSheet(widget->styleSheet());
    widget->update();
}

// The child search is recursive, so setting the palette on each widget found reaches the whole
// tree. It covers the widgets present at the time of the call; ones added later are not visited.
void ledgraApplyPaletteToTree(QWidget *root, const QPalette &palette) {
    if (!root) {
        return;
    }
    root->setPalette(palette);
    for (QWidget *child : root->findChildren<QWidget *>()) {
        child->setPalette(palette);
    }
}

// Lightness runs from 0 to 255 and is the mean of the strongest and weakest channel. The dark
// window #0E151C gives (14 + 28) / 2 = 21 and the light one #F5F8FA about 247, both far from the
// limit of 128.
bool LedgraTheme::isDark(const QPalette &palette) {
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128;
}

} // namespace ledgra
