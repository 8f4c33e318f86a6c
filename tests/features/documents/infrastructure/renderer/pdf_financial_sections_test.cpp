/*
 * Checks the money sections of a bill, namely totals, installment terms, payment and notes,
 * without producing a PDF. A snapshot is turned into a request and a render context, the section
 * builder returns elements, and the layout step gives boxes whose text, position and style can be
 * read. Boxes are found by their tag, such as `totals`, so the tags are part of what these tests
 * rely on. Layout uses an A4 sheet unless a page format is passed, which the roll cases must do
 * when positions matter.
 */
#include "features/documents/infrastructure/renderer/pdf_financial_sections.h"

#include "../../domain/document_test_support.h"
#include "../../domain/snapshot_fixtures.h"
#include "renderer_test_support.h"

using namespace ledgra;
using namespace ledgra::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// The parse result is dereferenced without a check, so pass only well-formed ISO 8601 literals.
Instant at(const char *iso) { return *Instant::parseIso8601(QString::fromLatin1(iso)); }

DocumentOperatingTerms terms(const char *json) { return DocumentOperatingTerms::fromJson(Json::parse(json)); }

// Derives the total and the balance so that the amounts agree with each other. The discount is
// given as a positive number and subtracted, while the adjustment carries its own sign: 10,000 +
// 800 + 700 - 50 - 1,500 = 9,950.
BillDocumentSnapshot::Fields withAmounts(qint64 subtotal, qint64 discount, qint64 tax, qint64 shipping,
                                         qint64 adjustment, qint64 paid) {
    auto fields = snapshotFields(subtotal);
    const qint64 total = subtotal + tax + shipping + adjustment - discount;
    fields.amounts = BillDocumentAmounts({.subtotal = Money(subtotal, xaf()),
                                          .discount = Money(discount, xaf()),
                                          .tax = Money(tax, xaf()),
                                          .shipping = Money(shipping, xaf()),
                                          .adjustment = Money(adjustment, xaf()),
                                          .total = Money(total, xaf()),
                                          .paid = Money(paid, xaf()),
                                          .balance = Money(total - paid, xaf())});
    return fields;
}

QStringList laidTexts(const QList<pdf::Element> &content) { return textsOf(layOut(content)); }

// Looks at the first run only, and the box must hold a text node with at least one run; for
// another node type `std::get` throws.
bool isBold(const pdf::LaidOutBox *box) { return std::get<pdf::TextNode>(box->node->value).runs.front().bold; }

// The defaults match the ordinary document: summary lines on, training lines off. The training
// cases reverse both flags.
QStringList installmentTexts(const BillDocumentSnapshot::Fields &fields, bool summary = true, bool training = false) {
    const PdfRenderContext context = contextFor(requestOf(fields, allKinds()));
    return laidTexts(installmentSections(context, summary, training));
}

} // namespace

