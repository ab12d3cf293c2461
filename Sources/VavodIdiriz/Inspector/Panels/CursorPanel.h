#pragma once

#include "RecordCore/Documents/InputLog.h"
#include "RecordCore/Documents/ProjectRanges.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace vi {
class EditorModel;
}

namespace vi::ui {

class Note;
class PanelGroup;
class SliderField;
class SwitchRow;
class Tile;

// The inspector's Cursor section: the redrawn pointer's style and size, its click effect and
// bounce, and how it moves. When the pointer is part of the recorded picture, or its log could not
// be read, these settings change nothing, so a note says which and the groups are faded and do
// not react.
class CursorPanel : public QWidget {
public:
    static inline const QString bakedInText =
        QStringLiteral("This video has the pointer baked in. Recordings made with Vavod Idiriz leave it out and "
                       "redraw it: bigger, gliding, with an effect on every click.");
    static inline const QString unreadableLogText =
        QStringLiteral("This recording's pointer log (input.json) could not be read, so the pointer is not redrawn "
                       "and clicks show no effect. The file was left as it was.");
    // The groups' opacity while the pointer is baked in.
    static constexpr double inertOpacity = 0.45;
    static constexpr int tileHeight = 64;
    static constexpr int tileSpacing = 8;
    static constexpr int tileColumns = 4;
    static constexpr int noteGap = 14;
    static constexpr double sizeMin = ProjectRanges::cursorSize.low;
    static constexpr double sizeMax = ProjectRanges::cursorSize.high;
    static constexpr double bounceMax = ProjectRanges::clickBounce.high;
    static constexpr double sliderStep = 0.05;

    explicit CursorPanel(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);

    // True unless the log says the pointer was left out of the video (and is redrawn).
    static bool pointerBakedIn(const std::optional<InputLog>& log);

    Note* note() const { return note_; } // null while the pointer is redrawn
    std::vector<PanelGroup*> groups() const { return {cursorGroup_, effectGroup_, movementGroup_}; }
    PanelGroup* cursorGroup() const { return cursorGroup_; }
    const std::vector<Tile*>& styleTiles() const { return styleTiles_; }
    const std::vector<Tile*>& effectTiles() const { return effectTiles_; }
    SliderField* sizeSlider() const { return size_; }
    SliderField* bounceSlider() const { return bounce_; }
    SwitchRow* smoothRow() const { return smooth_; }
    SwitchRow* idleRow() const { return idle_; }

private:
    void refresh();

    std::shared_ptr<EditorModel> model_;
    Note* note_ = nullptr;
    PanelGroup* cursorGroup_;
    PanelGroup* effectGroup_;
    PanelGroup* movementGroup_;
    std::vector<Tile*> styleTiles_;
    std::vector<Tile*> effectTiles_;
    SliderField* size_;
    SliderField* bounce_;
    SwitchRow* smooth_;
    SwitchRow* idle_;
};

} // namespace vi::ui
