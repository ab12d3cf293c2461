#pragma once

#include <QWidget>

#include <array>
#include <memory>

class QVBoxLayout;

namespace vi {
class EditorModel;
}

namespace vi::ui {

class AutoStats;
class PanelGroup;
class SliderField;
class SwitchRow;
class Tile;

// How the automatic edit goes: speeding through waits up to a cap, following the action up to a
// zoom cap, the camera's motion, and a way back from manual blocks to the automatic ones. Redrawn
// whenever the project or the plan changes; the figures box follows the plan.
class AutoPanel : public QWidget {
public:
    struct Motion {
        const char* id;
        const char* label;
        const char* detail;
    };
    static constexpr std::array<Motion, 2> motions{{
        {"focused", "Focused", "Quick, decisive moves for demos and walkthroughs"},
        {"smooth", "Smooth", "Slow, gentle moves for keynotes and launches"},
    }};

    explicit AutoPanel(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);

    AutoStats* stats() const { return stats_; }
    SwitchRow* skipSwitch() const { return skip_; }
    SwitchRow* followSwitch() const { return follow_; }
    SliderField* speedCap() const { return speedCap_; }
    SliderField* zoomCap() const { return zoomCap_; }
    const std::array<Tile*, motions.size()>& motionTiles() const { return tiles_; }
    // "Back to automatic", or null while the project has no manual block list.
    QWidget* backToAutomatic() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void buildGroup(bool manual);
    void orderTabs();

    std::shared_ptr<EditorModel> model_;
    QVBoxLayout* column_;
    PanelGroup* group_ = nullptr;
    bool manual_ = false;
    AutoStats* stats_;
    SwitchRow* skip_;
    SliderField* speedCap_;
    SwitchRow* follow_;
    SliderField* zoomCap_;
    std::array<Tile*, motions.size()> tiles_{};
};

} // namespace vi::ui
