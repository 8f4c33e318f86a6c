#include "features/payments/presentation/financial_choice_field.h"

#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_labels.h"

#include <QComboBox>
#include <QPainter>
#include <QVBoxLayout>

namespace ledgra {

namespace {

// The box draws its own arrow, in the text colour of its state: the style
// sheet that gives it the field rows' frame leaves the drop-down bare.
class ChoiceBox final : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent *event) override {
        QComboBox::paintEvent(event);
        QPainter painter(this);
        const int side = 24;
        const QRect arrow(width() - side - 8, (height() - side) / 2, side, side);
        const QColor colour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text);
        ledgraIcon(QStringLiteral("expand_more"), colour).paint(&painter, arrow, Qt::AlignCenter,
                                                               isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
};

} // namespace

FinancialChoiceField::FinancialChoiceField(const QString &objectName, const QString &label, QWidget *parent)
    : QWidget(parent) {
    setObjectName(objectName + QStringLiteral("-row"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_caption = ledgraPlainLabel(label, this, {.role = LedgraRole::fieldLabel, .wrap = false});
    column->addWidget(m_caption);
    m_box = new ChoiceBox(this);
    m_box->setObjectName(objectName);
    m_box->setAccessibleName(label);
    m_box->setFocusPolicy(Qt::StrongFocus);
    m_box->setMinimumHeight(48);
    // The box of the field rows, from the palette of the moment (light or dark).
    m_box->setStyleSheet(QStringLiteral("QComboBox { border: 1px solid palette(midlight); border-radius: %1px;"
                                        " padding: 0px 12px; background: palette(base); color: palette(text); }"
                                        " QComboBox:focus { border: 2px solid palette(highlight); padding: 0px 11px; }"
                                        " QComboBox:disabled { color: palette(mid); }"
                                        " QComboBox::drop-down { border: none; width: 32px; }")
                             .arg(LedgraTheme::kInputRadius));
    m_box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_caption->setBuddy(m_box);
    column->addWidget(m_box);
    connect(m_box, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) {
            emit chosen(keyAt(index));
        }
    });
}

void FinancialChoiceField::addChoice(const QString &key, const QString &label) {
    m_box->addItem(label, key);
    // Nothing is chosen until the user chooses.
    m_box->setCurrentIndex(-1);
}

void FinancialChoiceField::addChoices(const QList<FinancialReasonChoice> &choices) {
    for (const FinancialReasonChoice &choice : choices) {
        addChoice(choice.code, choice.label);
    }
}

std::optional<QString> FinancialChoiceField::chosenKey() const {
    if (m_box->currentIndex() < 0) {
        return std::nullopt;
    }
    return m_box->currentData().toString();
}

int FinancialChoiceField::choiceCount() const {
    return m_box->count();
}

QString FinancialChoiceField::labelAt(int index) const {
    return m_box->itemText(index);
}

QString FinancialChoiceField::keyAt(int index) const {
    return m_box->itemData(index).toString();
}

void FinancialChoiceField::setLocked(bool locked) {
    m_box->setEnabled(!locked);
}

} // namespace ledgra
