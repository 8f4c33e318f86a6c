/*
 * Shows a searchable list of countries and gives back the one pressed. Typing goes through
 * setSearch to rebuild, which throws away the rows and makes new ones for the countries that
 * match. A press on a row stores the country and then accepts the dialog, and the waiting
 * coroutine choose reads it from there. Any other way of closing yields no country.
 */
#include "features/documents/presentation/document_country_dialog.h"

#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_choice_row.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_icon_glyph.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_overlay.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace ledgra {

namespace {

// Also the least height of the "no country" message, so that it takes the room of one row.
constexpr int kRowHeight = 48;

// The flag, the name cut to its room and the dial code.
class CountryRow final : public QWidget {
public:
    // Lies over the choice button of its row and lets the mouse through, so that hovering and
    // pressing reach the button below.
    CountryRow(const BrandCountry &country, bool current, QWidget *parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(12);
        QFont flagFont = font();
        flagFont.setPixelSize(20);
        row->addWidget(transparent(ledgraPlainLabel(country.flag(), this, {.font = flagFont, .wrap = false})));
        QLabel *name = transparent(ledgraPlainLabel({}, this, {.wrap = false}));
        // The width of the name is ignored by the layout, so a long name takes the room left over
        // and cannot push the dial code out of the row.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_name = name;
        m_fullName = country.name;
        row->addWidget(name, 1);
        row->addWidget(transparent(ledgraPlainLabel(country.phoneCode(), this,
                                                    {.role = current ? LedgraRole::current : LedgraRole::note,
                                                     .wrap = false})));
    }

protected:
    // The label starts empty and gets its text here, once its width is known. The cut starts from
    // the full name each time; cutting the shown text again would keep a name short after the row
    // grew.
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        m_name->setText(m_name->fontMetrics().elidedText(m_fullName, Qt::ElideRight, std::max(0, m_name->width())));
    }

private:
    static QLabel *transparent(QLabel *label) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    }

    QLabel *m_name;
    QString m_fullName;
};

// A window 800 high gives 624 less 200, so 424. One of 300 would leave 34 and gets the minimum of
// 96. Without a host window, 800 is assumed.
int listHeightFor(QWidget *anchor) {
    const QWidget *host = LedgraOverlay::hostWindowOf(anchor);
    const int window = host ? host->height() : 800;
    // What stays of 78 % of the window for the list, below the title and the search.
    return std::max(96, int(window * DocumentCountryDialog::kMaximumHeightShare) - 200);
}

} // namespace

// Lower case comes first because the table holds small letters alone: " CÔTE " becomes "cote".
// Each replacement is one letter for one, and a letter outside the table stays as it is. The
// search and the country texts must both pass through here to be comparable.
QString DocumentCountryDialog::normalize(const QString &text) {
    QString folded = text.toLower().trimmed();
    static const QList<std::pair<QString, QChar>> accents{
        {QStringLiteral("àâä"), u'a'}, {QStringLiteral("éèêë"), u'e'}, {QStringLiteral("îï"), u'i'},
        {QStringLiteral("ôö"), u'o'},  {QStringLiteral("ùûü"), u'u'},  {QStringLiteral("ç"), u'c'}};
    for (QChar &c : folded) {
        for (const auto &[from, to] : accents) {
            if (from.contains(c)) {
                c = to;
                break;
            }
        }
    }
    return folded;
}

// Name, code and dial code are searched as one folded line. For "Côte d'Ivoire" with code "CI",
// the searches "cote", "CI" and "ivoire ci" all match. A blank search folds to an empty text,
// which every line contains, so it lists all the countries.
QList<BrandCountry> DocumentCountryDialog::matching(const QList<BrandCountry> &countries, const QString &search) {
    const QString wanted = normalize(search);
    QList<BrandCountry> found;
    for (const BrandCountry &country : countries) {
        if (normalize(country.name + u' ' + country.code + u' ' + country.phoneCode()).contains(wanted)) {
            found.append(country);
        }
    }
    return found;
}

