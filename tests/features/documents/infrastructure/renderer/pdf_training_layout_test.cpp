/*
 * Checks the training invoice at three depths: the values computed from a snapshot and its
 * presentation, the laid-out boxes, and the finished PDF read back as text and pixels. Each test
 * starts from the shared training fixture, changes the fields it is about, and turns them into a
 * request and, where boxes are needed, a render context. Blocks are then looked up by tag and
 * compared by text, size or style. The last test runs the real renderer and uses a separate layout
 * of the same request to know where on the page to look.
 */
#include "features/documents/infrastructure/renderer/pdf_document_renderer.h"
#include "features/documents/infrastructure/renderer/pdf_training_facts.h"
#include "features/documents/infrastructure/renderer/pdf_training_identity.h"
#include "features/documents/infrastructure/renderer/pdf_training_layout.h"
#include "features/documents/infrastructure/renderer/pdf_training_seller.h"
#include "features/documents/infrastructure/renderer/training_invoice_identity.h"

#include "../../domain/document_test_support.h"
#include "../../domain/snapshot_fixtures.h"
#include "renderer_test_support.h"

using namespace ledgra;
using namespace ledgra::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Default answers for identityOf. Having an answer here does not print it: a row appears once its
// "answer:" key is also selected for A4.
const DocumentTextMap kAnswers{{u"first_name"_s, u"Élodie"_s},
                               {u"last_name"_s, u"Ngono"_s},
                               {u"city"_s, u"Douala"_s},
                               {u"age"_s, u"29 ans"_s},
                               {u"profession"_s, u"Commerçante"_s},
                               {u"where"_s, u"Facebook"_s},
                               {u"time"_s, u"Deux mois"_s},
                               {u"motivation"_s, u"Vendre davantage en ligne"_s}};

// Replaces the presentation of the all-kinds template, so a test states its brand, selected fields
// and answers in one place and shares the rest.
BillDocumentRenderRequest trainingRequest(const BillDocumentSnapshot::Fields &snapshot,
                                          const DocumentPresentation &presentation) {
    auto documentTemplate = allKinds();
    documentTemplate.presentation = presentation;
    return requestOf(snapshot, documentTemplate);
}

// Skips rendering and asks the identity directly. The brand stays empty, so the results come from
// the snapshot, the selected A4 fields and the answers.
TrainingInvoiceIdentity identityOf(const BillDocumentSnapshot::Fields &snapshot, const DocumentTextSet &a4,
                                   const DocumentTextMap &answers = kAnswers) {
    return TrainingInvoiceIdentity(BillDocumentSnapshot(snapshot), presentationOf(u"training"_s, {}, a4, {}, answers));
}

// Returns a reference, so a missing tag needs an object that outlives the call: the static empty
// box. The failure is recorded without stopping the test, and later checks then run against that
// empty box.
const pdf::LaidOutBox &found(const pdf::LaidOutBox &root, const QString &tag) {
    const pdf::LaidOutBox *box = root.find(tag);
    if (!box) {
        ADD_FAILURE() << "no box " << tag.toStdString();
        static const pdf::LaidOutBox none;
        return none;
    }
    return *box;
}

} // namespace

