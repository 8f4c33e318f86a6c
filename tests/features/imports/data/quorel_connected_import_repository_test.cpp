/*
 * Checks the search repository behind the real read-only transport, with the lowest transport
 * scripted. A test changes keys of a valid reply(), scripts it on inner and calls run() for the
 * decoded page or refusal() for the failure's text. The tests cover what is sent, how a page is
 * decoded, which replies are refused as a whole, and how session and backend refusals are worded.
 * Failure cases use a fresh Search, which keeps scripted replies and recorded calls apart.
 */
#include "features/imports/imports_test_support.h"

#include "fake_ledgra_transport.h"
#include "fake_session_probe.h"

#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "core/persistence/repository_errors.h"
#include "features/imports/data/quorel_connected_import_repository.h"

namespace ledgra::imports_testing {
namespace {

using test::awaitTask;
using test::FakeLedgraTransport;
using test::FakeSessionProbe;

const QString kSearch = u"ledgra.search_invoice_sources_v1"_s;
// The text starts with the kind of failure, so one comparison checks both the exception's kind and
// its message.
const QString kInvalid = u"RepositoryValidationFailure: Réponse distante invalide pour recherche de sources de facture."_s;
const QString kUnavailable = u"RepositoryUnavailable: recherche de sources de facture est temporairement indisponible."_s;

Json reply(const Json &changes = Json::object()) {
    Json value{{"version", 1},
               {"items", Json::array({submissionRow()})},
               {"forms", Json::array({Json{{"id", "form-9"}, {"title", "Demande de service"}}})},
               {"exact_count", 1},
               {"next_offset", nullptr}};
    // Changes overwrite or add keys and a null is stored as null. A case that needs a key to be
    // absent has to erase it itself, as the ones without forms or exact_count do.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        value[it.key()] = *it;
    }
    return value;
}

QByteArray text(const Json &value) { return QByteArray::fromStdString(value.dump()); }

// The repository behind the real read-only transport, over the scripted one.
struct Search {
    // The order matters: readOnly is built from inner and probe, and repository from readOnly.
    FakeLedgraTransport inner;
    FakeSessionProbe probe;
    ReadOnlyLedgraRemoteTransport readOnly{inner, probe};
    QuorelConnectedImportRepository repository{readOnly};

    InvoiceSourceSearchPage run(std::optional<QString> formId = std::nullopt, QString identifier = u"awa"_s,
                                qint64 offset = 0) {
        return awaitTask(repository.searchSources(std::move(formId), std::move(identifier), offset, shop()));
    }

    QString refusal() {
        return test::failureOf<RepositoryException>([this] { run(); },
                                                    [](const RepositoryException &e) { return e.toString(); });
    }
};

TEST(QuorelConnectedImportRepository, SendsTheSevenParametersAsTyped) {
    Search search;
    search.inner.answer(kSearch, text(reply()));
    // Outer spaces and capitals show that the repository sends the identifier untouched. No form
    // becomes an explicit null, and the page size is 30 though the caller gives none.
    search.run(std::nullopt, u"  Awa@Example.com "_s, 60);
    search.run(u"form-9"_s, u"699001122"_s, 0);

    const auto calls = search.inner.callsTo(kSearch);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].parameters, (Json{{"p_workspace_id", kWorkspace.toStdString()},
                                         {"p_business_profile_id", "bbbbbbbb-0000-4000-8000-000000000002"},
                                         {"p_store_id", "cccccccc-0000-4000-8000-000000000003"},
                                         {"p_identifier", "  Awa@Example.com "},
                                         {"p_form_id", nullptr},
                                         {"p_offset", 60},
                                         {"p_limit", 30}}));
    EXPECT_EQ(calls[1].parameters.at("p_form_id"), "form-9");
    EXPECT_EQ(calls[1].parameters.at("p_offset"), 0);
    // Four moves for two searches, so two per search.
    EXPECT_EQ(search.inner.generationChanges(), 4) << "a search is no cached read: it moves the write generation";
}

