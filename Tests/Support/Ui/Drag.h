#pragma once

#include <QPoint>
#include <Qt>

class QWidget;

namespace vi::test {

// Drags with the left button as a hand does: a press at `from`, `steps` moves along the
// straight line to `to` with the button held, and a release there. Points are in `widget`'s
// coordinates; the events go through the widget's window, so a press that grabs the mouse
// keeps receiving the moves wherever they land. Each step lets the GUI thread run its events,
// as a real drag leaves it room to repaint and replan between moves.
void drag(QWidget* widget, QPoint from, QPoint to, int steps = 10, Qt::KeyboardModifiers modifiers = {});

} // namespace vi::test
