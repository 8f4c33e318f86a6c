/*
 * Checks how the presentation settings of one workspace, brand and store are read and saved
 * through a fake transport. A reply is registered under the function name, the repository call is
 * awaited, and then both the decoded result and the parameters sent are compared. Reading and
 * saving share the same scope parameters; saving adds the configuration and the revision it was
 * based on. Unusable replies and refusals come out as exceptions, without a default presentation.
 */
#include "await_task.h"
#include "failure_text.h"
#include "fake_ledgra_transport.h"

#include "features/documents/data/document_presentation_repository.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::FakeLedgraTransport;

const QString kRead = u"ledgra.read_document_presentation_settings_v1"_s;
const QString kSave = u"ledgra.save_document_presentation_settings_v1"_s;

const DocumentPresentationRepository::Scope kScope{WorkspaceId(u"1111aaaa-1111-4111-8111-111111111111"_s),
                                                   BusinessProfileId(u"2222aaaa-2222-4222-8222-222222222222"_s),
                                                   StoreId(u"3333aaaa-3333-4333-8333-333333333333"_s)};
// The same three ids as kScope, under the names sent to the server. The two constants must change
// together, or the parameter comparisons fail.
const Json kScopeParameters{{"p_workspace_id", "1111aaaa-1111-4111-8111-111111111111"},
                            {"p_business_profile_id", "2222aaaa-2222-4222-8222-222222222222"},
                            {"p_store_id", "3333aaaa-3333-4333-8333-333333333333"}};

QByteArray text(const Json &value) {
    return QByteArray::fromStdString(value.dump());
}

TEST(DocumentPresentationRepositoryTest, ReadsThePresentationOfTheScopeAndManagesOnlyOnExactlyTrue) {
    const DocumentPresentation presentation = DocumentPresentation::defaults().withModel(u"retail"_s);
    const struct {
        // nullptr and std::nullopt are different cases: the first sends "can_manage": null, the
        // second leaves the key out.
        std::optional<Json> canManage; // none: absent
        // True for the JSON boolean true alone. The text "true" and the number 1 give no right to
        // manage, and neither of them makes the read fail.
        bool expected;
    } cases[] = {{true, true}, {false, false}, {"true", false}, {1, false}, {nullptr, false}, {std::nullopt, false}};
    for (const auto &c : cases) {
        // A new transport for each case ensures that lastCall() belongs to this read.
        FakeLedgraTransport transport;
        DocumentPresentationRepository repository(transport);
        Json reply{{"presentation", presentation.toJson()}};
        if (c.canManage) {
            reply["can_manage"] = *c.canManage;
        }
        transport.answer(kRead, text(reply));
        const DocumentPresentationRepository::ReadResult result = test::awaitTask(repository.read(kScope));
        EXPECT_EQ(result.canManage, c.expected) << c.canManage.value_or("absent").dump();
        EXPECT_EQ(result.presentation, presentation);
        EXPECT_EQ(transport.lastCall().parameters, kScopeParameters);
    }
}

TEST(DocumentPresentationRepositoryTest, AReplyThatIsNoObjectOrAnInvalidPresentationFails) {
    FakeLedgraTransport transport;
    DocumentPresentationRepository repository(transport);
    // All four are valid JSON, so it is the check for an object that refuses them, and not the
    // parser.
    for (const char *reply : {"[]", "null", "\"x\"", "12"}) {
        transport.answer(kRead, reply);
        EXPECT_EQ(test::messageOf<FormatException>([&] { test::awaitTask(repository.read(kScope)); }),
                  u"Marque indisponible"_s)
            << reply;
    }
    // Here the reply is an object, but the model is a number. The error therefore comes from
    // decoding the presentation, and only its type is checked.
    transport.answer(kRead, R"({"can_manage":true,"presentation":{"model":12}})");
    EXPECT_THROW(test::awaitTask(repository.read(kScope)), FormatException);
    transport.fail(kRead, FakeLedgraTransport::restError(u"42501"_s, u"denied"_s, 403));
    EXPECT_THROW(test::awaitTask(repository.read(kScope)), LedgraException);
}

TEST(DocumentPresentationRepositoryTest, SavesUnderTheExpectedRevisionWithoutTheAnswers) {
    FakeLedgraTransport transport;
    DocumentPresentationRepository repository(transport);
    // Holds revision 4 and a customer.city entry that must not reach the server. The reply below
    // differs on both points, with revision 5 and no such entry, so save() has to return what the
    // server answered and not the object it was given.
    const DocumentPresentation edited(u"retail"_s, {{u"name"_s, u"Kora"_s}}, {}, {}, {{u"customer.city"_s, u"Douala"_s}},
                                      {}, 4);
    const DocumentPresentation answered(u"retail"_s, {{u"name"_s, u"Kora"_s}}, {}, {}, {}, {}, 5);
    transport.answer(kSave, text(answered.toJson()));

    EXPECT_EQ(test::awaitTask(repository.save(kScope, edited)), answered);
    // Parameters are compared as a whole, so an answer left in p_configuration would fail the
    // test. The expected revision is the one carried by the edited object, 4, not the one that
    // comes back.
    Json expected = kScopeParameters;
    expected["p_expected_revision"] = 4;
    expected["p_configuration"] = edited.withAnswers({}).toJson();
    EXPECT_EQ(transport.lastCall().parameters, expected);

    // A refused save throws; the caller does not get the edited presentation back as if it had
    // been stored.
    transport.fail(kSave, FakeLedgraTransport::restError(u"40001"_s, u"stale"_s, 409));
    EXPECT_THROW(test::awaitTask(repository.save(kScope, edited)), LedgraException);
}

} // namespace
} // namespace ledgra
