/*
 * Checks which field values the bill snapshot and its parts accept, and which message and field
 * name a refusal carries. The tables start from valid fixture fields, apply one change, build the
 * object and hand the outcome to a shared check. Validation happens in the constructors, so
 * building the object is the whole test. Several cases break two rules at once to fix which one is
 * reported first, so reordering checks in a constructor can fail here even when the same inputs
 * are still refused.
 */
#include "features/documents/domain/bill_document_snapshot.h"

#include "document_test_support.h"
#include "snapshot_fixtures.h"

using namespace ledgra;
using namespace ledgra::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// An empty initializer {} means the build must succeed. A message alone means an error that names
// no field, as for rules that span several fields.
struct Expected {
    QString message; // empty: accepted
    QString field{}; // empty: a message error without field
};

// Runs build once and judges the outcome. The accepted case returns early because the code after
// it expects a failure to examine. When no field is expected, the error must not carry an
// offending value either.
void expectOutcome(const char *what, const std::function<void()> &build, const Expected &expected) {
    if (expected.message.isEmpty()) {
        EXPECT_NO_THROW(build()) << what;
        return;
    }
    const auto failure = argumentFailureOf(build);
    EXPECT_EQ(failure.message, expected.message) << what;
    EXPECT_EQ(failure.name, expected.field) << what;
    if (expected.field.isEmpty()) {
        EXPECT_FALSE(failure.value.has_value()) << what;
    }
}

// These texts are shared by the text checks of the snapshot and its parts, so the field name is
// what tells one refusal from another.
const QString kMissing = u"Texte documentaire manquant"_s;
const QString kTooLong = u"Texte documentaire trop long"_s;
const QString kControl = u"Caractère de contrôle interdit"_s;

} // namespace

TEST(BillDocumentSnapshot, SnapshotInvariants) {
    using F = BillDocumentSnapshot::Fields;
    // The change is applied to a fresh copy of the valid fields, so cases do not affect one
    // another and may be reordered.
    struct Case {
        const char *what;
        std::function<void(F &)> change;
        Expected expected;
    };
    // Lengths count after trimming: 2 + 120 + 1 characters pass as 120, while 121 are refused. A
    // text of blanks counts as missing. Notes may hold tabs, carriage returns and line feeds, but
    // not a vertical tab or DEL. With both snapshotId and notes empty, notes is reported, so the
    // text rules run before the identifier rule. An absent original number breaks the credit note
    // rule and names no field; a blank one breaks the text rule and names its field. Lines of 5000
    // and 5001 sum to one unit above the subtotal.
    const std::vector<Case> cases{
        {"valid", [](F &) {}, {}},
        {"no lines", [](F &f) { f.lines.clear(); }, {u"Snapshot incomplet"_s}},
        {"revision -1", [](F &f) { f.revision = -1; }, {u"Snapshot incomplet"_s}},
        {"number of 120 after trim", [](F &f) { f.documentNumber = u"  "_s + QString(120, u'N') + u" "_s; }, {}},
        {"number of 121", [](F &f) { f.documentNumber = QString(121, u'N'); }, {kTooLong, u"documentNumber"_s}},
        {"blank number", [](F &f) { f.documentNumber = u"  "_s; }, {kMissing, u"documentNumber"_s}},
        {"notes with tabs and line feeds", [](F &f) { f.notes = u"Ligne 1\r\n\tLigne 2"_s; }, {}},
        {"notes with vertical tab", [](F &f) { f.notes = u"a\u000Bb"_s; }, {kControl, u"notes"_s}},
        {"notes with DEL", [](F &f) { f.notes = u"a\u007Fb"_s; }, {kControl, u"notes"_s}},
        {"notes of 2001", [](F &f) { f.notes = QString(2001, u'n'); }, {kTooLong, u"notes"_s}},
        {"store name blank", [](F &f) { f.storeName = u" "_s; }, {kMissing, u"storeName"_s}},
        {"author code a_1-B", [](F &f) { f.authorCode = u"a_1-B"_s; }, {}},
        {"author code of 32", [](F &f) { f.authorCode = QString(32, u'A'); }, {}},
        {"author code of 33", [](F &f) { f.authorCode = QString(33, u'A'); }, {kTooLong, u"authorCode"_s}},
        {"author code -A", [](F &f) { f.authorCode = u"-A"_s; }, {u"Code auteur invalide"_s, u"authorCode"_s}},
        {"author code with space", [](F &f) { f.authorCode = u"A B"_s; }, {u"Code auteur invalide"_s, u"authorCode"_s}},
        {"snapshot id with dot", [](F &f) { f.snapshotId = u"draft.1"_s; },
         {u"Identifiant documentaire invalide"_s, u"snapshotId"_s}},
        {"text rule before id", [](F &f) { f.snapshotId = u""_s; f.notes = u""_s; }, {kMissing, u"notes"_s}},
        {"line in USD on XAF totals",
         [](F &f) { f.lines = {line(10000, usd())}; }, {u"Devise des lignes incohérente avec les totaux"_s}},
        {"lines one unit above subtotal",
         [](F &f) { f.lines = {line(5000), line(5001, xaf(), u"line-2"_s)}; },
         {u"Les lignes ne reconstituent pas le sous-total"_s}},
        {"credit note without original", [](F &f) { f.kind = BillDocumentKind::creditNote; },
         {u"Un avoir doit référencer le document initial"_s}},
        {"credit note with blank original",
         [](F &f) { f.kind = BillDocumentKind::creditNote; f.originalDocumentNumber = u"   "_s; },
         {kMissing, u"originalDocumentNumber"_s}},
        {"credit note with original",
         [](F &f) { f.kind = BillDocumentKind::creditNote; f.originalDocumentNumber = u"FAC-1"_s; }, {}},
        {"receipt without payment", [](F &f) { f.kind = BillDocumentKind::receipt; },
         {u"Un reçu doit contenir le paiement"_s}},
        {"receipt with payment", [](F &f) { f.kind = BillDocumentKind::receipt; f.payment = payment(); }, {}},
    };
    for (const auto &c : cases) {
        F fields = snapshotFields();
        c.change(fields);
        expectOutcome(c.what, [&] { BillDocumentSnapshot{fields}; }, c.expected);
    }

    // The constructor stores the trimmed text; it does not merely ignore the blanks while
    // measuring.
    F fields = snapshotFields();
    fields.documentNumber = u"  FAC-1 "_s;
    EXPECT_EQ(BillDocumentSnapshot(fields).documentNumber(), u"FAC-1"_s);
}

