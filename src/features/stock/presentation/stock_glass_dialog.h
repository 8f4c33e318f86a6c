#pragma once

#include "core/widgets/ledgra_dialog.h"

#include <functional>

class QToolButton;

namespace ledgra {

struct StockGlassDialogOptions {
    bool closable = true;
    bool maximised = false;
    std::function<void()> maximise = {}; // none: no maximise button
    std::function<void()> close = {};    // none: the close button rejects the dialog
};

// The frame of every stock dialog: the title row (an optional maximise or
// restore button, then "Fermer"), the owner's content in body() and its
// actions in actions(), on the glass surface (radius 24) over the softened
// window. Inset 40 px left and right and 24 px top and bottom; maximised it
// takes exactly the window's size. The owner keeps the maximised flag and
// calls setMaximised when it flips.
class StockGlassDialog : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr qreal kRadius = 24.0;
    static constexpr QMargins kInsets{40, 24, 40, 24};

    using Options = StockGlassDialogOptions;

    StockGlassDialog(const QString &title, QWidget *anchor, int contentWidth, Options options = {});

    // False shows the close button disabled (a save in progress).
    void setClosable(bool closable);
    bool isClosable() const noexcept { return m_closable; }
    void setMaximised(bool maximised);
    bool isMaximised() const noexcept { return m_maximised; }
    QToolButton *maximiseButton() const { return m_maximise; }

private:
    void refresh();

    bool m_closable;
    bool m_maximised;
    QToolButton *m_maximise = nullptr;
};

} // namespace ledgra
