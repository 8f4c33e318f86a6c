/*
 * Shows catalogue records in a table with filters, sorting, resizable columns and row selection,
 * and opens the web pages of their sources. Each filter, sort or resize writes to m_state and then
 * calls render(), which filters the current inputs again and gives the table a whole new content.
 * Selection takes a longer way round: a tick builds a changed copy and hands it to the owner's
 * callback, and m_selection itself changes only through setInputs(). Cells are described by
 * builder functions that hold copies of their record, so they don't depend on the lists that the
 * next render() replaces.
 */
#include "features/catalog/presentation/catalog_items_list.h"

#include "core/formatters/currency_amount_formatter.h"
#include "core/formatters/stock_quantity_formatter.h"
#include "core/platform/ledgra_url_launcher.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_breakpoint_switch.h"
#include "core/widgets/ledgra_dialog.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_pinned_data_table.h"
#include "core/widgets/ledgra_resizable_columns.h"
#include "core/widgets/ledgra_switch_row.h"
#include "features/catalog/presentation/catalog_correspondence_controls.h"
#include "features/catalog/presentation/catalog_elided_label.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {

namespace {

const QString kLaunchFailed = QStringLiteral("La fiche source n’a pas pu s’ouvrir.");
constexpr int kSelectionExtra = LedgraPinnedDataTable::kSelectionWidth;
// Stored column widths leave out the padding; tableWidths() adds this amount, one cell padding for
// each side.
constexpr int kColumnPadding = 2 * LedgraPinnedDataTable::kCellPadding;

// widthIndex is a catalog_column value, not a position in kColumns. It finds the stored width,
// names the sort column and names the resize grip, so the display order can change without moving
// any stored width.
struct ColumnShape {
    const char *heading;
    int widthIndex;
    bool numeric;
    bool sortable;
};

// In display order; the sources column shows before the actions.
const ColumnShape kColumns[] = {
    {"Code / SKU", catalog_column::code, false, true},
    {"Nom", catalog_column::name, false, true},
    {"Quantité", catalog_column::quantity, true, true},
    {"Prix de vente", catalog_column::salePrice, true, true},
    {"Devise", catalog_column::currency, false, true},
    {"Statut", catalog_column::status, false, true},
    {"Boutique / source / URL publique", catalog_column::sources, false, false},
    {"Actions", catalog_column::actions, false, false},
};

QFont withPointSize(QFont font, int points) {
    font.setPointSize(points);
    return font;
}

// The distinct addresses of the sources, in their order.
QList<QUrl> distinctAddresses(const CatalogRecord::Sources &sources, bool edit) {
    // Sources without an address of the wanted kind are skipped. With addresses A, B, A the result
    // is A, B, which lets pressName() treat several sources sharing one page as a single target.
    QList<QUrl> addresses;
    for (const CatalogPublicProductSource &source : sources) {
        const std::optional<QUrl> address = edit ? source.technicalUri() : source.uri();
        if (address && !addresses.contains(*address)) {
            addresses.append(*address);
        }
    }
    return addresses;
}

// Keeps the first occurrence of each text, so the order stays that of the sources.
QStringList distinctTexts(const QStringList &texts) {
    QStringList kept;
    for (const QString &text : texts) {
        if (!kept.contains(text)) {
            kept.append(text);
        }
    }
    return kept;
}

// An absent source list and an empty one are different cases with different wording: the first
// means the origin is not known, the second that nothing is linked. Otherwise the result is
// exactly two parts split by a newline, shops first and addresses second, which twoLines() then
// cuts separately.
QString sourcesCellText(const CatalogRecord &record) {
    if (!record.publicSources()) {
        return QStringLiteral("Provenance indisponible");
    }
    const CatalogRecord::Sources &sources = *record.publicSources();
    if (sources.empty()) {
        return QStringLiteral("Aucune source liée · URL publique absente");
    }
    QStringList shops;
    QStringList urls;
    // Starts true and is narrowed by each source. The empty list has already returned above, so it
    // can't stay true merely because there was nothing to check.
    bool allDeleted = true;
    for (const CatalogPublicProductSource &source : sources) {
        shops.append(source.shopName() + QStringLiteral(" · ") + source.source());
        // The text comes from publicUrl(), but it is listed only when uri() gives an address as
        // well.
        if (source.uri() && source.publicUrl()) {
            urls.append(*source.publicUrl());
        }
        allDeleted = allDeleted && source.urlStatus() == QLatin1String("source_deleted");
    }
    QString second;
    // One public address is enough to win over the deleted wording. With no address, that wording
    // needs every source to be deleted: one deleted source and one in another state give the
    // general text.
    if (!urls.isEmpty()) {
        second = distinctTexts(urls).join(QStringLiteral(", "));
    } else if (allDeleted) {
        second = QStringLiteral("Produit supprimé à la source · URL publique absente");
    } else {
        second = QStringLiteral("URL publique absente");
    }
    return distinctTexts(shops).join(QStringLiteral(", ")) + u'\n' + second;
}

// Without sources the tooltip repeats the cell's text in full, since the cell itself may be cut.
// With sources it gives each one's details, a blank line between them.
QString sourcesTooltip(const CatalogRecord &record, const QString &cellText) {
    if (!record.publicSources() || record.publicSources()->empty()) {
        return cellText;
    }
    QStringList details;
    for (const CatalogPublicProductSource &source : *record.publicSources()) {
        details.append(source.details());
    }
    return details.join(QStringLiteral("\n\n"));
}

// At most two lines of small text, each cut with an ellipsis.
QString twoLines(const QString &text, const QFontMetrics &metrics, int width) {
    // Each line is cut by itself so that a long shop list can't use up the room of the address
    // below it. "A\nB\nC" keeps "A\nB"; width is in pixels of the given metrics.
    QStringList lines = text.split(u'\n');
    while (lines.size() > 2) {
        lines.removeLast();
    }
    for (QString &line : lines) {
        line = metrics.elidedText(line, Qt::ElideRight, width);
    }
    return lines.join(u'\n');
}

// Shows one block per source: selectable details, a button for each address that exists, and a
// divider. The sources are read only during construction, but the launcher is kept by address in
// the buttons, so it must outlive the dialog.
class CatalogPublicSourcesDialog final : public LedgraDialog {
public:
    CatalogPublicSourcesDialog(QWidget *from, LedgraUrlLauncher &launcher, const CatalogRecord::Sources &sources)
        : LedgraDialog(QStringLiteral("Fiches produit source"), from, 620) {
        setObjectName(QStringLiteral("catalog-public-sources-dialog"));
        // The dialog stays open after the call that made it returns, so the opener may be gone by
        // the time a link is pressed. The failure message then appears on the dialog instead.
        const QPointer<QWidget> opener(from);
        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *content = new QWidget(scroll);
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        // Goes up once per source, even when a source has no button, so the number in an object
        // name is the source's place in the list.
        int index = 0;
        for (const CatalogPublicProductSource &source : sources) {
            QLabel *details = ledgraPlainLabel(source.details(), content);
            details->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            column->addWidget(details);
            // This helper captures by reference because it runs only within this loop pass. The
            // press handler inside it runs much later and so takes copies of the address, the
            // guarded opener and the launcher's pointer.
            const auto addLink = [&](const QString &icon, const QString &label, const QString &key,
                                     const std::optional<QUrl> &address) {
                if (!address) {
                    return;
                }
                auto *button = new LedgraActionButton(ledgraIcon(icon), label, LedgraActionStyle::text, content);
                button->setObjectName(key + QString::number(index));
                LedgraUrlLauncher *port = &launcher;
                const QUrl url = *address;
                button->setOnPressed([this, opener, port, url] {
                    launchCatalogSource(opener ? opener.data() : this, *port, url);
                });
                column->addWidget(button, 0, Qt::AlignLeft);
            };
            addLink(QStringLiteral("open_in_new"), QStringLiteral("Ouvrir la fiche publique"),
                    QStringLiteral("catalog-public-source-open:"), source.uri());
            addLink(QStringLiteral("edit"), QStringLiteral("Modifier dans YouCan (droits de la boutique)"),
                    QStringLiteral("catalog-public-source-edit:"), source.technicalUri());
            auto *divider = new QFrame(content);
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Plain);
            divider->setForegroundRole(QPalette::Mid);
            column->addWidget(divider);
            ++index;
        }
        column->addStretch(1);
        scroll->setWidget(content);
        body()->addWidget(scroll);
        m_scroll = scroll;
    }

protected:
    void showEvent(QShowEvent *event) override {
        LedgraDialog::showEvent(event);
        // The keyboard starts on the first link; the reading starts at the top.
        const QPointer<QScrollArea> scroll(m_scroll);
        // The zero delay waits for the next pass of the event loop, after any scrolling caused by
        // the first focus. Done directly here, the reset could be undone. With the dialog as
        // context, the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, this, [scroll] {
            if (scroll) {
                scroll->verticalScrollBar()->setValue(0);
            }
        });
    }

