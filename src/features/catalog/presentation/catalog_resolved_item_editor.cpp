/*
 * Shows the article form in a dialog and saves it through a CatalogItemEditorController, which
 * holds the values and the state. Input goes to the controller; its changed signal leads back to
 * refresh, which sets the widgets from that state. Access checks and saving are coroutines bound
 * to m_alive, with failures shown in the error line. A successful save sets the outcome and closes
 * the dialog, while a save without a record leaves it open.
 */
#include "features/catalog/presentation/catalog_resolved_item_editor.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/catalog_glass_surface.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_overlay.h"
#include "core/widgets/ledgra_status_line.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/catalog/presentation/catalog_item_fields.h"
#include "features/payments/presentation/financial_choice_field.h"

#include <QComboBox>
#include <QEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ledgra {

namespace {

// Stands in for the window's width when there is no anchor or no host window.
constexpr int kDefaultWindowWidth = 1280;

int contentWidthFor(QWidget *anchor) {
    const QWidget *window = anchor ? LedgraOverlay::hostWindowOf(anchor) : nullptr;
    return catalogEditorContentWidth(window ? window->width() : kDefaultWindowWidth);
}

// Asks for the whole height of what it holds; the dialog keeps it within the window.
class FormScroll final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        const QWidget *content = widget();
        if (!content) {
            return QScrollArea::sizeHint();
        }
        // Before the first layout the viewport may have no width, so the content's own hint is
        // used. A viewport of 600 whose content needs 900 at that width gives 600 by 900, plus the
        // frame on both sides.
        const int width = viewport()->width() > 0 ? viewport()->width() : content->sizeHint().width();
        const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
        return QSize(width, height + 2 * frameWidth());
    }
    // The low minimum lets the dialog shrink below the form's full height; the form then scrolls.
    QSize minimumSizeHint() const override { return QSize(0, 120); }

protected:
    // What the form holds changes (the private sections, an error): the dialog fits again.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == widget() && event->type() == QEvent::LayoutRequest) {
            // Makes the dialog's layout ask for sizeHint again. The event still goes on to
            // QScrollArea, which has its own work to do on it.
            updateGeometry();
        }
        return QScrollArea::eventFilter(watched, event);
    }
};

} // namespace

CatalogCurrencySelector::CatalogCurrencySelector(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("catalog-item-currency-selector"));
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_field = new FinancialChoiceField(QStringLiteral("catalog-item-currency"), QStringLiteral("Devise de l’article"),
                                       this);
    column->addWidget(m_field);
    column->addWidget(ledgraPlainLabel(QStringLiteral("Un changement efface les prix saisis."), this,
                                       {.role = LedgraRole::note}));
    // activated fires for a user's pick only, so the index set in sync does not come back as a
    // choice.
    connect(m_field->box(), &QComboBox::activated, this,
            [this](int index) { emit chosen(m_field->keyAt(index)); });
}

void CatalogCurrencySelector::sync(const QString &currentCode, bool enabled) {
    QComboBox *box = m_field->box();
    // Clearing and refilling the box moves its current index; the blocker keeps those steps from
    // its listeners.
    const QSignalBlocker quiet(box);
    if (currentCode != m_listedCode) {
        m_listedCode = currentCode;
        box->clear();
        QStringList codes = catalogEditorCurrencyCodes();
        // An article may carry a currency outside the offered list. It is appended, so that
        // findData below finds it: with EUR and USD offered and CHF current, the box lists three
        // codes.
        if (!codes.contains(currentCode)) {
            codes.append(currentCode);
        }
        for (const QString &code : std::as_const(codes)) {
            box->addItem(code, code);
        }
    }
    // Set on every call, not only after a refill, so a pick the controller did not take is put
    // back at the next refresh.
    box->setCurrentIndex(box->findData(currentCode));
    m_field->setEnabled(enabled);
}