// Optional rows disappear at zero, but PAYÉ stays even when nothing was paid, as the second case
// shows with 0 XAF. A credit note stops after its total, with no paid or balance row. The expected
// lists alternate label and amount, so they also fix the order.
TEST(PdfFinancialSections, TotalsPrintTheirRowsInOrderAndLeaveZeroRowsOut) {
    auto creditNote = snapshotFields();
    creditNote.kind = BillDocumentKind::creditNote;
    creditNote.originalDocumentNumber = u"FAC-2026-0001"_s;
    const struct {
        const char *name;
        BillDocumentSnapshot::Fields fields;
        QStringList expected;
    } cases[] = {
        {"zero rows left out",
         withAmounts(10000, 0, 0, 0, 0, 4000),
         {u"Sous-total"_s, u"10 000 XAF"_s, u"TOTAL"_s, u"10 000 XAF"_s, u"PAYÉ"_s, u"4 000 XAF"_s, u"SOLDE"_s,
          u"6 000 XAF"_s}},
        {"every row, a negative adjustment",
         withAmounts(10000, 1500, 800, 700, -50, 0),
         {u"Sous-total"_s, u"10 000 XAF"_s, u"Remise"_s, u"1 500 XAF"_s, u"Taxes"_s, u"800 XAF"_s, u"Livraison"_s,
          u"700 XAF"_s, u"Régularisation"_s, u"-50 XAF"_s, u"TOTAL"_s, u"9 950 XAF"_s, u"PAYÉ"_s, u"0 XAF"_s,
          u"SOLDE"_s, u"9 950 XAF"_s}},
        {"credit note", creditNote, {u"Sous-total"_s, u"10 000 XAF"_s, u"TOTAL AVOIR"_s, u"10 000 XAF"_s}},
    };
    for (const auto &c : cases) {
        const PdfRenderContext context = contextFor(requestOf(c.fields, allKinds()));
        const auto laid = layOut({PdfFinancialSections(context).totals()});
        const pdf::LaidOutBox *totals = laid.pages.front().root.find(u"totals"_s);
        ASSERT_NE(totals, nullptr) << c.name;
        EXPECT_EQ(textsOf(*totals), c.expected) << c.name;
        // One separating rule is expected whatever rows are printed, credit note included.
        EXPECT_EQ(totals->findAll(pdf::BoxKind::rule).size(), 1u) << c.name;
        for (const pdf::LaidOutBox *text : textBoxes(*totals)) {
            const QString value = text->textLines().join(u' ');
            if (value == u"Sous-total"_s || value == u"PAYÉ"_s) {
                EXPECT_FALSE(isBold(text)) << c.name;
            }
            // The prefix also covers TOTAL AVOIR, while Sous-total doesn't match because the
            // comparison is case-sensitive. Only labels are tested here, not the weight of the
            // amounts.
            if (value.startsWith(u"TOTAL"_s) || value == u"SOLDE"_s) {
                EXPECT_TRUE(isBold(text)) << c.name;
            }
        }
    }
}

TEST(PdfFinancialSections, TotalsAre78MmAgainstTheRightEdgeOnA4AndFullWidthOnARoll) {
    const PdfRenderContext a4 = contextFor(requestOf(snapshotFields(), allKinds()));
    const auto sheet = layOut({PdfFinancialSections(a4).totals()});
    const QRectF onSheet = sheet.pages.front().root.find(u"totals"_s)->pageRect;
    // 78 mm × 72 / 25.4 = 221.102 pt. The right edge lies at 198 mm, the 210 mm sheet less its 12
    // mm margin.
    EXPECT_NEAR(onSheet.width(), 221.10236220472444, 1e-6);
    EXPECT_NEAR(onSheet.right(), pdf::millimetres(210 - 12), 1e-6);

    const PdfRenderContext roll = contextFor(requestOf(snapshotFields(), allKinds(BillDocumentLayout::pos80())));
    // The roll's page format has to be passed explicitly, since the default sheet would give A4
    // positions. The box then fills the 80 mm paper less two margins of 4 mm, which is 72 mm.
    const auto receipt =
        layOut({PdfFinancialSections(roll).totals()}, testFonts(), roll.pageFormat);
    const QRectF onRoll = receipt.pages.front().root.find(u"totals"_s)->pageRect;
    EXPECT_NEAR(onRoll.left(), pdf::millimetres(4), 1e-6);
    EXPECT_NEAR(onRoll.width(), pdf::millimetres(80 - 8), 1e-6);
}

