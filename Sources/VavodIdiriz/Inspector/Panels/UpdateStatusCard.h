#pragma once

#include <QWidget>

namespace vi::app {
class Updater;
}

namespace vi::ui {

class Spinner;

// The settings' update card: a badge (blue with a turning wheel while a check runs, green with a
// check mark otherwise), the version line and the updater's status line. Follows the updater.
class UpdateStatusCard : public QWidget {
public:
    explicit UpdateStatusCard(app::Updater& updater, QWidget* parent = nullptr);

    QString versionLine() const;
    QString statusLine() const;
    bool showsSpinner() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    QRectF badge() const;

    app::Updater& updater_;
    Spinner* spinner_;
};

} // namespace vi::ui
