#pragma once

#include <QComboBox>

namespace ledgra {

// The drop-down of the forms: the field rows' frame from the palette of the
// moment (light or dark), its own arrow in the text colour of its state.
// Dense boxes are 40 px high, the others 48.
class LedgraChoiceBox final : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kHeight = 48;
    static constexpr int kDenseHeight = 40;

    explicit LedgraChoiceBox(QWidget *parent = nullptr, int height = kHeight);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace ledgra
