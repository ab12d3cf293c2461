/*
 * Builds the main window with a File menu that holds only Quit. attach then inserts the session
 * commands above Quit and wires them to the model. Stop and Discard are visible only while a
 * recording runs and no tray is available, rechecked each time the recording state changes.
 */
#include "VavodIdiriz/App/MainWindow.h"

#include "RecordCore/Session/AppModel.h"
#include "VavodIdiriz/Session/BringForward.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenuBar>

namespace vi::app {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Vavod Idiriz"));
    setMinimumSize(minimumContentSize);
    resize(defaultSize);
    file_ = menuBar()->addMenu(QStringLiteral("File"));
    quit_ = file_->addAction(QStringLiteral("Quit Vavod Idiriz"));
    quit_->setObjectName(QStringLiteral("quit"));
    quit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Application-wide context, so Ctrl+Q quits from any focused window of the application, not
    // only this one.
    quit_->setShortcutContext(Qt::ApplicationShortcut);
    connect(quit_, &QAction::triggered, this, [this] {
        if (quit) {
            quit();
        } else {
            // Queued, so the event loop is asked to end after the triggered signal's handlers have
            // returned rather than from inside them.
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
    });
}

void MainWindow::attach(AppModel& model, std::function<bool()> hasTray) {
    // Each command is inserted before Quit, so commands keep the order they are added in and Quit
    // stays last.
    const auto add = [this](const QString& text, const char* name, QKeySequence key) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        file_->insertAction(quit_, action);
        return action;
    };
    connect(add(QStringLiteral("New Recording"), "newRecording", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R)),
            &QAction::triggered, &model, &AppModel::startRecording);
    connect(add(QStringLiteral("Open Video\u2026"), "openVideo", QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, &model, &AppModel::openFile);
    connect(add(QStringLiteral("Open the Sample"), "openSample", {}), &QAction::triggered, &model,
            &AppModel::openSample);
    QAction* stop = add(QStringLiteral("Stop Recording"), "stopRecording", {});
    QAction* discard = add(QStringLiteral("Discard Recording"), "discardRecording", {});
    connect(stop, &QAction::triggered, &model, &AppModel::stopRecording);
    connect(discard, &QAction::triggered, &model, &AppModel::discardRecording);
    file_->insertSeparator(quit_);
    // The model is captured by reference and the actions by pointer. The connection's context is
    // this window, so the model must stay alive for as long as the window does.
    const auto follow = [&model, stop, discard, hasTray = std::move(hasTray)] {
        const bool shown = model.isRecording() && !hasTray();
        stop->setVisible(shown);
        discard->setVisible(shown);
    };
    connect(&model, &AppModel::isRecordingChanged, this, follow);
    // Runs once now so Stop and Discard start out matching the current recording state instead of
    // waiting for the first change.
    follow();
}

void MainWindow::showAndRaise() { ui::bringForward(this); }

} // namespace vi::app