private:
    QScrollArea *m_scroll = nullptr;
};

} // namespace

// A refusal and an exception end the same way, with a short message, so no exception from the
// launcher reaches the click handler. The widget is guarded because it may be destroyed during the
// launch; with no widget left, the failure passes silently.
void launchCatalogSource(QWidget *from, LedgraUrlLauncher &launcher, const QUrl &address) {
    const QPointer<QWidget> shown(from);
    bool opened = false;
    try {
        // "_blank": the external browser, a window of its own.
        opened = launcher.openExternal(address);
    } catch (...) {
        opened = false;
    }
    if (!opened && shown) {
        ledgraShowMessage(shown, kLaunchFailed, std::chrono::seconds(4));
    }
}

// open() returns at once, so the dialog must delete itself on closing. The caller's source list
// may go away as soon as this returns; the launcher may not.
void showCatalogPublicSources(QWidget *from, LedgraUrlLauncher &launcher, const CatalogRecord::Sources &sources) {
    auto *dialog = new CatalogPublicSourcesDialog(from, launcher, sources);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// A small pill with the status word. The word and colour are set for the widget's lifetime; a
// changed status appears through a new widget built after the next render(). The fixed size policy
// makes sizeHint() its real size.
CatalogProductStatus::CatalogProductStatus(bool active, QWidget *parent)
    : QWidget(parent), m_active(active), m_word(active ? QStringLiteral("Actif") : QStringLiteral("Inactif")) {
    setObjectName(QStringLiteral("catalog-product-status"));
    setFont(withPointSize(font(), 12));
    setToolTip(m_word);
    setAccessibleName(m_word);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Gives the one base colour from which paintEvent() derives the text, the border and the fill. The
// dark theme gets the lighter tones so the word stays readable.
QColor CatalogProductStatus::colourFor(bool active, bool dark) {
    if (active) {
        return dark ? QColor(0x80, 0xBF, 0xFF) : QColor(0x00, 0x5D, 0xAA);
    }
    return dark ? QColor(0xFF, 0x9A, 0xB3) : QColor(0xAC, 0x00, 0x2B);
}

// Adds 8 at each side and 3 above and below, plus 1 all round for the border. A word 30 wide and
// 15 high gives 48 by 23.
QSize CatalogProductStatus::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_word) + 16 + 2, metrics.height() + 6 + 2};
}

