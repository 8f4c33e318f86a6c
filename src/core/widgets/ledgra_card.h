#pragma once

#include <QFrame>
#include <QString>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace ledgra {

// A flat card on the surface colour with the theme's card radius (18) and
// border. An optional title row (extra bold, weight 800) holds the title and,
// at its end, widgets such as an "Ajouter" button; the content goes in body().
//
//   auto *card = new LedgraCard(u"Produits et services"_s, parent);
//   card->addTrailing(addButton);
//   card->body()->addWidget(editor);
class LedgraCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int kPadding = 16;
    static constexpr int kSpacing = 12;

    explicit LedgraCard(const QString &title = {}, QWidget *parent = nullptr);

    // The title row hides while the title is empty and nothing trails it.
    void setTitle(const QString &title);
    QString title() const;
    QLabel *titleLabel() const { return m_title; }
    // Appends `widget` at the end of the title row.
    void addTrailing(QWidget *widget);
    QVBoxLayout *body() const { return m_body; }

private:
    void refreshTitleRow();

    QWidget *m_titleRow;
    QHBoxLayout *m_titleLayout;
    QLabel *m_title;
    QVBoxLayout *m_body;
};

} // namespace ledgra
