/*
 * Lets the user pick an invoice draft's author from a strip of round photos, reload the list of
 * authors and change an author's code in a dialog. The section filters the authors by the draft's
 * workspace and hands them to the selector. A click travels back through chosen to the draft
 * controller, whose changed signal runs sync(), so the draft decides which photo is checked.
 * Avatar downloads, code saves and reloads are coroutines tied to their widget's alive token, and
 * they check again after a wait what may have changed.
 */
#include "features/invoice_screens/presentation/invoice_author_editors.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/repository_errors.h"
#include "core/platform/ledgra_remote_images.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_busy_spinner.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/application/invoice_issue_composition.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QValidator>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Expects the host in lower case and without a trailing dot, as invoiceAvatarAddress() prepares
// it, because the comparisons are case-sensitive. An empty host counts as private, so an address
// without one is refused.
bool isPrivateHostName(const QString &host) {
    if (host.isEmpty() || host == u"localhost"_s) {
        return true;
    }
    for (const QString &suffix : {u".localhost"_s, u".local"_s, u".internal"_s, u".lan"_s}) {
        // The leading dot ties the match to a whole label: nas.lan is caught, photos.atlan is not.
        if (host.endsWith(suffix)) {
            return true;
        }
    }
    // An address in any spelling (dotted, bracketed, decimal) is no public name.
    const QString bare = host.startsWith(u'[') ? host.mid(1, host.size() - 2) : host;
    if (!QHostAddress(bare).isNull()) {
        return true;
    }
    bool numeric = false;
    // Base 0 also accepts C prefixes, so a host written as one decimal or 0x number is caught. The
    // last test refuses single-word names, which have no dot.
    host.toULongLong(&numeric, 0);
    return numeric || !host.contains(u'.');
}

QColor themeColor(const QWidget *widget, QColor LedgraThemeColors::*member) {
    const LedgraTheme theme =
        LedgraTheme::isDark(widget->palette()) ? LedgraTheme::dark() : LedgraTheme::light();
    return theme.colors().*member;
}

// Changes the text in place as it is typed and accepts whatever it gets; whether the code is valid
// is decided when it is saved.
class UpperCaseValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

// Returns a normalised https address, or nothing if the text is missing, malformed or names a
// private host. The result serves both as cache key and for matching photos, so two spellings must
// come out equal: the host Photos.Example. becomes photos.example.
std::optional<QUrl> invoiceAvatarAddress(const std::optional<QString> &text) {
    if (!text) {
        return std::nullopt;
    }
    QUrl url(text->trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != u"https"_s || !url.userInfo().isEmpty()) {
        return std::nullopt;
    }
    QString host = url.host(QUrl::FullyEncoded).toLower();
    // With its final dot, nas.local. would not match the .local suffix.
    while (host.endsWith(u'.')) {
        host.chop(1);
    }
    if (isPrivateHostName(host)) {
        return std::nullopt;
    }
    // The cleaned host is written back so that the address that was checked is also the one
    // fetched.
    url.setHost(host);
    return url;
}

// The returned function holds a bare pointer, so images must outlive it. Without images the
// function is empty; the selector tests for that and starts no download.
InvoiceAvatarSource invoiceAvatarSource(LedgraRemoteImages *images) {
    if (!images) {
        return {};
    }
    // The fetcher keeps each address once; every member's photo has one version.
    return [images](QUrl address) { return images->image(std::move(address), QString()); };
}

QString invoiceAuthorLabel(const InvoiceAuthorOption &author) {
    // A missing and an empty code are treated alike: name Atelier with code AB gives "Atelier ·
    // AB", without a code just "Atelier".
    if (author.authorCode() && !author.authorCode()->isEmpty()) {
        return author.displayName() + u" · "_s + *author.authorCode();
    }
    return author.displayName();
}

// ---- InvoiceAuthorPhoto ----