TEST(PdfFinancialSections, InstallmentLinesFollowTheOperatingTerms) {
    auto plain = snapshotFields();
    // Takes the fields by value, so the shared snapshots keep their state and `plain` still has no
    // terms for the first case.
    auto withTerms = [](BillDocumentSnapshot::Fields fields, const char *json) {
        fields.operatingTermsV1 = terms(json);
        return fields;
    };
    // With a subtotal of 0 there is no base for a percentage, so the discount line is left out.
    // The next snapshot gives 2,500 / 10,000 = 25.00 %.
    auto free = withAmounts(0, 0, 0, 0, 0, 0);
    auto discounted = withAmounts(10000, 2500, 0, 0, 0, 0);
    auto due = snapshotFields();
    // Chosen so that the day depends on the offset: 23:30 UTC plus 60 minutes is 00:30 on 6 March,
    // and the expected texts say 06/03/2026.
    due.dueAt = at("2026-03-05T23:30:00Z");
    // Keeps the same due date and changes only the document number, for the case that expects the
    // declared schedule on one line.
    auto copy = due;
    copy.documentNumber = u"COPIE-TELLURA-1234"_s;
    // Declared amounts missing from the terms are printed as 0 XAF, so this line appears even for
    // an empty `{}`.
    const QString declared = u"Avance déclarée : 0 XAF · Solde déclaré : 0 XAF"_s;
    // `summary` and `training` select separate groups of lines, so training cases expect none of
    // the declared amounts or discount lines. Times are shown at the terms' offset: 14:07 UTC with
    // 60 minutes prints 15:07. The reminder needs both a next amount and a due date. In the
    // paid-in-full case, the declared 10,000 equals the fixture's total.
    const struct {
        const char *name;
        BillDocumentSnapshot::Fields fields;
        bool summary;
        bool training;
        QStringList expected;
    } cases[] = {
        {"no operating terms: nothing at all", plain, true, false, {}},
        {"no discount prints 0.00 %", withTerms(plain, "{}"), true, false, {declared, u"Rabais : 0.00 %"_s}},
        {"subtotal 0: no discount line", withTerms(free, "{}"), true, false, {declared}},
        {"a quarter off", withTerms(discounted, "{}"), true, false, {declared, u"Rabais : 25.00 %"_s}},
        {"declared payment and amounts",
         withTerms(plain, R"({"payment_at": "2026-03-05T14:07:00Z", "utc_offset_minutes": 60,
                              "declared_paid_minor": 4000, "declared_remaining_minor": 6000})"),
         true,
         false,
         {u"Paiement déclaré le 05/03/2026 à 15:07"_s, u"Avance déclarée : 4 000 XAF · Solde déclaré : 6 000 XAF"_s,
          u"Rabais : 0.00 %"_s}},
        {"next amount without due date: no reminder",
         withTerms(plain, R"({"next_amount_minor": 5000})"),
         true,
         false,
         {declared, u"Rabais : 0.00 %"_s}},
        {"reminder on the seller's day",
         withTerms(due, R"({"next_amount_minor": 5000, "utc_offset_minutes": 60})"),
         true,
         false,
         {declared, u"Rabais : 0.00 %"_s, u"il est impératif de régler la somme de 5 000 XAF le 06/03/2026."_s}},
        {"USD rate line",
         withTerms(plain, R"({"display_currency": "USD", "xaf_per_usd": 600})"),
         true,
         false,
         {declared, u"Rabais : 0.00 %"_s, u"Taux de la facture : 1 USD = 600 FCFA"_s}},
        {"training, paid in full",
         withTerms(plain, R"({"installment_count": 1, "declared_paid_minor": 10000})"),
         false,
         true,
         {u"Modalités : Paiement intégral"_s}},
        {"training, count 3", withTerms(plain, R"({"installment_count": 3})"), false, true,
         {u"Nombre de paiements : 3"_s}},
        {"training, a Tellura copy's declared schedule, no red reminder",
         withTerms(copy, R"({"next_amount_minor": 5000, "utc_offset_minutes": 60})"),
         false,
         true,
         {u"Échéance historique déclarée : 06/03/2026 · Prochaine tranche déclarée : 5 000 XAF"_s}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(installmentTexts(c.fields, c.summary, c.training), c.expected) << c.name;
    }
    // Looks at the element list itself, because a spacer has no text and would go unnoticed in the
    // comparison of texts above.
    EXPECT_TRUE(installmentSections(contextFor(requestOf(plain, allKinds()))).isEmpty()); // not even the gap
}

