/*
 * Edits the conditions text of a brand and reports each edit to the owner through m_onChanged. The
 * field holds the only copy of the text, so reading and comparing both go to it. When the training
 * contract is offered, a second button replaces the whole text with the built-in one and reports
 * that the same way. Text coming from the owner goes through setText, which does not call the
 * callback itself.
 */
#include "features/documents/presentation/document_contract_editor.h"

#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

// Built on the first call and kept until the program ends, so the reference may be held.
// Neighbouring literals are joined with nothing between them: a piece whose sentence goes on in
// the next one has to end with its own space, and each paragraph with its own line break. The
// percentages and delays are wording alone, nothing here calculates with them. The text has to
// stay within kMaximumLength, the limit given to the field that receives it.
const QString &documentTrainingContract() {
    static const QString text = QStringLiteral(
        "Conditions Générales de vente — CGV\n"
        "Les présentes conditions s’appliquent à toute commande d’une formation auprès du vendeur. En validant sa "
        "commande, le client reconnaît les avoir lues et les accepter sans réserve.\n"
        "a) La formation est destinée à l’usage personnel du client. Les accès, supports et vidéos ne peuvent être "
        "ni partagés, ni revendus, ni diffusés à des tiers.\n"
        "b) La vente est conclue dès la validation de la commande par le client, qui accepte alors le prix, le "
        "contenu et les modalités de la formation.\n"
        "c) Le client peut exercer son droit de rétractation ; la part de la prestation déjà consommée à la date de "
        "sa demande reste due, au prorata du contenu suivi.\n"
        "d) Tout remboursement est traité selon les politiques de remboursement ci-dessous, qui font partie des "
        "présentes conditions.\n"
        "e) Le vendeur n’est pas responsable des défaillances techniques qui ne dépendent pas de lui : connexion "
        "internet du client, matériel, logiciels ou services de tiers.\n"
        "Nos politiques de remboursement\n"
        "1. Conditions d’un remboursement\n"
        "Une demande de remboursement est recevable lorsqu’elle est adressée au vendeur dans les 48 heures qui "
        "suivent la commande, avec le numéro de la facture et le motif de la demande. Passé ce délai, aucun "
        "remboursement n’est accordé, sauf erreur démontrée du vendeur.\n"
        "2. Barème selon la part de la formation consommée\n"
        "Le montant remboursé dépend de la part de la formation déjà suivie au jour de la demande : moins de 10 % "
        "consommés, remboursement de 90 % du prix payé ; de 10 % à 30 % consommés, remboursement de 60 % du prix "
        "payé ; de 30 % à 50 % consommés, remboursement de 30 % du prix payé ; au-delà de 50 % consommés, aucun "
        "remboursement n’est dû. La part consommée est établie à partir de l’historique d’accès du client.\n"
        "3. Frais sur l’accompagnement commencé\n"
        "Lorsqu’une séance d’accompagnement ou de coaching a déjà commencé, des frais fixes de 5 % du prix payé "
        "sont retenus en plus du barème ci-dessus, pour couvrir le temps déjà réservé au client.\n"
        "NB : le remboursement est effectué par le moyen de paiement utilisé lors de la commande, dans un délai "
        "raisonnable après l’accord du vendeur. Les frais de transfert éventuels restent à la charge du client.\n"
        "Politique de confidentialité et Garantie\n"
        "Le titulaire du compte est seul responsable de la protection de ses codes d’accès. Il s’engage à ne pas "
        "les communiquer et à prévenir sans délai le vendeur de toute utilisation qu’il n’a pas autorisée. Les "
        "données personnelles recueillies servent uniquement à la gestion de la commande, de la formation et de "
        "la relation avec le client ; elles ne sont pas cédées à des tiers.\n"
        "Le vendeur accorde une garantie de satisfaction dans les limites de la politique de remboursement : un "
        "client qui n’est pas satisfait de la formation peut en faire la demande dans les délais prévus et "
        "obtient le remboursement prévu par le barème.\n"
        "NB : les conditions détaillées, mises à jour, sont consultables sur le site web du vendeur.");
    return text;
}

// Without offerTrainingContract no button is made and m_reset keeps its null default, which is why
// the later code tests it.
DocumentContractEditor::DocumentContractEditor(const QString &text, bool enabled, bool offerTrainingContract,
                                               OnChanged onChanged, QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("brand-contract-editor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_field = new LedgraFieldRow({.objectName = QStringLiteral("brand-conditions"),
                                  .label = QStringLiteral("Conditions, remboursement et confidentialité · A4"),
                                  .helper = QStringLiteral("Enregistrés pour ce profil. Les factures émises gardent "
                                                           "leur version."),
                                  .maxLength = kMaximumLength,
                                  .lines = 3,
                                  .maxLines = 8,
                                  .counter = true},
                                 this);
    // Holds the helper text to two lines plus two pixels: a line spacing of 16 gives 34. The
    // height is taken from the label's font at this moment and does not follow a later font
    // change.
    m_field->supportLabel()->setMaximumHeight(m_field->supportLabel()->fontMetrics().lineSpacing() * 2 + 2);
    // Set before the connection below, so the starting text cannot come back to the owner as an
    // edit.
    m_field->setText(text);
    connect(m_field, &LedgraFieldRow::textEdited, this, [this](const QString &edited) {
        if (m_onChanged) {
            m_onChanged(edited);
        }
    });
    column->addWidget(m_field);
    if (offerTrainingContract) {
        m_reset = new LedgraActionButton(ledgraIcon(QStringLiteral("restore")),
                                         QStringLiteral("Reprendre le contrat Formation Excel"),
                                         LedgraActionStyle::text, this);
        m_reset->setObjectName(QStringLiteral("brand-conditions-reset"));
        column->addWidget(m_reset, 0, Qt::AlignLeft);
    }
    // Comes last because it also gives the reset button its action; until this call the button has
    // none.
    setEditorEnabled(enabled);
}

// After an edit the owner may rebuild with the very text it was just given. The comparison leaves
// the field untouched in that case, so the update does not interfere with typing.
void DocumentContractEditor::setText(const QString &text) {
    if (text != m_field->text()) {
        m_field->syncText(text);
    }
}

QString DocumentContractEditor::text() const {
    return m_field->text();
}

// The button is switched by giving it an action or taking it away, and a repeated call simply
// replaces the action. The action captures this, which holds because the button is a child of the
// editor. A direct call of reset() does not look at the enabled state.
void DocumentContractEditor::setEditorEnabled(bool enabled) {
    m_field->setEnabled(enabled);
    if (m_reset) {
        if (enabled) {
            m_reset->setOnPressed([this] { reset(); });
        } else {
            m_reset->setOnPressed({});
        }
    }
}

// The owner is told here directly, with the complete contract and not with what the field reads
// back. Nothing compares the old text first: earlier wording is replaced without a question, and a
// second press reports the same contract again.
void DocumentContractEditor::reset() {
    m_field->setText(documentTrainingContract());
    if (m_onChanged) {
        m_onChanged(documentTrainingContract());
    }
}

} // namespace ledgra
