#include "VavodIdiriz/Session/BringForward.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace vi::ui {

void bringForward(QWidget* window) {
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    QWidget* answering = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible() || qobject_cast<QDialog*>(top) == nullptr) continue;
        if (top->parentWidget() == nullptr || top->parentWidget()->window() != window) continue;
        top->raise();
        answering = top;
    }
    if (answering != nullptr) answering->activateWindow();
}

} // namespace vi::ui
