#pragma once

#include <QWidget>

#include <memory>

namespace vi {
class EditorModel;
}

namespace vi::ui {

class Note;
class PositionGrid;
class SegmentedControl;
class SliderField;
class SwitchRow;

// The camera bubble: shown or not, its shape, size and place, mirroring, border and whether it
// makes room while the view zooms in. Without a camera file beside the recording it explains how
// to get one and its groups are inert; whether the file is there is asked again each time the
// panel is shown and at every change of the project. A camera file that cannot be shown is left
// out: the note says so and why, and the groups are inert too.
class CameraPanel : public QWidget {
public:
    // The note's first words for a camera file that cannot be shown; the reason follows.
    static inline const QString unusableCameraText =
        QStringLiteral("This recording's camera video can't be used, so the bubble is left out. ");

    explicit CameraPanel(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);

    Note* note() const { return note_; }
    bool showsNote() const;
    QWidget* groups() const { return groups_; }
    SwitchRow* showSwitch() const { return show_; }
    SegmentedControl* shapes() const { return shapes_; }
    SliderField* size() const { return size_; }
    PositionGrid* position() const { return position_; }
    SwitchRow* mirrorSwitch() const { return mirror_; }
    SwitchRow* makeRoomSwitch() const { return makeRoom_; }
    SwitchRow* borderSwitch() const { return border_; }
    // The Camera group's reset control.
    QWidget* resetButton() const { return reset_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    std::shared_ptr<EditorModel> model_;
    QWidget* noteBox_;
    Note* note_;
    QWidget* groups_;
    SwitchRow* show_;
    SegmentedControl* shapes_;
    SliderField* size_;
    PositionGrid* position_;
    SwitchRow* mirror_;
    SwitchRow* makeRoom_;
    SwitchRow* border_;
    QWidget* reset_;
};

} // namespace vi::ui
