#pragma once

#include "RecordCore/Editor/EditorModel.h"
#include "Support/Editor/EditorLoading.h"
#include "Support/SyntheticRecording.h"

#include <fstream>

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace vi::ui::test {

// A panel in a shown window as wide as the inspector's panel column.
template <typename Panel>
struct Shown {
    QWidget window;
    Panel* panel;
    template <typename... Args>
    explicit Shown(Args&&... args) {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        panel = new Panel(std::forward<Args>(args)...);
        column->addWidget(panel);
        column->addStretch(1);
        window.resize(318, 900);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

inline void click(QWidget* widget, QPoint at) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
}
inline void click(QWidget* widget) { click(widget, widget->rect().center()); }

// A small real recording in `folder` opened through the loader, with a camera offset in its log
// and a "camera.mp4" that is text: a camera file that cannot be shown.
inline std::shared_ptr<EditorModel> withUnusableCamera(const std::filesystem::path& folder) {
    EditorModel::LoadRequest request;
    request.source = vi::test::makeRecording(folder / "recording.mp4", {}).path;
    std::ofstream(folder / "camera.mp4") << "camera";
    request.folder = folder;
    request.libraryRoot = folder / "Library";
    request.log = InputLog();
    request.log->cameraOffset = 0;
    request.environment.player.sound = false;
    auto loaded = vi::test::loadNow(std::move(request));
    EXPECT_TRUE(loaded.model) << loaded.error;
    return loaded.model;
}

// How many steps undo can take back, taking them all.
inline int undoSteps(EditorModel& model) {
    int steps = 0;
    while (model.canUndo() && steps < 100) {
        model.undo();
        ++steps;
    }
    return steps;
}

} // namespace vi::ui::test
