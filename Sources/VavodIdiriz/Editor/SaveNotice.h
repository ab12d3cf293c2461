#pragma once

#include <QWidget>

#include <memory>

namespace vi {
class EditorModel;
}

namespace vi::ui {

// The title bar's word while the editor's saves fail: a red-tinted pill with a warning sign and
// "Your edits can't be saved: " and why, shown from the failed save until one succeeds. Too long
// a reason is cut short on screen and shown whole as the tooltip. Clicks pass through it.
class SaveNotice : public QWidget {
public:
    static constexpr double fontSize = 12.5;
    static constexpr double iconSide = 14;
    static constexpr double spacing = 7;
    static constexpr double sidePadding = 12;
    static constexpr double pillHeight = 30;

    explicit SaveNotice(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);

    QString text() const;
    // The width the whole notice takes.
    double naturalWidth() const;
    // Lays the notice centred on `centre` (parent coordinates), no wider than `room`.
    void placeCentred(double centre, double room, int barHeight);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<EditorModel> model_;
};

} // namespace vi::ui
