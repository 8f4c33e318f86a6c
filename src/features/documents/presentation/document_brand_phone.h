#pragma once

#include "core/async/alive_guard.h"
#include "features/documents/data/document_brand_countries.h"

#include <qcoro/qcorotask.h>

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace ledgra {

class LedgraFieldRow;

// A phone number with its country in front: kept as the dial code directly
// followed by the number, checked for the international shape when the form
// is validated. It reads its value only when made; its owner makes a new one
// when the stored presentation changes.
class DocumentBrandPhone final : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const QString &phone)>;

    static constexpr int kCountryButtonWidth = 100;

    struct Options {
        QString objectName = {};
        QString value = {};
        QString label = {};
        bool enabled = true;
    };

    DocumentBrandPhone(Options options, QList<BrandCountry> countries, OnChanged onChanged,
                       QWidget *parent = nullptr);

    // The country whose dial code starts the value, the longest code winning,
    // the earliest among equals.
    static std::optional<BrandCountry> countryOf(const QString &value, const QList<BrandCountry> &countries);
    // The dial code and the trimmed number, or an empty text for no number.
    static QString joined(const std::optional<BrandCountry> &country, const QString &number);
    // A blank number, or a dial code and number of the E.164 shape once
    // spaces, parentheses, points and hyphens are gone.
    static bool isValid(const std::optional<BrandCountry> &country, const QString &number);

    // The form's check; shows the message under the field when it fails.
    bool validate();
    // What the field hands on now.
    QString value() const;
    void setPhoneEnabled(bool enabled);
    // The country chosen as if in the dialog.
    void chooseCountry(const BrandCountry &country);

    const std::optional<BrandCountry> &country() const { return m_country; }
    LedgraFieldRow *field() const { return m_field; }
    QAbstractButton *countryButton() const { return m_button; }

private:
    void emitValue();
    void refreshCountry();
    QCoro::Task<void> choose();

    Options m_options;
    QList<BrandCountry> m_countries;
    OnChanged m_onChanged;
    std::optional<BrandCountry> m_country;
    LedgraFieldRow *m_field;
    QAbstractButton *m_button;
    AliveGuard m_alive;
};

} // namespace ledgra