TEST(BillDocumentSnapshot, AmountInvariants) {
    using F = BillDocumentAmounts::Fields;
    struct Case {
        const char *what;
        std::function<void(F &)> change;
        Expected expected;
    };
    // Two equations must hold: subtotal - discount + tax + shipping + adjustment = total, and paid
    // + balance = total. Only the adjustment may be negative: 10000 - 1 = 9999 passes. A discount
    // of -1 is refused although the adjustment of -1 keeps the sum at 10000, so the sign rule
    // stands on its own. Currencies match on digits as well as code, hence the refusal of XAF with
    // two digits. Two parts at INT64_MAX exceed 64 bits when added and must still end in the
    // ordinary mismatch error.
    const std::vector<Case> cases{
        {"negative adjustment balancing the total",
         [](F &f) { f.adjustment = Money(-1, xaf()); f.total = Money(9999, xaf()); f.balance = Money(9999, xaf()); }, {}},
        {"negative discount", [](F &f) { f.discount = Money(-1, xaf()); f.adjustment = Money(-1, xaf()); },
         {u"Un total affiché ne peut pas être négatif"_s}},
        {"tax in USD", [](F &f) { f.tax = Money(0, usd()); }, {u"Les totaux doivent utiliser une seule devise"_s}},
        {"XAF with two digits", [](F &f) { f.paid = Money(0, Currency(u"XAF"_s, 2)); },
         {u"Les totaux doivent utiliser une seule devise"_s}},
        {"adjustment in USD", [](F &f) { f.adjustment = Money(0, usd()); }, {u"Devise de régularisation incohérente"_s}},
        {"total off by one", [](F &f) { f.total = Money(10001, xaf()); f.balance = Money(10001, xaf()); },
         {u"Le total ne correspond pas à ses composantes"_s}},
        {"discount and tax",
         [](F &f) { f.discount = Money(1000, xaf()); f.tax = Money(500, xaf()); f.shipping = Money(100, xaf());
                    // 10000 - 1000 + 500 + 100 = 9600, and 600 + 9000 gives the same 9600.
                    f.total = Money(9600, xaf()); f.paid = Money(600, xaf()); f.balance = Money(9000, xaf()); }, {}},
        {"paid and balance short", [](F &f) { f.paid = Money(100, xaf()); },
         {u"Le paiement et le solde ne reconstituent pas le total"_s}},
        {"no overflow on huge parts",
         [](F &f) { f.subtotal = Money(INT64_MAX, xaf()); f.tax = Money(INT64_MAX, xaf()); },
         {u"Le total ne correspond pas à ses composantes"_s}},
    };
    for (const auto &c : cases) {
        // Starts from balanced amounts of 10000, so a case that moves the total must move the
        // balance too, or the payment equation would be broken as well.
        F fields = plainAmounts(10000).fields();
        c.change(fields);
        expectOutcome(c.what, [&] { BillDocumentAmounts{fields}; }, c.expected);
    }
}

