// The kit as a gallery, rendered in both themes at 1280 and 560 px when
// LEDGRA_SCREENSHOT_DIR is set, to be looked at.
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_amount_field.h"
#include "core/widgets/ledgra_breakpoint_switch.h"
#include "core/widgets/ledgra_busy_overlay.h"
#include "core/widgets/ledgra_busy_spinner.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_chips.h"
#include "core/widgets/ledgra_desktop_pickers.h"
#include "core/widgets/ledgra_expandable_row.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_menu_button.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_section_header.h"
#include "core/widgets/ledgra_status_line.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "kit_test_support.h"
#include "screenshots.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ledgra;
using namespace Qt::StringLiterals;

namespace {

// The five parts are built once and handed to a single LedgraBreakpointSwitch, so the wide and
// narrow lambdas arrange the same instances and typed text survives a change of arrangement. The
// lambdas know the parts only by their place in the list: 0 description, 1 quantity, 2 price, 3
// total, 4 remove button. A part added or moved in that list must be renumbered in both lambdas.
QWidget *lineEditor(QWidget *parent) {
    auto *description = new LedgraFieldRow({.objectName = u"line-description-1"_s,
                                            .label = u"Désignation"_s,
                                            .hint = u"Produit, service ou abonnement"_s,
                                            .helper = u"Code produit : FORM-CPT-01"_s});
    description->setText(u"Formation comptable (3 mois)"_s);
    auto *quantity = new LedgraAmountField({.objectName = u"line-quantity-1"_s, .label = u"Quantité"_s}, 999'999);
    quantity->setText(u"3"_s);
    auto *price = new LedgraAmountField({.objectName = u"line-price-1"_s, .label = u"Prix unitaire (FCFA)"_s},
                                        999'999'999'999);
    price->setText(u"150000"_s);
    auto *total = new QWidget();
    auto *totalColumn = new QVBoxLayout(total);
    totalColumn->setContentsMargins(0, 0, 0, 0);
    totalColumn->addWidget(ledgraPlainLabel(u"Total"_s, total,
                                            {.font = LedgraTypography::font(LedgraTextRole::bodySmall),
                                             .alignment = Qt::AlignRight,
                                             .role = LedgraRole::note}));
    QFont strong = LedgraTypography::font(LedgraTextRole::titleSmall);
    strong.setWeight(QFont::ExtraBold);
    // The sum is fixed text that matches the sample values, 3 × 150 000 = 450 000. Nothing
    // computes it, so a change to the quantity or the price above needs the same change here.
    totalColumn->addWidget(
        ledgraPlainLabel(u"450 000 FCFA"_s, total, {.font = strong, .alignment = Qt::AlignRight, .wrap = false}));
    auto *remove = new LedgraActionButton(ledgraIcon(u"close"_s), u"Supprimer la ligne"_s);
    remove->setFixedWidth(44);
    remove->setOnPressed([] {});
    // Below 690 px the second lambda applies. A 560 px page leaves at most 560 − 48 = 512 px
    // inside its 24 px margins, so it stacks, while a 1280 px page leaves up to 1232 px and gets
    // the single row.
    return new LedgraBreakpointSwitch(
        690, {description, quantity, price, total, remove},
        [](QVBoxLayout *root, const QList<QWidget *> &p) {
            auto *row = new QHBoxLayout();
            row->setSpacing(10);
            // The stretch factors 4, 1 and 2 share what is left after the spacing and the two
            // parts of fixed width: of 700 px, the description gets 400, the quantity 100 and the
            // price 200, as long as no minimum width is larger.
            row->addWidget(p[0], 4);
            row->addWidget(p[1], 1);
            row->addWidget(p[2], 2);
            p[3]->setFixedWidth(110);
            row->addWidget(p[3]);
            row->addWidget(p[4]);
            root->addLayout(row);
        },
        [](QVBoxLayout *root, const QList<QWidget *> &p) {
            root->addWidget(p[0]);
            auto *row = new QHBoxLayout();
            row->setSpacing(10);
            row->addWidget(p[1], 1);
            row->addWidget(p[2], 2);
            row->addWidget(p[4]);
            root->addLayout(row);
            // The wide arrangement gave the total a fixed width, which in Qt sets both the minimum
            // and the maximum to 110. The same widget is reused here, so both limits have to be
            // lifted, or the total would stay 110 px wide on its own line after a crossing.
            p[3]->setMinimumWidth(0);
            p[3]->setMaximumWidth(QWIDGETSIZE_MAX);
            root->addWidget(p[3]);
        },
        parent);
}

// The width only appears in the title; the page is not resized here, so the caller must give it
// its size. The page is returned without a parent and belongs to the caller, and the cards are its
// children, so they go when it goes.
QWidget *gallery(int width) {
    auto *page = new QWidget();
    page->setObjectName(u"kitGallery"_s);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(ledgraPlainLabel(u"Kit d’écran Ledgra · %1 px"_s.arg(width), page,
                                       {.font = LedgraTypography::font(LedgraTextRole::titleLarge)}));

    auto *lines = new LedgraCard(u"Produits et services"_s, page);
    auto *add = new LedgraActionButton(ledgraIcon(u"add"_s), u"Ajouter"_s, LedgraActionStyle::text);
    add->setOnPressed([] {});
    lines->addTrailing(add);
    lines->body()->addWidget(ledgraPlainLabel(u"Saisie en centimes USD : 100 = 1,00 USD."_s, lines,
                                              {.role = LedgraRole::note}));
    lines->body()->addWidget(lineEditor(lines));
    column->addWidget(lines);

    auto *fields = new LedgraCard(u"Client"_s, page);
    fields->body()->addWidget(new LedgraSectionHeader(u"Coordonnées"_s, u"Champs imprimés sur la facture"_s));
    auto *grid = new QHBoxLayout();
    grid->setSpacing(12);
    auto *empty = new LedgraFieldRow({.objectName = u"customer-name"_s, .label = u"Nom du client"_s,
                                      .hint = u"Nom et prénom"_s, .helper = u"Tel qu’il figure sur la pièce"_s});
    // The address stops after the @ and the error is set by hand, so the error look does not
    // depend on any validation.
    auto *error = new LedgraFieldRow({.objectName = u"customer-email"_s, .label = u"E-mail"_s,
                                      .leadingIcon = ledgraIcon(u"person"_s)});
    error->setText(u"awa.ndiaye@"_s);
    error->setError(u"Adresse e-mail invalide."_s);
    auto *linked = new LedgraFieldRow({.objectName = u"shop-linked-product-1"_s, .label = u"Produit Ledgra associé"_s,
                                       .helper = u"SKU : VNT-204"_s, .leadingIcon = ledgraIcon(u"link"_s),
                                       .readOnly = true});
    linked->setText(u"Sac cabas en wax"_s);
    auto *unlink = new QToolButton();
    unlink->setIcon(ledgraIcon(u"link_off"_s));
    unlink->setToolTip(u"Passer en ligne libre"_s);
    unlink->setAutoRaise(true);
    linked->addTrailing(unlink);
    // Equal stretch gives three equal columns: in a 624 px row, two gaps of 12 leave 600, so 200
    // px each if the minimum widths allow it.
    grid->addWidget(empty, 1);
    grid->addWidget(error, 1);
    grid->addWidget(linked, 1);
    fields->body()->addLayout(grid);
    auto *amounts = new QHBoxLayout();
    auto *advance = new LedgraAmountField({.objectName = u"declared-advance"_s, .label = u"Avance"_s,
                                           .suffix = u"FCFA"_s});
    advance->setText(u"25000"_s);
    // The helper text and maxLength both state the limit of 500, so they must change together. The
    // lower bound of 3 exists only in the text.
    auto *reason = new LedgraFieldRow({.objectName = u"reason"_s, .label = u"Justification"_s,
                                       .helper = u"3 à 500 caractères"_s, .maxLength = 500, .lines = 3});
    reason->setText(u"Remise accordée pour un règlement comptant, validée par la direction."_s);
    amounts->addWidget(advance, 1);
    amounts->addWidget(reason, 2);
    fields->body()->addLayout(amounts);
    column->addWidget(fields);

    auto *status = new LedgraCard(u"Lignes d’état"_s, page);
    status->body()->addWidget(
        new LedgraStatusLine(LedgraStatusLine::Kind::muted, u"Préparation locale · facture non émise"_s));
    status->body()->addWidget(new LedgraStatusLine(LedgraStatusLine::Kind::success, u"Facture F-2026-0042 émise"_s));
    status->body()->addWidget(new LedgraStatusLine(
        LedgraStatusLine::Kind::danger, u"Émission non confirmée. Réessayez : la même facture sera reprise sans doublon."_s));
    status->body()->addWidget(new LedgraStatusLine(LedgraStatusLine::Kind::error, u"Réseau indisponible."_s));
    auto *busyRow = new QHBoxLayout();
    // The null parent is only there to reach the size argument. busyRow is not yet in a widget's
    // layout, so its widgets get their parent when addLayout places the row in the card's body.
    busyRow->addWidget(new LedgraBusySpinner(nullptr, LedgraBusySpinner::kSmall));
    busyRow->addWidget(ledgraPlainLabel(u"Chargement du catalogue…"_s, status, {.wrap = false}));
    busyRow->addStretch(1);
    busyRow->addWidget(new LedgraBusySpinner());
    status->body()->addLayout(busyRow);
    status->body()->addWidget(new LedgraThinBar());
    column->addWidget(status);

    auto *controls = new LedgraCard(u"Choix"_s, page);
    auto *chips = new LedgraChipGroup(LedgraChipGroup::Mode::exclusive);
    // Only the first element spells out std::pair: the element type is deduced from it, and the
    // bare braces that follow are converted to that type. Without it the loop would not compile.
    for (const auto &[key, label] : {std::pair{u"all"_s, u"Toutes"_s}, {u"paid"_s, u"Payées"_s},
                                     {u"partial"_s, u"Partiellement payées"_s}, {u"late"_s, u"En retard"_s},
                                     {u"void"_s, u"Annulées"_s}}) {
        chips->addChip(key, label);
    }
    // A chip is addressed by its key, not by its visible label, so this comes after the loop that
    // adds "paid".
    chips->setChecked(u"paid"_s, true);
    controls->body()->addWidget(chips);
    auto *menuRow = new QHBoxLayout();
    auto *menu = new LedgraMenuButton(ledgraIcon(u"date_range"_s), u"Ajuster l’échéance"_s, u"Ajuster l’échéance"_s);
    menu->addEntry(u"+7"_s, u"+7 jours"_s);
    menuRow->addWidget(menu);
    auto *zoom = new LedgraMenuButton(ledgraIcon(u"zoom_in"_s), {}, u"Zoom de l’interface"_s);
    menuRow->addWidget(zoom);
    menuRow->addStretch(1);
    controls->body()->addLayout(menuRow);
    auto *history = new LedgraExpandableRow(ledgraIcon(u"receipt_long"_s), u"Historique des versions"_s,
                                            u"2 révisions"_s);
    history->body()->addWidget(ledgraPlainLabel(u"Version 2 · remplacée le 12/03/2026"_s, history));
    history->setExpanded(true);
    controls->body()->addWidget(history);
    controls->body()->addWidget(
        new LedgraExpandableRow(ledgraIcon(u"tune"_s), u"Réglages avancés"_s));
    column->addWidget(controls);

    auto *busy = new LedgraCard(u"Volet occupé"_s, page);
    busy->body()->addWidget(new LedgraFieldRow({.objectName = u"busy-field"_s, .label = u"Montant reçu"_s}));
    // A single field makes a low card. The veil takes the whole rectangle of its host, so the
    // minimum height gives it a visible area to cover.
    busy->setMinimumHeight(150);
    auto *veil = new LedgraBusyOverlay(busy);
    veil->setBusy(true);
    column->addWidget(busy);
    // The stretch takes up spare height at the bottom, so the cards are not pulled apart on a tall
    // page.
    column->addStretch(1);

    // A message clears itself after its duration. One minute keeps it on the page while the
    // picture is taken; a short duration could leave the area empty by then.
    LedgraMessageArea::install(page)->showMessage(u"Lien copié"_s, std::chrono::minutes(1));
    // The keyboard in the first field: its label floats over the hint.
    QTimer::singleShot(0, empty, [empty] { empty->lineEdit()->setFocus(Qt::OtherFocusReason); });
    // The focus has not moved yet at this point. The zero timer runs from the event loop, once the
    // caller has the page, and is dropped if the field is deleted first.
    return page;
}

TEST(KitGallery, RendersInBothThemesAtBothWidths) {
    // Without a folder there is nowhere to write, so the test reports itself as skipped instead of
    // passed, and no gallery is built.
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR not set";
    }
    // Two themes times two widths make four pictures. Only their number is checked, so a change in
    // looks never fails here.
    EXPECT_EQ(test::saveScreenshots(u"kit-gallery"_s, gallery).size(), 4);

    // A picker over a window: the period's calendars side by side, or stacked when narrow.
    EXPECT_EQ(test::saveScreenshots(
                  u"kit-dialog"_s,
                  [](int) {
                      // This builder ignores the width it is given and passes 0 on, so the title
                      // behind the dialog reads "0 px".
                      auto *window = new QWidget();
                      auto *column = new QVBoxLayout(window);
                      column->addWidget(gallery(0));
                      // The picker opens from the event loop, after the builder has returned its
                      // window. open() returns at once where exec() would block, so the picture
                      // can be taken with the dialog up.
                      QTimer::singleShot(0, window, [window] {
                          LedgraDateRangePickerRequest request{
                              LedgraDateRange{QDate(2026, 3, 2), QDate(2026, 3, 20)}, QDate(1900, 1, 1),
                              QDate(2200, 1, 1), u"Période d’émission"_s};
                          (new LedgraDateRangePickerDialog(request, window))->open();
                      });
                      return window;
                  },
                  820)
                  .size(),
              4);
}

} // namespace
