#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace ledgra {

// The heading of a group of fields inside a card or a page: the title in bold
// (weight 700), an optional muted line under it, and widgets at its end.
//
//   auto *header = new LedgraSectionHeader(u"Échéances"_s, u"3 tranches"_s, card);
//   header->addTrailing(menu);
class LedgraSectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit LedgraSectionHeader(const QString &title, const QString &subtitle = {}, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle); // empty hides the line
    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    void addTrailing(QWidget *widget);

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    QHBoxLayout *m_row;
};

} // namespace ledgra
