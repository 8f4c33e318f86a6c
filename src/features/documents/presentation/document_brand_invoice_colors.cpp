/*
 * Shows the invoice colours of a brand as a sample banner above a grid of colour pickers.
 * refresh() resolves the presentation into m_colors, from which both the banner and the pickers
 * take their values. A picker's change is not stored here: it goes to the owner as a new
 * presentation, and the owner's answer through setPresentation() updates the display. The order of
 * entries() ties each picker to its key.
 */
#include "features/documents/presentation/document_brand_invoice_colors.h"

#include "core/domain/ledgra_errors.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_section_header.h"
#include "core/widgets/ledgra_status_line.h"
#include "features/documents/domain/document_invoice_colors.h"
#include "features/documents/presentation/document_brand_color_picker.h"
#include "features/documents/presentation/document_brand_fields_grid.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace ledgra {

namespace {

constexpr int kBannerHeight = 44;
constexpr int kMinimumTile = 300;

// Masks off the alpha and pads to six digits, so 0xFF0000FF becomes "#0000FF" and not "#FF".
QString hexOf(DocumentColor color) {
    return QStringLiteral("#%1").arg(color.argb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

// The gradient band of the invoices, in the colours of the moment.
class SampleBanner final : public QWidget {
public:
    // The parent has to be a DocumentBrandInvoiceColors, because painting casts it to that type
    // without a check.
    explicit SampleBanner(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("brand-color-banner"));
        setFixedHeight(kBannerHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The title is only painted, so assistive tools need it as a name.
        setAccessibleName(QStringLiteral("INFORMATIONS CLIENT"));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        // The colours are fetched from the owner on each paint and no copy is kept here, so after
        // a change the owner only has to call update().
        const auto *owner = static_cast<const DocumentBrandInvoiceColors *>(parentWidget());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards puts the one-pixel outline on pixel centres, which keeps it sharp
        // under antialiasing and inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient gradient(box.topLeft(), box.topRight());
        gradient.setColorAt(0, QColor(owner->colorOf(QStringLiteral("gradient_start"))));
        gradient.setColorAt(1, QColor(owner->colorOf(QStringLiteral("gradient_end"))));
        QPainterPath shape;
        shape.addRoundedRect(box, 8, 8);
        painter.fillPath(shape, gradient);
        painter.setPen(QPen(QColor(owner->colorOf(QStringLiteral("border_color"))), 1));
        painter.drawPath(shape);
        QFont font = LedgraTypography::font(LedgraTextRole::titleSmall);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(QColor(owner->colorOf(QStringLiteral("heading_text_color"))));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("INFORMATIONS CLIENT"));
    }
};

} // namespace

// The order matters: it is the order of the pickers on screen, and index i here belongs to
// m_pickers[i]. A new key also needs its line in refresh(), otherwise colorOf() returns an empty
// string for it.
const QList<DocumentBrandInvoiceColors::Entry> &DocumentBrandInvoiceColors::entries() {
    static const QList<Entry> list{
        {QStringLiteral("gradient_start"), QStringLiteral("Dégradé : couleur de départ")},
        {QStringLiteral("gradient_end"), QStringLiteral("Dégradé : couleur d’arrivée")},
        {QStringLiteral("border_color"), QStringLiteral("Contours des tableaux et du bandeau")},
        {QStringLiteral("heading_text_color"), QStringLiteral("Textes sur les bandeaux dégradés")},
        {QStringLiteral("table_text_color"), QStringLiteral("Textes dans les cases et tableaux")},
        {QStringLiteral("body_text_color"), QStringLiteral("Textes hors des cases et conditions")},
        {QStringLiteral("identity_background"), QStringLiteral("Fond du bandeau de numéro")},
    };
    return list;
}

DocumentBrandInvoiceColors::DocumentBrandInvoiceColors(DocumentPresentation presentation, bool enabled,
                                                       std::optional<QString> workspaceId, OnChanged onChanged,
                                                       QWidget *parent)
    : QWidget(parent), m_presentation(std::move(presentation)), m_enabled(enabled),
      m_workspaceId(std::move(workspaceId)), m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("brand-invoice-colors"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new LedgraSectionHeader(
        QStringLiteral("Couleurs des factures"),
        QStringLiteral("Ces couleurs s’appliquent aux nouvelles factures de cette marque. Choisissez des textes "
                       "lisibles sur les fonds utilisés."),
        this));
    m_status = new LedgraStatusLine(this);
    m_status->setObjectName(QStringLiteral("brand-color-status"));
    column->addWidget(m_status);
    m_banner = new SampleBanner(this);
    column->addWidget(m_banner);