// The number's prefix decides three texts. "BROUILLON-PROPOSE-FA-2024-7" loses its prefix and
// shows FA-2024-7 in both places, while the lower-case "fa-7" counts as not yet assigned.
// "BROUILLON-AB12" gives a reference in the band, yet the facts still say the number is to be
// assigned; "ABCD", without a digit, gives no reference. A "COPIE-TELLURA-" number is shortened in
// the band but whole in the facts.
TEST(TrainingInvoiceIdentity, NumberTextsByPrefix) {
    const struct {
        const char *number;
        const char *band;
        const char *mark; // nullptr: no mark
        const char *underNumber;
    } cases[] = {
        {"BROUILLON-PROPOSE-FA-2024-7", "N° FA-2024-7", "NON ÉMISE", "FA-2024-7"},
        {"BROUILLON-NON-EMIS-7F3KQ2", "N° à attribuer", "NON ÉMISE", "À attribuer à l’émission"},
        {"BROUILLON-PROPOSE-fa-7", "N° à attribuer", "NON ÉMISE", "À attribuer à l’émission"},
        {"BROUILLON-AB12", "Réf. AB12", "NON ÉMISE", "À attribuer à l’émission"},
        {"BROUILLON-ABCD", "N° à attribuer", "NON ÉMISE", "À attribuer à l’émission"},
        {"COPIE-TELLURA-1234", "N° 1234", "COPIE TELLURA NON PAYABLE", "COPIE-TELLURA-1234"},
        {"FA-2024-0042", "N° FA-2024-0042", nullptr, "FA-2024-0042"},
    };
    for (const auto &c : cases) {
        auto fields = trainingFields();
        fields.documentNumber = QString::fromUtf8(c.number);
        const PdfRenderContext context =
            contextFor(trainingRequest(fields, presentationOf(u"training"_s, {}, {}, {}, {})));
        const PdfTrainingIdentity identity(context);
        EXPECT_EQ(identity.identity().numberLabel(), QString::fromUtf8(c.band)) << c.number;
        const auto laid = layOut({identity.header(), PdfTrainingFacts(context, identity.identity()).build()});
        // Searched with find rather than found, because a missing mark is the expected result for
        // an issued number.
        const pdf::LaidOutBox *mark = laid.pages.front().root.find(u"identity:mark"_s);
        if (c.mark) {
            ASSERT_NE(mark, nullptr) << c.number;
            EXPECT_EQ(textsOf(*mark), QStringList{QString::fromUtf8(c.mark)});
        } else {
            EXPECT_EQ(mark, nullptr) << c.number;
        }
        const QStringList facts = textsOf(found(laid.pages.front().root, u"facts:left"_s));
        ASSERT_GE(facts.size(), 2);
        EXPECT_EQ(facts.mid(0, 2), (QStringList{u"N° de facture"_s, QString::fromUtf8(c.underNumber)})) << c.number;
    }
}

// A stated age wins when it is usable: "007" becomes 7, while 130 is refused and the birth date
// takes over. Born 2000-06-15, the customer is 29 on 2030-06-14 and 30 one day later. Born
// 1900-01-01, the result for 25/02/2026 would be 126, above the limit of 125, so the text is
// empty. Birth dates are read in ISO order, with or without a time, and day first with slashes or
// dashes.
TEST(TrainingInvoiceIdentity, AgeFromTheAnswerElseTheBirthDate) {
    const struct {
        const char *name;
        const char *age;
        const char *birth;
        const char *documentAt; // nullptr: the issue time, 25/02/2026
        const char *expected;
    } cases[] = {
        {"stated", "42 ans", "", nullptr, "42 ans"},
        {"stated without unit, leading zero", "007", "", nullptr, "7 ans"},
        {"stated in capitals", "30 ANS", "", nullptr, "30 ans"},
        {"too old falls back to the birth date", "130", "2000-06-15", "2030-06-14T08:00:00Z", "29 ans"},
        {"not a real date", "", "29/02/2001", nullptr, ""},
        {"a day after the document", "", "2026-02-26", nullptr, ""},
        {"the day before the birthday", "", "15/06/2000", "2030-06-14T08:00:00Z", "29 ans"},
        {"on the birthday, with a time part", "", "2000-06-15T23:00:00Z", "2030-06-15T08:00:00Z", "30 ans"},
        {"born on the document day", "", "25-02-2026", nullptr, "0 ans"},
        {"older than 125", "", "1900-01-01", nullptr, ""},
        {"neither", "", "", nullptr, ""},
    };
    for (const auto &c : cases) {
        auto fields = trainingFields();
        // The fixture's own terms carry a document date of 5 March 2026. An empty object removes
        // it, which makes the issue time the reference day.
        fields.operatingTermsV1 = DocumentOperatingTerms::fromJson(
            c.documentAt ? Json{{"document_at", c.documentAt}} : Json::object());
        const TrainingInvoiceIdentity identity =
            identityOf(fields, {u"answer:age"_s, u"answer:date_of_birth"_s},
                       {{u"age"_s, QString::fromUtf8(c.age)}, {u"date_of_birth"_s, QString::fromUtf8(c.birth)}});
        EXPECT_EQ(identity.age(), QString::fromUtf8(c.expected)) << c.name;
    }
    // An answer not selected for A4 is not read.
    const TrainingInvoiceIdentity unselected =
        identityOf(trainingFields(), {u"answer:date_of_birth"_s},
                   {{u"age"_s, u"42"_s}, {u"date_of_birth"_s, u"2000-01-01"_s}});
    EXPECT_EQ(unselected.age(), u"26 ans"_s);
}