InvoiceAuthorPhoto::InvoiceAuthorPhoto(const InvoiceAuthorOption &author, QWidget *parent) : QAbstractButton(parent) {
    // photo() finds a button again by this name, so the prefix must stay the same in both places.
    setObjectName(u"invoice-author-"_s + author.membershipId());
    setCheckable(true);
    // No exclusive group: present() sets each photo's check from the draft, and with no author
    // selected they are all unchecked.
    setAutoExclusive(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    const QString label = invoiceAuthorLabel(author);
    setToolTip(label);
    setAccessibleName(label);
    setFixedSize(sizeHint());
}

void InvoiceAuthorPhoto::setImage(const QImage &image) {
    m_image = image;
    update();
}

QSize InvoiceAuthorPhoto::sizeHint() const {
    return {2 * kTapRadius, 2 * kTapRadius};
}

// Compares squared distances, so no root is needed. The widget is square but the target is a
// circle: a click in a corner does nothing.
bool InvoiceAuthorPhoto::hitButton(const QPoint &position) const {
    const QPointF centre = QRectF(rect()).center();
    const QPointF d = QPointF(position) - centre;
    return d.x() * d.x() + d.y() * d.y() <= kTapRadius * kTapRadius;
}

void InvoiceAuthorPhoto::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const QRectF photo(centre.x() - kPhotoRadius, centre.y() - kPhotoRadius, 2 * kPhotoRadius, 2 * kPhotoRadius);

    QPainterPath circle;
    circle.addEllipse(photo);
    // A null image also stands for a download that is running or has failed, and gives the person
    // icon.
    if (m_image.isNull()) {
        painter.fillPath(circle, themeColor(this, &LedgraThemeColors::surfaceContainerLow));
        const QIcon person = ledgraIcon(u"person"_s, themeColor(this, &LedgraThemeColors::muted));
        const int side = 26;
        person.paint(&painter, QRect(int(centre.x()) - side / 2, int(centre.y()) - side / 2, side, side));
    } else {
        painter.save();
        painter.setClipPath(circle);
        // Covers the circle: the shorter side fills it, the longer is cropped.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(photo.size(), Qt::KeepAspectRatioByExpanding);
        // Centred, so both sides lose the same amount: a 200 by 100 image on a 40 by 40 circle is
        // drawn 80 by 40 and loses 20 at each end.
        const QRectF target(centre.x() - scaled.width() / 2, centre.y() - scaled.height() / 2, scaled.width(),
                            scaled.height());
        painter.drawImage(target, m_image);
        painter.restore();
    }
    // A pen is centred on its path, so half the ring's width is added to keep the whole kRingGap
    // free around the photo.
    const qreal ringRadius = kPhotoRadius + kRingGap + kRingWidth / 2.0;
    QPen ring(isChecked() ? themeColor(this, &LedgraThemeColors::primary)
                          : themeColor(this, &LedgraThemeColors::outline),
              kRingWidth);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, ringRadius, ringRadius);
    // Drawn apart from the selection ring, because the arrow keys move the focus without choosing
    // an author.
    if (hasFocus()) {
        QPen focus(themeColor(this, &LedgraThemeColors::focusBorder), 1, Qt::DotLine);
        painter.setPen(focus);
        painter.drawEllipse(centre, ringRadius + 2, ringRadius + 2);
    }
}

void InvoiceAuthorPhoto::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Holding the key down must not choose the author again and again. Space is left to
        // QAbstractButton in the default branch.
        if (!event->isAutoRepeat()) {
            click();
        }
        return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Child order is creation order, which matches the order of the authors. The photo needs a
        // parent widget here, and its siblings must be direct children of that same parent.
        const QList<InvoiceAuthorPhoto *> row =
            parentWidget()->findChildren<InvoiceAuthorPhoto *>(Qt::FindDirectChildrenOnly);
        const qsizetype next = row.indexOf(this) + (event->key() == Qt::Key_Right ? 1 : -1);
        // The ends do not wrap: Left on the first photo gives -1 and the focus stays.
        if (next >= 0 && next < row.size()) {
            row[next]->setFocus(Qt::OtherFocusReason);
            // The scroll area is not the direct parent, as the row's widget and the viewport lie
            // between, so the loop climbs to the nearest one.
            for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
                if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
                    scroll->ensureWidgetVisible(row[next]);
                    break;
                }
            }
        }
        return;
    }
    default:
        QAbstractButton::keyPressEvent(event);
    }
}

