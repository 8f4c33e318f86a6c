/*
 * Checks the page geometry of bill layouts and the rules for building a template and matching it
 * to a bill. Layouts and templates validate themselves on construction, so the tables build one
 * object per case and look at the error message and field. Matching takes a valid template and a
 * valid snapshot and compares their scope and the document kind. Limits are tested on both sides
 * of the boundary where the exact edge matters.
 */
#include "features/documents/domain/bill_document_template.h"

#include "document_test_support.h"
#include "snapshot_fixtures.h"

#include <cmath>
#include <limits>

using namespace ledgra;
using namespace ledgra::testing;
using namespace Qt::Literals::StringLiterals;

TEST(BillDocumentLayout, NamedLayouts) {
    const auto a4 = BillDocumentLayout::a4();
    EXPECT_EQ(a4.surface(), DocumentSurfaceKind::a4);
    EXPECT_EQ(a4.widthMm(), 210);
    EXPECT_EQ(a4.heightMm(), 297);
    EXPECT_EQ(a4.insets(), DocumentInsetsMm::all(12));
    const auto roll = BillDocumentLayout::pos80();
    EXPECT_EQ(roll.surface(), DocumentSurfaceKind::pos);
    EXPECT_EQ(roll.widthMm(), 80);
    // A roll has no fixed height, which is expressed as an absent value and not as 0; a height of
    // 0 is refused further down.
    EXPECT_FALSE(roll.heightMm().has_value());
    EXPECT_EQ(roll.insets(), DocumentInsetsMm::all(4));
    EXPECT_EQ(BillDocumentLayout::pos58().widthMm(), 58);
}

TEST(BillDocumentLayout, Limits) {
    const QString posMessage = u"Le papier POS doit mesurer entre 48 et 112 mm"_s;
    // NaN compares false with both ends of a range, so a plain bounds check written as two
    // refusals would let it through. Widths and insets both need a rule that catches it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char *what;
        std::function<void()> build;
        QString message; // empty: accepted
        QString field{};
    };
    // The 48 to 112 mm range belongs to pos(): the constructor itself accepts a 40 mm roll when
    // enough width is left. Usable width is the page less both side insets, so 40 - 2 x 6 = 28 is
    // refused and 40 - 2 x 5 = 30 is just enough. That error names no field because it depends on
    // two values. NaN given to pos() yields the general width message, not the range one. An inset
    // of exactly 30 passes, and bad insets are refused by DocumentInsetsMm before any layout
    // exists.
    const std::vector<Case> cases{
        {"roll of 48", [] { BillDocumentLayout::pos(48); }, {}},
        {"roll of 112", [] { BillDocumentLayout::pos(112); }, {}},
        {"roll of 47.9", [] { BillDocumentLayout::pos(47.9); }, posMessage, u"widthMm"_s},
        {"roll of 112.5", [] { BillDocumentLayout::pos(112.5); }, posMessage, u"widthMm"_s},
        {"roll of NaN", [&] { BillDocumentLayout::pos(nan); }, u"Largeur de page invalide"_s, u"widthMm"_s},
        {"40 mm with 6 mm insets",
         [] { BillDocumentLayout(DocumentSurfaceKind::pos, 40, std::nullopt, DocumentInsetsMm::all(6)); },
         u"La largeur utile doit être au moins de 30 mm"_s},
        {"40 mm with 5 mm insets",
         [] { BillDocumentLayout(DocumentSurfaceKind::pos, 40, std::nullopt, DocumentInsetsMm::all(5)); }, {}},
        {"height 0", [] { BillDocumentLayout(DocumentSurfaceKind::a4, 210, 0.0, DocumentInsetsMm::all(5)); },
         u"Hauteur de page invalide"_s, u"heightMm"_s},
        {"A4 without height",
         [] { BillDocumentLayout(DocumentSurfaceKind::a4, 210, std::nullopt, DocumentInsetsMm::all(5)); }, {}},
        {"infinite width", [&] { BillDocumentLayout(DocumentSurfaceKind::a4, inf, 297.0, DocumentInsetsMm::all(5)); },
         u"Largeur de page invalide"_s, u"widthMm"_s},
        {"inset 30", [] { DocumentInsetsMm::all(30); }, {}},
        {"inset 30.01", [] { DocumentInsetsMm(0, 0, 0, 30.01); }, u"Marge invalide"_s, u"inset"_s},
        {"inset -0.5", [] { DocumentInsetsMm(0, -0.5, 0, 0); }, u"Marge invalide"_s, u"inset"_s},
        {"inset NaN", [&] { DocumentInsetsMm(nan, 0, 0, 0); }, u"Marge invalide"_s, u"inset"_s},
    };
    for (const auto &c : cases) {
        // Accepted cases stop here, since the lines below need an exception to read the message
        // and field from.
        if (c.message.isEmpty()) {
            EXPECT_NO_THROW(c.build()) << c.what;
            continue;
        }
        const auto failure = argumentFailureOf(c.build);
        EXPECT_EQ(failure.message, c.message) << c.what;
        EXPECT_EQ(failure.name, c.field) << c.what;
    }
}

