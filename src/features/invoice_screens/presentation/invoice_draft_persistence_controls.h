#pragma once

#include "features/invoices/application/invoice_issue_composition.h"
#include "features/invoices/domain/invoice_draft.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ledgra {

class InvoiceDraftController;
class InvoicePreparationBar;

// What the composer's lock and price right are now; the shop draft bar
// follows them through changed().
class InvoiceDraftPersistenceFlags final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool locked() const noexcept { return m_locked; }
    bool canChangePrice() const noexcept { return m_canChangePrice; }
    void set(bool locked, bool canChangePrice);

signals:
    void changed();

private:
    bool m_locked = false;
    bool m_canChangePrice = false;
};

// What the shop draft bar is built from. The flags live as long as the bar's parent.
struct InvoiceShopDraftBarInputs {
    InvoiceDraftController *controller = nullptr;
    std::shared_ptr<ShopPreparationRepository> shopPreparations;
    InvoiceCatalogLoader loadShopCatalog;
    std::function<void(bool)> reportBusy;
    std::function<void(InvoiceDraft)> onReplaceDraft;
    InvoiceDraftPersistenceFlags *flags = nullptr;
};
// Builds the shop draft bar of the imports screens, which this area cannot
// include; handed down by the application frame. Empty: no bar for shop drafts.
using InvoiceShopDraftBarFactory = std::function<QWidget *(const InvoiceShopDraftBarInputs &, QWidget *parent)>;

struct InvoiceDraftPersistenceInputs {
    InvoiceDraftController *controller = nullptr;        // required
    const InvoiceIssueComposition *composition = nullptr; // none: no controls
    std::function<void(bool)> reportBusy;
    std::function<void(InvoiceDraft)> onReplaceDraft;
    InvoiceShopDraftBarFactory shopDraftBar;
};

// Above the composer's body: the shop draft bar for a shop order of YouCan
// or Vantro, the preparation bar for a manual or form draft, nothing otherwise.
class InvoiceDraftPersistenceControls final : public QWidget {
    Q_OBJECT
public:
    enum class Kind { none, preparation, shop };

    explicit InvoiceDraftPersistenceControls(InvoiceDraftPersistenceInputs inputs, QWidget *parent = nullptr);

    static Kind kindFor(const InvoiceDraft &draft, const InvoiceIssueComposition *composition);

    // Locked: the composer is issuing or has issued.
    void setState(bool locked, bool canChangePrice);
    Kind kind() const noexcept { return m_kind; }
    InvoicePreparationBar *preparationBar() const;
    QWidget *shopBar() const;

private:
    void choose();

    InvoiceDraftPersistenceInputs m_inputs;
    InvoiceDraftPersistenceFlags *m_flags;
    Kind m_kind = Kind::none;
    QPointer<QWidget> m_child;
};

} // namespace ledgra