void CatalogProductStatus::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Read at each paint, so a palette change shows without rebuilding the widget.
    const QColor colour = colourFor(m_active, LedgraTheme::isDark(palette()));
    QColor fill = colour;
    fill.setAlphaF(0.12);
    QColor border = colour;
    border.setAlphaF(0.5);
    // A pen of width 1 is centred on its path. Moving the path in by half a pixel keeps the whole
    // border inside the widget: a width of 100 gives edges at 0.5 and 99.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 12, 12);
    painter.setPen(colour);
    painter.drawText(rect(), Qt::AlignCenter, m_word);
}

// A flat button that looks like a link, cuts its text to its width and reports a click together
// with its modifier keys. m_full keeps the whole text because resizeEvent() overwrites the
// button's own text; the accessible name stays whole too.
CatalogLinkButton::CatalogLinkButton(const QString &text, QWidget *parent) : QPushButton(parent), m_full(text) {
    setFlat(true);
    ledgraSetRole(this, LedgraRole::textButton);
    setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0px 4px; }"));
    setCursor(Qt::PointingHandCursor);
    // Ignoring the width hint lets the column decide the width, so a long name is cut rather than
    // pushing the cell wider.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setAccessibleName(text);
    setText(text);
    connect(this, &QPushButton::clicked, this, [this] { emit pressedWith(m_modifiers); });
}

void CatalogLinkButton::mouseReleaseEvent(QMouseEvent *event) {
    // The click's own modifiers, not the keyboard's state when it is handled.
    m_modifiers = event->modifiers();
    // The base handler emits clicked() from inside this call, and that signal passes m_modifiers
    // on. The modifiers must therefore be stored first, or pressedWith() would carry those of the
    // release before.
    QPushButton::mouseReleaseEvent(event);
}