TEST(QuorelConnectedImportRepository, DecodesAPageInReplyOrder) {
    Search search;
    // The workspace id in capitals must still count as the target's own: ids are compared without
    // regard to case. source_kind and id together form the reference, here tellura:TEL-2024-101.
    const Json tellura = submissionRow({{"id", "TEL-2024-101"},
                                        {"form_id", "tellura"},
                                        {"template_key", "legacy_tellura"},
                                        {"source_kind", "tellura"},
                                        {"match_kind", "suggestion"},
                                        {"created_at", "la semaine dernière"},
                                        {"workspace_id", kWorkspace.toUpper().toStdString()}});
    // Forms are read more leniently than rows: the entry that is plain text is dropped, the
    // numeric id 12 becomes the text 12, and a null title becomes an empty one. A row that is no
    // object fails the page instead, as the next test shows.
    search.inner.answer(kSearch, text(reply({{"items", Json::array({submissionRow(), tellura})},
                                             {"forms", Json::array({Json{{"id", "form-9"}, {"title", "Service"}},
                                                                    Json("pas un formulaire"),
                                                                    Json{{"id", 12}, {"title", nullptr}}})},
                                             {"exact_count", 3},
                                             {"next_offset", nullptr}})));
    const InvoiceSourceSearchPage page = search.run();

    ASSERT_EQ(page.submissions.size(), 2);
    EXPECT_EQ(page.submissions[0], submissionOf());
    EXPECT_EQ(page.submissions[1].sourceReference(), u"tellura:TEL-2024-101"_s);
    EXPECT_TRUE(page.submissions[1].isHistorical());
    EXPECT_EQ(page.submissions[1].matchKind(), u"suggestion"_s);
    EXPECT_EQ(page.submissions[1].createdAt(), std::nullopt) << "an unreadable date keeps the row";
    EXPECT_EQ(page.forms, (QList<InvoiceSourceForm>{{u"form-9"_s, u"Service"_s}, {u"12"_s, QString()}}));
    // The count comes from the reply: 3 stays 3 though the page holds two rows.
    EXPECT_EQ(page.exactCount, 3);
    EXPECT_EQ(page.nextOffset, std::nullopt);

    // An empty page may still carry an offset; it is passed on as given.
    search.inner.answer(kSearch, text(reply({{"items", Json::array()}, {"exact_count", 0}, {"next_offset", 30}})));
    const InvoiceSourceSearchPage empty = search.run();
    EXPECT_TRUE(empty.submissions.isEmpty());
    EXPECT_EQ(empty.nextOffset, 30);
}

// Faults in the version, the lists or a row give the validation failure, while a bad exact_count
// or next_offset gives the unavailable one. In some cases a good row comes before the bad one, to
// prove that no partial page is returned. Version 1.0 needs a type check to be refused, because
// nlohmann's JSON compares 1 and 1.0 as equal.
TEST(QuorelConnectedImportRepository, AMalformedReplyFailsTheWholePage) {
    const struct {
        const char *name;
        Json reply;
        QString failure;
    } cases[] = {
        {"version 2", reply({{"version", 2}}), kInvalid},
        {"version 1.0", reply({{"version", 1.0}}), kInvalid},
        {"no object", Json::array(), kInvalid},
        {"items no list", reply({{"items", Json::object()}}), kInvalid},
        {"forms missing", [] { Json r = reply(); r.erase("forms"); return r; }(), kInvalid},
        {"a row that is no object", reply({{"items", Json::array({submissionRow(), Json("ligne")})}}), kInvalid},
        {"a row of another workspace",
         reply({{"items", Json::array({submissionRow(), submissionRow({{"id", "sub-2"},
                                                                      {"workspace_id", kOtherWorkspace.toStdString()}})})}}),
         kInvalid},
        {"a row without a workspace", reply({{"items", Json::array({submissionRow({{"workspace_id", nullptr}})})}}),
         kInvalid},
        {"answers that are no object",
         reply({{"items", Json::array({submissionRow({{"answers", Json::array({"awa@example.com"})}})})}}), kInvalid},
        {"a blank status", reply({{"items", Json::array({submissionRow({{"status", " "}})})}}), kInvalid},
        {"an exact count as text", reply({{"exact_count", "3"}}), kUnavailable},
        {"an exact count of 3.0", reply({{"exact_count", 3.0}}), kUnavailable},
        {"no exact count", [] { Json r = reply(); r.erase("exact_count"); return r; }(), kUnavailable},
        {"a next offset as text", reply({{"next_offset", "30"}}), kUnavailable},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Search search;
        search.inner.answer(kSearch, text(c.reply));
        EXPECT_EQ(search.refusal(), c.failure);
    }
}

TEST(QuorelConnectedImportRepository, RefusalsBeforeAndFromTheBackendKeepTheirKinds) {
    Search signedOut;
    signedOut.probe.setSnapshot(LedgraSessionSnapshot());
    // A valid reply is scripted, so the refusal has to come from the missing session.
    signedOut.inner.answer(kSearch, text(reply()));
    EXPECT_EQ(signedOut.refusal(), kUnavailable);
    EXPECT_EQ(signedOut.inner.callCount(kSearch), 0) << "nothing is sent without a session";

    Search refused;
    // 42501 is PostgreSQL's code for insufficient privilege; it becomes a scope violation, a
    // different kind from the unavailable failure above.
    refused.inner.fail(kSearch, FakeLedgraTransport::restError(u"42501"_s, u"permission denied"_s, 403));
    EXPECT_EQ(refused.refusal(), u"RepositoryScopeViolation: Accès refusé pour recherche de sources de facture."_s);

    // Called on its own, the row decoder keeps its own texts.
    EXPECT_EQ(messageOf<FormatException>(
                  [] { QuorelConnectedImportRepository::decodeSubmission(submissionRow({{"answers", "x"}})); }),
              u"Réponses Quorel absentes"_s);
}

} // namespace
} // namespace ledgra::imports_testing
