#pragma once

#include "RecordCore/Documents/Uuid.h"
#include "VavodIdiriz/Inspector/InspectorSection.h"
#include "VavodIdiriz/Inspector/PanelServices.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

namespace vi {
class EditorModel;
}

namespace vi::ui {

class RailButton;

// The editor's settings column: a rail of section buttons and, beside it, the chosen section's
// panel, or the panel of the speed or zoom block selected on the timeline. The chosen section
// belongs to the creator (it is stored with the editor's settings): the inspector reads it
// through `get` and changes it through `set`. A change of section or selection builds the panel
// afresh, so no panel-local state outlives its section; only a zoom block's panel is kept when
// another zoom block is selected, so its still shows until the new one is read.
class Inspector : public QWidget {
public:
    using Section = InspectorSection;

    static constexpr int preferredWidth = 408;
    static constexpr int railWidth = 64;
    static constexpr int railPadding = 14;
    static constexpr int railSpacing = 4;
    // Room around a section's panel inside the column.
    static constexpr int panelSide = 18;
    static constexpr int panelTop = 16;
    static constexpr int panelBottom = 40;

    Inspector(std::shared_ptr<EditorModel> model, std::function<Section()> get, std::function<void(Section)> set,
              QWidget* parent = nullptr, PanelServices services = {});

    RailButton* railButton(Section section) const;
    // What the panel column shows: the section's panel (inside its scroll container) or a
    // block's panel.
    QWidget* shownPanel() const { return shown_; }
    // The section's panel itself, or null while a block's panel shows.
    QWidget* sectionPanel() const { return sectionPanel_; }
    // The section the column shows, or would show once the block is deselected.
    Section section() const { return shownKey_.section; }
    // Reads the section and the selection again; the creator calls it when it changes the
    // section in another way than through the rail.
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Shows { section, speed, zoom };
    struct Key {
        Shows shows = Shows::section;
        Section section = Section::background;
        Uuid block;
        bool operator==(const Key&) const = default;
    };

    Key currentKey() const;
    void choose(Section section);
    void rebuild(const Key& key);
    bool retarget(const Key& key);
    void placeRail();

    std::shared_ptr<EditorModel> model_;
    std::function<Section()> get_;
    std::function<void(Section)> set_;
    PanelServices services_;
    std::array<RailButton*, allInspectorSections.size()> rail_{};
    QWidget* column_;
    QWidget* shown_ = nullptr;
    QWidget* sectionPanel_ = nullptr;
    Key shownKey_;
    bool built_ = false;
};

} // namespace vi::ui
