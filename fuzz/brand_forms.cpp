// A brand's billing forms from the forms reply, and the phone fields'
// countries from the country table, directly and over a scripted transport.
// An accepted form has an id and only non-empty field keys; the countries are
// never empty and each has a name and a dial code of 1 to 4 digits.
#include "features/documents/data/document_brand_countries.h"
#include "features/documents/data/document_quorel_fields.h"

#include "fuzz_support.h"
#include "scripted_transport.h"

#include <optional>

using namespace ledgra;

namespace {

void checkForms(const QList<DocumentFormOption> &forms) {
    for (const DocumentFormOption &form : forms) {
        fuzz::require(!form.id.isEmpty(), "a kept form has an id");
        for (const auto &[key, label] : form.fields) {
            fuzz::require(!key.isEmpty(), "a kept field has a key");
        }
    }
}

void checkCountries(const QList<BrandCountry> &countries) {
    fuzz::require(!countries.isEmpty(), "the countries are never empty");
    for (const BrandCountry &country : countries) {
        const qsizetype digits = country.phoneCode().size() - 1;
        fuzz::require(!country.name.isEmpty() && digits >= 1 && digits <= 4,
                      "a country has a name and a dial code of 1 to 4 digits");
        const QString flag = country.flag();
        fuzz::require(flag.size() == 4 || flag == QStringLiteral("🌐"), "a flag is two indicators or the globe");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> value = tryParseJson(fuzz::bytesOf(data, size));
    if (!value) {
        return 0;
    }
    std::optional<QList<DocumentFormOption>> forms;
    if (fuzz::accepts<FormatException>([&] { forms = DocumentQuorelFields::decode(*value); })) {
        checkForms(*forms);
    }
    if (value->is_array()) {
        RemoteRows rows(value->begin(), value->end());
        checkCountries(brandCountriesFromRows(rows));
    }

    // The same input as a script: the forms function and the country table.
    fuzz::ScriptedTransport transport(*value);
    DocumentQuorelFields fields(transport);
    fuzz::refusing([&] {
        checkForms(fuzz::settled(
            fields.loadForms(WorkspaceId(QStringLiteral("w")), BusinessProfileId(QStringLiteral("b")),
                             StoreId(QStringLiteral("s")))));
    });
    checkCountries(fuzz::settled(loadBrandCountries(transport)));
    return 0;
}