// The space key clicks on release, again inside the base handler, so the same order holds: store
// first, then forward.
void CatalogLinkButton::keyReleaseEvent(QKeyEvent *event) {
    m_modifiers = event->modifiers();
    QPushButton::keyReleaseEvent(event);
}

void CatalogLinkButton::resizeEvent(QResizeEvent *event) {
    QPushButton::resizeEvent(event);
    // The 8 taken off are the two paddings of 4 in the style sheet, so a width of 100 leaves 92
    // for text. Cutting from m_full each time brings the letters back when the column widens; the
    // lower bound avoids a negative width.
    setText(fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width() - 8)));
}

// Builds the controls from top to bottom and calls render() last, since it touches the switches,
// the summary, the table, the button and the note, which must all exist by then.
CatalogItemsList::CatalogItemsList(Actions actions, LedgraUrlLauncher &launcher, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions)), m_launcher(launcher) {
    setObjectName(QStringLiteral("catalog-items-list"));
    // Tests the member, not the parameter, which has been moved from by now.
    m_state.widths = CatalogItemsListState::initialWidths(bool(m_actions.correspondence));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(12);

    m_commercialSwitch = new LedgraSwitchRow(QStringLiteral("Afficher aussi les pages / offres commerciales"), {}, this);
    m_commercialSwitch->setObjectName(QStringLiteral("catalog-commercial-pages"));
    connect(m_commercialSwitch, &QAbstractButton::toggled, this, [this](bool on) {
        m_state.commercialPages = on;
        render();
    });
    root->addWidget(m_commercialSwitch);
    m_oldSwitch = new LedgraSwitchRow(QStringLiteral("Afficher les anciennes références / exceptions"),
                                      QStringLiteral("Codes H- : historique conservé, hors liste renumérotée."), this);
    m_oldSwitch->setObjectName(QStringLiteral("catalog-old-references"));
    connect(m_oldSwitch, &QAbstractButton::toggled, this, [this](bool on) {
        m_state.oldReferences = on;
        render();
    });
    root->addWidget(m_oldSwitch);

    m_statusSelector = new CatalogDropdown(QStringLiteral("catalog-status-filter"),
                                           QStringLiteral("Statut du produit"), this);
    m_statusSelector->addChoice(QStringLiteral("all"), QStringLiteral("Tous les statuts"));
    m_statusSelector->addChoice(QStringLiteral("active"), QStringLiteral("Actifs"));
    m_statusSelector->addChoice(QStringLiteral("inactive"), QStringLiteral("Inactifs"));
    // Done before the signal is connected, so this first choice can't reach render() while the
    // summary and the table are not yet made.
    m_statusSelector->setCurrentKey(QStringLiteral("all"));
    connect(m_statusSelector, &CatalogDropdown::chosen, this, [this](const QString &key) {
        // Any key other than the two named ones falls back to showing every status.
        m_state.statusFilter = key == QLatin1String("active")     ? CatalogStatusFilter::active
                               : key == QLatin1String("inactive") ? CatalogStatusFilter::inactive
                                                                  : CatalogStatusFilter::all;
        render();
    });
    m_correspondenceSelector = new CorrespondenceSelector(m_state.correspondenceFilter, true, this);
    connect(m_correspondenceSelector, &CorrespondenceSelector::filterChosen, this,
            [this](CorrespondenceFilter filter) {
                m_state.correspondenceFilter = filter;
                render();
            });
    // The same two selectors are arranged in two ways around the breakpoint: side by side with
    // equal shares of the width, or stacked 12 apart. Their choices survive the change because the
    // widgets are moved, not made anew.
    auto *filters = new LedgraBreakpointSwitch(
        kFilterBreakpoint, {m_statusSelector, m_correspondenceSelector},
        [](QVBoxLayout *layout, const QList<QWidget *> &parts) {
            auto *row = new QHBoxLayout;
            row->setSpacing(12);
            row->addWidget(parts[0], 1);
            row->addWidget(parts[1], 1);
            layout->addLayout(row);
        },
        [](QVBoxLayout *layout, const QList<QWidget *> &parts) {
            layout->setSpacing(12);
            layout->addWidget(parts[0]);
            layout->addWidget(parts[1]);
        },
        this);
    root->addWidget(filters);

    m_summary = ledgraPlainLabel(QString(), this, {.objectName = QStringLiteral("catalog-reference-count")});
    root->addWidget(m_summary);

    // Made without a parent; setWidget() below gives it to the scroll area, which then owns it.
    m_table = new LedgraPinnedDataTable({.headingHeight = 42, .rowMinHeight = 44, .rowMaxHeight = 48},
                                        QStringLiteral("pinned-table-body"), nullptr);
    m_tableScroll = new QScrollArea(this);
    m_tableScroll->setObjectName(QStringLiteral("catalog-table-scroll"));
    m_tableScroll->setFrameShape(QFrame::NoFrame);
    // The table fills the viewport but is never squeezed below its minimum width. render() sets
    // that minimum from the columns, and this is what makes the horizontal bar useful.
    m_tableScroll->setWidgetResizable(true);
    m_tableScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_tableScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableScroll->setWidget(m_table);
    root->addWidget(m_tableScroll, 1);

    m_more = new LedgraActionButton(ledgraIcon(QStringLiteral("expand_more")), QStringLiteral("Afficher la suite"),
                                    LedgraActionStyle::text, this);
    m_more->setObjectName(QStringLiteral("catalog-next-page"));
    root->addWidget(m_more, 0, Qt::AlignLeft);
    m_sortNote = ledgraPlainLabel(QString(), this, {.objectName = QStringLiteral("catalog-sort-note"),
                                                    .font = withPointSize(font(), 12),
                                                    .role = LedgraRole::note});
    root->addWidget(m_sortNote);

    render();
}

