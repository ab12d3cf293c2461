#pragma once

#include <QWidget>

#include <vector>

namespace vi::app {
class Updater;
}

namespace vi::ui {

class Spinner;

// The settings' update card: a badge (blue with a turning wheel while a check runs, grey with a
// dash when this copy does not update itself, green with a check mark otherwise), the version line
// and the updater's status line, wrapped to as many lines as it takes (a path in it included).
// Follows the updater.
class UpdateStatusCard : public QWidget {
public:
    explicit UpdateStatusCard(app::Updater& updater, QWidget* parent = nullptr);

    QString versionLine() const;
    QString statusLine() const;
    bool showsSpinner() const;
    // The badge's symbol: "checkmark", "minus", or none while the wheel turns.
    QString badgeSymbol() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    QRectF badge() const;
    // The status line's lines in a card `width` wide.
    std::vector<QString> statusLines(double width) const;

    app::Updater& updater_;
    Spinner* spinner_;
};

} // namespace vi::ui
