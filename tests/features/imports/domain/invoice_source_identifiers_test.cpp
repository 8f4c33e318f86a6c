#include "features/imports/imports_test_support.h"

#include "features/imports/domain/invoice_source_identifiers.h"
#include "features/imports/domain/quorel_submission_matcher.h"

namespace ledgra::imports_testing {
namespace {

using Optional = std::optional<QString>;

TEST(InvoiceSourceIdentifiers, ReadsPhoneNumbersWhateverTheirPunctuation) {
    const struct {
        const char *name;
        QString text;
        Optional digits;
    } cases[] = {
        {"a plus sign, spaces and 12 digits", u"+237 699 00 11 22"_s, u"237699001122"_s},
        {"00 and 12 digits", u"00237699001122"_s, u"237699001122"_s},
        {"brackets, points and a long dash", u"(237) 699.00\u201211.22"_s, u"237699001122"_s},
        {"00 is kept below 10 digits", u"00123456"_s, u"00123456"_s},
        {"a letter", u"69900112a"_s, std::nullopt},
        {"4 digits with a dash", u"12-34"_s, std::nullopt},
        {"5 digits", u"12345"_s, u"12345"_s},
        {"17 digits", u"12345678901234567"_s, u"12345678901234567"_s},
        {"18 digits", u"123456789012345678"_s, std::nullopt},
        {"invisible marks around it", u"\u200B+237 699001122\uFEFF\u2066"_s, u"237699001122"_s},
        {"digits of another script", u"\u0661\u0662\u0663\u0664\u0665"_s, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(InvoiceSourceIdentifiers::phone(c.text), c.digits) << c.name;
    }
}

TEST(InvoiceSourceIdentifiers, ReadsEmailAddressesInLowerCaseWithoutPrefixOrSpaces) {
    const struct {
        const char *name;
        QString text;
        Optional address;
    } cases[] = {
        {"mixed case with a MailTo: prefix and a trailing space", u"MailTo:Ana@X.org "_s, u"ana@x.org"_s},
        {"spaces inside", u" awa.ndongo @ example .com"_s, u"awa.ndongo@example.com"_s},
        {"an invisible mark", u"\u200Eana@x.org"_s, u"ana@x.org"_s},
        {"two at signs", u"ana@x@y.org"_s, std::nullopt},
        {"no point after the at sign", u"ana@localhost"_s, std::nullopt},
        {"nothing before the at sign", u"@x.org"_s, std::nullopt},
        {"a bracket", u"Ana <ana@x.org>"_s, std::nullopt},
        {"two addresses", u"ana@x.org;bob@y.org"_s, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(InvoiceSourceIdentifiers::email(c.text), c.address) << c.name;
    }
    EXPECT_EQ(InvoiceSourceIdentifiers::clean(u"\u202A FAC-12 \u2069\u200F"_s), u"FAC-12"_s);
}

TEST(InvoiceSourceIdentifiers, TheClipboardIsSearchedOnlyWhenItLooksLikeAnIdentifier) {
    const struct {
        const char *name;
        QString clipboard;
        QString searched;
    } cases[] = {
        {"an invoice number", u"FAC-2025-0042"_s, u"FAC-2025-0042"_s},
        {"an order number", u"  #1042\n"_s, u"#1042"_s},
        {"an e-mail address", u"Ana@X.org "_s, u"Ana@X.org"_s},
        {"an e-mail address with its prefix", u"mailto:ana@x.org"_s, u"mailto:ana@x.org"_s},
        {"a phone number", u"+237 699 00 11 22"_s, u"+237 699 00 11 22"_s},
        {"a phone number behind invisible marks", u"\u200B699001122"_s, u"699001122"_s},
        {"an access token", u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl"_s, QString()},
        {"a password-like word", u"Summer2024"_s, QString()},
        {"101 characters", QString(101, u'7'), QString()},
        {"a sentence", u"Rendez-vous demain à 10h"_s, QString()},
        {"nothing", u"   "_s, QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(InvoiceSourceIdentifiers::searchableClipboardText(c.clipboard), c.searched) << c.name;
    }
}

TEST(QuorelSubmissionMatcher, MatchesTheSameAddressOrAFullNumberOnly) {
    const QList<ConnectedImportSubmission> submissions{
        submissionOf({{"id", "by-mail"}, {"answers", {{"customer.email", " Ana@X.org "}}}}),
        submissionOf({{"id", "by-phone"}, {"answers", {{"whatsapp_number", "+237 699 00 11 22"}, {"phone", "6990011"}}}}),
        submissionOf({{"id", "other"}, {"answers", {{"email", "bob@y.org"}, {"Phone", "00237 677 45 67 89"}}}}),
    };
    const auto ids = [&](const QString &identifier) {
        QStringList found;
        for (const ConnectedImportSubmission &s : QuorelSubmissionMatcher::match(submissions, identifier)) {
            found << s.id();
        }
        return found;
    };
    EXPECT_EQ(ids(u"mailto:ANA@x.org"_s), QStringList{u"by-mail"_s}) << "read under customer.email";
    EXPECT_EQ(ids(u"00237699001122"_s), QStringList{u"by-phone"_s});
    EXPECT_EQ(ids(u"+237 677 45 67 89"_s), QStringList{u"other"_s});
    EXPECT_TRUE(ids(u"6990011"_s).isEmpty()) << "7 digits never match, even when an answer holds them";
    EXPECT_TRUE(ids(u"FAC-2025-0042"_s).isEmpty());
    EXPECT_TRUE(ids(u" \u200B "_s).isEmpty());
}

} // namespace
} // namespace ledgra::imports_testing
