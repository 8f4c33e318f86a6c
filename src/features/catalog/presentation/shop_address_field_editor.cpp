/*
 * Lets the user choose how one address field is filled: automatically, from a JSON Pointer path,
 * or not at all. m_mode holds the choice as a key shared by the menu, its labels and the visible
 * block; the constructor derives it from the incoming rule, setMode() changes it and refresh()
 * shows it. apply() turns the mode and the path into m_rule and then accepts the dialog, while a
 * refused path keeps it open with an error. Enter reaches apply() through the event filter when
 * the path has the focus, and through keyPressEvent() elsewhere.
 */
#include "features/catalog/presentation/shop_address_field_editor.h"

#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_menu_button.h"
#include "core/widgets/ledgra_status_line.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ledgra {

namespace {

constexpr int kContentWidth = 580;

// Keys for the menu entries and m_mode. They are not the rule itself: apply() translates them into
// the values of shop_address_rule.
const QString kAuto = QStringLiteral("auto");
const QString kCustom = QStringLiteral("custom");
const QString kIgnore = QStringLiteral("ignore");

// Any key other than custom and ignore reads as automatic.
QString modeLabel(const QString &mode) {
    if (mode == kCustom) {
        return QStringLiteral("Chemin personnalisé");
    }
    if (mode == kIgnore) {
        return QStringLiteral("Laisser vide");
    }
    return QStringLiteral("Automatique");
}

// A scrolling body as tall as its content at the dialog's width: the dialog
// fits it to the window, and it scrolls only when the window is too low.
class FittingScrollArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    bool hasHeightForWidth() const override { return widget() && widget()->hasHeightForWidth(); }
    // Needs a widget, which hasHeightForWidth() checks first. The frame is taken off the width and
    // added back to the height: with a 1 px frame, a width of 580 asks the content for its height
    // at 578 and adds 2. Here the frame is off, so both corrections are 0.
    int heightForWidth(int width) const override {
        return widget()->heightForWidth(width - 2 * frameWidth()) + 2 * frameWidth();
    }
    // QScrollArea limits its own hint to a modest size. This one reports the full content, so the
    // dialog can grow to it before any scrolling is needed.
    QSize sizeHint() const override {
        const QSize content = widget() ? widget()->sizeHint() : QSize();
        return content + QSize(2 * frameWidth(), 2 * frameWidth());
    }
    // A small minimum lets a low window squeeze the area, and the scroll bar then takes over.
    QSize minimumSizeHint() const override { return {120, 80}; }

protected:
    // QScrollArea::setWidget() installs the area as an event filter on its content, which is how
    // the content's layout requests arrive here. The base class still gets each event for its own
    // resizing and scroll bars.
    bool eventFilter(QObject *watched, QEvent *event) override {
        // A line that appears (the error) makes the dialog fit again.
        if (watched == widget() && event->type() == QEvent::LayoutRequest) {
            updateGeometry();
        }
        return QScrollArea::eventFilter(watched, event);
    }
};

