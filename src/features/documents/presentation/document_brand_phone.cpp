/*
 * Edits a phone number as a country button followed by a number field, while the value outside is
 * one string with the dial code in front. The constructor splits that string with countryOf(), and
 * value() puts it together again with joined(). Typing and choosing a country both report the new
 * value through emitValue(), whether or not it is valid; only validate() judges it and shows the
 * error.
 */
#include "features/documents/presentation/document_brand_phone.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/widgets/ledgra_field_row.h"
#include "features/documents/presentation/document_country_dialog.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace ledgra {

namespace {

const QString kInvalid = QStringLiteral("Choisissez le pays et vérifiez le numéro");

// The flag and dial code on one line, the font shrunk until it fits.
class CountryButton final : public QAbstractButton {
public:
    explicit CountryButton(QWidget *parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(32);
    }

    QSize sizeHint() const override {
        // The 16 pixels exceed the 12 that painting sets aside, so text at its natural width keeps
        // its font size. Shrinking starts only when the maximum width cuts the button short.
        const int width = fontMetrics().horizontalAdvance(text()) + 16;
        return QSize(std::min(width, DocumentBrandPhone::kCountryButtonWidth), 32);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tint = palette().color(QPalette::Highlight);
        tint.setAlphaF(hasFocus() ? 0.20f : 0.08f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        QFont font = this->font();
        const int room = width() - 12;
        // Eight steps at most, down to about 43% of the size (0.9 to the eighth power), so the
        // loop ends even when the text cannot fit.
        for (int step = 0; step < 8 && QFontMetrics(font).horizontalAdvance(text()) > room; ++step) {
            font.setPointSizeF(font.pointSizeF() * 0.9);
        }
        painter.setFont(font);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
    void keyPressEvent(QKeyEvent *event) override {
        // Return and Enter act as a click and stop here, so they do not travel on to a surrounding
        // dialog's default button.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
};

} // namespace

std::optional<BrandCountry> DocumentBrandPhone::countryOf(const QString &value,
                                                          const QList<BrandCountry> &countries) {
    std::optional<BrandCountry> best;
    for (const BrandCountry &country : countries) {
        const QString code = country.phoneCode();
        // The longest matching code wins: with +1 and +1242 both listed, "+12425550100" belongs to
        // +1242. Between countries that share a code, the first in the list stays, because the
        // comparison is strict.
        if (value.startsWith(code) && (!best || code.size() > best->phoneCode().size())) {
            best = country;
        }
    }
    return best;
}

// An empty number gives an empty value even with a country chosen, so a dial code is not stored
// alone. Separators inside the number are kept as typed.
QString DocumentBrandPhone::joined(const std::optional<BrandCountry> &country, const QString &number) {
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    return (country ? country->phoneCode() : QString()) + trimmed;
}

bool DocumentBrandPhone::isValid(const std::optional<BrandCountry> &country, const QString &number) {
    // The number is optional, so blank counts as valid.
    if (number.trimmed().isEmpty()) {
        return true;
    }
    static const QRegularExpression separators(QStringLiteral("[\\s().\\-]"));
    // A plus sign, then 7 to 15 digits with no leading zero. "+33" with "6 12 34 56 78" compacts
    // to "+33612345678" and passes. Without a country, the number has to bring its own plus sign
    // and code.
    static const QRegularExpression shape(QStringLiteral("\\A\\+[1-9][0-9]{6,14}\\z"));
    QString compact = (country ? country->phoneCode() : QString()) + number;
    compact.remove(separators);
    return shape.match(compact).hasMatch();
}

DocumentBrandPhone::DocumentBrandPhone(Options options, QList<BrandCountry> countries, OnChanged onChanged,
                                       QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_countries(std::move(countries)),
      m_onChanged(std::move(onChanged)) {
    setObjectName(m_options.objectName);
    m_country = countryOf(m_options.value, m_countries);
    // Without a matching country the whole value stays in the field, so an unrecognised code
    // remains visible and editable.
    const QString number =
        m_country ? m_options.value.mid(m_country->phoneCode().size()).trimmed() : m_options.value;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_field = new LedgraFieldRow({.objectName = m_options.objectName + QStringLiteral("-number"),
                                  .label = m_options.label,
                                  .maxLength = 40},
                                 this);
    m_field->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_field->setText(number);
    auto *button = new CountryButton(this);
    button->setObjectName(m_options.objectName + QStringLiteral("-country"));
    m_button = button;
    m_field->addLeading(button);
    column->addWidget(m_field);
    // The number after the country in the Tab order.
    setTabOrder(m_button, m_field->editor());

    connect(m_field, &LedgraFieldRow::textEdited, this, [this] {
        // An old error disappears as soon as the user types; it comes back only at the next
        // validate().
        m_field->setError({});
        emitValue();
    });
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        if (m_options.enabled) {
            // A failure while choosing is shown as the field's error.
            spawnGuarded(m_alive.token(), choose(), [this](const QString &message) { m_field->setError(message); });
        }
    });
    refreshCountry();
    setPhoneEnabled(m_options.enabled);
}

QString DocumentBrandPhone::value() const {
    return joined(m_country, m_field->text());
}

bool DocumentBrandPhone::validate() {
    const bool valid = isValid(m_country, m_field->text());
    m_field->setError(valid ? QString() : kInvalid);
    return valid;
}

void DocumentBrandPhone::setPhoneEnabled(bool enabled) {
    // Kept in the options as well, because the click handler reads it there.
    m_options.enabled = enabled;
    m_field->setEnabled(enabled);
    m_button->setEnabled(enabled);
}

// The number stays as typed and only its code changes: "612345678" goes from "+33612345678" to
// "+237612345678". The country is set before emitValue(), which reads it through value().
void DocumentBrandPhone::chooseCountry(const BrandCountry &country) {
    m_country = country;
    refreshCountry();
    emitValue();
}

void DocumentBrandPhone::emitValue() {
    if (m_onChanged) {
        m_onChanged(value());
    }
}

// Updates the button and hint without reporting a change, so the constructor can use it for the
// initial value.
void DocumentBrandPhone::refreshCountry() {
    const QString text =
        m_country ? m_country->flag() + u' ' + m_country->phoneCode() : QStringLiteral("🌐 Pays");
    m_button->setText(text);
    m_button->setAccessibleName(m_country ? m_country->name + u' ' + m_country->phoneCode()
                                          : QStringLiteral("Choisir le pays"));
    m_button->setToolTip(m_country ? m_country->name : QStringLiteral("Choisir le pays"));
    // Depends on the text set above: the fixed width follows the size hint, which is measured from
    // it.
    m_button->setFixedWidth(m_button->sizeHint().width());
    m_field->setHint(m_country ? QStringLiteral("Numéro sans indicatif") : QStringLiteral("+237 …"));
}

QCoro::Task<void> DocumentBrandPhone::choose() {
    // Taken before the wait, since this widget may be destroyed while the dialog is open and the
    // code after it uses members.
    const ResumeToken alive = m_alive.token();
    QCoro::Task<std::optional<BrandCountry>> asking = DocumentCountryDialog::choose(
        this, m_countries, m_country ? std::optional<QString>(m_country->code) : std::nullopt);
    const std::optional<BrandCountry> chosen = co_await resumeIn(alive, std::move(asking));
    // No choice leaves the country and the value as they were, and nothing is reported.
    if (chosen) {
        chooseCountry(*chosen);
    }
}

} // namespace ledgra