DocumentCountryDialog::DocumentCountryDialog(QList<BrandCountry> countries, std::optional<QString> selectedCode,
                                             QWidget *anchor)
    : LedgraDialog(QStringLiteral("Choisir un pays"), anchor, kContentWidth), m_countries(std::move(countries)),
      m_selectedCode(std::move(selectedCode)) {
    setObjectName(QStringLiteral("country-dialog"));
    setClosesOnOutsidePress(true);
    body()->setSpacing(8);

    auto *globe = new LedgraIconGlyph(ledgraIcon(QStringLiteral("public")), 22, this);
    globe->setObjectName(QStringLiteral("country-dialog-globe"));
    titleRow()->addLeading(globe);

    m_search = new LedgraFieldRow({.objectName = QStringLiteral("country-search"),
                                   .label = QStringLiteral("Rechercher un pays"),
                                   .hint = QStringLiteral("Nom, code ou indicatif"),
                                   .leadingIcon = ledgraIcon(QStringLiteral("search")),
                                   .maxLength = 80},
                                  this);
    connect(m_search, &LedgraFieldRow::textEdited, this, &DocumentCountryDialog::setSearch);
    body()->addWidget(m_search);

    m_list = new QScrollArea(this);
    m_list->setObjectName(QStringLiteral("country-list"));
    m_list->setWidgetResizable(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Measured once, from the window as the dialog is made. The list keeps this height whatever
    // number of rows a search leaves.
    m_list->setFixedHeight(listHeightFor(anchor));
    m_rows = new QWidget(m_list);
    m_rows->setObjectName(QStringLiteral("country-rows"));
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    // The layout has to be on the widget before this call for the scroll area to show it properly.
    m_list->setWidget(m_rows);
    m_list->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget turns this filling on, so it has to be turned off after that call.
    m_rows->setAutoFillBackground(false);
    m_list->setStyleSheet(
        QStringLiteral("QScrollArea#country-list, QWidget#country-rows { background: transparent; }"));
    body()->addWidget(m_list, 1);

    m_empty = ledgraPlainLabel(QStringLiteral("Aucun pays trouvé"), this,
                               {.objectName = QStringLiteral("country-empty"), .alignment = Qt::AlignCenter,
                                .role = LedgraRole::note});
    m_empty->setMinimumHeight(kRowHeight);
    body()->addWidget(m_empty);

    // Needs the list, its layout and the empty message, hence its place at the end.
    rebuild();
}

// The focus waits for the next turn of the event loop, when the show has been handled. The field
// is the timer's context, so the call is dropped if the field is gone by then.
void DocumentCountryDialog::showEvent(QShowEvent *event) {
    LedgraDialog::showEvent(event);
    // The search has the keyboard as the dialog opens.
    QTimer::singleShot(0, m_search, [search = QPointer<LedgraFieldRow>(m_search)] {
        if (search) {
            search->editor()->setFocus(Qt::OtherFocusReason);
        }
    });
}

void DocumentCountryDialog::setSearch(const QString &text) {
    // An unchanged text would delete and remake every row for the same result. The filter starts
    // empty, in line with the full list made by the constructor.
    if (text == m_filter) {
        return;
    }
    m_filter = text;
    rebuild();
}

// Reads the codes back from the row names, "country-FR" giving "FR". The prefix must stay the same
// as the one used in rebuild.
QStringList DocumentCountryDialog::listedCodes() const {
    QStringList codes;
    for (const QPushButton *row : m_rows->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly)) {
        codes << row->objectName().mid(QStringLiteral("country-").size());
    }
    return codes;
}

void DocumentCountryDialog::rebuild() {
    // The closing stretch is an item without a widget, and deleting its null pointer does nothing.
    // The rows are deleted at once, so listedCodes cannot meet an old row beside the new ones.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<BrandCountry> shown = matching(m_countries, m_filter);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const BrandCountry &country = shown.at(i);
        // The divider goes before each row but the first: three countries have two dividers, and a
        // single one has none.
        if (i > 0) {
            m_rowsLayout->addWidget(ledgraListDivider(m_rows));
        }
        const bool current = m_selectedCode && *m_selectedCode == country.code;
        auto *row = new LedgraChoiceRow(QStringLiteral("country-") + country.code,
                                        country.name + u' ' + country.phoneCode(), current, kRowHeight, m_rows);
        auto *fill = new QHBoxLayout(row);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(new CountryRow(country, current, row));
        // The country is captured by copy because the list it comes from ends with this method.
        // The choice is stored before accept(), since choose reads it once the dialog has closed.
        connect(row, &QPushButton::clicked, this, [this, country] {
            m_choice = country;
            accept();
        });
        m_rowsLayout->addWidget(row);
    }
    // Takes up the spare height, so that a few matches stay together at the top.
    m_rowsLayout->addStretch(1);
    m_list->setVisible(!shown.isEmpty());
    m_empty->setVisible(shown.isEmpty());
}

// The list and the code are taken by value, so they do not depend on the caller's variables while
// the coroutine waits.
QCoro::Task<std::optional<BrandCountry>> DocumentCountryDialog::choose(QWidget *anchor, QList<BrandCountry> countries,
                                                                       std::optional<QString> selectedCode) {
    auto *dialog = new DocumentCountryDialog(std::move(countries), std::move(selectedCode), anchor);
    const QPointer<DocumentCountryDialog> guard(dialog);
    QCoro::Task<std::optional<int>> asking = LedgraDialog::ask(dialog);
    const std::optional<int> result = co_await std::move(asking);
    // An empty result differs from Accepted and so counts as no choice. The guard covers a dialog
    // destroyed during the wait, for example together with its window.
    if (result != QDialog::Accepted || !guard) {
        co_return std::nullopt;
    }
    co_return guard->choice();
}

} // namespace ledgra