// ---- InvoiceAuthorSelector ----

InvoiceAuthorSelector::InvoiceAuthorSelector(InvoiceAvatarSource avatars, QWidget *parent)
    : QWidget(parent), m_avatars(std::move(avatars)) {
    setObjectName(u"invoiceAuthorSelector"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    m_empty = new QWidget(this);
    m_empty->setObjectName(u"invoiceAuthorSelectorEmpty"_s);
    auto *emptyRow = new QHBoxLayout(m_empty);
    emptyRow->setContentsMargins(0, 4, 0, 4);
    auto *icon = new QLabel(m_empty);
    icon->setPixmap(ledgraIcon(u"person_off"_s, themeColor(this, &LedgraThemeColors::muted)).pixmap(20, 20));
    emptyRow->addWidget(icon);
    emptyRow->addWidget(ledgraPlainLabel(kNoAuthor, m_empty, {.role = LedgraRole::note}), 1);
    column->addWidget(m_empty);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"invoiceAuthorSelectorScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFixedHeight(2 * InvoiceAuthorPhoto::kTapRadius + 14);
    auto *inner = new QWidget(scroll);
    m_row = new QHBoxLayout(inner);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(4);
    // The stretch stays last, since photos are inserted before it, and keeps a short row to the
    // left.
    m_row->addStretch(1);
    scroll->setWidget(inner);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll);
    m_strip = scroll;
}

InvoiceAuthorPhoto *InvoiceAuthorSelector::photo(const QString &membershipId) const {
    for (const auto &photo : m_photos) {
        if (photo && photo->objectName() == u"invoice-author-"_s + membershipId) {
            return photo;
        }
    }
    return nullptr;
}

// Rebuilds the photos only when the list differs, so a mere change of selection keeps the widgets,
// their images and the keyboard focus. m_authors and m_photos must stay aligned by index, as the
// check marks and the avatars rely on it.
void InvoiceAuthorSelector::present(const QList<InvoiceAuthorOption> &authors,
                                    const std::optional<InvoiceAuthorOption> &selected) {
    m_empty->setVisible(authors.isEmpty());
    m_strip->setVisible(!authors.isEmpty());
    if (authors != m_authors) {
        m_authors = authors;
        for (const auto &photo : std::as_const(m_photos)) {
            // Deleted at once, so that the arrow keys' search among the children cannot meet
            // photos of the old row.
            delete photo.data();
        }
        m_photos.clear();
        int at = 0;
        for (const InvoiceAuthorOption &author : authors) {
            auto *photo = new InvoiceAuthorPhoto(author, m_row->parentWidget());
            m_row->insertWidget(at++, photo);
            m_photos.append(photo);
            // Qt toggles a checkable button before it emits clicked, so the handler has a toggle
            // to undo. setChecked() does not emit clicked, so the handler is not entered again.
            connect(photo, &QAbstractButton::clicked, this, [this, photo, author] {
                // The photo never keeps its own check: the draft says who is selected.
                photo->setChecked(!photo->isChecked());
                if (m_takesInput) {
                    emit chosen(author);
                }
            });
            if (const std::optional<QUrl> address = invoiceAvatarAddress(author.avatarUrl())) {
                const auto cached = m_cache.constFind(address->toString());
                // A cached null image means the address was already requested: the photo keeps the
                // person icon and no second download starts.
                if (cached != m_cache.constEnd()) {
                    photo->setImage(*cached);
                } else if (m_avatars) {
                    // The photo is already in m_photos at this point, so an image that arrives
                    // without a wait finds it.
                    spawnGuarded(m_alive.token(), loadAvatar(*address), [](const QString &) {});
                }
            }
        }
    }
    for (qsizetype i = 0; i < m_photos.size(); ++i) {
        if (m_photos[i]) {
            // Compares the membership id alone, so an author whose name or code has changed in the
            // draft stays checked.
            m_photos[i]->setChecked(selected && selected->membershipId() == m_authors[i].membershipId());
        }
    }
}

