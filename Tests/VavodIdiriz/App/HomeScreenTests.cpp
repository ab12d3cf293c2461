// The main window's content over a real session model on the test X server: pictures of the home
// screen in its states, the working screen, the problem alert and the tray menu, and the File
// menu, the tray menu and icon, a row's move to the Trash and the alert driven with real keys and
// clicks.
#include "Session/SessionTestWindows.h"
#include "SessionViewFixture.h"
#include "Support/GuiEvents.h"
#include "Support/HeardLevel.h"
#include "Support/ScopedEnvironment.h"
#include "Support/Ui/SnapshotCases.h"
#include "Support/X11TestWindow.h"
#include "Platform/Capture/AudioDevices.h"
#include "Platform/Capture/HostClock.h"
#include "RecordCore/Session/Library.h"
#include "RecordCore/Session/RecordingListModel.h"
#include "VavodIdiriz/App/MainWindow.h"
#include "VavodIdiriz/App/RootView.h"
#include "VavodIdiriz/App/ScreenFade.h"
#include "VavodIdiriz/App/SilentCopyNotice.h"
#include "VavodIdiriz/App/TrayIcon.h"
#include "VavodIdiriz/App/WorkingScreen.h"
#include "VavodIdiriz/DesignSystem/ToolButton.h"
#include "VavodIdiriz/Editor/EditorTitleBar.h"
#include "VavodIdiriz/Editor/EditorView.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Editor/InterruptedFilm.h"
#include "Support/SyntheticRecording.h"
#include "VavodIdiriz/Home/HomeView.h"
#include "VavodIdiriz/Home/RecentRow.h"
#include "VavodIdiriz/Home/RecentsColumn.h"
#include "VavodIdiriz/Home/SourceMenu.h"
#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/NightBackdrop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace vi::test {
namespace {

using namespace std::chrono_literals;
using namespace vi::app;
using vi::ui::buildSourceMenu;

const QSize windowSize{1320, 840};
// A recording's project in a library kept deep in a home folder, as the opening notices name it.
const QString longProjectPath =
    QStringLiteral("/home/ada-lovelace/Documents/Screen recordings/Vavod Idiriz/Recording 2026-12-10 at 09.00.00/project.json");

// A library with recordings whose videos are placeholders (their rows keep the placeholder look).
std::filesystem::path libraryWith(const std::filesystem::path& root, const std::vector<std::string>& names) {
    for (const auto& name : names) {
        std::filesystem::create_directories(root / name);
        std::ofstream(root / name / "recording.mp4") << "placeholder";
    }
    return root;
}

// The backdrop's glows drift with the clock; pictures hold them at one moment.
std::unique_ptr<RootView> stillBackdrop(std::unique_ptr<RootView> view) {
    view->backdrop()->setClock([] { return 0.0; });
    return view;
}

// The session's picture is taken once and then kept still for the pictures.
void waitForStillPicture(AppModel& model) {
    ASSERT_TRUE(spinUntil([&] { return !model.livePreview().isNull(); }, 10s));
    model.stopLivePreview();
}

std::vector<QString> visibleTexts(QMenu* menu) {
    std::vector<QString> texts;
    for (QAction* action : menu->actions()) {
        if (action->isVisible()) texts.push_back(action->isSeparator() ? QStringLiteral("—") : action->text());
    }
    return texts;
}

QAction* actionNamed(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

// The share of an icon, drawn at a panel's size, in the record red that only the filled icon has
// (the outline is light grey).
double redShare(const QIcon& icon) {
    const QImage picture = icon.pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull()) return 0;
    int red = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            red += colour.alpha() > 200 && colour.red() > 200 && colour.green() < 110 && colour.blue() < 110;
        }
    }
    return static_cast<double>(red) / (picture.width() * picture.height());
}

// Panels of desktops, light and dark, with the tray icon on them at the sizes trays ask for.
constexpr QRgb lightPanel = 0xEDEDED;
constexpr QRgb darkPanel = 0x242424;
constexpr int trayIconSizes[] = {16, 22, 24, 32};

class TrayIconPanels : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const int strip = height() / 2;
        for (const QRgb panel : {lightPanel, darkPanel}) {
            const int top = panel == lightPanel ? 0 : strip;
            painter.fillRect(0, top, width(), strip, QColor(panel));
            int x = 12;
            for (const QIcon& icon : {TrayIcon::outlineIcon(), TrayIcon::filledIcon()}) {
                for (const int side : trayIconSizes) {
                    icon.paint(&painter, QRect(x, top + (strip - side) / 2, side, side));
                    x += side + 12;
                }
            }
        }
    }
};

