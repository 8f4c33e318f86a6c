#pragma once

#include "features/invoices/domain/connected_import_submission.h"

#include <QList>
#include <QString>

namespace ledgra {

// Which submissions belong, without doubt, to the person an identifier names:
// the same e-mail address, or the same phone number of at least 8 digits.
// Shorter numbers and invoice numbers never match here; the backend's
// approximate matches wait for the user's choice.
class QuorelSubmissionMatcher {
public:
    QuorelSubmissionMatcher() = delete;

    // The exact matches, in input order.
    static QList<ConnectedImportSubmission> match(const QList<ConnectedImportSubmission> &submissions,
                                                  const QString &identifier);
};

} // namespace ledgra
