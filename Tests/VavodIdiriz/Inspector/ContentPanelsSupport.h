#pragma once

#include "RecordCore/Editor/EditorModel.h"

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