// The highest contrast ratio between the icon, drawn over a panel, and the panel itself.
double contrastOnPanel(const QIcon& icon, QRgb panel, int side) {
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(QColor(panel));
    QPainter painter(&picture);
    icon.paint(&painter, picture.rect());
    painter.end();
    const auto luminance = [](QColor colour) {
        const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    const double ground = luminance(QColor(panel));
    double best = 1;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double l = luminance(picture.pixelColor(x, y));
            best = std::max(best, (std::max(l, ground) + 0.05) / (std::min(l, ground) + 0.05));
        }
    }
    return best;
}

// The idle icon is a light ring: on a light panel it needs its dark disc to be seen at all.
TEST(TrayIconLook, TheIdleIconReadsOnLightAndDarkPanels) {
    constexpr double readable = 3.0; // the floor for graphical objects
    for (const QRgb panel : {lightPanel, darkPanel, QRgb(0xFFFFFF), QRgb(0x000000)}) {
        for (const int side : trayIconSizes) {
            EXPECT_GE(contrastOnPanel(TrayIcon::outlineIcon(), panel, side), readable)
                << "panel " << std::hex << panel << std::dec << " at " << side;
        }
    }
    renderSnapshotCases(QStringLiteral("HomeScreen"), {
        {QStringLiteral("tray-icon-panels"), {400, 80}, [] { return std::make_unique<TrayIconPanels>(); }},
    });
}

// The tool tip Qt shows for a control, drawn into a holder the size of the case.
class ShownToolTip : public QWidget {
public:
    explicit ShownToolTip(const QString& text) {
        QToolTip::hideText();
        QToolTip::showText(QPoint(40, 40), text);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("QTipLabel") && widget->isVisible()) {
                widget->render(&painter, QPoint(16, 16), QRegion(), QWidget::DrawChildren);
                return;
            }
        }
    }
};

// The filled disk covers about half of the icon's square; the outline has no red at all.
constexpr double filledShare = 0.25;
constexpr double outlineShare = 0.02;

