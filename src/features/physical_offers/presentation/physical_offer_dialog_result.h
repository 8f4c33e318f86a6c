#pragma once

#include "core/domain/clock.h"
#include "core/domain/secure_random.h"

#include <QDialog>
#include <QFrame>
#include <QScrollArea>
#include <QTimeZone>

#include <chrono>
#include <optional>

namespace ledgra {

// What the review screens share: the 25 s limit of every remote step, the
// clock that measures it, the secure source of proposal keys and the zone of
// the instants shown.
struct PhysicalOfferScreenServices {
    static constexpr std::chrono::seconds kRemoteLimit{25};

    LedgraClock *clock = nullptr;          // the system clock when unset
    SecureRandomSource *random = nullptr;  // the system source when unset
    QTimeZone zone = QTimeZone::systemTimeZone();
};

// The dialogs' results besides QDialog::Accepted (a successful write): their
// close button and cancel action answer whether anything was sent, so that
// the page reads the outcome again; Esc answers nothing (Rejected).
enum PhysicalOfferDialogResult { physicalOfferClosedUnsent = 2, physicalOfferClosedAfterSend = 3 };

// True: reload the page. False: closed before any send. None: dismissed.
inline std::optional<bool> physicalOfferDialogAnswer(std::optional<int> result) {
    if (result == QDialog::Accepted || result == physicalOfferClosedAfterSend) {
        return true;
    }
    if (result == physicalOfferClosedUnsent) {
        return false;
    }
    return std::nullopt;
}

// The dialogs' scrolling body: the glass shows through it.
inline QScrollArea *physicalOfferGlassScroll(QWidget *content, const QString &name, QWidget *parent) {
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea#%1, QWidget#%2 { background: transparent; }")
                              .arg(name, content->objectName()));
    scroll->setWidget(content);
    return scroll;
}

} // namespace ledgra
