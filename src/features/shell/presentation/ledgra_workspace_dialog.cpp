#include "features/shell/presentation/ledgra_workspace_dialog.h"

#include "core/presentation/ledgra_icons.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {

namespace {

constexpr int kRadius = 24;
constexpr int kPadding = 20;
constexpr int kRowHeight = 24;

// A row of the list: announced as a button, checked for the current workspace.
class ChoiceRow final : public QPushButton {
public:
    ChoiceRow(const LedgraWorkspaceChoice &choice, bool current, QWidget *parent) : QPushButton(parent) {
        setObjectName(QStringLiteral("ledgra-workspace-choice-") + choice.id.value());
        setFlat(true);
        setCheckable(true);
        setChecked(current);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(kRowHeight);
        setAccessibleName(choice.label);
        setFocusPolicy(Qt::StrongFocus);
        setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; text-align: left; }"
                                     "QPushButton:checked { background: transparent; }"
                                     "QPushButton:hover { background: palette(alternate-base); }"));
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 0, 8, 0);
        layout->setSpacing(6);
        m_label = new QLabel(this);
        m_label->setTextFormat(Qt::PlainText);
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont font = m_label->font();
        font.setPixelSize(14);
        m_label->setFont(font);
        m_full = choice.label;
        layout->addWidget(m_label, 1);
        if (current) {
            // A style sheet, not a palette: the application's sheet would override the latter.
            const QString primary = QStringLiteral("color: palette(highlight);");
            m_label->setStyleSheet(primary);
            auto *check = new QLabel(ledgraIconGlyph(QStringLiteral("check")), this);
            check->setObjectName(QStringLiteral("ledgra-workspace-current-check"));
            check->setFont(ledgraIconFont(16));
            check->setStyleSheet(primary);
            check->setAttribute(Qt::WA_TransparentForMouseEvents);
            layout->addWidget(check);
        }
    }

    QString labelText() const { return m_label->text(); }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QPushButton::resizeEvent(event);
        m_label->setText(m_label->fontMetrics().elidedText(m_full, Qt::ElideRight, qMax(0, m_label->width())));
    }

private:
    QLabel *m_label;
    QString m_full;
};

// A cheap blur of about sigma 2: down to half size and back, smoothly.
QImage softened(const QImage &image) {
    if (image.isNull()) {
        return image;
    }
    const QSize size = image.size();
    QImage small = image.scaled(qMax(1, size.width() / 3), qMax(1, size.height() / 3), Qt::IgnoreAspectRatio,
                                Qt::SmoothTransformation);
    return small.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

LedgraWorkspaceDialog::LedgraWorkspaceDialog(QList<LedgraWorkspaceChoice> choices, std::optional<WorkspaceId> current,
                                             QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_choices(std::move(choices)),
      m_current(std::move(current)) {
    setObjectName(QStringLiteral("ledgra-workspace-dialog"));
    setWindowTitle(QStringLiteral("Choisir un espace"));
    setAttribute(Qt::WA_TranslucentBackground);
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
    connect(m_search, &QLineEdit::textChanged, this, &LedgraWorkspaceDialog::setQuery);
    layout->addWidget(m_search);
    layout->addSpacing(12);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ledgra-workspace-list"));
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
    m_rows->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);

    const QWidget *host = parent != nullptr ? parent->window() : nullptr;
    const int hostHeight = host != nullptr ? host->height()
                           : screen() != nullptr ? screen()->availableGeometry().height()
                                                 : 720;
    setFixedSize(kContentWidth + 2 * kPadding, qMax(240, int(hostHeight * 0.55) + 2 * kPadding));

    rebuildRows();
}

void LedgraWorkspaceDialog::setQuery(const QString &text) {
    const QString query = text.trimmed().toLower();
    if (query == m_query) {
        return;
    }
    m_query = query;
    rebuildRows();
}

void LedgraWorkspaceDialog::rebuildRows() {
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int shown = 0;
    for (const LedgraWorkspaceChoice &choice : std::as_const(m_choices)) {
        if (!m_query.isEmpty() && !choice.label.toLower().contains(m_query)) {
            continue;
        }
        if (shown > 0) {
            auto *divider = new QFrame(m_rows);
            divider->setFrameShape(QFrame::NoFrame);
            divider->setFixedHeight(1);
            divider->setAutoFillBackground(true);
            divider->setBackgroundRole(QPalette::Mid);
            m_rowsLayout->addWidget(divider);
        }
        auto *row = new ChoiceRow(choice, m_current && *m_current == choice.id, m_rows);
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
        m_rowsLayout->addStretch(1);
    }
}

void LedgraWorkspaceDialog::choose(const WorkspaceId &id) {
    m_chosen = id;
    accept();
}

void LedgraWorkspaceDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    m_search->setFocus(Qt::OtherFocusReason);
    if (QWidget *host = parentWidget() != nullptr ? parentWidget()->window() : nullptr) {
        if (!isVisible() || host == window()) {
            return;
        }
        const QPoint origin = host->mapFromGlobal(mapToGlobal(QPoint(0, 0)));
        m_backdrop = softened(host->grab(QRect(origin, size())).toImage());
    }
}

void LedgraWorkspaceDialog::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    painter.setClipPath(shape);
    if (!m_backdrop.isNull()) {
        painter.drawImage(rect(), m_backdrop);
    }
    QColor surface = palette().color(QPalette::Base);
    // Over the blurred window the surface stays see-through; alone it must not.
    surface.setAlphaF(m_backdrop.isNull() ? 1.0 : 0.75);
    painter.fillPath(shape, surface);
    painter.setClipping(false);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawPath(shape);
}

} // namespace ledgra