TEST(HomeScreenPictures, HomeLiveEmptyAndFilledCameraSourceMenuWorkingAlertAndTray) {
    X11TestWindow window({.rect = {80, 90, 640, 360}, .colour = 0xe2e8f0, .title = "Build log", .appClass = "Term"});
    window.sync();
    SessionTestWindows sessionWindows;
    SessionViews session(sessionWindows, [] { return std::make_unique<StillCamera>(); });
    waitForStillPicture(session.model);
    ASSERT_TRUE(spinUntil([&] { return !session.model.windows().empty(); }, 10s));
    RecordingListModel empty;
    RecordingListModel filled;
    const auto root = libraryWith(session.dir / "Videos" / "Vavod Idiriz",
                                  {"Recording 2026-12-10 at 09.30.12", "Recording 2026-12-11 at 14.05.00",
                                   "Sample \u00B7 4 agents fix a bug"});
    filled.setRecordings(Library::recordings(root, Library::BirthTimes::ignored));

    // The same screen with the window chosen: the stage frames the window alone.
    SessionTestWindows windowWindows;
    SessionViews chosenWindow(windowWindows);
    ASSERT_TRUE(spinUntil([&] {
        const auto& listed = chosenWindow.model.windows();
        return std::any_of(listed.begin(), listed.end(), [&](const auto& w) { return w.id == window.id(); });
    }, 10s));
    chosenWindow.model.chooseWindow(window.id());
    waitForStillPicture(chosenWindow.model);

    SessionTestWindows cameraWindows;
    SessionViews camera(cameraWindows, [] { return std::make_unique<StillCamera>(); });
    waitForStillPicture(camera.model);
    camera.model.toggleCamera();
    ASSERT_TRUE(camera.model.camera());
    ASSERT_TRUE(spinUntil([&] { return !camera.cameraPreview.picture().isNull(); }, 5s));

    std::vector<std::unique_ptr<MainWindow>> windows;
    std::vector<std::unique_ptr<TrayIcon>> trays;
    const auto trayMenu = [&](bool recording) {
        trays.push_back(std::make_unique<TrayIcon>(session.model, [] {}, [] {}));
        trays.back()->showState(recording, 65.4);
        return std::unique_ptr<QWidget>(trays.back()->menu());
    };
    const auto rootOver = [&](SessionViews& s, RecordingListModel& list) {
        return stillBackdrop(std::make_unique<RootView>(s.model, s.microphones, s.cameraPreview, &list, root));
    };

    renderSnapshotCases(QStringLiteral("HomeScreen"), {
        {QStringLiteral("home-live-empty"), windowSize, [&] { return rootOver(session, empty); }},
        {QStringLiteral("home-live-recordings"), windowSize, [&] { return rootOver(session, filled); }},
        {QStringLiteral("home-live-window"), windowSize, [&] { return rootOver(chosenWindow, empty); }},
        {QStringLiteral("home-camera-on"), windowSize, [&] { return rootOver(camera, filled); }},
        {QStringLiteral("source-menu"), QSize(), [&] {
             return std::unique_ptr<QWidget>(buildSourceMenu(session.model, nullptr));
         }},
        {QStringLiteral("source-menu-hover"), QSize(), [&] {
             // The pointer over the first window's row.
             std::unique_ptr<QMenu> menu(buildSourceMenu(session.model, nullptr));
             QAction* row = menu->actions().value(3);
             if (row != nullptr) menu->setActiveAction(row);
             return std::unique_ptr<QWidget>(std::move(menu));
         }},
        {QStringLiteral("working"), {640, 400}, [] {
             auto screen = std::make_unique<WorkingScreen>();
             screen->setMessage(AppModel::watchingText(0.426));
             return screen;
         }},
        {QStringLiteral("problem-alert"), QSize(), [] {
             return std::unique_ptr<QWidget>(RootView::makeProblemAlert(
                 QStringLiteral("Couldn't open that video: The file has no video track."), nullptr));
         }},
        // What the editor says as a recording opens, with a path as long as a real one.
        {QStringLiteral("problem-alert-damaged-project"), QSize(), [] {
             return std::unique_ptr<QWidget>(RootView::makeProblemAlert(
                 QString::fromStdString(EditorModel::damagedProjectFromDefaults) + longProjectPath + QStringLiteral(".bad"), nullptr));
         }},
        {QStringLiteral("problem-alert-edits-put-back"), QSize(), [] {
             return std::unique_ptr<QWidget>(RootView::makeProblemAlert(
                 QString::fromUtf8(InterruptedFilm::restoredNotice) + QString::fromUtf8(InterruptedFilm::replacedNotice) +
                     longProjectPath + QStringLiteral(".bad"),
                 nullptr));
         }},
        {QStringLiteral("problem-alert-reversed-trims"), QSize(), [] {
             return std::unique_ptr<QWidget>(RootView::makeProblemAlert(
                 QString::fromUtf8(EditorModel::reversedTrims) + QStringLiteral("0.5 s from 0:06."), nullptr));
         }},
        {QStringLiteral("silent-copy"), QSize(), [] { return std::unique_ptr<QWidget>(makeSilentCopyNotice(48213)); }},
        {QStringLiteral("file-menu"), QSize(), [&] {
             // The window keeps the menu's actions: it lives on while the menu is pictured.
             windows.push_back(std::make_unique<MainWindow>());
             windows.back()->attach(session.model, [] { return false; });
             std::unique_ptr<QWidget> menu(windows.back()->fileMenu());
             menu->setParent(nullptr);
             return menu;
         }},
        {QStringLiteral("tooltip"), {260, 70},
         [] { return std::make_unique<ShownToolTip>(QStringLiteral("Record the whole screen")); }},
        {QStringLiteral("tray-idle"), QSize(), [&] { return trayMenu(false); }},
        {QStringLiteral("tray-recording"), QSize(), [&] { return trayMenu(true); }},
    });
}

TEST(HomeScreenPictures, WithoutADisplayTheStageShowsTheAccessCard) {
    ScopedEnvironment environment;
    environment.set("DISPLAY", std::nullopt);
    SessionTestWindows sessionWindows;
    SessionViews session(sessionWindows);
    ASSERT_FALSE(session.model.hasScreenAccess());
    RecordingListModel empty;
    renderSnapshotCases(QStringLiteral("HomeScreen"), {
        {QStringLiteral("home-access-card"), windowSize, [&] {
             return stillBackdrop(std::make_unique<RootView>(session.model, session.microphones, session.cameraPreview,
                                                             &empty, session.dir / "Videos" / "Vavod Idiriz"));
         }},
        {QStringLiteral("source-menu-empty"), QSize(), [&] {
             return std::unique_ptr<QWidget>(buildSourceMenu(session.model, nullptr));
         }},
    });
}

