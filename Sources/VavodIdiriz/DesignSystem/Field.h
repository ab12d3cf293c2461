#pragma once

#include <QWidget>

class QLineEdit;

namespace vi::ui {

// The inspector's single-line text field: a frameless line edit on a rounded panel fill with a
// hairline border. Every keystroke is passed on (textEdited); the caller shows what it stored
// with setText(). While the editor is filmed it draws the text (or the placeholder, fainter)
// as a still instead of an editable field.
class Field : public QWidget {
    Q_OBJECT

public:
    static constexpr int fieldHeight = 42;

    Field(const QString& placeholder, const QString& text, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    QString placeholder() const { return placeholder_; }
    // The editable line, or null in film mode.
    QLineEdit* lineEdit() const { return edit_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void textEdited(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    QString placeholder_;
    QString text_;
    QLineEdit* edit_ = nullptr;
};

} // namespace vi::ui