// Rows keep a fixed order whatever the order of selection: the city comes first although it is
// selected third. Selected name answers replace the party's name; without them the party row
// returns, as in the third case. There the city is dropped for holding a web address and the
// profession for being blank.
TEST(TrainingInvoiceIdentity, CustomerRowsDayAndAuthorCode) {
    const PdfCustomerRow party{u"Nom"_s, u"Élodie Ngono"_s};
    const struct {
        const char *name;
        DocumentTextSet a4;
        DocumentTextMap answers;
        QList<PdfCustomerRow> expected;
    } cases[] = {
        {"no names: the party's name, no contact facts", {}, kAnswers, {party}},
        {"answers and the selected phone",
         {u"answer:first_name"_s, u"answer:last_name"_s, u"answer:city"_s, u"answer:age"_s, u"phone"_s},
         kAnswers,
         {{u"Ville"_s, u"Douala"_s},
          {u"Prénom"_s, u"Élodie"_s},
          {u"Nom"_s, u"Ngono"_s},
          {u"Âge"_s, u"29 ans"_s},
          {u"Tél."_s, u"+237 699 11 22 33"_s}}},
        {"an unsafe or blank answer is dropped, e-mail and address selected",
         {u"answer:city"_s, u"answer:profession"_s, u"email"_s, u"address"_s},
         {{u"city"_s, u"https://carte.example/douala"_s}, {u"profession"_s, u"   "_s}},
         {party, {u"E-mail"_s, u"elodie@example.cm"_s}, {u"Adresse"_s, u"Quartier Bonapriso"_s}}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(identityOf(trainingFields(), c.a4, c.answers).customerRows(), c.expected) << c.name;
    }
    // With no customer there is neither a party name nor a phone, and the default name answers do
    // not step in because they are not selected.
    auto anonymous = trainingFields();
    anonymous.customer.reset();
    EXPECT_TRUE(identityOf(anonymous, {u"phone"_s}).customerRows().isEmpty());

    // The snapshot holds AB7 in both calls; leaving "author" unselected turns it into a dash.
    EXPECT_EQ(identityOf(trainingFields(), {u"author"_s}).authorCode(), u"AB7"_s);
    EXPECT_EQ(identityOf(trainingFields(), {}).authorCode(), u"—"_s);
    EXPECT_EQ(identityOf(trainingFields(), {}).day(), u"05"_s); // the terms' document date
    // Without terms the day comes from the issue date, 25/02/2026.
    auto withoutTerms = trainingFields();
    withoutTerms.operatingTermsV1.reset();
    EXPECT_EQ(identityOf(withoutTerms, {}).day(), u"25"_s);
}

TEST(PdfTrainingSeller, LinesFromTheBrandElseTheSeller) {
    auto fields = trainingFields();
    fields.seller = BillDocumentParty({.displayName = u"Académie Lumière"_s,
                                       .addressLines = {u"Akwa, Douala"_s},
                                       .taxIdentifier = u"M0123"_s,
                                       .phone = u"+237 600"_s,
                                       .email = u"caisse@lumiere.cm"_s});
    const QString logo = base64(picture(40, 40));
    const struct {
        const char *name;
        DocumentTextMap brand;
        DocumentTextSet a4;
        QStringList expected;
    } cases[] = {
        {"the seller's own values",
         {},
         {},
         {u"Académie Lumière"_s, u"Akwa, Douala"_s, u"M0123"_s, u"+237 600"_s, u"caisse@lumiere.cm"_s}},
        {"brand values; a website that the address holds prints once; the name without logo",
         {{u"legal_name"_s, u"Lumière SARL"_s},
          {u"name"_s, u"Lumière Formation"_s},
          {u"address"_s, u"Bonanjo\nwww.lumiere.cm"_s},
          {u"phone_secondary"_s, u"+237 611"_s},
          {u"country"_s, u"Cameroun"_s},
          {u"website"_s, u"https://WWW.lumiere.cm//"_s},
          {u"website_secondary"_s, u"https://academie.cm"_s},
          {u"logo"_s, logo}},
         {},
         {u"Lumière SARL"_s, u"Lumière Formation"_s, u"Bonanjo"_s, u"www.lumiere.cm"_s, u"M0123"_s, u"+237 600"_s,
          u"+237 611"_s, u"Cameroun"_s, u"caisse@lumiere.cm"_s, u"https://academie.cm"_s}},
        {"a printed logo stands for the brand name",
         {{u"name"_s, u"Lumière Formation"_s}, {u"logo"_s, logo}},
         {u"logo"_s},
         {u"Académie Lumière"_s, u"Akwa, Douala"_s, u"M0123"_s, u"+237 600"_s, u"caisse@lumiere.cm"_s}},
        {"a brand name equal to the seller's is not repeated",
         {{u"name"_s, u"Académie Lumière"_s}},
         {},
         {u"Académie Lumière"_s, u"Akwa, Douala"_s, u"M0123"_s, u"+237 600"_s, u"caisse@lumiere.cm"_s}},
    };
    for (const auto &c : cases) {
        const PdfRenderContext context = contextFor(trainingRequest(fields, presentationOf(u"training"_s, c.brand, c.a4)));
        EXPECT_EQ(PdfTrainingSeller(context).lines(), c.expected) << c.name;
    }
}

// The dark look needs two things: the snapshot's workspace equals the configured one, and the
// brand sets no identity background. Setting even white brings back the full frame. An empty
// configured id matches no workspace.
TEST(PdfTrainingIdentity, NumberBandFrameByWorkspaceAndBackground) {
    const QString dark = trainingFields().workspaceId.value();
    const pdf::BorderSide side{1.5, QColor(0xBB, 0x36, 0xBD)}; // the gradient end without a border colour
    const pdf::Borders full{side, side, side, side};
    pdf::Borders bottomOnly;
    bottomOnly.bottom = side;
    const struct {
        const char *name;
        QString darkWorkspace;
        DocumentTextMap brand;
        pdf::Borders expected;
        QColor background;
    } cases[] = {
        {"the dark identity workspace", dark, {}, bottomOnly, QColor(0x09, 0x01, 0x1B)},
        {"the dark identity workspace with a white background set", dark,
         {{u"identity_background"_s, u"#FFFFFF"_s}}, full, Qt::white},
        {"another workspace", u"99999999-9999-4999-8999-999999999999"_s, {}, full, Qt::white},
        {"no dark identity workspace", QString(), {}, full, Qt::white},
    };
    for (const auto &c : cases) {
        // Built directly because contextFor passes an empty dark workspace, which would make the
        // first case light.
        const PdfRenderContext context(trainingRequest(trainingFields(), presentationOf(u"training"_s, c.brand)),
                                       testFonts(), c.darkWorkspace);
        const auto laid = layOut({PdfTrainingIdentity(context).numberBand()});
        const pdf::LaidOutBox &band = found(laid.pages.front().root, u"band"_s);
        const auto &style = std::get<pdf::BoxNode>(band.node->value).style;
        EXPECT_EQ(style.borders, c.expected) << c.name;
        EXPECT_EQ(style.fill, pdf::Paint::solid(c.background)) << c.name;
        EXPECT_NEAR(band.size.height(), 58, 1e-6);
        // Three equal parts between two dashed separators, the texts scaled down to fit them.
        EXPECT_EQ(band.findAll(pdf::BoxKind::scaleDown).size(), 3u);
        EXPECT_EQ(band.findAll(pdf::BoxKind::custom).size(), 5u);
    }
}

// The declared amounts come from the operating terms, not from the invoice's paid amount and
// balance, which are 0 and 7 500 here. The figures agree: 10 000 less 2 500 is 7 500, the discount
// is 2 500 / 10 000 = 25.00 %, and 2 500 declared paid plus 5 000 remaining make 7 500 again.
TEST(PdfTrainingLayout, TotalsPanelDeclaredAmounts) {
    const PdfRenderContext context =
        contextFor(trainingRequest(trainingFields(), presentationOf(u"training"_s, {})));
    const auto laid = layOut({PdfTrainingLayout(context).totals()});
    const pdf::LaidOutBox &totals = found(laid.pages.front().root, u"totals"_s);
    EXPECT_EQ(textsOf(totals),
              (QStringList{u"PAIEMENT DU 05/03/2026 À 10:30"_s, u"Total catalogue"_s, u"10 000 XAF"_s,
                           u"25.00 % de rabais"_s, u"- 2 500 XAF"_s, u"Total convenu"_s, u"7 500 XAF"_s,
                           u"Avance déclarée"_s, u"2 500 XAF"_s, u"Montant restant déclaré"_s, u"5 000 XAF"_s,
                           u"Les déclarations du formulaire ne valent pas confirmation d’encaissement."_s}));
    EXPECT_NEAR(totals.pageRect.width(), 240, 1e-6);
    // A4 is 210 mm wide and layOut falls back on 12 mm margins, so a panel flush right ends at 198
    // mm.
    EXPECT_NEAR(totals.pageRect.right(), pdf::millimetres(198), 1e-6);
    // Heading and closing note are not rows, which leaves the five amount lines. The first and
    // last take opposite ends of the pale colours.
    const auto rows = totals.findAll(u"totals:row"_s);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(std::get<pdf::BoxNode>(rows[4]->node->value).style.fill, pdf::Paint::solid(context.colors.paleEnd()));
    EXPECT_EQ(std::get<pdf::BoxNode>(rows[0]->node->value).style.fill, pdf::Paint::solid(context.colors.paleStart()));

    // Empty terms hold no payment time, so the heading loses its date.
    auto unpaid = trainingFields();
    unpaid.operatingTermsV1 = DocumentOperatingTerms::fromJson(Json::object());
    const PdfRenderContext plain = contextFor(trainingRequest(unpaid, presentationOf(u"training"_s, {})));
    EXPECT_EQ(textsOf(layOut({PdfTrainingLayout(plain).totals()})).front(), u"RÈGLEMENT"_s);
}

TEST(PdfTrainingLayout, FactsTableAndPageOrder) {
    // Everything is selected and answered, so each block named in the order check below has
    // something to print.
    const PdfRenderContext context =
        contextFor(trainingRequest(trainingFields(), presentationOf(u"training"_s, fullBrand(), everyField(), {}, kAnswers)));
    const auto laid = laidRender(context);
    const pdf::LaidOutBox &page = laid.pages.front().root;
    EXPECT_EQ(textsOf(found(page, u"facts:left"_s)),
              (QStringList{u"N° de facture"_s, u"FA-2024-0042"_s, u"Date"_s, u"05/03/2026"_s, u"Auteur facture"_s,
                           u"Aïcha Bello"_s, u"VOUS M’AVEZ CONNU"_s, u"Facebook Deux mois"_s, u"VOTRE MOTIVATION"_s,
                           u"Vendre davantage en ligne"_s}));
    // The acquisition group sits at the bottom of the left cell, the customer table at the bottom of the right one.
    const pdf::LaidOutBox &left = found(page, u"facts:left"_s);
    EXPECT_NEAR(left.children.back().pageRect.bottom(), left.pageRect.bottom(), 1e-6);
    const pdf::LaidOutBox &facts = found(page, u"facts"_s);
    EXPECT_NEAR(found(page, u"facts:customer"_s).pageRect.bottom(), facts.pageRect.bottom(), 1e-6);
    const auto &table = std::get<pdf::TableNode>(facts.node->value).table;
    EXPECT_FALSE(table.style.outer.bottom.visible());
    EXPECT_FALSE(table.style.innerHorizontal.visible());
    EXPECT_EQ(table.style.innerVertical.width, 0.5);
    // The content is 186 mm wide, 210 less two margins of 12, and the left cell takes 40 % of it:
    // 74.4 mm.
    EXPECT_NEAR(facts.children.front().children[0].size.width(), pdf::millimetres(186) * 0.4, 1e-6);

    // The fixture's description reads "Coaching commercial | 3 paiements en 30 jours"; the table
    // prints the part before the bar.
    EXPECT_EQ(textsOf(found(page, u"products"_s)),
              (QStringList{u"QUANTITÉ"_s, u"PRODUITS"_s, u"PRIX UNITAIRE"_s, u"TOTAL"_s, u"1"_s,
                           u"Coaching commercial"_s, u"10 000 XAF"_s, u"10 000 XAF"_s}));
    // Starts below zero so that a first block at the very top passes. The comparison is strict:
    // two blocks starting at the same height fail.
    double previous = -1;
    for (const char *tag : {"identity", "facts", "products", "totals", "installment", "seals", "closing:message",
                            "training-footer"}) {
        const double top = found(page, QString::fromLatin1(tag)).pageRect.top();
        EXPECT_GT(top, previous) << tag;
        previous = top;
    }
    // Training instalment lines: the number of payments, no summary.
    const QStringList installments = textsOf(page);
    EXPECT_TRUE(installments.contains(u"Nombre de paiements : 3"_s));
    EXPECT_FALSE(installments.join(u'|').contains(u"Avance déclarée :"_s));
}

TEST(PdfTrainingLayout, FullDocumentReadBackAndPictures) {
    // Dark gradient, border and identity background with a light heading colour, the reverse of
    // the pale default look.
    const DocumentTextMap deepColours = fullBrand()
                                            .with(u"gradient_start"_s, u"#1B1B3A"_s)
                                            .with(u"gradient_end"_s, u"#5C2A9D"_s)
                                            .with(u"border_color"_s, u"#1B1B3A"_s)
                                            .with(u"heading_text_color"_s, u"#FFD54F"_s)
                                            .with(u"identity_background"_s, u"#1B1B3A"_s);
    const struct {
        const char *name;
        QString darkWorkspace;
        DocumentTextMap brand;
    } looks[] = {{"training-light", QString(), fullBrand()},
                 {"training-dark", trainingFields().workspaceId.value(), fullBrand()},
                 {"training-deep-brand-colours", QString(), deepColours}};
    for (const auto &look : looks) {
        const BillDocumentRenderRequest request =
            trainingRequest(trainingFields(), presentationOf(u"training"_s, look.brand, everyField(), {}, kAnswers));
        const RenderedPdfDocument rendered = PdfDocumentRenderer(testFontLoader(), look.darkWorkspace).render(request);
        keepPictures(rendered.bytes(), QString::fromLatin1(look.name));
        ReadBack back(rendered.bytes());
        // Stops here if the document is too short, since the text of the second page is read
        // further down.
        ASSERT_GE(back.pages(), 2) << look.name;
        // Spaces in extracted text depend on how glyphs are placed, so both sides are compared
        // without them.
        const QString first = compact(back.text(0));
        for (const char *expected : {"AB7", "N°FA-2024-0042", "05", "INFORMATIONSCLIENT", "N°defacture", "Date",
                                     "05/03/2026", "VOUSM’AVEZCONNU", "Facebook", "QUANTITÉ", "PRODUITS",
                                     "Coachingcommercial", "25.00%derabais", "-2500XAF", "Site", "WhatsApp",
                                     "Merci de votre confiance"}) {
            EXPECT_TRUE(first.contains(compact(QString::fromUtf8(expected)))) << look.name << " " << expected;
        }
        EXPECT_FALSE(first.contains(u"CONDITIONS"_s)) << look.name;
        const QString later = compact(back.text(1));
        EXPECT_TRUE(later.startsWith(u"CONDITIONS"_s)) << later.left(40).toStdString();
        EXPECT_TRUE(later.contains(u"POLITIQUEDEREMBOURSEMENT"_s));

        // The signature's white paper lets the stamp beneath it show.
        const PdfRenderContext context(request, testFonts(), look.darkWorkspace);
        const auto laid = laidRender(context);
        const pdf::LaidOutBox *signature = laid.pages.front().root.find(u"seal:signature"_s);
        const pdf::LaidOutBox *stamp = laid.pages.front().root.find(u"seal:stamp"_s);
        ASSERT_TRUE(signature && stamp);
        const QRectF both = signature->pageRect.intersected(stamp->pageRect);
        ASSERT_FALSE(both.isEmpty());
        const double scale = 3;
        const QImage page = back.image(0, scale);
        // Box positions are in points and the image has three pixels per point, hence the
        // multiplication. The probe sits 4 points inside the overlap, at mid height, and must show
        // the stamp's red, #C62828, within 12 per channel. White there would mean the signature's
        // paper covers the stamp.
        const QPointF probe = QPointF(both.left() + 4, both.center().y()) * scale;
        const QColor seen = page.pixelColor(probe.toPoint());
        EXPECT_NEAR(seen.red(), 0xC6, 12) << look.name;
        EXPECT_NEAR(seen.green(), 0x28, 12) << look.name;
        EXPECT_NEAR(seen.blue(), 0x28, 12) << look.name;
    }
}
