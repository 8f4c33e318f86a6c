#pragma once

#include "core/json/canonical_json.h"
#include "core/widgets/ledgra_card.h"

#include <QStringList>

class QLabel;

namespace ledgra {

// The summary of a shop order snapshot the user checks before the draft is
// made: its number, provider and shop, its first lines, its source total and
// whether its products still need correspondences. Nothing is issued.
class ShopOrderReviewCard final : public LedgraCard {
    Q_OBJECT
public:
    explicit ShopOrderReviewCard(const Json &snapshot, QWidget *parent = nullptr);

    // The texts shown, top to bottom (for tests and accessibility).
    const QStringList &texts() const noexcept { return m_texts; }

    static QString lineText(const Json &line);

private:
    QLabel *add(QLabel *label);

    QStringList m_texts;
};

} // namespace ledgra
