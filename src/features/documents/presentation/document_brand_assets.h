#pragma once

#include "core/async/alive_guard.h"
#include "features/documents/domain/document_presentation.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace ledgra {

class LedgraActionButton;
class LedgraOpenFileDialog;
class LedgraThinBar;

// "Logo, QR, cachet et signature": the five brand images, imported from PNG or
// JPEG files, recoloured, restored to their imported colours or removed. Every
// change goes to the owner as a whole new presentation; the images that
// recolours start from live here and go with a new revision.
class DocumentBrandAssets final : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const DocumentPresentation &presentation)>;
    using Tint = std::function<QByteArray(const QByteArray &png, const QString &color)>;

    struct Slot {
        QString key;
        QString title;
        QString label;
        bool recolours = false;
    };
    static const QList<Slot> &imageSlots();
    // The printed field of a slot: its key without a final "_qr".
    static QString printedField(const QString &key);

    static constexpr auto kRefused = "Image non acceptée. Utilisez un PNG ou JPEG de 10 Mo maximum.";

    DocumentBrandAssets(DocumentPresentation presentation, OnChanged onChanged, bool enabled,
                        LedgraOpenFileDialog &files, QWidget *parent = nullptr);

    // The owner's presentation; a new revision starts the section afresh.
    void setPresentation(const DocumentPresentation &presentation, bool enabled);
    // Recolours from the slot's source image; a failure changes nothing.
    void recolour(const QString &key, const QString &color);
    // For tests of a failing tint.
    void setTint(Tint tint) { m_tint = std::move(tint); }

    bool isBusy() const { return m_busy; }
    const QHash<QString, QByteArray> &sources() const { return m_sources; }
    enum class Action { import, recolour, remove, restore };
    LedgraActionButton *button(const QString &key, Action action) const;
    QLabel *preview(const QString &key) const;

private:
    struct SlotWidgets {
        QLabel *preview = nullptr;
        LedgraActionButton *import = nullptr;
        LedgraActionButton *recolour = nullptr;
        LedgraActionButton *remove = nullptr;
        LedgraActionButton *restore = nullptr;
    };

    void store(const QString &key, const QByteArray &png);
    void removeImage(const QString &key);
    void setBusy(bool busy);
    void refresh();
    void report(const DocumentPresentation &presentation);
    QCoro::Task<void> upload(QString key);
    QCoro::Task<void> askColor(QString key);

    DocumentPresentation m_presentation;
    OnChanged m_onChanged;
    bool m_enabled;
    LedgraOpenFileDialog &m_files;
    Tint m_tint;
    bool m_busy = false;
    int m_generation = 0;
    QHash<QString, QByteArray> m_sources;
    QHash<QString, SlotWidgets> m_slots;
    LedgraThinBar *m_progress;
    AliveGuard m_alive;
};

} // namespace ledgra