CatalogItemsList::~CatalogItemsList() = default;

// Gathers everything the list needs from the controller in one go. render() works only from these
// inputs and never asks the controller, so after a controller change the new inputs must be passed
// to setInputs().
CatalogItemsInputs CatalogItemsList::inputsOf(const CatalogAdministrationController &controller) {
    return {.records = controller.records(),
            .allRecords = controller.allRecords(),
            .quantities = controller.quantities(),
            .hasMore = controller.hasMore(),
            .loading = controller.isLoading(),
            .readingQuantities = controller.isReadingQuantities(),
            .counting = controller.isCounting()};
}

// Records and selection are replaced together before the single render(), so the ticks are drawn
// against the records they belong to.
void CatalogItemsList::setInputs(CatalogItemsInputs inputs, QSet<QString> selection) {
    m_inputs = std::move(inputs);
    m_selection = std::move(selection);
    render();
}

QString CatalogItemsList::summaryText() const {
    return m_summary->text();
}

// Widths in display order with the cell padding added. A stored 120 with a padding of 10 per side
// would give 140. Every widthIndex in kColumns needs an entry in m_state.widths, as at() requires
// a valid index.
QList<int> CatalogItemsList::tableWidths() const {
    QList<int> widths;
    for (const ColumnShape &column : kColumns) {
        widths.append(m_state.widths.at(column.widthIndex) + kColumnPadding);
    }
    return widths;
}

// Only proposes the new selection; m_selection stays as it is until setInputs() brings a set back.
// The local copy keeps the callback alive even if running it replaces or destroys this list.
void CatalogItemsList::handOver(QSet<QString> selection) {
    if (m_actions.selectionChanged) {
        const auto action = m_actions.selectionChanged;
        action(selection);
    }
}

// Works on all filtered records, including those not displayed, and leaves selected ids outside
// the filter alone. With A and X selected and A and B filtered, ticking gives A, B, X and
// unticking gives X. Nothing happens while loading.
void CatalogItemsList::selectAll(bool selected) {
    if (m_inputs.loading) {
        return;
    }
    QSet<QString> copy = m_selection;
    for (const CatalogRecord &record : m_filtered) {
        if (selected) {
            copy.insert(record.item().id().value());
        } else {
            copy.remove(record.item().id().value());
        }
    }
    handOver(std::move(copy));
}

// Control picks the edit addresses, a plain click the public ones. Exactly one distinct address
// opens directly; none or several open the dialog, where the user can choose. So a plain click on
// a record that has only an edit address still leads to its edit link.
void CatalogItemsList::pressName(const CatalogRecord &record, bool control) {
    const CatalogRecord::Sources sources = record.publicSources().value_or(CatalogRecord::Sources{});
    const QList<QUrl> addresses = distinctAddresses(sources, control);
    if (addresses.size() == 1) {
        launchCatalogSource(this, m_launcher, addresses.constFirst());
        return;
    }
    showCatalogPublicSources(this, m_launcher, sources);
}

