/*
 * Puts the application's record-circle icon in the system tray with a menu whose items swap
 * between idle and recording. The constructor builds the menu and wires its actions to the
 * AppModel and to the given show and quit callbacks. It then subscribes showState to the model's
 * recording and elapsed signals, so the visible items, the elapsed text and the outlined or filled
 * icon follow the session. Icons are rasterised from SVG files in the resources folder.
 */
#include "VavodIdiriz/App/TrayIcon.h"

#include "Platform/Desktop/ResourcesFolder.h"
#include "RecordCore/Session/AppModel.h"
#include "VavodIdiriz/Theme/Clock.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QSystemTrayIcon>

namespace vi::app {

namespace {

// The sizes trays ask for, from small panels to high-density screens.
constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64};

// Renders the named SVG from the resources folder's Icons folder onto a transparent square pixmap
// once for each size in iconSizes. All of them go into one QIcon, so a tray of any of those sizes
// gets a drawn image rather than a scaled one.
QIcon iconFromSvg(const char* name) {
    QSvgRenderer renderer(QString::fromStdString((platform::resourcesFolder() / "Icons" / name).string()));
    QIcon icon;
    for (const int size : iconSizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The global key's combination, shown beside the items it also does.
const QKeySequence recordKey(Qt::CTRL | Qt::ALT | Qt::Key_R);

} // namespace

TrayIcon::TrayIcon(AppModel& model, std::function<void()> showWindow, std::function<void()> quit, QObject* parent)
    : QObject(parent), model_(model), menu_(new QMenu),
      icon_(std::make_unique<QSystemTrayIcon>(outlineIcon())) {
    menu_->setObjectName(QStringLiteral("trayMenu"));
    record_ = menu_->addAction(QStringLiteral("Record"));
    // Record brings the main screen forward only when no recording runs, then asks the model to
    // start.
    connect(record_, &QAction::triggered, &model_, [this] {
        if (!model_.isRecording()) model_.showMain();
        model_.startRecording();
    });
    // Record and Stop carry the same shortcut; showState keeps exactly one of them visible at a
    // time.
    record_->setShortcut(recordKey);
    show_ = menu_->addAction(QStringLiteral("Show Vavod Idiriz"));
    connect(show_, &QAction::triggered, this, [this, showWindow = std::move(showWindow)] {
        showWindow();
        if (!model_.isRecording()) model_.showMain();
    });
    elapsed_ = menu_->addAction(recordingText(0));
    elapsed_->setEnabled(false);
    stop_ = menu_->addAction(QStringLiteral("Stop Recording"));
    connect(stop_, &QAction::triggered, &model_, &AppModel::stopRecording);
    stop_->setShortcut(recordKey);
    discard_ = menu_->addAction(QStringLiteral("Discard Recording"));
    connect(discard_, &QAction::triggered, &model_, &AppModel::discardRecording);
    menu_->addSeparator();
    QAction* quitAction = menu_->addAction(QStringLiteral("Quit Vavod Idiriz"));
    connect(quitAction, &QAction::triggered, this, [quit = std::move(quit)] { quit(); });
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    icon_->setToolTip(QStringLiteral("Vavod Idiriz"));
    icon_->setContextMenu(menu_);
    // A click opens the same menu as a right click: the tray is where the actions are.
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            menu_->popup(QCursor::pos());
        }
    });
    // follow reads both values from the model on every call, so either signal refreshes the whole
    // menu. The direct call sets the first state before the icon is shown.
    const auto follow = [this] { showState(model_.isRecording(), model_.elapsed()); };
    connect(&model_, &AppModel::isRecordingChanged, this, follow);
    connect(&model_, &AppModel::elapsedChanged, this, follow);
    follow();
    icon_->show();
}

// The icon goes before the menu it uses as its context menu. Because menu_ is a QPointer, it is
// null here if a caller took the menu and deleted it, and deleting null does nothing.
TrayIcon::~TrayIcon() {
    icon_.reset();
    delete menu_;
}

bool TrayIcon::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

QIcon TrayIcon::outlineIcon() { return iconFromSvg("record-circle.svg"); }

QIcon TrayIcon::filledIcon() { return iconFromSvg("record-circle-fill.svg"); }

QString TrayIcon::recordingText(double elapsed) { return QStringLiteral("Recording \u00B7 ") + ui::clock(elapsed); }

void TrayIcon::showState(bool recording, double elapsed) {
    if (!menu_) return; // taken for a picture
    record_->setVisible(!recording);
    show_->setVisible(!recording);
    elapsed_->setVisible(recording);
    stop_->setVisible(recording);
    discard_->setVisible(recording);
    elapsed_->setText(recordingText(elapsed));
    // The icon is rebuilt from SVG only when the recording state flips, not on each elapsed tick.
    if (recording != recordingShown_) {
        recordingShown_ = recording;
        icon_->setIcon(recording ? filledIcon() : outlineIcon());
    }
}

} // namespace vi::app