TEST(BillDocumentSnapshot, PartyLineAndPaymentRules) {
    // The blanks around each text are deliberate input: they let the last party check show that
    // lines are stored trimmed.
    const auto addressOf = [](int count) {
        QStringList lines;
        for (int i = 0; i < count; ++i) {
            lines.append(u" Rue %1 "_s.arg(i));
        }
        return lines;
    };
    expectOutcome("8 address lines", [&] { BillDocumentParty({.displayName = u"A"_s, .addressLines = addressOf(8)}); }, {});
    expectOutcome("9 address lines", [&] { BillDocumentParty({.displayName = u"A"_s, .addressLines = addressOf(9)}); },
                  {u"Adresse trop longue"_s});
    // Nine lines already break the count limit, yet the empty fourth one is what gets reported.
    // Lines are therefore checked one by one before they are counted, and the error names
    // addressLine, whereas the count error names no field.
    expectOutcome("empty line among 9",
                  [&] {
                      auto lines = addressOf(9);
                      lines[3] = u""_s;
                      BillDocumentParty({.displayName = u"A"_s, .addressLines = lines});
                  },
                  {kMissing, u"addressLine"_s});
    expectOutcome("e-mail of 255", [] { BillDocumentParty({.displayName = u"A"_s, .email = QString(255, u'e')}); },
                  {kTooLong, u"email"_s});
    EXPECT_EQ(BillDocumentParty({.displayName = u"A"_s, .addressLines = addressOf(2)}).addressLines(),
              QStringList({u"Rue 0"_s, u"Rue 1"_s}));

    using L = BillDocumentLineSnapshot::Fields;
    // The last case has an empty id and a control character in the description; the description is
    // reported, the same text-before-identifier order as in the snapshot. A total of 1 USD against
    // an XAF unit price is refused even though the amount itself is valid.
    const std::vector<std::tuple<const char *, std::function<void(L &)>, Expected>> lineCases{
        {"negative total", [](L &l) { l.total = Money(-1, xaf()); }, {u"Les montants de ligne doivent être positifs"_s}},
        {"XAF price, USD total", [](L &l) { l.total = Money(1, usd()); }, {u"Devise de ligne incohérente"_s}},
        {"id with space", [](L &l) { l.id = u"line 1"_s; }, {u"Identifiant documentaire invalide"_s, u"id"_s}},
        {"quantity of 41", [](L &l) { l.quantityLabel = QString(41, u'1'); }, {kTooLong, u"quantityLabel"_s}},
        {"description before id", [](L &l) { l.id = u""_s; l.description = u"\u0001"_s; },
         {kControl, u"description"_s}},
    };
    for (const auto &[what, change, expected] : lineCases) {
        L fields = line(100).fields();
        change(fields);
        expectOutcome(what, [&] { BillDocumentLineSnapshot{fields}; }, expected);
    }

    // The other payment fields stay at their defaults, so the blank label is the only fault set
    // here.
    expectOutcome("blank method", [] {
        BillDocumentPaymentSnapshot({.methodLabel = u" "_s, .time = Instant()});
    }, {kMissing, u"methodLabel"_s});
}
