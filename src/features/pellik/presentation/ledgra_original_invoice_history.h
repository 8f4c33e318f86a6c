#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedWidget;

namespace ledgra {

class LedgraActionButton;

// The invoice history's switch between the earlier billing product's history
// and the invoices issued here. Another scope, or issued invoices no longer
// allowed, brings the earlier history back.
class LedgraOriginalInvoiceHistory final : public QWidget {
    Q_OBJECT
public:
    // Receives the two switch buttons and gives the header holding them.
    using HeaderBuilder = std::function<QWidget *(LedgraActionButton *tellura, LedgraActionButton *issued)>;

    // Takes both views.
    LedgraOriginalInvoiceHistory(QString scopeKey, QWidget *telluraHistory, QWidget *issuedInvoices,
                                 bool issuedAllowed, const HeaderBuilder &header, QWidget *parent = nullptr);

    void setScope(const QString &scopeKey, bool issuedAllowed);
    bool showsIssued() const { return m_showIssued; }

    LedgraActionButton *telluraButton() const { return m_tellura; }
    LedgraActionButton *issuedButton() const { return m_issued; }

private:
    void refresh();

    QString m_scopeKey;
    bool m_issuedAllowed;
    bool m_showIssued = false;
    LedgraActionButton *m_tellura;
    LedgraActionButton *m_issued;
    QLabel *m_note;
    QStackedWidget *m_views;
    QWidget *m_telluraHistory;
    QWidget *m_issuedInvoices;
};

} // namespace ledgra