// The File menu's commands, their keys, and what they ask of the session.
TEST(MainWindowMenus, TheFileMenuCarriesTheSessionsCommandsAndTheirKeys) {
    ScopedEnvironment environment;
    environment.set("DISPLAY", std::nullopt); // nothing can start recording
    SessionTestWindows sessionWindows;
    SessionViews session(sessionWindows);
    MainWindow window;
    window.attach(session.model, [] { return false; });
    RecordingListModel list;
    auto* root = new RootView(session.model, session.microphones, session.cameraPreview, &list, session.dir.path());
    window.setCentralWidget(root);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Item {
        QString text;
        QKeySequence key;
    };
    const Item items[] = {{QStringLiteral("New Recording"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R)},
                          {QStringLiteral("Open Video\u2026"), QKeySequence(Qt::CTRL | Qt::Key_O)},
                          {QStringLiteral("Open the Sample"), QKeySequence()},
                          {QStringLiteral("Quit Vavod Idiriz"), QKeySequence(Qt::CTRL | Qt::Key_Q)}};
    for (const Item& item : items) {
        QAction* action = actionNamed(window.fileMenu(), item.text);
        ASSERT_NE(action, nullptr) << item.text.toStdString();
        EXPECT_EQ(action->shortcut(), item.key) << item.text.toStdString();
    }
    EXPECT_EQ(visibleTexts(window.fileMenu()),
              (std::vector<QString>{QStringLiteral("New Recording"), QStringLiteral("Open Video\u2026"),
                                    QStringLiteral("Open the Sample"), QStringLiteral("—"),
                                    QStringLiteral("Quit Vavod Idiriz")}));

    // Ctrl+Alt+R asks the session to record (here it can only look for a display again).
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_NE(std::find(session.lines.begin(), session.lines.end(), "record: no screen access"), session.lines.end());

    // "Open the Sample" in a build without one: the alert says so, and OK ends the problem.
    actionNamed(window.fileMenu(), QStringLiteral("Open the Sample"))->trigger();
    ASSERT_TRUE(session.model.problem().has_value());
    EXPECT_EQ(*session.model.problem(), QStringLiteral("The sample isn't in this build."));
    ASSERT_TRUE(spinUntil([&] { return root->problemAlert() && root->problemAlert()->isVisible(); }, 5s));
    EXPECT_EQ(root->problemAlert()->windowTitle(), QStringLiteral("Vavod Idiriz"));
    EXPECT_EQ(root->problemAlert()->text(), QStringLiteral("The sample isn't in this build."));
    QTest::mouseClick(root->problemAlert()->button(QMessageBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(session.model.problem().has_value());
    ASSERT_TRUE(spinUntil([&] { return !root->problemAlert(); }, 5s));
}

// How many pixels of `mixed` are not `from` and `to` mixed `share` to 1 - share (within rounding),
// and how many of `from` and `to` differ clearly at all (so the mix says something).
struct MixCount {
    int off = 0;
    int distinct = 0;
};
MixCount countMix(const QImage& mixed, const QImage& from, const QImage& to, double share) {
    constexpr int rounding = 3;
    constexpr int clearly = 48;
    const QImage m = mixed.convertToFormat(QImage::Format_ARGB32);
    const QImage a = from.convertToFormat(QImage::Format_ARGB32);
    const QImage b = to.convertToFormat(QImage::Format_ARGB32);
    MixCount count;
    for (int y = 0; y < m.height(); ++y) {
        for (int x = 0; x < m.width(); ++x) {
            const QRgb pm = m.pixel(x, y);
            const QRgb pa = a.pixel(x, y);
            const QRgb pb = b.pixel(x, y);
            int worst = 0;
            int apart = 0;
            for (const int shift : {16, 8, 0}) { // red, green, blue
                const auto channel = [shift](QRgb pixel) { return static_cast<int>((pixel >> shift) & 0xff); };
                const double expected = share * channel(pa) + (1 - share) * channel(pb);
                worst = std::max(worst, static_cast<int>(std::lround(std::abs(channel(pm) - expected))));
                apart = std::max(apart, std::abs(channel(pa) - channel(pb)));
            }
            count.off += worst > rounding;
            count.distinct += apart > clearly;
        }
    }
    return count;
}

// A change of screen cross-fades over a quarter second, easing out, stepped along the fade's own
// clock: half-way the window shows the screen that left at a quarter and the one that came at
// three quarters, and clicks already reach the one that came; at a quarter second only it shows.
// The way back when the opening fails fades the same way; with motion instant nothing fades.
TEST(RootViewScreens, AChangeOfScreenCrossFadesOverAQuarterSecondEasingOut) {
    ScopedEnvironment environment;
    environment.set("DISPLAY", std::nullopt); // a still stage: the access card
    SessionTestWindows sessionWindows;
    SessionViews session(sessionWindows);
    RecordingListModel empty;
    const auto root = stillBackdrop(std::make_unique<RootView>(session.model, session.microphones, session.cameraPreview,
                                                               &empty, session.dir / "Videos" / "Vavod Idiriz"));
    ui::Motion::setInstant(false);
    root->resize(windowSize);
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    ScreenFade* fade = root->screenFade();
    EXPECT_FALSE(fade->isVisible());
    // Not a video: its opening shows the working screen, then fails back home.
    const auto notAVideo = session.dir / "notes.mp4";
    std::ofstream(notAVideo) << "just some words\n";
    std::vector<bool> fadingHome;
    QObject::connect(&session.model, &AppModel::screenChanged, root.get(), [&] {
        if (session.model.screen().kind != AppModel::Screen::Kind::home) return;
        fadingHome.push_back(root->currentScreen() == root->backdrop() && fade->motion()->moving() &&
                             fade->opacity() == 1);
    });

    const QImage home = root->grab().toImage();
    session.model.openVideo(notAVideo);
    ASSERT_EQ(root->currentScreen(), root->workingScreen());
    ASSERT_TRUE(fade->motion()->moving());
    EXPECT_DOUBLE_EQ(fade->opacity(), 1);
    fade->motion()->seek(0.125);
    EXPECT_NEAR(fade->opacity(), 0.25, 0.01); // half the time, three quarters of the way
    const QImage partWay = root->grab().toImage();
    QWidget* under = root->childAt(root->rect().center());
    EXPECT_TRUE(under == root->workingScreen() || root->workingScreen()->isAncestorOf(under));
    fade->motion()->seek(0.25);
    EXPECT_FALSE(fade->motion()->moving());
    EXPECT_EQ(fade->opacity(), 0);
    EXPECT_FALSE(fade->isVisible());
    const QImage working = root->grab().toImage();
    const MixCount mix = countMix(partWay, home, working, 0.25);
    EXPECT_GT(mix.distinct, 10'000);
    EXPECT_EQ(mix.off, 0);

    ASSERT_TRUE(spinUntil([&] { return session.model.screen().kind == AppModel::Screen::Kind::home; }, 60s));
    ASSERT_TRUE(session.model.problem().has_value());
    session.model.clearProblem();

    ui::Motion::setInstant(true);
    session.model.openVideo(notAVideo);
    EXPECT_EQ(root->currentScreen(), root->workingScreen());
    EXPECT_FALSE(fade->motion()->moving());
    EXPECT_FALSE(fade->isVisible());
    ASSERT_TRUE(spinUntil([&] { return session.model.screen().kind == AppModel::Screen::Kind::home; }, 60s));
    EXPECT_FALSE(fade->isVisible());
    session.model.clearProblem();
    ui::Motion::setInstant(false);
    EXPECT_EQ(fadingHome, (std::vector<bool>{true, false}));
}

// The editor page holds an editor window for the open recording and lets it go with the
// session: "All recordings" leads home, pauses the player and leaves no editor behind, and the
// speakers, which heard the recording play, fall silent.
TEST(RootViewScreens, TheEditorPageHoldsTheOpenRecordingsWindowAndAllRecordingsTakesItDown) {
    ScopedEnvironment environment;
    environment.set("DISPLAY", std::nullopt); // a still stage: the access card
    SessionTestWindows sessionWindows;
    SessionViews session(sessionWindows);
    RecordingListModel empty;
    const auto root = stillBackdrop(std::make_unique<RootView>(session.model, session.microphones, session.cameraPreview,
                                                               &empty, session.dir / "Videos" / "Vavod Idiriz"));
    root->resize(windowSize);
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    EXPECT_EQ(root->editorView(), nullptr);
    // Long enough that it still plays when "All recordings" is clicked, on a busy machine too.
    const auto video =
        makeRecording(session.dir / "Demo.mp4", {.duration = 4, .sounds = {SoundSpec::tone(440, 0.5)}}).path;
    session.model.openVideo(video);
    ASSERT_TRUE(spinUntil([&] { return session.model.screen().kind != AppModel::Screen::Kind::working; }, 60s));
    ASSERT_EQ(session.model.screen(), AppModel::Screen::editor());
    ui::EditorView* view = root->editorView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model(), session.model.editor());
    EXPECT_TRUE(root->currentScreen()->isAncestorOf(view));
    QPointer<ui::EditorView> watched = view;
    std::shared_ptr<EditorModel> editor = session.model.editor();
    ASSERT_TRUE(editor->player().playsSound());
    HeardLevel heard;
    capture::AudioCapture capture(capture::systemSoundSource, heard.delegate());
    capture.start();
    // Listened to for this much of the speakers' own time before the click and after it.
    constexpr double kListenBefore = 0.3;
    constexpr double kListenAfter = 1.0;
    heard.reset();
    editor->togglePlay();
    ASSERT_TRUE(editor->playing());
    ASSERT_TRUE(spinUntil([&] { return heard.heardSeconds() >= kListenBefore && heard.peak() > 0.1f; }, 20s))
        << "the recording was not heard playing: peak " << heard.peak();
    ASSERT_TRUE(editor->player().isPlaying()) << "the recording ended before the click";

    QTest::mouseClick(view->titleBar()->allRecordingsButton(), Qt::LeftButton);
    // The click has returned, so leaving has paused: what sounded before is not listened to.
    heard.resetFrom(capture::HostClock::now());
    EXPECT_EQ(session.model.screen(), AppModel::Screen::home());
    EXPECT_EQ(session.model.editor(), nullptr);
    EXPECT_EQ(root->editorView(), nullptr);
    EXPECT_FALSE(editor->player().isPlaying());
    EXPECT_FALSE(session.model.isRecording()) << "leaving the editor started something";
    // Deleted once the click inside it has returned (no event loop runs here to do it by itself).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull()) << "the editor window outlived its page";
    ASSERT_TRUE(spinUntil([&] { return heard.heardSeconds() >= kListenAfter; }, 20s));
    EXPECT_LT(heard.peak(), HeardLevel::kSilent) << "the recording plays on over home";
    spinUntil([&] { return editor.use_count() == 1; }, 60s);
}

// "Move to Trash" from a row's menu, through the session, as the application wires it: when the
// Trash takes the folder the row goes; when it refuses, the row stays, the log says which folder,
// and the alert tells the user.
TEST(HomeRecordings, MovingToTheTrashRemovesTheRowOrSaysWhyItStays) {
    struct Case {
        const char* name;
        bool trashTakesIt;
    };
    const Case cases[] = {{"the Trash takes it", true}, {"the Trash refuses", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionTestWindows sessionWindows;
        RecordingListModel list;
        TempDir trash;
        SessionViews session(sessionWindows, {}, [&](SessionServices& s) {
            s.reloadRecents = [&list, root = s.libraryRoot()] {
                list.setRecordings(Library::recordings(root, Library::BirthTimes::ignored));
            };
            s.moveToTrash = [&](const std::filesystem::path& folder) {
                if (!c.trashTakesIt) return false;
                std::filesystem::rename(folder, trash / folder.filename());
                return true;
            };
        });
        const auto root = libraryWith(session.dir / "Videos" / "Vavod Idiriz",
                                      {"Recording 2026-12-10 at 09.30.12", "Another take"});
        list.setRecordings(Library::recordings(root, Library::BirthTimes::ignored));
        RootView view(session.model, session.microphones, session.cameraPreview, &list, root);
        QObject::connect(view.home()->recents(), &ui::RecentsColumn::trashRequested, &session.model,
                         [&](const Recording& recording) { session.model.trash(recording); });
        view.resize(windowSize);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        const auto& rows = view.home()->recents()->rows();
        ASSERT_EQ(rows.size(), 2U);
        const Recording chosen = rows[0]->recording();

        // The row's menu by the Menu key, "Move to Trash" by the arrow keys, then Return.
        rows[0]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(rows[0], Qt::Key_Menu);
        QMenu* menu = rows[0]->openMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        const QString item = QStringLiteral("Move to Trash");
        for (int step = 0; step < 4 && (!menu->activeAction() || menu->activeAction()->text() != item); ++step) {
            QTest::keyClick(menu, Qt::Key_Down);
        }
        ASSERT_NE(menu->activeAction(), nullptr);
        ASSERT_EQ(menu->activeAction()->text(), item);
        QTest::keyClick(menu, Qt::Key_Return);
        QCoreApplication::processEvents();

        std::vector<Recording> listed;
        for (const ui::RecentRow* row : view.home()->recents()->rows()) listed.push_back(row->recording());
        const bool rowStays = std::ranges::find(listed, chosen) != listed.end();
        const auto failedLines = std::ranges::count(session.lines, "trash: failed " + chosen.folder.string());
        if (c.trashTakesIt) {
            EXPECT_FALSE(rowStays);
            EXPECT_EQ(listed.size(), 1U);
            EXPECT_FALSE(session.model.problem().has_value());
            EXPECT_EQ(failedLines, 0);
            EXPECT_TRUE(std::filesystem::exists(trash / chosen.folder.filename()));
        } else {
            EXPECT_TRUE(rowStays);
            EXPECT_EQ(listed.size(), 2U);
            EXPECT_EQ(failedLines, 1);
            EXPECT_TRUE(std::filesystem::exists(chosen.video));
            ASSERT_TRUE(spinUntil([&] { return view.problemAlert() && view.problemAlert()->isVisible(); }, 5s));
            EXPECT_EQ(view.problemAlert()->text(), QStringLiteral("Couldn't move that recording to the Trash."));
            QTest::mouseClick(view.problemAlert()->button(QMessageBox::Ok), Qt::LeftButton);
            EXPECT_FALSE(session.model.problem().has_value());
        }
    }
}

// The tray's menu while idle and while recording, with the elapsed time as m:ss.
TEST(TrayMenu, ItemsFollowTheRecordingAndTheClockCountsUp) {
    SessionTestWindows sessionWindows;
    SessionViews session(sessionWindows);
    int shown = 0;
    TrayIcon tray(session.model, [&] { ++shown; }, [] {});
    EXPECT_EQ(visibleTexts(tray.menu()),
              (std::vector<QString>{QStringLiteral("Record"), QStringLiteral("Show Vavod Idiriz"), QStringLiteral("—"),
                                    QStringLiteral("Quit Vavod Idiriz")}));
    EXPECT_EQ(actionNamed(tray.menu(), QStringLiteral("Record"))->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
    EXPECT_EQ(actionNamed(tray.menu(), QStringLiteral("Quit Vavod Idiriz"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_FALSE(tray.showsRecording());
    EXPECT_LT(redShare(tray.icon()->icon()), outlineShare);
    actionNamed(tray.menu(), QStringLiteral("Show Vavod Idiriz"))->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(sessionWindows.count("show"), 1); // and the session brings its windows forward

    tray.showState(true, 5.2);
    EXPECT_TRUE(tray.showsRecording());
    EXPECT_GT(redShare(tray.icon()->icon()), filledShare) << "the icon is not the filled one";
    EXPECT_EQ(visibleTexts(tray.menu()),
              (std::vector<QString>{QStringLiteral("Recording \u00B7 0:05"), QStringLiteral("Stop Recording"),
                                    QStringLiteral("Discard Recording"), QStringLiteral("—"),
                                    QStringLiteral("Quit Vavod Idiriz")}));
    EXPECT_EQ(actionNamed(tray.menu(), QStringLiteral("Stop Recording"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
    EXPECT_FALSE(actionNamed(tray.menu(), QStringLiteral("Recording \u00B7 0:05"))->isEnabled());
    tray.showState(true, 75 * 60);
    EXPECT_TRUE(actionNamed(tray.menu(), QStringLiteral("Recording \u00B7 75:00")) != nullptr);
    tray.showState(false, 0);
    EXPECT_FALSE(tray.showsRecording());
    EXPECT_LT(redShare(tray.icon()->icon()), outlineShare) << "the icon stayed filled";
    EXPECT_EQ(visibleTexts(tray.menu()).front(), QStringLiteral("Record"));
}

} // namespace
} // namespace vi::test
