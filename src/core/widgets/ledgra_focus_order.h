#pragma once

class QWidget;

namespace ledgra {

// Tab goes through a screen in the order its widgets were made, so a part
// built later (a keyed child, a section shown on demand) lands at the end of
// the window's chain. This puts every widget under `root` that takes focus
// by Tab, in tree order, right after `after`, and gives the last one placed
// (or `after` when none was).
QWidget *ledgraChainFocusAfter(QWidget *after, QWidget *root);

} // namespace ledgra