// Wraps a cell's content so the whole cell can start the correspondence action. The action stays
// empty while loading or when the owner gave none; otherwise it holds its own copy of the record.
QWidget *CatalogItemsList::cell(QWidget *content, const CatalogRecord &record) const {
    std::function<void()> action;
    if (m_actions.correspondence && !m_inputs.loading) {
        const auto correspondence = m_actions.correspondence;
        action = [correspondence, record] { correspondence(record); };
    }
    return new CatalogCorrespondenceCell(content, std::move(action));
}

// The label may cut the text, so the tooltip carries all of it. Numbers go to the right so that
// their digits line up between rows.
QWidget *CatalogItemsList::textCell(const QString &text, bool numeric) const {
    auto *label = new CatalogElidedLabel(text);
    label->setToolTip(text);
    label->setAlignment((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return label;
}

QWidget *CatalogItemsList::nameCell(const CatalogRecord &record) {
    const QString label = record.physicalArticleName().value_or(record.item().name());
    const CatalogRecord::Sources sources = record.publicSources().value_or(CatalogRecord::Sources{});
    // Either kind of address is enough for a button, because a plain click and a Ctrl click look
    // for different ones. Without any, the name is plain text.
    const bool addressed = !distinctAddresses(sources, false).isEmpty() || !distinctAddresses(sources, true).isEmpty();
    if (!addressed) {
        auto *plain = new CatalogElidedLabel(label);
        plain->setToolTip(record.item().name());
        return plain;
    }
    auto *button = new CatalogLinkButton(label);
    button->setObjectName(QStringLiteral("catalog-public-name:") + record.item().id().value());
    button->setToolTip(QStringLiteral("Clic : fiche publique · Ctrl+clic : modifier dans YouCan"));
    const QPointer<CatalogItemsList> list(this);
    // The record is captured by value: m_displayed is replaced at each render(), and a reference
    // into it would not last as long as the button.
    connect(button, &CatalogLinkButton::pressedWith, this, [list, record](Qt::KeyboardModifiers modifiers) {
        if (list) {
            list->pressName(record, modifiers.testFlag(Qt::ControlModifier));
        }
    });
    return button;
}

// The text is cut here by hand because a push button doesn't shorten its own text. The width comes
// from m_state, as the new cell has no layout yet; a stored 200 leaves 192. Resizing the column
// calls render(), which describes the cell afresh with the new width.
QWidget *CatalogItemsList::sourcesCell(const CatalogRecord &record) {
    const QString text = sourcesCellText(record);
    const QString tooltip = sourcesTooltip(record, text);
    const QFont small = withPointSize(font(), 9);
    const int width = m_state.widths.at(catalog_column::sources);
    const QString shown = twoLines(text, QFontMetrics(small), width - 8);
    if (!record.publicSources() || record.publicSources()->empty()) {
        QLabel *label = ledgraPlainLabel(shown, nullptr, {.font = small, .wrap = false});
        label->setToolTip(tooltip);
        return label;
    }
    auto *button = new QPushButton();
    button->setObjectName(QStringLiteral("catalog-public-sources:") + record.item().id().value());
    button->setFlat(true);
    button->setFont(small);
    button->setText(shown);
    button->setToolTip(tooltip);
    // The accessible name keeps the uncut text, since the visible one may have lost its end.
    button->setAccessibleName(text);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0px; border: none; }"));
    button->setCursor(Qt::PointingHandCursor);
    const CatalogRecord::Sources sources = *record.publicSources();
    const QPointer<CatalogItemsList> list(this);
    connect(button, &QPushButton::clicked, this, [list, sources] {
        if (list) {
            showCatalogPublicSources(list, list->m_launcher, sources);
        }
    });
    return button;
}

QWidget *CatalogItemsList::actionsCell(const CatalogRecord &record) {
    auto *host = new QWidget();
    auto *row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QString id = record.item().id().value();
    const auto addButton = [&](const QString &key, const QString &icon, const QString &tooltip,
                               const std::function<void(const CatalogRecord &)> &action) {
        auto *button = new QToolButton(host);
        button->setObjectName(key + id);
        button->setIcon(ledgraIcon(icon));
        button->setIconSize(QSize(20, 20));
        button->setAutoRaise(true);
        button->setFixedSize(36, 40);
        button->setContentsMargins(4, 4, 4, 4);
        button->setToolTip(tooltip);
        button->setAccessibleName(tooltip);
        // While loading, or without an action, the button stays visible but disabled, so the row
        // keeps its layout.
        button->setEnabled(!m_inputs.loading && bool(action));
        // The parameter is only a reference that ends with this call, while the click comes later,
        // so the handler needs its own copy.
        const auto run = action;
        connect(button, &QToolButton::clicked, host, [run, record] {
            if (run) {
                run(record);
            }
        });
        row->addWidget(button);
    };
    addButton(QStringLiteral("catalog-edit:"), QStringLiteral("edit"), QStringLiteral("Modifier l’article"),
              m_actions.edit);
    // Unlike the edit and status buttons, this one is left out entirely when the owner gave no
    // action.
    if (m_actions.correspondence) {
        addButton(QStringLiteral("catalog-correspondence:"), QStringLiteral("link"),
                  QStringLiteral("Correspondance boutique"), m_actions.correspondence);
    }
    // Icon and tooltip tell what the click would do, not the present state: an active article
    // shows the pause icon.
    const bool active = record.item().isActive();
    addButton(QStringLiteral("catalog-status:"), active ? QStringLiteral("pause") : QStringLiteral("check"),
              active ? QStringLiteral("Désactiver le produit") : QStringLiteral("Activer le produit"),
              m_actions.status);
    row->addStretch(1);
    return host;
}

// Brings every visible part in line with m_inputs, m_selection and m_state. It is the one place
// that fills the table, so code that changes any of the three must call it afterwards.
void CatalogItemsList::render() {
    const std::vector<CatalogRecord> &sourceSet = m_inputs.sourceSet();
    // The switches are shown or hidden by the unfiltered set. Judged by the filtered one, a switch
    // could vanish as soon as it hid its own records, with no way to turn it back on.
    m_commercialSwitch->setVisible(std::any_of(sourceSet.begin(), sourceSet.end(), [](const CatalogRecord &record) {
        return record.physicalArticleId().has_value();
    }));
    m_oldSwitch->setVisible(std::any_of(sourceSet.begin(), sourceSet.end(), isOldReference));

    // The order matters: the displayed records come from the filtered ones, and the summary needs
    // both. m_filtered is also what selectAll() works through later.
    m_filtered = catalogFilteredRecords(m_inputs, m_state);
    m_displayed = catalogDisplayedRecords(m_filtered, m_inputs);
    m_summary->setText(catalogSummaryText(m_inputs, m_filtered, qsizetype(m_displayed.size())));

    const bool withCorrespondence = bool(m_actions.correspondence);
    LedgraPinnedDataTableContent content;
    for (const ColumnShape &shape : kColumns) {
        LedgraTableColumn column;
        column.label = QString::fromUtf8(shape.heading);
        column.tooltip = column.label;
        column.numeric = shape.numeric;
        const int widthIndex = shape.widthIndex;
        if (shape.sortable) {
            // The table's own column number is ignored in favour of widthIndex. render() comes
            // last because it gives the table new content, callbacks included, while this one is
            // still running.
            column.onSort = [this, widthIndex](int, bool ascending) {
                m_state.sort = {widthIndex, ascending};
                render();
            };
        }
        column.onResize = [this, widthIndex, withCorrespondence](int delta) {
            m_state.resize(widthIndex, delta, withCorrespondence);
            render();
        };
        content.columns.append(column);
    }
    content.columnWidths = tableWidths();
    content.sortColumnIndex = m_state.sort.column;
    content.sortAscending = m_state.sort.ascending;
    const QPointer<CatalogItemsList> list(this);
    content.onSelectAll = [list](bool selected) {
        if (list) {
            list->selectAll(selected);
        }
    };
    for (const CatalogRecord &record : m_displayed) {
        const CatalogItem &item = record.item();
        const QString id = item.id().value();
        LedgraTableRow row;
        row.key = id;
        row.selected = m_selection.contains(id);
        // Without onSelect the rows can't be ticked during a load; the width computed further down
        // leaves out the selection column in the same case.
        if (!m_inputs.loading) {
            row.onSelect = [list, id](bool selected) {
                if (!list) {
                    return;
                }
                // Starts from the selection at the moment of the click, not from the one at render
                // time, so changes made in between are kept.
                QSet<QString> copy = list->m_selection;
                if (selected) {
                    copy.insert(id);
                } else {
                    copy.remove(id);
                }
                list->handOver(std::move(copy));
            };
        }
        // An absent code and an empty one both end up as the dash.
        QString code = catalogRecordCode(record).value_or(QString());
        if (code.isEmpty()) {
            code = QStringLiteral("—");
        }
        // A figure needs both a tracked article and a known quantity. An untracked article reads
        // "Inconnue" even if a quantity was delivered for it. The iterator is used only here, so
        // the cell builder holds a finished string.
        const auto quantity = m_inputs.quantities.constFind(id);
        const QString quantityText = item.trackStock() && quantity != m_inputs.quantities.constEnd()
                                         ? formatStockQuantity(*quantity)
                                         : QStringLiteral("Inconnue");
        const QString price = formatCurrencyMinor(item.salePrice().minorUnits(), item.salePrice().currency().code());
        // Turns a content builder into a table cell with the correspondence wrapper around it.
        // Builder and record are captured by value because they are used after this loop pass has
        // ended. Only the code column also passes its text.
        const auto wrap = [this, record](std::function<QWidget *()> build, const QString &text = {}) {
            LedgraTableCell built = LedgraTableCell::widget([this, record, build] { return cell(build(), record); });
            built.text = text;
            return built;
        };
        row.cells.append(wrap([this, code] { return textCell(code, false); }, code));
        row.cells.append(wrap([this, record] { return nameCell(record); }));
        row.cells.append(wrap([this, quantityText] { return textCell(quantityText, true); }));
        row.cells.append(wrap([this, price] {
            QWidget *label = textCell(catalogPriceCellText(price), true);
            // Replaces the tooltip set by textCell(), which would repeat the cell's form of the
            // price, with the full formatted price.
            label->setToolTip(price);
            return label;
        }));
        const QString currency = item.salePrice().currency().code();
        row.cells.append(wrap([this, currency] { return textCell(currency, false); }));
        const bool active = item.isActive();
        row.cells.append(wrap([active] {
            auto *host = new QWidget();
            auto *layout = new QHBoxLayout(host);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new CatalogProductStatus(active, host));
            layout->addStretch(1);
            return host;
        }));
        row.cells.append(wrap([this, record] { return sourcesCell(record); }));
        row.cells.append(wrap([this, record] { return actionsCell(record); }));
        content.rows.append(row);
    }
    m_table->setContent(std::move(content));
    // Runs after setContent() so that it names the headings of the new content. A heading or grip
    // that doesn't exist is skipped. The name uses widthIndex, so it stays with its column if the
    // display order changes.
    for (int display = 0; display < int(std::size(kColumns)); ++display) {
        if (LedgraTableHeadingCell *heading = m_table->headingCell(display)) {
            if (LedgraColumnResizeGrip *grip = heading->resizeGrip()) {
                grip->setObjectName(QStringLiteral("catalog-column-resize:") +
                                    QString::number(kColumns[display].widthIndex));
            }
        }
    }
    int width = 0;
    for (int each : tableWidths()) {
        width += each;
    }
    // The selection column takes room only when the rows can be ticked, so not while loading and
    // not for an empty list. Columns adding up to 1000 give 1002 without it, and kSelectionExtra
    // more with it.
    if (!m_inputs.loading && !m_displayed.empty()) {
        width += kSelectionExtra;
    }
    m_table->setMinimumWidth(width + 2);

    m_more->setVisible(m_inputs.hasMore);
    // While a page is loading the button stays visible but its handler is cleared, so a second
    // press can't ask for another page.
    if (m_inputs.hasMore && !m_inputs.loading && m_actions.nextPage) {
        const auto next = m_actions.nextPage;
        m_more->setOnPressed([next] { next(); });
    } else {
        m_more->setOnPressed({});
    }
    // The note matters only while more records remain to be fetched. It says whether the sort
    // covers every filtered reference or just the displayed ones, depending on whether the full
    // set is at hand.
    m_sortNote->setVisible(m_inputs.hasMore);
    m_sortNote->setText(m_inputs.allRecords ? QStringLiteral("Le tri porte sur toutes les références filtrées.")
                                            : QStringLiteral("Le tri porte sur les références affichées."));
}

} // namespace ledgra
