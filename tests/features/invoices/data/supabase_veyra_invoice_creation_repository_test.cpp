/*
 * Checks what the invoice creation repository sends and how it reads the answers, and when a
 * history version's amounts count as unverified. In the repository tests a fake transport answers
 * by function name, the read is awaited, and the context, the sent parameters or the error message
 * is compared. The version test needs no transport and runs a table of values through one method.
 */
#include "invoice_data_test_support.h"

#include "await_task.h"
#include "failure_text.h"

#include "features/invoices/data/supabase_veyra_invoice_creation_repository.h"
#include "features/invoices/domain/veyra_invoice_history.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace invoice_testing;
using test::awaitTask;

const QString kContext = u"ledgra.read_veyra_invoice_creation_context_v1"_s;
const QString kNumbering = u"ledgra.read_invoice_numbering_v1"_s;
const QString kPriceRight = u"ledgra.can_change_invoice_price_v1"_s;

InvoiceDraftTarget shop() {
    return InvoiceDraftTarget(WorkspaceId(idOf(1, 1)), BusinessProfileId(idOf(2, 1)), StoreId(idOf(3, 1)), u"Groupe"_s,
                              u"Marque"_s, u"Boutique"_s, u"XAF"_s, std::nullopt);
}

// Echoes the requested bill, with a verified price reference when there is one.
FakeLedgraTransport::Reply contextReply(const FakeLedgraTransport::Call &call) {
    const Json &bill = call.parameters["p_source_bill"];
    Json reply{{"next_number", "FA1B2"}, {"can_change_price", false}, {"source_bill", bill}};
    // A null bill is echoed as null and gets neither hash nor total. The hash has 64 characters,
    // the length of a SHA-256 digest in hex.
    if (!bill.is_null()) {
        reply["source_sha256"] = std::string(64, 'a');
        reply["source_total_minor"] = "150000";
    }
    return FakeLedgraTransport::Reply::text(jsonText(reply));
}

TEST(SupabaseVeyraInvoiceCreationRepository, OnlyATelluraReferenceNamesItsBill) {
    struct Case {
        std::optional<QString> reference;
        Json sentBill;
    };
    // The tellura: prefix is cut off and the rest is sent as the bill. With another prefix, or no
    // reference, the bill is null, yet the parameter is still sent, as the exact comparison below
    // requires.
    const QList<Case> cases{
        {u"tellura:B-2024-0042"_s, "B-2024-0042"},
        {u"tellura:F1"_s, "F1"},
        {u"quorel:abc"_s, nullptr},
        {u"shop_order:youcan:9"_s, nullptr},
        {std::nullopt, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reference.value_or(u"<none>"_s).toStdString());
        FakeLedgraTransport transport;
        transport.answerWith(kContext, contextReply);
        SupabaseVeyraInvoiceCreationRepository repository(transport);
        const InvoiceCreationContext context = awaitTask(repository.read(shop(), c.reference));
        ASSERT_EQ(transport.callCount(kContext), 1);
        const Json &sent = transport.lastCall().parameters;
        EXPECT_EQ(sent, (Json{{"p_workspace_id", idText(1, 1)},
                              {"p_business_profile_id", idText(2, 1)},
                              {"p_store_id", idText(3, 1)},
                              {"p_source_bill", c.sentBill}}));
        EXPECT_EQ(context.sourceBill.has_value(), !c.sentBill.is_null());
    }
}

TEST(SupabaseVeyraInvoiceCreationRepository, TheGenericContextIsTheShopsNextNumberAndABooleanPriceRight) {
    FakeLedgraTransport transport;
    // The generic read combines two functions: one gives the number, the other the price right,
    // which is asked with the workspace alone.
    transport.answer(kNumbering, R"({"format":"compact_alphanumeric","next_number":"FA1B2"})");
    transport.answer(kPriceRight, "true");
    SupabaseVeyraInvoiceCreationRepository repository(transport);
    const InvoiceCreationContext context = awaitTask(repository.readGeneric(shop()));
    EXPECT_EQ(context, (InvoiceCreationContext{.nextNumber = u"FA1B2"_s, .canChangePrice = true}));
    EXPECT_EQ(transport.callsTo(kPriceRight).constFirst().parameters, (Json{{"p_workspace_id", idText(1, 1)}}));

    // The text "true" is no right, even after a good numbering read.
    transport.answer(kPriceRight, R"("true")");
    EXPECT_EQ(failureOf([&] { awaitTask(repository.readGeneric(shop())); }), u"Droits de prix indisponibles."_s);
    // Two numbering calls for two reads: the number from the first read was not kept for the
    // second.
    EXPECT_EQ(transport.callCount(kNumbering), 2);

    // FA12 is one character shorter than the accepted FA1B2. The price right still answers with
    // text, so both replies are bad here and the numbering error is the one reported.
    transport.answer(kNumbering, R"({"format":"compact_alphanumeric","next_number":"FA12"})");
    EXPECT_EQ(failureOf([&] { awaitTask(repository.readGeneric(shop())); }), u"Numérotation indisponible"_s);
}

TEST(VeyraInvoiceVersion, AmountsAreUnverifiedWithoutBothDeltasOrWhenEitherSideSaysSo) {
    struct Case {
        VeyraInvoiceVersion version;
        bool unverified;
    };
    // A delta of 0 counts as present, and missing qualities do no harm. A missing delta does, even
    // when the later quality says verified, and so does one unverified side with both deltas
    // there.
    const QList<Case> cases{
        {{.paidDelta = 500, .remainingDelta = -500, .financialQualityBefore = u"verified"_s,
          .financialQualityAfter = u"verified"_s},
         false},
        {{.paidDelta = 0, .remainingDelta = 0}, false},
        {{.remainingDelta = -500, .financialQualityAfter = u"verified"_s}, true},
        {{.paidDelta = 500, .financialQualityAfter = u"verified"_s}, true},
        {{.paidDelta = 500, .remainingDelta = -500, .financialQualityBefore = u"unverified"_s}, true},
        {{.paidDelta = 500, .remainingDelta = -500, .financialQualityAfter = u"unverified"_s}, true},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases.at(i).version.hasUnverifiedAmounts(), cases.at(i).unverified);
    }
}

} // namespace
} // namespace ledgra
