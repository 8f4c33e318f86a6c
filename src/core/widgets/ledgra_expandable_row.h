#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace ledgra {

class LedgraIconGlyph;

// A row that opens and closes the content under it: a leading icon, a title,
// an optional muted subtitle and an expand arrow, the whole row one button
// (Enter or Space toggles it). Closed, the content is hidden but kept.
//
//   auto *row = new LedgraExpandableRow(ledgraIcon(u"receipt_long"_s), u"Historique"_s, {}, parent);
//   row->body()->addWidget(history);
class LedgraExpandableRow : public QWidget {
    Q_OBJECT
public:
    LedgraExpandableRow(const QIcon &icon, const QString &title, const QString &subtitle = {},
                        QWidget *parent = nullptr);

    void setExpanded(bool expanded);
    bool isExpanded() const noexcept { return m_expanded; }
    void setSubtitle(const QString &subtitle);
    QPushButton *header() const { return m_header; }
    QWidget *content() const { return m_content; }
    QVBoxLayout *body() const { return m_body; }

signals:
    void expandedChanged(bool expanded);

private:
    void refresh();

    QPushButton *m_header;
    QLabel *m_subtitle;
    LedgraIconGlyph *m_arrow;
    QWidget *m_content;
    QVBoxLayout *m_body;
    bool m_expanded = false;
};

} // namespace ledgra
