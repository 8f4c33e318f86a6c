#pragma once

#include "core/async/shared_result.h"
#include "core/domain/entity_id.h"
#include "features/invoices/application/invoice_section.h"
#include "features/invoices/domain/invoice_draft.h"
#include "navigation/ledgra_destination.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace ledgra {

// Route argument: the invoice section that the invoices page must show.
struct InvoiceNavigationIntent {
    InvoiceSection section = InvoiceSection::history;
    friend bool operator==(const InvoiceNavigationIntent &, const InvoiceNavigationIntent &) = default;
};

// Route argument of the fast form invoice: the clipboard identifier, read
// while the route is being replaced (a text that arrives later).
struct QuorelFastInvoiceIntent {
    SharedResult<QString> pendingIdentifier;
};

// The arguments the shell understands; no argument is the monostate.
using LedgraRouteArgument = std::variant<std::monostate, InvoiceNavigationIntent, InvoiceDraft, QuorelFastInvoiceIntent>;

// A named route with its argument, as navigation asks for it.
struct LedgraRouteSettings {
    QString name;
    LedgraRouteArgument argument;
};

// The shop hand-off values of a route's query, both checked.
struct LedgraShopHandOff {
    WorkspaceId workspaceId;
    std::optional<QString> source; // "vantro:<uuid>" or "shop_order:youcan:<uuid>:<uuid>"
    friend bool operator==(const LedgraShopHandOff &, const LedgraShopHandOff &) = default;
};

// What a route asks the shell for, decided from its settings alone.
struct LedgraRoutePlan {
    LedgraDestination destination = LedgraDestination::overview;
    QString rawName; // query included: the hand-off bootstrap reads it
    InvoiceSection initialSection = InvoiceSection::history;
    std::optional<InvoiceDraft> draft;
    bool fastInvoice = false;
    std::optional<SharedResult<QString>> pendingIdentifier;

    bool argumentIsDraft() const noexcept { return draft.has_value(); }
    // The section the route's section controller starts on: a draft opens the
    // composer.
    InvoiceSection scopeInitialSection() const noexcept {
        return draft ? InvoiceSection::edit : initialSection;
    }
};

// Route texts and what they ask for. Stateless; every operation is pure.
class LedgraRouteMap {
public:
    LedgraRouteMap() = delete;

    // The canonical form of a route: blank gives "/"; one leading "#" and the
    // query are dropped; a leading "/" is ensured and one final "/" removed.
    static QString normalize(const std::optional<QString> &route);
    // The route an address asks for: its fragment when not empty, else its path.
    static QString initialRoute(const QUrl &address);
    // The given start route when there is one, else the base address's route.
    static QString startRoute(const std::optional<QString> &givenRoute, const QUrl &baseAddress);
    // The first destination whose route equals the normalised text exactly;
    // the overview when none does.
    static LedgraDestination resolve(const QString &route);
    // Resolves the name and reads the argument.
    static LedgraRoutePlan build(const LedgraRouteSettings &settings);

    // The shop hand-off of a raw route (its query's shop_workspace and
    // shop_source). Each must appear at most once and match its pattern, and
    // shop_workspace must be present; anything else gives no hand-off at all.
    static std::optional<LedgraShopHandOff> shopHandOff(const QString &rawRoute);
    // The route of a shop draft: "/invoices" with its workspace and shop source
    // as hand-off values, or plain "/invoices" when either is missing or invalid.
    static QString shopPreparationRoute(const InvoiceDraft &draft);
    // "/invoices?shop_workspace=…[&shop_source=…]", each value form-encoded
    // as a query component (a colon is written %3A). The values are not
    // checked here.
    static QString shopRoute(const QString &workspace, const std::optional<QString> &source);
    // The patterns of the hand-off values, shared with the start address check.
    static bool isShopWorkspaceValue(const QString &value);
    static bool isShopSourceValue(const QString &value);
};

} // namespace ledgra
