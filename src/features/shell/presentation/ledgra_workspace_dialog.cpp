/*
 * Builds the chooser's fixed parts once in the constructor and remakes only the row area when the
 * search changes. Typing goes through setQuery() to rebuildRows(), which filters m_choices and
 * makes one ChoiceRow per match. A click on a row goes to choose(), which stores the id before
 * accept(), so handlers of accepted() can already read it. open() either puts the dialog in an
 * overlay or shows it as a plain dialog, and paintEvent() asks the overlay which case holds.
 */
#include "features/shell/presentation/ledgra_workspace_dialog.h"

#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/catalog_glass_surface.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_overlay.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {

namespace {

constexpr int kPadding = 20;
constexpr int kRowHeight = 24;

// A row of the list: announced as a button, checked for the current workspace.
class ChoiceRow final : public QPushButton {
public:
    // `current` settles the checked state and the check mark for good: a row is not updated later,
    // rebuildRows() replaces it.
    ChoiceRow(const LedgraWorkspaceChoice &choice, bool current, QWidget *parent) : QPushButton(parent) {
        setObjectName(QStringLiteral("ledgra-workspace-choice-") + choice.id.value());
        setFlat(true);
        setCheckable(true);
        setChecked(current);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(kRowHeight);
        setAccessibleName(choice.label);
        setFocusPolicy(Qt::StrongFocus);
        ledgraSetRole(this, LedgraRole::choiceRow);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 0, 8, 0);
        layout->setSpacing(6);
        QFont font = this->font();
        font.setPixelSize(14);
        // Starts empty because the width to elide against is known only once the layout has placed
        // the label; resizeEvent() fills it in.
        m_label = ledgraPlainLabel({}, this, {.font = font, .wrap = false});
        // Mouse events fall through to the button beneath, so pressing the text presses the row.
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_full = choice.label;
        layout->addWidget(m_label, 1);
        if (current) {
            ledgraSetRole(m_label, LedgraRole::current);
            auto *check = new QLabel(ledgraIconGlyph(QStringLiteral("check")), this);
            check->setObjectName(QStringLiteral("ledgra-workspace-current-check"));
            check->setFont(ledgraIconFont(16));
            ledgraSetRole(check, LedgraRole::current);
            check->setAttribute(Qt::WA_TransparentForMouseEvents);
            layout->addWidget(check);
        }
    }

    // The text as elided for the present width, which can be shorter than the workspace's label.
    QString labelText() const { return m_label->text(); }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QPushButton::resizeEvent(event);
        // Elides from m_full rather than from the text on show, so a row that grows wider gets its
        // cut letters back.
        m_label->setText(m_label->fontMetrics().elidedText(m_full, Qt::ElideRight, qMax(0, m_label->width())));
    }

private:
    QLabel *m_label;
    QString m_full;
};

} // namespace

