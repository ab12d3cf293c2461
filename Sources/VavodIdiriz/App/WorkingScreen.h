#pragma once

#include <QWidget>

namespace vi::ui {
class CentredText;
}

namespace vi::app {

// The screen shown while something is being done (a recording being opened): the mark, what is
// being done, and a small wheel, centred.
class WorkingScreen : public QWidget {
public:
    explicit WorkingScreen(QWidget* parent = nullptr);

    QString message() const;
    void setMessage(const QString& message);

private:
    ui::CentredText* message_;
};

} // namespace vi::app
