/*
 * Guards the catalogue of invoice customer fields against accidental edits. The first test fixes
 * the section titles and checks the flat field list for size, unique keys and its two ends. The
 * second looks up single fields by key and gathers the flagged ones. Lists are compared with their
 * order, so moving an entry can fail a test too.
 */
#include "features/documents/domain/invoice_customer_fields.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace ledgra;
using namespace Qt::Literals::StringLiterals;

TEST(InvoiceCustomerFields, SixSectionsOfThirtySevenUniqueFields) {
    const auto &catalogue = invoiceCustomerFieldCatalogue();
    QStringList titles;
    for (const auto &section : catalogue) {
        titles.append(section.title);
    }
    EXPECT_EQ(titles, QStringList({u"Identité et coordonnées"_s, u"Adresse"_s, u"Profil"_s,
                                   u"Provenance et recommandation"_s, u"Satisfaction"_s,
                                   u"Déclarations et pièces Quorel"_s}));

    const auto &fields = invoiceCustomerFields();
    // An ASSERT ends the test on a mismatch, which protects first() and last() below from an empty
    // list.
    ASSERT_EQ(fields.size(), 37);
    QSet<QString> keys;
    for (const auto &field : fields) {
        EXPECT_FALSE(keys.contains(field.key)) << field.key.toStdString();
        keys.insert(field.key);
        // The source keys hold other names for the field, so its own key must not be repeated
        // there.
        EXPECT_FALSE(field.sourceKeys.contains(field.key)) << field.key.toStdString();
    }
    EXPECT_EQ(fields.first().key, u"first_name"_s);
    EXPECT_EQ(fields.last().key, u"privacy_consent"_s);
}

TEST(InvoiceCustomerFields, FlagsAndSourceOrder) {
    const auto *turnover = findInvoiceCustomerField(u"monthly_turnover"_s);
    // The lookup returns a null pointer for an unknown key, so the test must stop before reading
    // the label.
    ASSERT_NE(turnover, nullptr);
    EXPECT_EQ(turnover->label, u"Chiffre d’affaires mensuel déclaré"_s);
    EXPECT_EQ(turnover->sourceKeys,
              QStringList({u"monthly_revenue_declared"_s, u"customer.monthly_revenue_declared"_s,
                           u"GoogleSheets:Monthly turnover"_s, u"Tellura:Chiffre d'affaires mensuel actuel"_s}));

    QStringList multiline;
    QStringList readOnly;
    for (const auto &field : invoiceCustomerFields()) {
        if (field.multiline) {
            multiline.append(field.key);
        }
        if (field.readOnly) {
            readOnly.append(field.key);
        }
    }
    EXPECT_EQ(multiline, QStringList({u"purchase_desire"_s, u"lead_trigger"_s, u"motivation"_s,
                                      u"local_welcome_feedback"_s, u"whatsapp_feedback"_s}));
    // Both flagged lists are gathered in catalogue order, so swapping two of these fields would
    // fail here.
    EXPECT_EQ(readOnly, QStringList({u"id_card_file"_s, u"privacy_consent"_s}));

    // Aliases are not keys.
    EXPECT_EQ(findInvoiceCustomerField(u"customer.first_name"_s), nullptr);
}
