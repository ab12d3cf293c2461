/*
 * Places the recording session's windows on the desktop: visible main windows are hidden before
 * recording and brought back after, the countdown and recording panels float on the screen holding
 * the capture target, and the discard and leave-editor questions run as modal boxes. Hidden
 * windows and open questions are held in guarded pointers that empty when the widget is destroyed.
 * Without setModel the panel show calls do nothing.
 */
#include "VavodIdiriz/Session/SessionPanels.h"

#include "RecordCore/Session/AppModel.h"
#include "RecordCore/Session/Targets.h"
#include "VavodIdiriz/Session/BringForward.h"
#include "VavodIdiriz/Session/Countdown.h"
#include "VavodIdiriz/Session/FloatingPanel.h"
#include "VavodIdiriz/Session/RecordingHUD.h"
#include "VavodIdiriz/Theme/Clock.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace vi::ui {

namespace {

// The recording panel sits this far above the bottom of the available area.
constexpr double panelBottomOffset = 10;

// Null when there is no target or targets::screenFor matches none of the screens.
QScreen* screenOf(const std::optional<capture::PixelRect>& target) {
    if (!target) return nullptr;
    const auto screens = QGuiApplication::screens();
    std::vector<capture::PixelRect> rects;
    for (QScreen* screen : screens) {
        // Root-window pixels: the screen's geometry times its pixel ratio.
        const QRect g = screen->geometry();
        // Example: a screen at (1920, 0) of 1440x900 with ratio 2 becomes (3840, 0, 2880, 1800);
        // fractional products are truncated toward zero.
        const double ratio = screen->devicePixelRatio();
        rects.push_back({static_cast<int>(g.x() * ratio), static_cast<int>(g.y() * ratio),
                         static_cast<int>(g.width() * ratio), static_cast<int>(g.height() * ratio)});
    }
    // The rects follow the order of screens, so the returned index picks the matching QScreen.
    const auto index = targets::screenFor(*target, rects);
    return index ? screens[static_cast<int>(*index)] : nullptr;
}

bool isPanel(const QWidget* widget) { return dynamic_cast<const FloatingPanel*>(widget) != nullptr; }

// A window shown again is placed by the window manager as a new one would be, somewhere else,
// unless it names its place: the place it had when it was hidden.
void askForItsPlace(QWidget* window) {
    if (QWindow* handle = window->windowHandle()) handle->setPosition(handle->position());
}

} // namespace

SessionPanels::SessionPanels() = default;
SessionPanels::~SessionPanels() = default;

QList<QWidget*> SessionPanels::mainWindows() {
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (isPanel(widget) || widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip) continue;
        // A window counts when its object name starts with "main", or when it is a plain framed
        // window with a title.
        if (widget->objectName().startsWith(QStringLiteral("main")) ||
            (widget->windowType() == Qt::Window && !widget->windowFlags().testFlag(Qt::FramelessWindowHint) &&
             !widget->windowTitle().isEmpty())) {
            windows.push_back(widget);
        }
    }
    return windows;
}

void SessionPanels::hideMainWindows() {
    // Only windows visible at this call are recorded; any list from an earlier call is dropped.
    hidden_.clear();
    for (QWidget* window : mainWindows()) {
        if (!window->isVisible()) continue;
        hidden_.push_back(window);
        window->hide();
    }
}

SessionWindows::Shown SessionPanels::showMainWindows() {
    QList<QWidget*> windows;
    for (const auto& window : hidden_) {
        if (window) windows.push_back(window);
    }
    hidden_.clear();
    if (windows.isEmpty()) windows = mainWindows();
    // A window made by openMainWindow is not in windows, so it is neither placed nor counted here.
    if (windows.isEmpty() && openMainWindow) openMainWindow();
    Shown shown;
    for (QWidget* window : windows) {
        askForItsPlace(window);
        bringForward(window);
        // Example: two windows hidden and one destroyed meanwhile gives shown 1, and visible 1 if
        // that window is visible after bringForward.
        ++shown.shown;
        shown.visible += window->isVisible() ? 1 : 0;
    }
    return shown;
}

void SessionPanels::showCountdown(const std::optional<capture::PixelRect>& target) {
    if (!model_) return;
    // Assigning a new panel destroys any countdown already shown, so a second call replaces it.
    countdown_ = std::make_unique<FloatingPanel>(QSize(Countdown::side, Countdown::side), new Countdown(*model_),
                                                 Countdown::shape());
    countdown_->show(screenOf(target), std::nullopt, std::nullopt);
}

void SessionPanels::closeCountdown() { countdown_.reset(); }

void SessionPanels::showRecordingPanel(const std::optional<capture::PixelRect>& target) {
    if (!model_) return;
    hud_ = std::make_unique<FloatingPanel>(RecordingHUD::panelSize, new RecordingHUD(*model_), RecordingHUD::shape());
    hud_->show(screenOf(target), std::nullopt, panelBottomOffset);
}

void SessionPanels::closeRecordingPanel() { hud_.reset(); }

QMessageBox* SessionPanels::discardQuestion() const { return question_; }

// Any answer other than the Discard button, closing the box included, keeps the recording.
bool SessionPanels::confirmDiscard(double elapsed) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Vavod Idiriz"), QStringLiteral("Discard this recording?"));
    box.setInformativeText(QStringLiteral("The ") + clock(elapsed) +
                           QStringLiteral(" recorded so far will be deleted. Recording continues while you decide."));
    QPushButton* discard = box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    box.addButton(QStringLiteral("Keep Recording"), QMessageBox::RejectRole);
    // Set before exec so tests can reach the box during the modal loop; it empties when the stack
    // box is destroyed.
    question_ = &box;
    box.exec();
    return box.clickedButton() == discard;
}

std::unique_ptr<QMessageBox> SessionPanels::makeLeaveQuestion(const QString& problem, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Vavod Idiriz"), problem,
                                             QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("leaveQuestion"));
    box->setInformativeText(QStringLiteral("If you leave now, the edits made since the last save are lost."));
    box->addButton(QString::fromLatin1(leaveButton), QMessageBox::DestructiveRole);
    QPushButton* keep = box->addButton(QString::fromLatin1(keepEditingButton), QMessageBox::RejectRole);
    // Return and Escape keep the edits.
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    return box;
}

bool SessionPanels::confirmLeavingEditor(const std::string& problem) {
    const auto windows = mainWindows();
    // The first main window, when there is one, parents the box; otherwise it has no parent.
    const auto box = makeLeaveQuestion(QString::fromStdString(problem), windows.isEmpty() ? nullptr : windows.front());
    leaveQuestion_ = box.get();
    box->exec();
    // True only for the Leave button, the single button with the destructive role; no click or
    // Keep Editing gives false.
    return box->clickedButton() != nullptr && box->buttonRole(box->clickedButton()) == QMessageBox::DestructiveRole;
}

} // namespace vi::ui
