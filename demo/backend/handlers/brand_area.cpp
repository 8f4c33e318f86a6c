// Brand presentation: the billing forms of a brand's form product that may
// feed invoices, the country table of the phone fields and the status of the
// automatic invoices of in-app purchases.
#include "handlers/sample_areas.h"

#include "sample_registry.h"
#include "sample_state.h"

namespace ledgra::sample {

namespace {

const QString kForms = QStringLiteral("ledgra.brand_quorel_forms");
const QString kBrands = QStringLiteral("ledgra.business_profiles");
const QString kStores = QStringLiteral("ledgra.stores");
const QString kCommerceStatus = QStringLiteral("ledgra.commerce_invoice_status");

QString field(const Json &row, const char *key) {
    return valueText(row.value(key, Json()));
}

bool hasRow(const SampleCall &call, const QString &relation, const QString &id, const QString &workspace) {
    for (const Json &row : call.state.rows(relation)) {
        if (field(row, "id") == id && field(row, "workspace_id") == workspace) {
            return true;
        }
    }
    return false;
}

// The forms of the brand, and of the shop when one is named; each as the form
// product keeps it, the filtering being the program's.
Json listForms(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString brand = uuidArgument(arguments, "p_business_profile_id");
    const std::optional<QString> store = optionalUuidArgument(arguments, "p_store_id");
    call.membership(workspace);
    if (!hasRow(call, kBrands, brand, workspace) || (store && !hasRow(call, kStores, *store, workspace))) {
        throw SampleError::permissionDenied();
    }
    Json forms = Json::array();
    for (const Json &row : call.state.rows(kForms)) {
        const Json &storeValue = row.value("store_id", Json());
        const QString rowStore = storeValue.is_null() ? QString() : valueText(storeValue);
        if (field(row, "workspace_id") != workspace || field(row, "business_profile_id") != brand ||
            (!rowStore.isEmpty() && (!store || rowStore != *store))) {
            continue;
        }
        forms.push_back(Json{{"id", row.at("id")},
                             {"title", row.value("title", Json())},
                             {"usage_contract_version", row.value("usage_contract_version", Json())},
                             {"business_usage", row.value("business_usage", Json())},
                             {"invoice_eligible", row.value("invoice_eligible", Json())},
                             {"schema", row.value("schema", Json())}});
    }
    return forms;
}

// The workspace's figures as the purchase pipeline keeps them; null while it
// has never run for the workspace.
Json readCommerceStatus(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    call.membership(workspace);
    for (const Json &row : call.state.rows(kCommerceStatus)) {
        if (field(row, "workspace_id") == workspace) {
            return row.value("status", Json());
        }
    }
    return Json();
}

} // namespace

void registerBrandArea(SampleRegistry &registry) {
    // Read through the function only.
    registry.addTable({QStringLiteral("ledgra"), QStringLiteral("brand_quorel_forms"),
                       {QStringLiteral("id"), QStringLiteral("workspace_id"), QStringLiteral("business_profile_id"),
                        QStringLiteral("store_id"), QStringLiteral("title"), QStringLiteral("usage_contract_version"),
                        QStringLiteral("business_usage"), QStringLiteral("invoice_eligible"),
                        QStringLiteral("schema")}});
    SampleTable countries{QStringLiteral("public"), QStringLiteral("country_normalization"),
                          {QStringLiteral("country_name"), QStringLiteral("country_code"),
                           QStringLiteral("eus_code")}};
    countries.primaryKey = QStringLiteral("country_code");
    countries.readableBySignedIn = true;
    registry.addTable(countries);

    registry.addRpc({QStringLiteral("ledgra"), QStringLiteral("list_brand_quorel_forms_v1"),
                     {QStringLiteral("p_workspace_id"), QStringLiteral("p_business_profile_id"),
                      QStringLiteral("p_store_id")},
                     listForms, {}});

    // Read through the function only.
    registry.addTable({QStringLiteral("ledgra"), QStringLiteral("commerce_invoice_status"),
                       {QStringLiteral("id"), QStringLiteral("workspace_id"), QStringLiteral("status")}});
    registry.addRpc({QStringLiteral("ledgra"), QStringLiteral("read_commerce_invoice_status_v1"),
                     {QStringLiteral("p_workspace_id")}, readCommerceStatus, {}});
}

} // namespace ledgra::sample
