#pragma once

#include "RecordCore/Documents/TimeRange.h"
#include "VavodIdiriz/DesignSystem/PaintedControl.h"

#include <memory>

class QMenu;

namespace vi {
class EditorModel;
}

namespace vi::ui {

// The transport bar's "Add" menu: quick edits at the playhead (a zoom over the next three
// seconds, a speed-up of the next five, a split).
class AddMenu : public PaintedControl {
    Q_OBJECT

public:
    static constexpr int buttonHeight = 34;
    // How much source time after the playhead the quick zoom and speed-up cover.
    static constexpr double zoomSeconds = 3;
    static constexpr double speedSeconds = 5;
    static constexpr double quickSpeed = 4;

    explicit AddMenu(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);

    QMenu* menu() const { return menu_; }
    QSize sizeHint() const override;

    // The source range from the playhead that lasts `seconds`, ending at the source's end at
    // the latest (so empty at the very end: the model decides what that gives).
    static TimeRange rangeFromPlayhead(const EditorModel& model, double seconds);

protected:
    void activate() override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<EditorModel> model_;
    QMenu* menu_;
};

} // namespace vi::ui
