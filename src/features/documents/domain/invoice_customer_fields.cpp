/*
 * Holds the fixed table of customer answers an invoice can show, grouped in titled sections, and
 * gives two further views of it: one flat list and a lookup by key. The flat list is copied from
 * the catalogue on first use, and the lookup scans that list. All of it is static, constant data,
 * so the returned references and pointers stay valid until static destruction at program exit, and
 * callers must not free them.
 */
#include "features/documents/domain/invoice_customer_fields.h"

using namespace Qt::Literals::StringLiterals;

namespace ledgra {

// Each entry reads key, label, source keys, multiline, readOnly. The last two are neighbouring
// booleans set by position, so swapping them would still compile and would turn a long-text field
// into a read-only one. A field's own key is left out of its source keys because it already ranks
// before them, and the order inside a source list matters: sex puts gender ahead of
// customer.gender.
const QList<InvoiceCustomerFieldSection> &invoiceCustomerFieldCatalogue() {
    // Built on the first call; the language runs this initialisation once even when several
    // threads arrive together. Keys must stay unique across all sections, because the lookup stops
    // at the first match and could not reach a second entry.
    static const QList<InvoiceCustomerFieldSection> catalogue{
        {u"Identité et coordonnées"_s, {
            {u"first_name"_s, u"Prénom"_s, {u"customer.first_name"_s, u"Tellura:First Name"_s}, false, false},
            {u"last_name"_s, u"Nom"_s, {u"customer.last_name"_s, u"Tellura:Name"_s}, false, false},
            {u"sex"_s, u"Sexe"_s, {u"gender"_s, u"customer.gender"_s, u"Tellura:Sexe"_s}, false, false},
            {u"date_of_birth"_s, u"Date de naissance"_s, {u"customer.birth_date"_s, u"birth_date"_s, u"Tellura:DOB"_s}, false, false},
            {u"age"_s, u"Âge déclaré"_s, {u"customer.age"_s, u"Tellura:Age"_s}, false, false},
            {u"facebook_profile"_s, u"Profil Facebook"_s, {u"facebook_url"_s, u"customer.facebook_profile"_s, u"Tellura:Facebook"_s}, false, false},
        }},
        {u"Adresse"_s, {
            {u"residence_country"_s, u"Pays de résidence"_s, {u"customer.residence_country"_s}, false, false},
            {u"country"_s, u"Pays renseigné dans Quorel"_s, {u"customer.country"_s, u"Tellura:Country"_s}, false, false},
            {u"other_country"_s, u"Autre pays"_s, {u"other_countries"_s, u"other_residence_country"_s, u"Tellura:Other Country"_s}, false, false},
            {u"region"_s, u"Région de résidence"_s, {u"customer.residence_region"_s, u"Tellura:Region"_s}, false, false},
            {u"city"_s, u"Ville de résidence"_s, {u"customer.residence_city"_s, u"Tellura:City"_s}, false, false},
            {u"district"_s, u"Quartier / adresse"_s, {u"street"_s, u"customer.street_address"_s, u"Tellura:Street"_s}, false, false},
            {u"address_line2"_s, u"Complément d’adresse"_s, {u"line2"_s, u"customer.address_line2"_s}, false, false},
            {u"postal_code"_s, u"Code postal"_s, {u"zip_code"_s, u"customer.postal_code"_s}, false, false},
        }},
        {u"Profil"_s, {
            {u"education_level"_s, u"Niveau d’études"_s, {u"customer.education_level"_s, u"Tellura:Level"_s}, false, false},
            {u"profession"_s, u"Profession"_s, {u"customer.occupation"_s, u"Tellura:Profession"_s}, false, false},
            {u"monthly_turnover"_s, u"Chiffre d’affaires mensuel déclaré"_s, {u"monthly_revenue_declared"_s, u"customer.monthly_revenue_declared"_s, u"GoogleSheets:Monthly turnover"_s, u"Tellura:Chiffre d'affaires mensuel actuel"_s}, false, false},
            {u"transport_mode"_s, u"Moyen de locomotion"_s, {u"customer.transport_mode"_s, u"GoogleSheets:Transport mode"_s, u"Tellura:Moyen de locomotion"_s}, false, false},
        }},
        {u"Provenance et recommandation"_s, {
            {u"heard_where"_s, u"Comment nous avez-vous connu ?"_s, {u"acquisition.discovery_place"_s, u"Tellura:Where"_s}, false, false},
            {u"relationship_duration"_s, u"Depuis combien de temps ?"_s, {u"acquisition.awareness_duration"_s, u"Tellura:Time"_s}, false, false},
            {u"purchase_desire"_s, u"Envie d’acheter"_s, {u"GoogleSheets:Purchase desire"_s}, true, false},
            {u"lead_trigger"_s, u"Déclencheur de l’achat / renouvellement"_s, {u"acquisition.purchase_trigger"_s, u"Tellura:HOW"_s}, true, false},
            {u"motivation"_s, u"Motivation de l’achat"_s, {u"customer.purchase_motivation"_s, u"Tellura:Motivation"_s}, true, false},
            {u"referrer_phone"_s, u"WhatsApp du parrain"_s, {u"referral.referrer_whatsapp"_s, u"Tellura:WA"_s}, false, false},
            {u"referrer_first_name"_s, u"Prénom du parrain"_s, {u"referral.referrer_first_name"_s, u"Tellura:WA Name"_s}, false, false},
            {u"member_invoice_number"_s, u"Facture du membre ayant recommandé"_s, {u"referral.member_invoice_number"_s}, false, false},
        }},
        {u"Satisfaction"_s, {
            {u"local_welcome_satisfaction"_s, u"Satisfaction de l’accueil"_s, {u"GoogleSheets:Local welcome satisfaction"_s}, false, false},
            {u"local_welcome_feedback"_s, u"Précisions sur l’accueil"_s, {u"office_feedback"_s, u"interaction.office_feedback"_s, u"GoogleSheets:Local welcome feedback"_s, u"Tellura:VEYRA Feedback"_s}, true, false},
            {u"whatsapp_satisfaction"_s, u"Satisfaction de l’échange WhatsApp"_s, {u"interaction.whatsapp_feedback"_s, u"Tellura:WA FeedBack"_s}, false, false},
            {u"whatsapp_feedback"_s, u"Précisions sur l’échange WhatsApp"_s, {u"GoogleSheets:WhatsApp feedback detail"_s}, true, false},
        }},
        {u"Déclarations et pièces Quorel"_s, {
            {u"payment_mode"_s, u"Mode de paiement déclaré"_s, {u"payment.method"_s, u"Tellura:Payment mode"_s}, false, false},
            {u"payment_company"_s, u"Opérateur de paiement déclaré"_s, {u"payment.provider"_s, u"Tellura:Payment Company"_s}, false, false},
            {u"transfer_country"_s, u"Pays du transfert déclaré"_s, {u"GoogleSheets:Transfer country"_s}, false, false},
            {u"id_type"_s, u"Type de pièce d’identité"_s, {u"customer.identity_document_type"_s, u"Tellura:ID_Type"_s}, false, false},
            {u"cni"_s, u"Numéro de pièce d’identité"_s, {u"customer.identity_number"_s, u"Tellura:CNI"_s}, false, false},
            {u"id_card_file"_s, u"Pièce d’identité Quorel"_s, {u"customer.identity_document"_s, u"Tellura:ID Card"_s}, false, true},
            {u"privacy_consent"_s, u"Consentement reçu dans Quorel"_s, {u"customer.privacy_consent"_s}, false, true},
        }},
    };
    return catalogue;
}

// The fields are copied out, so an address taken here differs from that of the same field in the
// catalogue. Compare fields by key or with ==, not by address.
const QList<InvoiceCustomerField> &invoiceCustomerFields() {
    // The lambda goes through the catalogue function instead of a global table, so the catalogue
    // is sure to be built before it is read.
    static const QList<InvoiceCustomerField> fields = [] {
        QList<InvoiceCustomerField> all;
        for (const auto &section : invoiceCustomerFieldCatalogue()) {
            // Adds the section's fields one by one and drops its title: the six identity fields
            // take indexes 0 to 5, and the address section starts at 6.
            all.append(section.fields);
        }
        return all;
    }();
    return fields;
}

// A linear scan with an exact, case-sensitive comparison: "zip_code" gives null although
// postal_code lists it as a source, and so does "Sex". Callers must test the result before using
// it.
const InvoiceCustomerField *findInvoiceCustomerField(const QString &key) {
    for (const auto &field : invoiceCustomerFields()) {
        if (field.key == key) {
            // The loop variable is a reference into the static list; with a copy, this address
            // would dangle after the return.
            return &field;
        }
    }
    return nullptr;
}

} // namespace ledgra
