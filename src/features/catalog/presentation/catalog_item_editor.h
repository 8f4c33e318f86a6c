#pragma once

#include "core/async/alive_guard.h"
#include "core/widgets/ledgra_dialog.h"
#include "features/catalog/application/catalog_item_editor_controller.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace ledgra {

class FinancialChoiceField;
class LedgraActionButton;
class LedgraClock;
class LedgraThinBar;
class SecureRandomSource;

// What the article editor needs of the program beyond its caller's values.
struct CatalogItemEditorPorts {
    LedgraClock &clock;
    SecureRandomSource &random;
};

// The code a new article starts with when the caller settles it: an existing
// article's own, or the caller's code when it is three upper-case letters
// other than "XOS". None: the editor asks the workspace, or the user.
std::optional<QString> catalogEditorImmediateCurrency(const CatalogItemEditor &editor);
// Whether the workspace's creation currency is worth asking (no caller code).
bool catalogEditorAsksCreationCurrency(const CatalogItemEditor &editor);

// The first stage of a new article whose currency the caller did not settle:
// the workspace's creation currency, else an explicit choice. It ends with
// the code (accepted), false after "Fermer", or none after the close button.
class CatalogCurrencyStage final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 440;
    static constexpr std::chrono::seconds kResolutionLimit{25};

    CatalogCurrencyStage(CatalogItemEditor editor, bool asksWorkspace, LedgraClock &clock, QWidget *anchor);

    const std::optional<QString> &chosenCode() const noexcept { return m_code; }
    const std::optional<bool> &outcome() const noexcept { return m_outcome; }
    bool isResolving() const noexcept { return m_resolving; }

    // Asks again (the "Vérifier le pays du propriétaire" action).
    void resolve();

private:
    void startResolution();
    QCoro::Task<void> resolution();
    void finish(const QString &code);
    void refresh();

    CatalogItemEditor m_editor;
    bool m_asksWorkspace;
    LedgraClock &m_clock;
    QWidget *m_resolvingPane;
    QWidget *m_choicePane;
    FinancialChoiceField *m_choice;
    LedgraActionButton *m_retry;
    std::optional<QString> m_code;
    std::optional<bool> m_outcome;
    bool m_resolving = false;
    AliveGuard m_alive;
};

// Opens the article editor over `anchor`'s window: the currency stage when
// needed, then the form. True after a save (the caller reads its list
// again), false after "Fermer", none when closed otherwise.
//
//   const std::optional<bool> saved = co_await resumeIn(alive, openCatalogItemEditor(editor, this, ports));
QCoro::Task<std::optional<bool>> openCatalogItemEditor(CatalogItemEditor editor, QWidget *anchor,
                                                       CatalogItemEditorPorts ports);

} // namespace ledgra
