#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <optional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace ledgra {

// A text field in the theme's input box: a label that rests inside the empty
// box and floats to its top when the field has focus or text, a hint shown
// while the label floats over an empty field, a helper line under the box that
// an error replaces, a leading icon, a suffix ("FCFA") and widgets at the end
// of the box (an unlink or calendar button). A length limit is enforced
// without a counter unless asked for. One line, or several for longer text,
// optionally growing with the text up to `maxLines`.
//
// It reports only what the user typed: textEdited(), never a change the
// program made. setText() replaces the text without a signal. syncText() is
// for fields that follow an owner's value at every rebuild: the value is not
// written into a focused field (the user is typing there); it is written when
// the focus leaves it, so the field ends up showing what the owner kept.
//
//   auto *name = new LedgraFieldRow({.objectName = u"line-description-7"_s, .label = u"Désignation"_s,
//                                    .hint = u"Produit, service ou abonnement"_s}, parent);
//   connect(name, &LedgraFieldRow::textEdited, this, [this](const QString &text) { ...; });
//   name->syncText(line.description); // at every rebuild
//
// The editor carries the given objectName (tests type into it); the row is
// named objectName + "-row".
class LedgraFieldRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaximumLines = 3;
    static constexpr int kMaximumGrowingLines = 8;

    struct Options {
        QString objectName = {};
        QString label = {};
        QString hint = {};
        QString helper = {};
        QIcon leadingIcon = {};
        QString suffix = {};
        int maxLength = 0; // 0: no limit
        int lines = 1;     // 1 to kMaximumLines
        int maxLines = 0;  // more than `lines`: the box grows with the text up to this (at most kMaximumGrowingLines)
        bool readOnly = false;
        bool counter = false; // "n / maxLength" at the end of the helper line
    };

    explicit LedgraFieldRow(Options options, QWidget *parent = nullptr);
    ~LedgraFieldRow() override;

    QString text() const;
    // Replaces the text as the program does: no textEdited.
    void setText(const QString &text);
    // The owner's value: applied at once unless the field has focus, else
    // when the focus leaves it.
    void syncText(const QString &text);

    // Empty clears the error; while set it replaces the helper and colours the box.
    void setError(const QString &error);
    QString error() const { return m_error; }
    void setHelper(const QString &helper);
    QString helper() const { return m_options.helper; }
    void setLabel(const QString &label);
    void setHint(const QString &hint);
    QString label() const { return m_options.label; }
    void setSuffix(const QString &suffix);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_options.readOnly; }
    // Whether the user is in the field (the owner's value waits until they leave).
    bool isEditing() const { return m_editing; }

    // Adds `widget` inside the box, after the suffix.
    void addTrailing(QWidget *widget);
    // Adds `widget` inside the box, before the icon and the text (a country
    // chooser in front of a number).
    void addLeading(QWidget *widget);

    // The editor: a line edit for one line, a plain text edit for more.
    QWidget *editor() const;
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_multi; }
    QLabel *labelWidget() const { return m_label; }
    QLabel *supportLabel() const { return m_support; }
    QLabel *counterLabel() const { return m_counter; }
    QFrame *box() const { return m_box; }

signals:
    void textEdited(const QString &text);
    // Enter pressed in a one-line field.
    void submitted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // For fields with their own input rule: false drops the edit (the field
    // has put its previous text back) and nothing is reported.
    virtual bool acceptEdit(const QString &text);
    // After the program replaced the text.
    virtual void textReplaced() {}

private:
    void applyText(const QString &text);
    void userEdited();
    void refresh();
    void placeLabel();
    void fitLines();
    bool floats() const;

    Options m_options;
    QString m_error;
    std::optional<QString> m_synced;
    bool m_editing = false;
    QFrame *m_box;
    QHBoxLayout *m_row;
    QVBoxLayout *m_editorColumn;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    QLabel *m_label;
    QLabel *m_suffix;
    QLabel *m_support;
    QLabel *m_counter = nullptr;
};

} // namespace ledgra