// The style is read from the node and the position from the laid-out box. The text must be centred
// on the sheet, at 105 mm of 210, and start 6 pt below the top of its tagged box.
TEST(PdfFinancialSections, TheReminderIsCentredRedAndLarger) {
    auto due = snapshotFields();
    due.dueAt = at("2026-03-05T10:00:00Z");
    due.operatingTermsV1 = terms(R"({"next_amount_minor": 5000})");
    const auto laid = layOut(installmentSections(contextFor(requestOf(due, allKinds()))));
    const pdf::LaidOutBox *reminder = laid.pages.front().root.find(u"installment:reminder"_s);
    ASSERT_NE(reminder, nullptr);
    const pdf::LaidOutBox *text = textBoxes(*reminder).front();
    const auto &node = std::get<pdf::TextNode>(text->node->value);
    EXPECT_EQ(node.style.paint, pdf::Paint::solid(QColor(0xF4, 0x43, 0x36)));
    EXPECT_EQ(node.style.size, 10);
    EXPECT_NEAR(text->pageRect.center().x(), pdf::millimetres(105), 0.5);
    EXPECT_NEAR(text->pageRect.top() - reminder->pageRect.top(), 6, 1e-6);
}

// The origin of the payment time selects the label: a confirmed time prints "Paiement confirmé",
// the fixture's paid time just "Paiement". Both snapshots share the same notes, so only the first
// expected line differs.
TEST(PdfFinancialSections, PaymentAndNotesLines) {
    auto fields = snapshotFields();
    fields.kind = BillDocumentKind::receipt;
    fields.payment = payment(); // paid at, 25/02/2026
    fields.notes = u"Livraison à l’atelier"_s;
    auto confirmed = fields;
    confirmed.payment = BillDocumentPaymentSnapshot({.methodLabel = u"Mobile Money"_s,
                                                     .time = at("2026-03-05T08:00:00Z"),
                                                     .timeOrigin = BillDocumentPaymentTimeOrigin::confirmedAt});
    for (const auto &[snapshot, expected] :
         {std::pair{fields, u"Paiement: Espèces - 25/02/2026"_s},
          std::pair{confirmed, u"Paiement confirmé: Mobile Money - 05/03/2026"_s}}) {
        const PdfRenderContext context = contextFor(requestOf(snapshot, allKinds()));
        const PdfFinancialSections sections(context);
        EXPECT_EQ(laidTexts({sections.payment(), sections.notes()}),
                  (QStringList{expected, u"Notes: Livraison à l’atelier"_s}));
    }
    const PdfRenderContext roll = contextFor(requestOf(fields, allKinds(BillDocumentLayout::pos58())));
    const PdfRenderContext sheet = contextFor(requestOf(fields, allKinds()));
    // Reads the style straight from the element, before any layout, so it works only while these
    // sections return a bare text node and not a wrapping box.
    const auto styleOf = [](const pdf::Element &element) { return std::get<pdf::TextNode>(element.node()->value).style; };
    // Both texts shrink to 7 pt on a roll. On A4 they differ, with 8 pt for the notes and 9 pt for
    // the payment, so the sizes can't be merged into one setting.
    EXPECT_EQ(styleOf(PdfFinancialSections(roll).notes()).size, 7);
    EXPECT_EQ(styleOf(PdfFinancialSections(sheet).notes()).size, 8);
    EXPECT_EQ(styleOf(PdfFinancialSections(sheet).notes()).paint, pdf::Paint::solid(sheet.colors.body(true)));
    EXPECT_EQ(styleOf(PdfFinancialSections(roll).payment()).size, 7);
    EXPECT_EQ(styleOf(PdfFinancialSections(sheet).payment()).size, 9);
}