    // Has to come after m_status is created, since refresh() writes to it, and before the pickers,
    // which start with values from m_colors.
    refresh();
    QList<QWidget *> pickers;
    for (const Entry &entry : entries()) {
        const QString key = entry.key;
        auto *picker = new DocumentBrandColorPicker(
            {.objectName = QStringLiteral("invoice-color-") + key,
             .value = m_colors.value(key),
             .label = entry.label,
             .enabled = m_enabled},
            [this, key](const QString &color) {
                if (m_onChanged) {
                    // Built from m_presentation at the moment of the change, so earlier changes
                    // that the owner handed back are kept. The member itself stays as it is until
                    // setPresentation() is called.
                    m_onChanged(m_presentation.withBrand(m_presentation.brand().with(key, color)));
                }
            });
        // Two lists of the same widgets: the typed one serves later updates and validation, the
        // other is what the grid accepts. The grid becomes the parent of the pickers.
        m_pickers.append(picker);
        pickers.append(picker);
    }
    m_grid = new DocumentBrandFieldsGrid(pickers, kMinimumTile, std::nullopt, this);
    m_grid->setObjectName(QStringLiteral("brand-color-fields"));
    column->addWidget(m_grid);
}

void DocumentBrandInvoiceColors::setPresentation(const DocumentPresentation &presentation, bool enabled) {
    m_presentation = presentation;
    m_enabled = enabled;
    // Refreshes m_colors first, because the loop below and the banner's next paint read from it.
    refresh();
    for (qsizetype i = 0; i < m_pickers.size(); ++i) {
        m_pickers.at(i)->setValue(m_colors.value(entries().at(i).key));
        m_pickers.at(i)->setPickerEnabled(enabled);
    }
    m_banner->update();
}

// Recomputes m_colors and the status line from m_presentation. It touches neither pickers nor
// banner, which is why the constructor can call it before the pickers exist and why
// setPresentation() updates them itself.
void DocumentBrandInvoiceColors::refresh() {
    // The model keeps stored colours valid; should one slip through, it shows
    // as its default with the model's message instead of ending the screen.
    DocumentTextMap brand = m_presentation.brand();
    QString failure;
    for (const Entry &entry : entries()) {
        if (!DocumentInvoiceColors::valid(brand.value(entry.key).trimmed())) {
            // Each invalid key is dropped, but only the first one, in the order of entries(), is
            // named in the message.
            if (failure.isEmpty()) {
                failure = QStringLiteral("Couleur de facture invalide : ") + entry.key;
            }
            // `brand` is a local copy, so the stored value in m_presentation is not altered by
            // showing a default.
            brand = brand.without(entry.key);
        }
    }
    const DocumentInvoiceColors colors(brand, m_workspaceId.value_or(QString()));
    m_colors = {{QStringLiteral("gradient_start"), hexOf(colors.gradientStart())},
                {QStringLiteral("gradient_end"), hexOf(colors.gradientEnd())},
                {QStringLiteral("border_color"), hexOf(colors.border())},
                {QStringLiteral("heading_text_color"), hexOf(colors.headingText())},
                {QStringLiteral("table_text_color"), hexOf(colors.tableText())},
                {QStringLiteral("body_text_color"), hexOf(colors.bodyText())},
                {QStringLiteral("identity_background"), hexOf(colors.identityBackground())}};
    if (failure.isEmpty()) {
        // Clears a message left by an earlier presentation once its colours are valid again.
        m_status->clearStatus();
    } else {
        m_status->showStatus(LedgraStatusLine::Kind::error, failure);
    }
}

QString DocumentBrandInvoiceColors::colorOf(const QString &key) const {
    return m_colors.value(key);
}

bool DocumentBrandInvoiceColors::validate() {
    bool valid = true;
    for (DocumentBrandColorPicker *picker : m_pickers) {
        // The call stands before `&& valid` so that it runs for each picker; the other way round,
        // the first failure would keep the later pickers from being checked.
        valid = picker->validate() && valid;
    }
    return valid;
}

// Finds the picker through the shared index of entries() and m_pickers; an unknown key gives null,
// so callers have to check.
DocumentBrandColorPicker *DocumentBrandInvoiceColors::picker(const QString &key) const {
    for (qsizetype i = 0; i < m_pickers.size(); ++i) {
        if (entries().at(i).key == key) {
            return m_pickers.at(i);
        }
    }
    return nullptr;
}

} // namespace ledgra