// Downloads one avatar and gives it to the photos that use its address. A failure is silent and is
// not tried again by this selector, since the null entry stays in the cache.
QCoro::Task<void> InvoiceAuthorSelector::loadAvatar(QUrl address) {
    const QString key = address.toString();
    // Entered before the first wait, so authors who share the address, or a rebuilt row, do not
    // request it twice.
    m_cache.insert(key, QImage());
    QCoro::Task<std::optional<QImage>> fetch = m_avatars(address);
    std::optional<QImage> image;
    try {
        image = co_await resumeIn(m_alive.token(), std::move(fetch));
    } catch (const ResumeAbandoned &) {
        // An abandoned wait is not a failed download and is passed on to the caller.
        throw;
    } catch (...) {
        // The person icon stays.
        co_return;
    }
    if (!image || image->isNull()) {
        co_return;
    }
    m_cache.insert(key, *image);
    // The row may have been rebuilt during the wait, so photos are matched by address again and no
    // earlier pointer is used. Several authors can share one image.
    for (qsizetype i = 0; i < m_photos.size(); ++i) {
        if (m_photos[i] && invoiceAvatarAddress(m_authors[i].avatarUrl()) == address) {
            m_photos[i]->setImage(*image);
        }
    }
}

// ---- InvoiceAuthorCodeDialog ----

InvoiceAuthorCodeDialog::InvoiceAuthorCodeDialog(const InvoiceAuthorOption &author, InvoiceAuthorCodeSave saveOperation,
                                                 QWidget *anchor)
    : LedgraDialog(u"Modifier le code auteur"_s, anchor, kWidth), m_saveOperation(std::move(saveOperation)) {
    setObjectName(u"invoiceAuthorCodeDialog"_s);
    body()->addWidget(ledgraPlainLabel(author.displayName(), this, {.objectName = u"invoice-author-code-name"_s}));
    m_field = new LedgraFieldRow({.objectName = u"invoice-author-code-input"_s,
                                  .label = u"Code auteur"_s,
                                  .hint = u"AB, CD, EF…"_s,
                                  .maxLength = kMaximumLength},
                                 this);
    m_field->setText(author.authorCode().value_or(QString()));
    // QLineEdit does not take ownership of a validator, so the line edit is also made its parent.
    m_field->lineEdit()->setValidator(new UpperCaseValidator(m_field->lineEdit()));
    body()->addWidget(m_field);
    connect(m_field, &LedgraFieldRow::submitted, this, [this] { save(); });
    body()->addWidget(ledgraPlainLabel(
        u"Ce code est partagé avec Glimtor. Les factures déjà émises conservent leur code."_s, this,
        {.role = LedgraRole::note}));
    m_error = ledgraPlainLabel({}, this, {.objectName = u"invoice-author-code-error"_s, .role = LedgraRole::error});
    m_error->hide();
    body()->addWidget(m_error);

    m_cancel = new LedgraActionButton(ledgraIcon(u"close"_s), u"Annuler"_s, LedgraActionStyle::text, this);
    m_cancel->setObjectName(u"invoice-author-code-cancel"_s);
    m_cancel->setOnPressed([this] { reject(); });
    actions()->addWidget(m_cancel);
    m_spinner = new LedgraBusySpinner(this, LedgraBusySpinner::kSmall);
    m_spinner->hide();
    actions()->addWidget(m_spinner);
    m_save = new LedgraActionButton(ledgraIcon(u"save"_s), u"Enregistrer"_s, LedgraActionStyle::filled, this);
    m_save->setObjectName(u"invoice-author-code-save"_s);
    m_save->setOnPressed([this] { save(); });
    actions()->addWidget(m_save);
    m_field->lineEdit()->setFocus();
}

QString InvoiceAuthorCodeDialog::errorText() const {
    return m_error->isVisible() || !m_error->text().isEmpty() ? m_error->text() : QString();
}

