#pragma once

#include <QLabel>

namespace ledgra {

// One line of status under a header or a form, in plain text: a failure in
// the theme's error colour, a provenance or remark in grey (#637282), an
// outcome in bold green (#236338), a refusal in red (#B42318). Lighter tints
// of the same hues on the dark theme. Hidden while empty.
//
//   m_outcome = new LedgraStatusLine(this);
//   m_outcome->showStatus(LedgraStatusLine::Kind::success, u"Facture F-12 émise"_s);
class LedgraStatusLine : public QLabel {
    Q_OBJECT
public:
    enum class Kind { error, muted, success, danger };

    explicit LedgraStatusLine(QWidget *parent = nullptr);
    LedgraStatusLine(Kind kind, const QString &text, QWidget *parent = nullptr);

    void showStatus(Kind kind, const QString &text);
    // Empties and hides the line.
    void clearStatus();
    Kind kind() const noexcept { return m_kind; }

private:
    Kind m_kind = Kind::muted;
};

} // namespace ledgra
