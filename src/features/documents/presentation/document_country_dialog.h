#pragma once

#include "core/widgets/ledgra_dialog.h"
#include "features/documents/data/document_brand_countries.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace ledgra {

class LedgraFieldRow;

// The searchable list of countries of a phone field.
class DocumentCountryDialog final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 520;
    static constexpr qreal kMaximumHeightShare = 0.78;

    DocumentCountryDialog(QList<BrandCountry> countries, std::optional<QString> selectedCode, QWidget *anchor);

    // Lower case, trimmed, and the French accents folded (à â ä, é è ê ë, î ï,
    // ô ö, ù û ü, ç).
    static QString normalize(const QString &text);
    // Those whose name, code and dial code hold the search, in the given order.
    static QList<BrandCountry> matching(const QList<BrandCountry> &countries, const QString &search);

    void setSearch(const QString &text);
    // The codes listed now.
    QStringList listedCodes() const;
    const std::optional<BrandCountry> &choice() const { return m_choice; }
    LedgraFieldRow *searchField() const { return m_search; }
    QLabel *emptyLabel() const { return m_empty; }

    // The chosen country, or none when the dialog closed without a choice.
    static QCoro::Task<std::optional<BrandCountry>> choose(QWidget *anchor, QList<BrandCountry> countries,
                                                           std::optional<QString> selectedCode);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    QList<BrandCountry> m_countries;
    std::optional<QString> m_selectedCode;
    QString m_filter;
    std::optional<BrandCountry> m_choice;
    LedgraFieldRow *m_search;
    QScrollArea *m_list;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
    QLabel *m_empty;
};

} // namespace ledgra