// Reached from both the button and the Enter key; the flag stops a second request while one is
// running.
void InvoiceAuthorCodeDialog::save() {
    if (m_saving) {
        return;
    }
    const QString trimmed = m_field->text().trimmed();
    // An invalid code is reported on the field itself, and nothing is sent.
    if (!InvoiceAuthorOption::isValidAuthorCode(trimmed)) {
        m_field->setError(kInvalid);
        return;
    }
    m_field->setError({});
    // The busy state and the cleared error must come before the call to runSave(), because a QCoro
    // task starts running when it is called. A reply that is ready at once would otherwise have
    // its message wiped, or leave the dialog locked.
    setSaving(true);
    m_error->clear();
    m_error->hide();
    // runSave() shows repository errors itself, and the first callback covers what it lets
    // through. Since the error branch of runSave() leaves the busy state on, the last callback is
    // what unlocks the controls again.
    spawnGuarded(
        m_alive.token(), runSave(trimmed.toUpper()),
        [this](const QString &) {
            m_error->setText(kFailed);
            m_error->show();
        },
        [this] { setSaving(false); });
}

QCoro::Task<void> InvoiceAuthorCodeDialog::runSave(QString code) {
    QCoro::Task<InvoiceAuthorOption> call = m_saveOperation(code);
    try {
        InvoiceAuthorOption updated = co_await resumeIn(m_alive.token(), std::move(call));
        // Stored before accept(), because accepted is emitted inside that call and runEditCode()
        // reads updated() from it.
        m_updated = std::move(updated);
        setSaving(false);
        accept();
    } catch (const RepositoryException &failure) {
        m_error->setText(failure.message());
        m_error->show();
    }
}

// Keeps the flag, the dialog's busy state and the controls in step, with the spinner in place of
// the save button, so use it instead of setting m_saving directly.
void InvoiceAuthorCodeDialog::setSaving(bool saving) {
    m_saving = saving;
    setBusy(saving);
    m_field->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
    m_save->setVisible(!saving);
    m_spinner->setVisible(saving);
}

// ---- InvoiceAuthorSection ----

