#pragma once

#include "core/async/alive_guard.h"
#include "core/widgets/ledgra_dialog.h"
#include "features/invoices/domain/invoice_author_option.h"

#include <qcoro/qcorotask.h>

#include <QAbstractButton>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;

namespace ledgra {

class InvoiceDraftController;
class LedgraRemoteImages;
class LedgraActionButton;
class LedgraBusySpinner;
class LedgraFieldRow;
struct InvoiceIssueComposition;

// Fetches the picture at a checked address; none when it cannot be had.
using InvoiceAvatarSource = std::function<QCoro::Task<std::optional<QImage>>(QUrl)>;

// The authors' photos through the program's fetcher of outside images; none
// without one.
InvoiceAvatarSource invoiceAvatarSource(LedgraRemoteImages *images);

// The address of an avatar that may be fetched: https with a public host name
// (no IP literal, no local or internal name); none otherwise.
std::optional<QUrl> invoiceAvatarAddress(const std::optional<QString> &text);

// "name · code", or the name alone.
QString invoiceAuthorLabel(const InvoiceAuthorOption &author);

// One circular photo of the team: checkable, its ring in the primary colour
// when checked.
class InvoiceAuthorPhoto final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kPhotoRadius = 23;
    static constexpr int kRingGap = 3;
    static constexpr int kRingWidth = 2;
    static constexpr int kTapRadius = 31;

    InvoiceAuthorPhoto(const InvoiceAuthorOption &author, QWidget *parent = nullptr);

    void setImage(const QImage &image);
    bool hasImage() const { return !m_image.isNull(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;
    // Enter chooses like Space; the arrows go to the neighbouring photo.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QImage m_image;
};

// The sales team as a row of photos to pick from; holds no state of its own.
class InvoiceAuthorSelector final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kNoAuthor = QStringLiteral("Aucun auteur actif dans l’équipe Ventes");

    explicit InvoiceAuthorSelector(InvoiceAvatarSource avatars = {}, QWidget *parent = nullptr);

    void present(const QList<InvoiceAuthorOption> &authors, const std::optional<InvoiceAuthorOption> &selected);
    // Whether taps choose (off while locked or refreshing).
    void setTakesInput(bool takes) { m_takesInput = takes; }
    InvoiceAuthorPhoto *photo(const QString &membershipId) const;
    QWidget *emptyRow() const { return m_empty; }

signals:
    void chosen(const InvoiceAuthorOption &author);

private:
    QCoro::Task<void> loadAvatar(QUrl address);

    InvoiceAvatarSource m_avatars;
    AliveGuard m_alive;
    bool m_takesInput = true;
    QList<InvoiceAuthorOption> m_authors;
    QWidget *m_empty = nullptr;
    QWidget *m_strip = nullptr;
    QHBoxLayout *m_row = nullptr;
    QList<QPointer<InvoiceAuthorPhoto>> m_photos;
    // Per run: each address is fetched once, a failure included (null image).
    QHash<QString, QImage> m_cache;
};

using InvoiceAuthorCodeSave = std::function<QCoro::Task<InvoiceAuthorOption>(QString)>;

// Changes the author code of one member; cannot be closed while it saves.
class InvoiceAuthorCodeDialog final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 360;
    static constexpr int kMaximumLength = 32;
    static inline const QString kInvalid = QStringLiteral("1 à 32 lettres, chiffres, tirets ou underscores.");
    static inline const QString kFailed =
        QStringLiteral("Le code n’a pas pu être enregistré. Actualisez les auteurs puis réessayez.");

    InvoiceAuthorCodeDialog(const InvoiceAuthorOption &author, InvoiceAuthorCodeSave save, QWidget *anchor);

    void save();
    const std::optional<InvoiceAuthorOption> &updated() const noexcept { return m_updated; }
    LedgraFieldRow *field() const { return m_field; }
    LedgraActionButton *saveButton() const { return m_save; }
    LedgraActionButton *cancelButton() const { return m_cancel; }
    QString errorText() const;

private:
    QCoro::Task<void> runSave(QString code);
    void setSaving(bool saving);

    InvoiceAuthorCodeSave m_saveOperation;
    AliveGuard m_alive;
    bool m_saving = false;
    LedgraFieldRow *m_field = nullptr;
    QLabel *m_error = nullptr;
    LedgraActionButton *m_cancel = nullptr;
    LedgraActionButton *m_save = nullptr;
    LedgraBusySpinner *m_spinner = nullptr;
    std::optional<InvoiceAuthorOption> m_updated;
};

// Keeps the draft's author within the target's current team; refreshes the
// team when the composer raises its refresh count. Reads nothing at creation.
class InvoiceAuthorSection final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kRefreshFailed = QStringLiteral("Actualisation des auteurs indisponible.");

    InvoiceAuthorSection(InvoiceDraftController *controller, const InvoiceIssueComposition *composition,
                         InvoiceAvatarSource avatars = {}, QWidget *parent = nullptr);

    void setRefreshCount(qint64 count);
    void sync();
    // The authors shown for the draft's workspace.
    QList<InvoiceAuthorOption> shownAuthors() const;
    bool isRefreshing() const noexcept { return m_refreshing; }
    // Opens the code dialog for the draft's author.
    void editCode();

    InvoiceAuthorSelector *selector() const { return m_selector; }
    LedgraActionButton *codeButton() const { return m_code; }
    QLabel *errorLabel() const { return m_error; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<void> refresh(WorkspaceId workspace);
    QCoro::Task<void> runEditCode(InvoiceAuthorOption author);
    void dropMissingAuthorLater();
    std::optional<WorkspaceId> draftWorkspace() const;

    QPointer<InvoiceDraftController> m_controller;
    const InvoiceIssueComposition *m_composition = nullptr;
    AliveGuard m_alive;
    qint64 m_refreshCount = 0;
    QHash<QString, InvoiceAuthorOption> m_overrides;
    std::optional<QList<InvoiceAuthorOption>> m_loaded;
    std::optional<WorkspaceId> m_loadedWorkspace;
    bool m_refreshing = false;
    std::optional<QString> m_errorText;
    InvoiceAuthorSelector *m_selector = nullptr;
    LedgraActionButton *m_code = nullptr;
    QLabel *m_error = nullptr;
};

} // namespace ledgra