TEST(BillDocumentTemplate, Checks) {
    using F = BillDocumentTemplate::Fields;
    // Message and field follow the convention of the layout table: an empty message means
    // accepted, an empty field means the error names none.
    struct Case {
        const char *what;
        std::function<void(F &)> change;
        QString message; // empty: accepted
        QString field{};
    };
    // The name is measured after trimming, so 122 raw characters with a blank at each end pass as
    // 120. Blank and overlong names share one message. When name and id are both wrong, the name
    // is reported. Block ids must be unique across the template: the two blocks sit in different
    // slots and are still refused.
    const std::vector<Case> cases{
        {"valid", [](F &) {}, {}},
        {"no kinds", [](F &f) { f.supportedKinds.clear(); }, u"Template incomplet"_s},
        {"revision -1", [](F &f) { f.revision = -1; }, u"Template incomplet"_s},
        {"name of 120 after trim", [](F &f) { f.name = u" "_s + QString(120, u'n') + u" "_s; }, {}},
        {"name of 121", [](F &f) { f.name = QString(121, u'n'); }, u"Nom de modèle invalide"_s, u"name"_s},
        {"name before id", [](F &f) { f.name = u" "_s; f.id = u"a b"_s; }, u"Nom de modèle invalide"_s, u"name"_s},
        {"id with slash", [](F &f) { f.id = u"a/b"_s; }, u"Identifiant documentaire invalide"_s, u"id"_s},
        {"duplicate block ids",
         [](F &f) {
             f.blocks = {BillDocumentBlock(u"b"_s, DocumentBlockSlot::footer),
                         BillDocumentBlock(u"b"_s, DocumentBlockSlot::header)};
         },
         u"Les identifiants de blocs doivent être uniques"_s},
    };
    for (const auto &c : cases) {
        F fields = templateFields();
        c.change(fields);
        if (c.message.isEmpty()) {
            EXPECT_NO_THROW(BillDocumentTemplate{fields}) << c.what;
            continue;
        }
        const auto failure = argumentFailureOf([&] { BillDocumentTemplate{fields}; });
        EXPECT_EQ(failure.message, c.message) << c.what;
        EXPECT_EQ(failure.name, c.field) << c.what;
    }

    // A repeated kind is dropped silently, unlike a repeated block id, and the order of first
    // appearance is kept.
    F fields = templateFields();
    fields.supportedKinds = {BillDocumentKind::creditNote, BillDocumentKind::invoice, BillDocumentKind::creditNote};
    EXPECT_EQ(BillDocumentTemplate(fields).supportedKinds(),
              QList<BillDocumentKind>({BillDocumentKind::creditNote, BillDocumentKind::invoice}));
    EXPECT_TRUE(BillDocumentTemplate(templateFields()).visibleBlocks().isEmpty());
}

TEST(BillDocumentTemplate, Supports) {
    const BillDocumentSnapshot invoice(snapshotFields());
    // A credit note needs the number of the document it corrects; without it the snapshot
    // constructor would throw before supports() is reached.
    auto creditFields = snapshotFields();
    creditFields.kind = BillDocumentKind::creditNote;
    creditFields.originalDocumentNumber = u"FAC-1"_s;
    const BillDocumentSnapshot creditNote(creditFields);

    using F = BillDocumentTemplate::Fields;
    // Each refused case changes one of the three scope ids, so a match on the other two is not
    // enough.
    const std::vector<std::tuple<const char *, std::function<void(F &)>, bool>> cases{
        {"same scope", [](F &) {}, true},
        {"another workspace", [](F &f) { f.workspaceId = WorkspaceId(u"other"_s); }, false},
        {"another brand", [](F &f) { f.businessProfileId = BusinessProfileId(u"other"_s); }, false},
        {"another store", [](F &f) { f.storeId = StoreId(u"other"_s); }, false},
    };
    for (const auto &[what, change, expected] : cases) {
        F fields = templateFields();
        change(fields);
        EXPECT_EQ(BillDocumentTemplate(fields).supports(invoice), expected) << what;
    }
    // The credit note has the same scope ids as the invoice above, so the document kind alone
    // makes the answer false.
    EXPECT_FALSE(BillDocumentTemplate(templateFields()).supports(creditNote));
}
