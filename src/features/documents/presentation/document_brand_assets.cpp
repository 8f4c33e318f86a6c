/*
 * Lets the user import, recolour, remove and restore the brand images of a document presentation,
 * with one card per slot. An edit does not alter m_presentation: store() and removeImage() hand a
 * changed copy to the callback, and the screen follows when setPresentation() brings it back.
 * m_sources keeps, per slot, the image that tints start from and that the restore button returns
 * to. refresh() redraws the previews and rearms the buttons. Long steps run as coroutines tied to
 * m_alive, and m_generation tells an import that its revision is over.
 */
#include "features/documents/presentation/document_brand_assets.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "core/platform/ledgra_document_dialogs.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_dialog.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/documents/presentation/document_brand_color_picker.h"
#include "features/documents/presentation/document_brand_image_normalizer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

namespace ledgra {

namespace {

constexpr int kPreviewWidth = 160;
constexpr int kPreviewHeight = 100;
constexpr int kColumnWidth = 260;
constexpr int kDialogWidth = 350;

QString fileGroup() {
    return QStringLiteral("Images PNG et JPEG");
}

} // namespace

const QList<DocumentBrandAssets::Slot> &DocumentBrandAssets::imageSlots() {
    // The keys serve as brand value names, as entries of m_slots and as endings of widget object
    // names, so a change here reaches all three.
    static const QList<Slot> list{
        {QStringLiteral("logo"), QStringLiteral("Logo"), QStringLiteral("Logo"), true},
        {QStringLiteral("stamp"), QStringLiteral("Cachet"), QStringLiteral("Cachet"), true},
        {QStringLiteral("signature"), QStringLiteral("Signature"), QStringLiteral("Signature"), true},
        {QStringLiteral("website_qr"), QStringLiteral("QR code du site (image)"), QStringLiteral("QR code du site")},
        {QStringLiteral("whatsapp_qr"), QStringLiteral("QR code WhatsApp (image)"),
         QStringLiteral("QR code WhatsApp")},
    };
    return list;
}

// The image key and the print selection differ for QR codes: "website_qr" is selected as
// "website", while "logo" stays "logo".
QString DocumentBrandAssets::printedField(const QString &key) {
    return key.endsWith(QStringLiteral("_qr")) ? key.chopped(3) : key;
}

DocumentBrandAssets::DocumentBrandAssets(DocumentPresentation presentation, OnChanged onChanged, bool enabled,
                                         LedgraOpenFileDialog &files, QWidget *parent)
    : QWidget(parent), m_presentation(std::move(presentation)), m_onChanged(std::move(onChanged)),
      m_enabled(enabled), m_files(files), m_tint(tintDocumentBrandImage) {
    setObjectName(QStringLiteral("brand-assets"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(ledgraPlainLabel(
        QStringLiteral("Importez les QR codes de votre site et de WhatsApp. Pour un meilleur rendu, importez votre "
                       "logo, cachet et signature en PNG avec fond transparent. Les images avec un fond sont aussi "
                       "acceptées."),
        this, {.role = LedgraRole::note}));
    m_progress = new LedgraThinBar(this);
    m_progress->setObjectName(QStringLiteral("brand-assets-progress"));
    m_progress->hide();
    column->addWidget(m_progress);

    for (const Slot &slot : imageSlots()) {
        const QString key = slot.key;
        auto *card = new LedgraCard(slot.title, this);
        card->setObjectName(QStringLiteral("brand-image-") + key);
        auto *row = new QHBoxLayout;
        row->setSpacing(16);
        SlotWidgets widgets;
        widgets.preview = new QLabel(card);
        widgets.preview->setObjectName(QStringLiteral("brand-image-preview-") + key);
        widgets.preview->setFixedSize(kPreviewWidth, kPreviewHeight);
        widgets.preview->setAlignment(Qt::AlignCenter);
        widgets.preview->setStyleSheet(
            QStringLiteral("QLabel { background: #EEF0F3; border-radius: 10px; }"));
        row->addWidget(widgets.preview, 0, Qt::AlignTop | Qt::AlignLeft);

        auto *actions = new LedgraActionBar(card, 8);
        actions->setObjectName(QStringLiteral("brand-image-actions-") + key);
        const auto make = [&](const QString &icon, const QString &label, LedgraActionStyle style,
                              const QString &name) {
            auto *button = new LedgraActionButton(ledgraIcon(icon), label, style);
            button->setObjectName(QStringLiteral("brand-image-") + name + QStringLiteral("-") + key);
            actions->addWidget(button);
            return button;
        };
        widgets.import = make(QStringLiteral("file_upload"), QStringLiteral("Importer"), LedgraActionStyle::outlined,
                              QStringLiteral("import"));
        // Slots without this flag get no recolour button, which is why refresh() checks for a
        // missing one.
        if (slot.recolours) {
            widgets.recolour = make(QStringLiteral("palette"), QStringLiteral("Recolorer"), LedgraActionStyle::text,
                                    QStringLiteral("recolour"));
        }
        widgets.remove = make(QStringLiteral("remove_circle_outline"), QStringLiteral("Retirer"),
                              LedgraActionStyle::text, QStringLiteral("remove"));
        widgets.restore = make(QStringLiteral("touch_app"), QStringLiteral("Couleurs d’origine"),
                               LedgraActionStyle::text, QStringLiteral("restore"));
        auto *side = new QWidget(card);
        side->setMaximumWidth(kColumnWidth * 2);
        side->setMinimumWidth(kColumnWidth);
        auto *sideColumn = new QVBoxLayout(side);
        sideColumn->setContentsMargins(0, 0, 0, 0);
        sideColumn->addWidget(actions);
        sideColumn->addStretch(1);
        row->addWidget(side, 1);
        row->addStretch(0);
        card->body()->addLayout(row);
        column->addWidget(card);
        m_slots.insert(key, widgets);
    }
    column->addWidget(ledgraPlainLabel(
        QStringLiteral("PNG / JPEG • 10 Mo maximum avant compression automatique. Pour un fichier Illustrator ou "
                       "EPS, exportez pour le moment une image PNG transparente."),
        this, {.role = LedgraRole::note}));
    column->addStretch(1);
    // Comes after the loop because it looks up the widgets of each slot. It also gives the buttons
    // their first actions.
    refresh();
}

// A call with an unchanged revision, such as the return of an edit reported from here, keeps
// m_sources, so "Couleurs d’origine" stays available after a recolour. A new revision makes the
// images it carries the new starting point.
void DocumentBrandAssets::setPresentation(const DocumentPresentation &presentation, bool enabled) {
    if (presentation.revision() != m_presentation.revision()) {
        // A load or a save: the section starts again, and an import still
        // running belongs to the old revision.
        m_sources.clear();
        m_busy = false;
        // upload() remembers this number at its start and compares it after each wait.
        ++m_generation;
    }
    m_presentation = presentation;
    m_enabled = enabled;
    refresh();
}

void DocumentBrandAssets::report(const DocumentPresentation &presentation) {
    if (m_onChanged) {
        m_onChanged(presentation);
    }
}

// Storing an image also selects its field for both A4 and POS. The three changes go out as one
// report, so the receiver never sees the image without its selections.
void DocumentBrandAssets::store(const QString &key, const QByteArray &png) {
    const QString field = printedField(key);
    QStringList a4 = m_presentation.a4Fields().values();
    QStringList pos = m_presentation.posFields().values();
    a4.append(field);
    pos.append(field);
    report(m_presentation.withBrand(m_presentation.brand().with(key, QString::fromLatin1(png.toBase64())))
               .withA4Fields(DocumentTextSet(a4))
               .withPosFields(DocumentTextSet(pos)));
}

// The A4 and POS selections stay as they are. At this point refresh() only hides the restore
// button, as m_presentation holds the image until the reported copy comes back.
void DocumentBrandAssets::removeImage(const QString &key) {
    m_sources.remove(key);
    refresh();
    report(m_presentation.withBrand(m_presentation.brand().without(key)));
}

void DocumentBrandAssets::recolour(const QString &key, const QString &color) {
    std::optional<QByteArray> current;
    try {
        current = m_presentation.image(key);
    } catch (const LedgraException &) {
        // A held image that cannot be read leaves nothing to tint, so the slot stays unchanged.
        return;
    }
    if (!current) {
        return;
    }
    // The first recolour saves the image as it was, and later ones tint that copy. Red followed by
    // blue thus gives a blue tint of the saved image, not of the red result.
    if (!m_sources.contains(key)) {
        m_sources.insert(key, *current);
    }
    QByteArray tinted;
    try {
        tinted = m_tint(m_sources.value(key), color);
        // The card would refuse it at save as a conflict; here it is a failed recolour.
        checkBrandPng(tinted);
        if (tinted.size() > DocumentPresentation::kMaxPngBytes) {
            throw FormatException(QStringLiteral("Image trop lourde"));
        }
    } catch (const LedgraException &) {
        // m_sources may just have gained this image, so the restore button can appear even though
        // the picture has not changed.
        refresh();
        return;
    }
    store(key, tinted);
}

void DocumentBrandAssets::setBusy(bool busy) {
    m_busy = busy;
    refresh();
}

// key is taken by value because the coroutine can outlive the call that starts it. Failures to
// read or convert the file are not caught here and go to the caller's error handler.
QCoro::Task<void> DocumentBrandAssets::upload(QString key) {
    const ResumeToken alive = m_alive.token();
    const int generation = m_generation;
    QCoro::Task<std::optional<QString>> choosing =
        m_files.chooseFile(fileGroup(), {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")});
    const std::optional<QString> path = co_await resumeIn(alive, std::move(choosing));
    // No path means that no file was chosen. A different generation means setPresentation() has
    // moved to another revision meanwhile, and storing would put this image into the wrong one.
    if (!path || generation != m_generation) {
        co_return;
    }
    QCoro::Task<QByteArray> normalizing = normalizeDocumentBrandImage(document_brand_image::readFile(*path));
    const QByteArray png = co_await resumeIn(alive, std::move(normalizing));
    // Converting is a second wait, during which the revision may have changed as well.
    if (generation != m_generation) {
        co_return;
    }
    // Done before store(), because the callback may lead straight to refresh(), which looks in
    // m_sources to decide on the restore button.
    m_sources.insert(key, png);
    store(key, png);
}

QCoro::Task<void> DocumentBrandAssets::askColor(QString key) {
    const ResumeToken alive = m_alive.token();
    QString label;
    for (const Slot &slot : imageSlots()) {
        if (slot.key == key) {
            label = slot.label;
        }
    }
    auto *dialog = new LedgraDialog(QStringLiteral("Couleur du ") + label.toLower(), this, kDialogWidth);
    dialog->setObjectName(QStringLiteral("brand-image-color-dialog"));
    dialog->setClosesOnOutsidePress(true);
    if (QToolButton *close = dialog->titleRow()->closeButton()) {
        close->setEnabled(!m_busy);
    }
    // Shared with the picker's callback, so the colour does not depend on whether the dialog or
    // this coroutine ends first. Pressing "Appliquer" without choosing tints with this starting
    // colour.
    auto chosen = std::make_shared<QString>(QStringLiteral("#202020"));
    // The callback is passed to the picker's constructor, before a pointer to that picker exists,
    // so the pointer is filled in afterwards. QPointer owns nothing and turns null when the picker
    // is destroyed, so the callback does not keep the picker alive.
    auto holder = std::make_shared<QPointer<DocumentBrandColorPicker>>();
    auto *picker = new DocumentBrandColorPicker(
        {.objectName = QStringLiteral("brand-image-color"), .value = *chosen, .label = QStringLiteral("Couleur de l’image")},
        [chosen, holder](const QString &color) {
            *chosen = color;
            if (*holder) {
                (*holder)->setValue(color);
            }
        },
        dialog);
    *holder = picker;
    dialog->body()->addWidget(picker);
    auto *cancel = new LedgraActionButton(ledgraIcon(QStringLiteral("close")), QStringLiteral("Annuler"),
                                          LedgraActionStyle::text, dialog);
    cancel->setObjectName(QStringLiteral("brand-image-color-cancel"));
    cancel->setOnPressed([dialog] { dialog->reject(); });
    dialog->actions()->addWidget(cancel);
    auto *apply = new LedgraActionButton(ledgraIcon(QStringLiteral("touch_app")), QStringLiteral("Appliquer"),
                                         LedgraActionStyle::filled, dialog);
    apply->setObjectName(QStringLiteral("brand-image-color-apply"));
    apply->setOnPressed([dialog] { dialog->accept(); });
    dialog->actions()->addWidget(apply);

    QCoro::Task<std::optional<int>> asking = LedgraDialog::ask(dialog);
    const std::optional<int> result = co_await resumeIn(alive, std::move(asking));
    const QString color = *chosen;
    dialog->deleteLater();
    // Any result but Accepted leaves the image alone. recolour() checks the slot anew, so an image
    // removed while the dialog was open is not brought back.
    if (result && *result == QDialog::Accepted) {
        recolour(key, color);
    }
}

void DocumentBrandAssets::refresh() {
    m_progress->setVisible(m_busy);
    const bool active = m_enabled && !m_busy;
    for (const Slot &slot : imageSlots()) {
        const QString key = slot.key;
        const SlotWidgets &widgets = m_slots[key];
        // Looks at the raw value, not at whether it decodes: a damaged image shows the placeholder
        // but can still be removed.
        const bool holds = !m_presentation.value(key).isEmpty();
        QPixmap pixmap;
        if (holds) {
            try {
                if (const std::optional<QByteArray> png = m_presentation.image(key)) {
                    pixmap.loadFromData(*png, "PNG");
                }
            } catch (const LedgraException &) {
            }
        }
        if (!pixmap.isNull()) {
            // 144 by 84 inside the 160 by 100 label leaves at least 8 pixels on each side. The
            // proportions are kept, so a 400 by 100 image becomes 144 by 36.
            widgets.preview->setPixmap(pixmap.scaled(144, 84, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        } else {
            widgets.preview->setPixmap(ledgraIcon(QStringLiteral("image"), QColor(0x9E, 0x9E, 0x9E)).pixmap(40, 40));
        }
        const auto arm = [&](LedgraActionButton *button, bool shown, std::function<void()> action) {
            if (!button) {
                return;
            }
            button->setVisible(shown);
            // Replaced at each refresh, so the action always matches the current state. While the
            // section is disabled or busy the button keeps its visibility but gets an empty
            // action.
            button->setOnPressed(active ? std::move(action) : std::function<void()>());
        };
        arm(widgets.import, true, [this, key] {
            // Set before the file dialog opens, so the buttons are already disarmed while a file
            // is being chosen and converted.
            setBusy(true);
            spawnGuarded(
                m_alive.token(), upload(key),
                [this](const QString &) {
                    // A failed import shows this one text whatever the cause, while a failed
                    // recolour dialog shows the error's own message.
                    ledgraShowMessage(this, QString::fromUtf8(kRefused), std::chrono::seconds(4));
                },
                [this] { setBusy(false); });
        });
        arm(widgets.recolour, holds, [this, key] {
            spawnGuarded(m_alive.token(), askColor(key),
                         [this](const QString &message) { ledgraShowMessage(this, message); });
        });
        arm(widgets.remove, holds, [this, key] { removeImage(key); });
        // The source stays in m_sources after a restore, so the button remains for use after
        // another recolour. Going through store() also selects the print fields again.
        arm(widgets.restore, holds && m_sources.contains(key), [this, key] { store(key, m_sources.value(key)); });
    }
}

// value() copies the entry and, unlike operator[], adds none for an unknown key. The recolour
// button is missing for slots that cannot be recoloured, so callers must expect null.
LedgraActionButton *DocumentBrandAssets::button(const QString &key, Action action) const {
    const SlotWidgets widgets = m_slots.value(key);
    switch (action) {
    case Action::import:
        return widgets.import;
    case Action::recolour:
        return widgets.recolour;
    case Action::remove:
        return widgets.remove;
    case Action::restore:
        return widgets.restore;
    }
    return nullptr;
}

QLabel *DocumentBrandAssets::preview(const QString &key) const {
    return m_slots.value(key).preview;
}

} // namespace ledgra
