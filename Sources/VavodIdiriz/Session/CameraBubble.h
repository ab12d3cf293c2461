#pragma once

#include <QWidget>

namespace vi {
class CameraPreview;
}

namespace vi::ui {

// The camera's live picture in a round bubble, mirrored as a person expects to see themselves;
// "No camera" when the computer has none.
class CameraBubble : public QWidget {
public:
    CameraBubble(CameraPreview& preview, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CameraPreview& preview_;
};

} // namespace vi::ui
