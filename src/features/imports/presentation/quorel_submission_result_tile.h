#pragma once

#include "features/invoices/domain/connected_import_submission.h"

#include <QPushButton>
#include <QString>
#include <QStringList>

class QLabel;

namespace ledgra {

class LedgraBusySpinner;

// One submission or earlier-product record found for the fast form invoice:
// the person, where the record comes from, the e-mail, and whether the match
// must be checked. Clicked (or Enter, Space) to open it; a small ring at its
// end while the work it depends on runs.
class QuorelSubmissionResultTile final : public QPushButton {
    Q_OBJECT
public:
    explicit QuorelSubmissionResultTile(const ConnectedImportSubmission &submission, QWidget *parent = nullptr);

    const ConnectedImportSubmission &submission() const noexcept { return m_submission; }
    void setBusy(bool busy);
    bool isBusy() const noexcept { return m_busy; }

    // What the tile shows, line by line: title, subtitle, then the others.
    static QStringList linesFor(const ConnectedImportSubmission &submission);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    ConnectedImportSubmission m_submission;
    LedgraBusySpinner *m_spinner = nullptr;
    QLabel *m_arrow = nullptr;
    bool m_busy = false;
};

} // namespace ledgra