// The Qt parent is the host window, while m_anchor remembers the widget that was passed in, for
// open(). Being a QPointer, it reads null once that widget is destroyed.
LedgraWorkspaceDialog::LedgraWorkspaceDialog(QList<LedgraWorkspaceChoice> choices, std::optional<WorkspaceId> current,
                                             QWidget *parent)
    // Owned by the real window, not by a widget inside a zoomed view: the view
    // would take a window of its children into its scene.
    : QDialog(LedgraOverlay::hostWindowOf(parent), Qt::Dialog | Qt::FramelessWindowHint), m_choices(std::move(choices)),
      m_current(std::move(current)), m_anchor(parent) {
    setObjectName(QStringLiteral("ledgra-workspace-dialog"));
    setWindowTitle(QStringLiteral("Choisir un espace"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding - 4, kPadding, kPadding);
    layout->setSpacing(0);

    auto *titleRow = new QHBoxLayout();
    auto *title = new QLabel(QStringLiteral("Choisir un espace"), this);
    title->setObjectName(QStringLiteral("ledgra-workspace-dialog-title"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    titleRow->addWidget(title, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("ledgra-workspace-dialog-close"));
    close->setIcon(ledgraIcon(QStringLiteral("close")));
    close->setIconSize(QSize(20, 20));
    close->setToolTip(QStringLiteral("Fermer"));
    close->setAccessibleName(QStringLiteral("Fermer"));
    close->setAutoRaise(true);
    // reject() does not emit accepted(), so m_chosen stays unset and code waiting for a choice
    // does not run.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(close);
    layout->addLayout(titleRow);
    layout->addSpacing(8);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("ledgra-workspace-search"));
    m_search->setPlaceholderText(QStringLiteral("Rechercher un espace"));
    m_search->setAccessibleName(QStringLiteral("Rechercher un espace"));
    m_search->addAction(ledgraIcon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    m_search->setMinimumHeight(40);
    // textChanged also fires for text set by code, so the field must stay empty until m_rowsLayout
    // exists: setQuery() leads to rebuildRows(), which uses it.
    connect(m_search, &QLineEdit::textChanged, this, &LedgraWorkspaceDialog::setQuery);
    layout->addWidget(m_search);
    layout->addSpacing(12);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ledgra-workspace-list"));
    // Lets m_rows fill the viewport, which gives the stretch and the centred "no match" label
    // their spare room.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_rows = new QWidget(scroll);
    m_rows->setAutoFillBackground(false);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    scroll->setWidget(m_rows);
    // QScrollArea::setWidget() turns this property on, so it is switched off again afterwards;
    // otherwise the rows' background would cover the painted surface.
    m_rows->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);

    const QWidget *host = LedgraOverlay::hostWindowOf(parent);
    const int hostHeight = host != nullptr ? host->height()
                           : screen() != nullptr ? screen()->availableGeometry().height()
                                                 : 720;
    // The padding is added on both sides, so the width is 520 + 2 * 20 = 560. A host 1000 high
    // gives 550 + 40 = 590; one 300 high gives 165 + 40 = 205, which is raised to 240.
    setFixedSize(kContentWidth + 2 * kPadding, qMax(240, int(hostHeight * 0.55) + 2 * kPadding));

    rebuildRows();
}

void LedgraWorkspaceDialog::setQuery(const QString &text) {
    const QString query = text.trimmed().toLower();
    // A space typed after "par" leaves the same query, so the existing rows stay in place.
    if (query == m_query) {
        return;
    }
    m_query = query;
    rebuildRows();
}

void LedgraWorkspaceDialog::rebuildRows() {
    // Deleting a layout item does not delete its widget, so both are deleted; for the stretch,
    // widget() is null and that delete does nothing. Rows die at once here, so this must not run
    // from a row's own click.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int shown = 0;
    for (const LedgraWorkspaceChoice &choice : std::as_const(m_choices)) {
        if (!m_query.isEmpty() && !choice.label.toLower().contains(m_query)) {
            continue;
        }
        // `shown` counts matches, not positions in m_choices: three matches get two dividers, and
        // none precedes the first match even when earlier choices were filtered out.
        if (shown > 0) {
            auto *divider = new QFrame(m_rows);
            divider->setFrameShape(QFrame::NoFrame);
            divider->setFixedHeight(1);
            divider->setAutoFillBackground(true);
            divider->setBackgroundRole(QPalette::Mid);
            m_rowsLayout->addWidget(divider);
        }
        auto *row = new ChoiceRow(choice, m_current && *m_current == choice.id, m_rows);
        // The lambda takes its own copy, since the loop's reference has ended by the time of a
        // click.
        const WorkspaceId id = choice.id;
        connect(row, &QPushButton::clicked, this, [this, id] { choose(id); });
        m_rowsLayout->addWidget(row);
        ++shown;
    }
    if (shown == 0) {
        auto *empty = new QLabel(QStringLiteral("Aucun espace correspondant."), m_rows);
        empty->setObjectName(QStringLiteral("ledgra-workspace-empty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setForegroundRole(QPalette::PlaceholderText);
        m_rowsLayout->addWidget(empty, 1);
    } else {
        // Takes up the spare height so that a short list stays at the top instead of spreading
        // out.
        m_rowsLayout->addStretch(1);
    }
}

void LedgraWorkspaceDialog::choose(const WorkspaceId &id) {
    m_chosen = id;
    accept();
}

void LedgraWorkspaceDialog::open() {
    // Without an anchor there is no widget to open the overlay from. A dialog already in an
    // overlay goes on to QDialog::open() instead of getting a second one.
    if (m_anchor && !LedgraOverlay::of(this)) {
        LedgraOverlay::open(m_anchor, this, LedgraOverlay::Backdrop::glass, LedgraOverlay::Placement::centred);
        return;
    }
    QDialog::open();
}

void LedgraWorkspaceDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Done at each show, so typing filters at once without a click in the field.
    m_search->setFocus(Qt::OtherFocusReason);
}

void LedgraWorkspaceDialog::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // Over the blurred window the surface lets it show; alone it must not.
    const LedgraOverlay *overlay = LedgraOverlay::of(this);
    // Looked up at each paint, not stored, because the dialog can be shown with or without an
    // overlay.
    const bool onGlass = overlay && overlay->backdrop() == LedgraOverlay::Backdrop::glass;
    CatalogGlassSurface::paint(painter, rect(), palette(), CatalogGlassSurface::kRadius,
                               onGlass ? CatalogGlassSurface::kSurfaceOpacity : 1.0);
}

} // namespace ledgra