// The title reads editor.record in the initializer list, while editor is still whole; the body
// then moves it into the controller.
CatalogResolvedItemEditor::CatalogResolvedItemEditor(CatalogItemEditor editor, const QString &currencyCode,
                                                     SecureRandomSource &random, QWidget *anchor)
    : LedgraDialog(editor.record ? QStringLiteral("Modifier l’article") : QStringLiteral("Nouvel article"), anchor,
                   contentWidthFor(anchor)) {
    setObjectName(QStringLiteral("catalog-item-editor"));
    CatalogGlassSurface::frame(this);
    m_controller = new CatalogItemEditorController(std::move(editor), currencyCode, random, this);
    // From here on the configuration is read from the controller, as the parameter has been moved
    // from.
    const CatalogItemEditor &config = m_controller->editor();

    auto *scroll = new FormScroll(this);
    scroll->setObjectName(QStringLiteral("catalog-item-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("catalog-item-content"));
    // The glass shows through the form as through the rest of the dialog.
    scroll->setStyleSheet(QStringLiteral("QScrollArea#catalog-item-scroll, QWidget#catalog-item-content "
                                         "{ background: transparent; }"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(ledgraPlainLabel(config.target.workspaceName() + QStringLiteral(" · ") +
                                           config.target.businessProfileName(),
                                       content, {.objectName = QStringLiteral("catalog-item-context"),
                                                 .role = LedgraRole::note, .wrap = false}));
    m_loading = new LedgraThinBar(content);
    m_loading->setObjectName(QStringLiteral("catalog-item-loading"));
    column->addWidget(m_loading);
    m_retryAccess = new LedgraActionButton(ledgraIcon(QStringLiteral("refresh")),
                                           QStringLiteral("Vérifier les droits pour enregistrer"),
                                           LedgraActionStyle::text, content);
    m_retryAccess->setObjectName(QStringLiteral("catalog-item-retry-access"));
    m_retryAccess->setOnPressed([this] {
        // The lambda captures nothing and takes the controller as a parameter: a coroutine keeps
        // its parameters in its frame, whereas captures would end with the closure when this
        // handler returns.
        const auto recheck = [](CatalogItemEditorController *controller) -> QCoro::Task<void> {
            co_await controller->checkAccess(true);
        };
        spawnGuarded(m_alive.token(), recheck(m_controller), ErrorSink([this](const QString &message) {
                         m_error->showStatus(LedgraStatusLine::Kind::error, message);
                     }));
    });
    column->addWidget(m_retryAccess, 0, Qt::AlignLeft);
    m_currency = new CatalogCurrencySelector(content);
    connect(m_currency, &CatalogCurrencySelector::chosen, this, [this](const QString &code) {
        // An exception must not leave a slot and pass through Qt's event loop, so a refused
        // currency becomes a message in the error line.
        runGuarded([this, code] { m_controller->selectCurrency(code); },
                   [this](const QString &message) { m_error->showStatus(LedgraStatusLine::Kind::error, message); });
    });
    column->addWidget(m_currency);
    m_fields = new KeyedSlot(content);
    column->addWidget(m_fields);
    m_error = new LedgraStatusLine(content);
    m_error->setObjectName(QStringLiteral("catalog-item-error"));
    column->addWidget(m_error);
    column->addStretch(1);
    scroll->setWidget(content);
    content->installEventFilter(scroll);
    body()->addWidget(scroll, 1);

    m_close = new LedgraActionButton(ledgraIcon(QStringLiteral("close")), QStringLiteral("Fermer"),
                                     LedgraActionStyle::text, this);
    m_close->setObjectName(QStringLiteral("catalog-item-close"));
    m_close->setOnPressed([this] {
        // Closing is refused during a save, whose result still has to reach this dialog.
        if (!m_controller->isSaving()) {
            // Set before reject, which announces the end of the dialog at once; whoever listens
            // can already read the outcome.
            m_outcome = false;
            reject();
        }
    });
    actions()->addWidget(m_close);
    m_save = new LedgraActionButton(ledgraIcon(QStringLiteral("save")), QStringLiteral("Enregistrer l’article"),
                                    LedgraActionStyle::filled, this);
    m_save->setObjectName(QStringLiteral("catalog-item-save"));
    m_save->setOnPressed([this] { save(); });
    actions()->addWidget(m_save);

    // The order counts: connected first, no change is missed; refresh then builds the form from
    // the initial state, and start comes last, when the widgets it affects exist.
    connect(m_controller, &CatalogItemEditorController::changed, this, &CatalogResolvedItemEditor::refresh);
    refresh();
    m_controller->start();
}

// Null while the slot holds no form, so a caller has to check it.
CatalogItemFields *CatalogResolvedItemEditor::fields() const {
    return qobject_cast<CatalogItemFields *>(m_fields->child());
}

void CatalogResolvedItemEditor::save() {
    // Both the save button and the form's submitted signal arrive here, so a submission from a
    // field passes the same test as a click.
    if (!m_controller->canSave()) {
        return;
    }
    spawnGuarded(m_alive.token(), saveAndClose(), ErrorSink([this](const QString &message) {
                     m_error->showStatus(LedgraStatusLine::Kind::error, message);
                 }));
}

QCoro::Task<void> CatalogResolvedItemEditor::saveAndClose() {
    QCoro::Task<std::optional<CatalogRecord>> saving = m_controller->save();
    // The dialog may be gone when the save ends; the token keeps the lines below, which use its
    // members, from running then.
    const std::optional<CatalogRecord> saved = co_await resumeIn(m_alive.token(), std::move(saving));
    // No record means nothing to hand over: the dialog stays open with the values entered, and
    // refresh shows the controller's error if it has one.
    if (!saved) {
        co_return;
    }
    const CatalogItemEditor &config = m_controller->editor();
    // Told for a new article only, and before accept, so the caller knows the id by the time the
    // dialog closes.
    if (!config.record && config.onCreated) {
        config.onCreated(saved->item().id().value());
    }
    m_outcome = true;
    accept();
}

// Reads everything from the controller and keeps nothing of its own, so it may run after any
// change and any number of times.
void CatalogResolvedItemEditor::refresh() {
    const CatalogItemEditorController &state = *m_controller;
    const bool saving = state.isSaving();
    setBusy(saving);
    // Categories that failed to load count as finished, otherwise the bar would run on for good.
    m_loading->setVisible(state.isCheckingAccess() || (!state.categoriesLoaded() && !state.categoriesFailed()));
    m_retryAccess->setVisible(state.accessCheckFailed());
    m_retryAccess->setEnabled(!saving && !state.isCheckingAccess());
    const QString code = state.values().currency().code();
    // The currency can be chosen only while the article does not exist yet, and not during a save.
    m_currency->sync(code, !state.exists() && !saving);
    // The form is keyed by currency code. The factory connects submitted itself, so a form made
    // later for another currency can save as well.
    m_fields->present(code, [this](QWidget *parent) {
        auto *fields = new CatalogItemFields(m_controller, parent);
        connect(fields, &CatalogItemFields::submitted, this, &CatalogResolvedItemEditor::save);
        return fields;
    });
    if (state.errorMessage()) {
        m_error->showStatus(LedgraStatusLine::Kind::error, *state.errorMessage());
    } else {
        // Also clears a message written by one of the error sinks, which therefore lasts until the
        // next refresh without a controller error.
        m_error->clearStatus();
    }
    m_close->setEnabled(!saving);
    const CatalogItemEditor &config = state.editor();
    // Saving comes first, then the caller's own label, which applies to a new article only: an
    // existing record shows "Enregistrer l’article" even if saveLabel is set.
    m_save->setLabel(saving                               ? QStringLiteral("Enregistrement…")
                     : !config.record && config.saveLabel ? *config.saveLabel
                                                          : QStringLiteral("Enregistrer l’article"));
    m_save->setEnabled(state.canSave());
}

} // namespace ledgra