InvoiceAuthorSection::InvoiceAuthorSection(InvoiceDraftController *controller,
                                           const InvoiceIssueComposition *composition, InvoiceAvatarSource avatars,
                                           QWidget *parent)
    : QWidget(parent), m_controller(controller), m_composition(composition) {
    setObjectName(u"invoiceAuthorSection"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_selector = new InvoiceAuthorSelector(std::move(avatars), this);
    column->addWidget(m_selector);
    connect(m_selector, &InvoiceAuthorSelector::chosen, this, [this](const InvoiceAuthorOption &author) {
        // A running reload may replace or clear the author, so choices are ignored until it ends.
        if (m_controller && isEnabled() && !m_refreshing) {
            m_controller->updateAuthor(author);
        }
    });
    m_code = new LedgraActionButton(ledgraIcon(u"edit"_s), u"Modifier le code auteur"_s, LedgraActionStyle::text,
                                    this);
    m_code->setObjectName(u"invoice-author-code-edit"_s);
    m_code->setIconSize(QSize(18, 18));
    m_code->setOnPressed([this] { editCode(); });
    column->addWidget(m_code, 0, Qt::AlignLeft);
    m_error = ledgraPlainLabel({}, this, {.objectName = u"invoice-author-error"_s, .role = LedgraRole::error});
    column->addWidget(m_error);
    if (m_controller) {
        connect(m_controller, &InvoiceDraftController::changed, this, &InvoiceAuthorSection::sync);
    }
    sync();
}

std::optional<WorkspaceId> InvoiceAuthorSection::draftWorkspace() const {
    if (!m_controller || !m_controller->draft().target()) {
        return std::nullopt;
    }
    return m_controller->draft().target()->workspaceId();
}

// A reloaded list counts only for the workspace it was read for. After a reload for workspace A, a
// draft moved to B falls back to the composition's authors of B. An empty reloaded list still
// counts and shows nobody.
QList<InvoiceAuthorOption> InvoiceAuthorSection::shownAuthors() const {
    const std::optional<WorkspaceId> workspace = draftWorkspace();
    if (!workspace) {
        return {};
    }
    QList<InvoiceAuthorOption> source;
    if (m_loaded && m_loadedWorkspace == workspace) {
        source = *m_loaded;
    } else if (m_composition) {
        source = m_composition->authors;
    }
    QList<InvoiceAuthorOption> shown;
    for (const InvoiceAuthorOption &author : std::as_const(source)) {
        if (author.workspaceId() == *workspace) {
            // An edited code replaces the listed entry by membership id until the next completed
            // reload clears the overrides.
            shown.append(m_overrides.value(author.membershipId(), author));
        }
    }
    return shown;
}

// Brings the widgets in line with the draft and the section's own state. It runs on each changed
// signal, so it must not alter the draft itself; a missing author is therefore removed later.
void InvoiceAuthorSection::sync() {
    const std::optional<WorkspaceId> workspace = draftWorkspace();
    setVisible(workspace.has_value());
    if (!workspace) {
        return;
    }
    // A workspace exists only with a controller and a target, so no null test is needed here.
    const std::optional<InvoiceAuthorOption> &author = m_controller->draft().author();
    const QList<InvoiceAuthorOption> shown = shownAuthors();
    if (isEnabled() && author &&
        std::none_of(shown.begin(), shown.end(),
                     [&](const InvoiceAuthorOption &a) { return a.membershipId() == author->membershipId(); })) {
        dropMissingAuthorLater();
    }
    m_selector->present(shown, author);
    m_selector->setTakesInput(isEnabled() && !m_refreshing);
    m_code->setVisible(author && author->canEditCode() && m_composition && m_composition->updateAuthorCode);
    m_code->setEnabled(isEnabled() && !m_refreshing);
    m_error->setText(m_errorText.value_or(QString()));
    m_error->setVisible(m_errorText.has_value());
}

// Call only while the draft has an author, as the deferred check reads it. sync() can be running
// inside the controller's changed signal, and clearing the author there would change the draft
// during its own notification.
void InvoiceAuthorSection::dropMissingAuthorLater() {
    const std::optional<WorkspaceId> workspace = draftWorkspace();
    const std::optional<InvoiceAuthorOption> author = m_controller->draft().author();
    QTimer::singleShot(0, this, [this, workspace, author] {
        // The draft may have moved on before the event loop gets here. The author is dropped only
        // if workspace and author are the same as when the check was queued.
        if (!m_controller || !isEnabled() || draftWorkspace() != workspace || m_controller->draft().author() != author) {
            return;
        }
        const QList<InvoiceAuthorOption> shown = shownAuthors();
        if (std::none_of(shown.begin(), shown.end(),
                         [&](const InvoiceAuthorOption &a) { return a.membershipId() == author->membershipId(); })) {
            m_controller->clearAuthor();
        }
    });
}

void InvoiceAuthorSection::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // Qt also sends this event when an ancestor is enabled or disabled, so the section follows its
    // whole form.
    if (event->type() == QEvent::EnabledChange) {
        sync();
    }
}

// The count is a trigger: a different value asks for a reload, and its size does not matter.
void InvoiceAuthorSection::setRefreshCount(qint64 count) {
    if (count == m_refreshCount) {
        return;
    }
    // Stored before the next test, so a request that arrives while the section is disabled or
    // without a workspace is used up and not made good later.
    m_refreshCount = count;
    if (!isEnabled() || !draftWorkspace()) {
        return;
    }
    const WorkspaceId workspace = *draftWorkspace();
    QTimer::singleShot(0, this, [this, workspace] {
        // Tested when the timer fires: if several counts arrive together, a later call finds the
        // first read still running and stops.
        if (!m_composition || !m_composition->listAuthors || m_refreshing) {
            return;
        }
        spawnGuarded(
            m_alive.token(), refresh(workspace),
            [this](const QString &message) {
                m_errorText = message;
                sync();
            },
            [this] {
                m_refreshing = false;
                sync();
            });
    });
}

