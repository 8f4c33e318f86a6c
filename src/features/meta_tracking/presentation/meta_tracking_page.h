#pragma once

#include "features/meta_tracking/application/meta_tracking_page_composition.h"

#include <QWidget>

namespace ledgra {

class LedgraPageHeading;

// The settings destination without a pixel repository: the fixed status of
// the Conversions API link, the sign-on notice and the financial rule. Nothing
// on it acts; "Connecter Meta" stays disabled.
class MetaTrackingPage : public QWidget {
    Q_OBJECT
public:
    explicit MetaTrackingPage(const MetaTrackingPageComposition &composition, QWidget *parent = nullptr);

    // "https://" + the product's web host + "/auth/sso/callback".
    static QString signOnCallbackAddress();

    LedgraPageHeading *heading() const { return m_heading; }

private:
    LedgraPageHeading *m_heading;
};

} // namespace ledgra