// The Enter key of the number pad carries KeypadModifier, so that modifier is ignored. Shift, Ctrl
// or Alt with Enter gives false and the key keeps its usual handling.
bool isEnter(const QKeyEvent *event) {
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

const QString ShopAddressFieldEditor::kInvalidPath =
    QStringLiteral("Saisissez un chemin JSON Pointer valide, par exemple /payload/extra_fields/Adresse de livraison.");

// The title is read from field before the move into m_field, because the base class is initialised
// first. The mode comes from the rule: automatic and ignored are recognised, and anything else
// counts as custom, even text that is not a path. The path then starts empty and the user has to
// enter one before apply() accepts it.
ShopAddressFieldEditor::ShopAddressFieldEditor(ShopAddressField field, ShopMappingSource source, const QString &rule,
                                               QWidget *anchor)
    : LedgraDialog(field.label(), anchor, kContentWidth), m_field(std::move(field)), m_source(std::move(source)) {
    setObjectName(QStringLiteral("shopAddressFieldEditor"));
    if (rule == shop_address_rule::automatic) {
        m_mode = kAuto;
    } else if (shop_address_rule::isIgnored(rule)) {
        m_mode = kIgnore;
    } else {
        m_mode = kCustom;
    }

    // The content scrolls when the window is too low for it.
    auto *scroll = new FittingScrollArea(this);
    scroll->setObjectName(QStringLiteral("address-rule-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    column->addWidget(
        ledgraPlainLabel(m_source.providerLabel() + QStringLiteral(" · ") + m_source.storeName(), content,
                         {.objectName = QStringLiteral("address-rule-source"), .role = LedgraRole::note}));

    column->addWidget(
        ledgraPlainLabel(QStringLiteral("Règle de correspondance"), content, {.role = LedgraRole::fieldLabel}));
    m_modeButton = new LedgraMenuButton(ledgraIcon(QStringLiteral("expand_more")), modeLabel(m_mode),
                                        QStringLiteral("Règle de correspondance"), content);
    m_modeButton->setObjectName(QStringLiteral("address-rule-mode"));
    m_modeButton->setFocusPolicy(Qt::StrongFocus);
    m_modeButton->addCheckableEntry(kAuto, modeLabel(kAuto));
    m_modeButton->addCheckableEntry(kCustom, modeLabel(kCustom));
    // A required field cannot be left empty, so the entry is missing from its menu; setMode()
    // applies the same condition to the key it receives.
    if (!m_field.required()) {
        m_modeButton->addCheckableEntry(kIgnore, modeLabel(kIgnore));
    }
    connect(m_modeButton, &LedgraMenuButton::chosen, this, &ShopAddressFieldEditor::setMode);
    column->addWidget(m_modeButton, 0, Qt::AlignLeft);

    m_automatic = ledgraPlainLabel(m_field.automaticDescription(m_source.source()), content,
                                   {.objectName = QStringLiteral("address-rule-automatic")});
    m_automatic->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_automatic);

    // The path block exists in every mode and is only hidden, so text typed there survives a
    // switch to automatic and back.
    m_custom = new QWidget(content);
    auto *custom = new QVBoxLayout(m_custom);
    custom->setContentsMargins(0, 0, 0, 0);
    custom->setSpacing(8);
    m_path = new LedgraFieldRow({.objectName = QStringLiteral("address-rule-path"),
                                 .label = QStringLiteral("Chemin source JSON Pointer"),
                                 .hint = QStringLiteral("/payload/extra_fields/Adresse de livraison"),
                                 .maxLength = int(shop_address_rule::kMaximumLength),
                                 .lines = 3},
                                m_custom);
    m_path->setText(shop_address_rule::isPath(rule) ? rule : QString());
    // The editor receives the keys before the dialog does and would turn Enter into a line break,
    // so they have to be caught on the editor itself.
    m_path->editor()->installEventFilter(this);
    connect(m_path, &LedgraFieldRow::submitted, this, &ShopAddressFieldEditor::apply);
    custom->addWidget(m_path);
    custom->addWidget(ledgraPlainLabel(
        QStringLiteral("YouCan : /payload/…, /order/shipping_city ou /contact/…\nVantro : /order/address, "
                       "/order/city, /order/customer_name, /order/phone. Une valeur absente reste vide et doit être "
                       "vérifiée."),
        m_custom, {.objectName = QStringLiteral("address-rule-help"), .role = LedgraRole::note}));
    column->addWidget(m_custom);

    m_error = new LedgraStatusLine(content);
    m_error->setObjectName(QStringLiteral("address-rule-error"));
    column->addWidget(m_error);
    column->addStretch(1);
    scroll->setWidget(content);
    // The dialog paints its own surface; setWidget() made the content opaque.
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    body()->addWidget(scroll);

    m_cancel = new LedgraActionButton(ledgraIcon(QStringLiteral("close")), QStringLiteral("Annuler"),
                                      LedgraActionStyle::text, this);
    m_cancel->setObjectName(QStringLiteral("address-rule-cancel"));
    m_cancel->setOnPressed([this] { reject(); });
    // This local name hides QDialog::accept() for the rest of the constructor. The button goes
    // through apply(), which checks the path before closing.
    auto *accept = new LedgraActionButton(ledgraIcon(QStringLiteral("check")), QStringLiteral("Appliquer à la règle"),
                                          LedgraActionStyle::filled, this);
    accept->setObjectName(QStringLiteral("address-rule-apply"));
    accept->setOnPressed([this] { apply(); });
    actions()->addWidget(m_cancel);
    actions()->addWidget(accept);

    refresh();
}

ShopAddressFieldEditor::~ShopAddressFieldEditor() = default;

void ShopAddressFieldEditor::setMode(const QString &mode) {
    // Unknown keys, and ignore on a required field, are dropped without changing the mode or the
    // error.
    if (mode != kAuto && mode != kCustom && !(mode == kIgnore && !m_field.required())) {
        return;
    }
    m_mode = mode;
    // The error concerns the path as it was when applied, so it does not outlive a change of mode.
    m_error->clearStatus();
    refresh();
    // refresh() has already made the path block visible, so the cursor can go straight into it.
    if (m_mode == kCustom) {
        m_path->editor()->setFocus(Qt::OtherFocusReason);
    }
}

void ShopAddressFieldEditor::apply() {
    // Outer spaces and line breaks are cut before the check, and the trimmed text is what gets
    // stored: " /order/city " becomes "/order/city".
    const QString path = m_path->text().trimmed();
    if (m_mode == kCustom) {
        if (!shop_address_rule::isValidPath(path)) {
            m_error->showStatus(LedgraStatusLine::Kind::error, kInvalidPath);
            return;
        }
        m_rule = path;
    } else {
        // The path is neither checked nor stored in these modes, so an unfinished one in the
        // hidden block does not prevent closing.
        m_rule = m_mode == kIgnore ? shop_address_rule::ignore : shop_address_rule::automatic;
    }
    // m_rule is set by now, so whoever reacts to the acceptance finds the final rule.
    accept();
}

void ShopAddressFieldEditor::refresh() {
    m_modeButton->setText(modeLabel(m_mode));
    m_modeButton->setCheckedKey(m_mode);
    // The explanation and the path block exclude each other, and in ignore mode both are hidden.
    m_automatic->setVisible(m_mode == kAuto);
    m_custom->setVisible(m_mode == kCustom);
}

void ShopAddressFieldEditor::showEvent(QShowEvent *event) {
    // The base class goes first because it sets an order of its own, which the two calls below
    // then adjust.
    LedgraDialog::showEvent(event);
    // The dialog ordered only what was shown then; the path, shown once the
    // mode is custom, comes between the drop-down and the buttons.
    QWidget::setTabOrder(m_modeButton, m_path->editor());
    QWidget::setTabOrder(m_path->editor(), m_cancel);
}

// Enter depends on the focus: a button is clicked, the mode button opens its menu, and anything
// else applies the rule. The mode button is a button too, so the first test has to exclude it.
// Other keys, such as Escape, go to the base class.
void ShopAddressFieldEditor::keyPressEvent(QKeyEvent *event) {
    if (isEnter(event)) {
        event->accept();
        // On a button, Enter presses that button ("Annuler", the close cross).
        if (auto *button = qobject_cast<QAbstractButton *>(focusWidget()); button && button != m_modeButton) {
            button->click();
        } else if (focusWidget() == m_modeButton) {
            m_modeButton->openMenu();
        } else {
            apply();
        }
        return;
    }
    LedgraDialog::keyPressEvent(event);
}

bool ShopAddressFieldEditor::eventFilter(QObject *watched, QEvent *event) {
    // A path holds no line break: Enter in the path applies the rule.
    if (watched == m_path->editor() && event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(event))) {
        apply();
        // The event stops here even when apply() refuses the path, so no line break is added to
        // the text the user has to correct.
        return true;
    }
    return LedgraDialog::eventFilter(watched, event);
}

} // namespace ledgra