// Reads the authors of one workspace and fits the draft to the result. The workspace is passed by
// value, so after the wait it can be compared with the draft's current one.
QCoro::Task<void> InvoiceAuthorSection::refresh(WorkspaceId workspace) {
    m_refreshing = true;
    m_errorText.reset();
    sync();
    QCoro::Task<QList<InvoiceAuthorOption>> read = m_composition->listAuthors(workspace);
    QList<InvoiceAuthorOption> authors;
    try {
        authors = co_await resumeIn(m_alive.token(), std::move(read));
    } catch (const ResumeAbandoned &) {
        // Must stand before the catch-all, whose cleanup writes to members of a section that may
        // be gone.
        throw;
    } catch (...) {
        m_refreshing = false;
        // An empty list, not a reset: without a value, shownAuthors() would fall back to the
        // composition's authors.
        m_loaded = QList<InvoiceAuthorOption>();
        m_loadedWorkspace = workspace;
        m_overrides.clear();
        m_errorText = kRefreshFailed;
        // If the draft has moved to another workspace, its author has nothing to do with this
        // failure and stays.
        if (m_controller && draftWorkspace() == workspace) {
            m_controller->clearAuthor();
        }
        sync();
        co_return;
    }
    // Cleared before the controller is touched, since updateAuthor() and clearAuthor() can lead
    // straight into sync(), which reads this flag.
    m_refreshing = false;
    // The draft has left this workspace: the reply is dropped, and the earlier list and overrides
    // stay.
    if (!m_controller || draftWorkspace() != workspace) {
        sync();
        co_return;
    }
    // The list is in place before the author changes, so that a sync() started by the controller
    // already shows the new entries.
    m_loaded = authors;
    m_loadedWorkspace = workspace;
    m_overrides.clear();
    if (const std::optional<InvoiceAuthorOption> current = m_controller->draft().author()) {
        std::optional<InvoiceAuthorOption> match;
        for (const InvoiceAuthorOption &author : std::as_const(authors)) {
            if (author.membershipId() == current->membershipId()) {
                match = author; // the last one counts
            }
        }
        // The same member is set again from the fresh entry, so a changed name or code reaches the
        // draft. A member who is no longer listed is removed from it.
        if (match) {
            m_controller->updateAuthor(*match);
        } else {
            m_controller->clearAuthor();
        }
    }
    sync();
}

void InvoiceAuthorSection::editCode() {
    if (!m_controller || !m_composition || !m_composition->updateAuthorCode || !isEnabled() || m_refreshing) {
        return;
    }
    const std::optional<InvoiceAuthorOption> author = m_controller->draft().author();
    if (!author || !author->canEditCode()) {
        return;
    }
    spawnGuarded(m_alive.token(), runEditCode(*author), [this](const QString &message) {
        m_errorText = message;
        sync();
    });
}

QCoro::Task<void> InvoiceAuthorSection::runEditCode(InvoiceAuthorOption author) {
    // Copied, so that the open dialog's save does not have to go through m_composition.
    const InvoiceAuthorCodeUpdate update = m_composition->updateAuthorCode;
    QPointer<InvoiceAuthorCodeDialog> dialog = new InvoiceAuthorCodeDialog(
        author, [update, author](QString code) { return update(author, std::move(code)); }, this);
    std::optional<InvoiceAuthorOption> updated;
    // The result is taken while the dialog is certain to exist; after ask() it may already be
    // deleted. The reference to updated points into this coroutine's frame, and the connection
    // ends with the dialog.
    QObject::connect(dialog, &QDialog::accepted, dialog, [&updated, dialog] { updated = dialog->updated(); });
    const std::optional<int> result = co_await resumeIn(m_alive.token(), LedgraDialog::ask(dialog));
    if (result != QDialog::Accepted || !updated) {
        co_return;
    }
    // Stored first, so that the strip already has the new code when updateAuthor() sets off
    // sync().
    m_overrides.insert(updated->membershipId(), *updated);
    const std::optional<InvoiceAuthorOption> current =
        m_controller ? m_controller->draft().author() : std::optional<InvoiceAuthorOption>();
    // Target or author may have changed while the dialog was open. The draft is updated only if it
    // still has this member in this workspace; otherwise the override alone keeps the new code.
    if (m_controller && draftWorkspace() == updated->workspaceId() && current &&
        current->membershipId() == updated->membershipId()) {
        m_controller->updateAuthor(*updated);
    }
    sync();
}

} // namespace ledgra
