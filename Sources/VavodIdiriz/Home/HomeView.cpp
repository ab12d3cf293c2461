/*
 * Builds the home screen's widgets and keeps its capture controls in step with the session model.
 * The constructor lays out a left area and, to its right, the recordings column at a fixed width.
 * The left area holds the headline, the stage and a row of controls, with two spacers above and
 * below that keep the block vertically centred. Clicks on the controls go straight to model slots.
 * A set of model change signals each runs refresh, which redraws the source, sound, camera and
 * Agent mode controls from the model's current state.
 */
#include "VavodIdiriz/Home/HomeView.h"

#include "RecordCore/Session/AppModel.h"
#include "VavodIdiriz/Home/ChipToggle.h"
#include "VavodIdiriz/Home/GlassPill.h"
#include "VavodIdiriz/Home/HomeStage.h"
#include "VavodIdiriz/Home/RecentsColumn.h"
#include "VavodIdiriz/Home/RecordButton.h"
#include "VavodIdiriz/Home/SourceMenu.h"
#include "VavodIdiriz/Home/CentredText.h"
#include "VavodIdiriz/Session/MicControl.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace vi::ui {

namespace {

constexpr int sideMargin = 40;
constexpr int blockSpacing = 26;
constexpr int headlineSpacing = 10;
constexpr int controlSpacing = 10;
// The free height above and below the content never shrinks below this.
constexpr int smallestGap = 10;
// Passed to the pitch line's CentredText along with its font and colour.
constexpr double pitchWidth = 520;

} // namespace

// Static and pure, so refresh can pick the tooltip from the key state alone and other code can get
// the same text without a view.
QString HomeView::agentHelp(bool seesKeys) {
    return seesKeys ? QStringLiteral("Vavod Idiriz knows when you type, so it can fast-forward while your agents work.")
                    : QStringLiteral("This display doesn't report key presses, so Vavod Idiriz can't tell your typing "
                                     "from an agent's output.");
}

// The children are made without parents. They become the view's children when their layouts are
// added into the body, which is installed on this view.
HomeView::HomeView(AppModel& model, Microphones& microphones, CameraPreview& cameraPreview,
                   RecordingListModel* recordings, const std::filesystem::path& libraryRoot, QWidget* parent)
    : QWidget(parent), model_(model), stage_(new HomeStage(model, cameraPreview)),
      source_(new GlassPill({.iconColor = &Theme::dim, .chevron = true, .spacing = 8, .maxTextWidth = sourceTextWidth})),
      sound_(new ChipToggle(QStringLiteral("speaker.wave.2.fill"), QStringLiteral("System sound"), model.systemAudio())),
      mic_(new MicControl(model, microphones)), camera_(new GlassPill({})), agent_(new GlassPill({})),
      record_(new RecordButton), recents_(new RecentsColumn(recordings, libraryRoot)) {
    // Object names let these widgets be found by name, for example with findChild.
    setObjectName(QStringLiteral("home"));
    source_->setObjectName(QStringLiteral("source"));
    camera_->setObjectName(QStringLiteral("camera"));
    agent_->setObjectName(QStringLiteral("agentMode"));
    camera_->setToolTip(
        QStringLiteral("Adds a bubble of you on the video. Size, shape and corner can be changed after recording."));

    auto* body = new QHBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    auto* left = new QVBoxLayout;
    left->setContentsMargins(sideMargin, 0, sideMargin, 0);
    left->setSpacing(blockSpacing);
    // This spacer and the matching one at the bottom share the spare height equally, so the
    // headline, stage and controls stay vertically centred.
    left->addSpacerItem(new QSpacerItem(0, smallestGap, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* headline = new QVBoxLayout;
    headline->setSpacing(headlineSpacing);
    headline->addWidget(new CentredText(QStringLiteral("Record what you build."), Theme::font(34, Weight::Bold), Theme::text),
                        0, Qt::AlignHCenter);
    headline->addWidget(new CentredText(QStringLiteral("Vavod Idiriz cuts the waiting, follows the action, and hands you "
                                                     "a video for X, YouTube and Shorts."),
                                      Theme::font(14.5, Weight::Medium), Theme::dim, pitchWidth),
                        0, Qt::AlignHCenter);
    left->addLayout(headline);
    left->addWidget(stage_, 0, Qt::AlignHCenter);
    auto* controls = new QHBoxLayout;
    controls->setSpacing(controlSpacing);
    // Equal stretches on both sides of the controls centre the row horizontally.
    controls->addStretch(1);
    // The list's order is the on-screen order, from left to right.
    for (QWidget* control : std::initializer_list<QWidget*>{source_, sound_, mic_, camera_, agent_, record_}) {
        controls->addWidget(control, 0, Qt::AlignVCenter);
    }
    controls->addStretch(1);
    left->addLayout(controls);
    left->addSpacerItem(new QSpacerItem(0, smallestGap, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Stretch 1 gives the left area all the width the fixed-width recents column leaves.
    body->addLayout(left, 1);
    recents_->setFixedWidth(columnWidth);
    body->addWidget(recents_);

    connect(source_, &GlassPill::clicked, this, &HomeView::openSourceMenu);
    connect(sound_, &ChipToggle::changed, &model_, &AppModel::setSystemAudio);
    connect(camera_, &GlassPill::clicked, &model_, &AppModel::toggleCamera);
    // When keys are already seen, a click on Agent mode does nothing.
    connect(agent_, &GlassPill::clicked, this, [this] {
        // Once keys are seen there is nothing more to ask for.
        if (!model_.seesKeys()) model_.requestKeys();
    });
    connect(record_, &RecordButton::clicked, &model_, &AppModel::startRecording);
    // The lambda ignores each signal's arguments, so signals of any signature can share it. The
    // display and window signals change the source pill's icon and text.
    for (auto signal : {&AppModel::systemAudioChanged, &AppModel::cameraChanged, &AppModel::seesKeysChanged,
                        &AppModel::displaysChanged, &AppModel::displayIDChanged, &AppModel::windowsChanged,
                        &AppModel::windowIDChanged}) {
        connect(&model_, signal, this, [this] { refresh(); });
    }
    // Run once now, so the controls show the model's state before any change signal arrives.
    refresh();
}

void HomeView::openSourceMenu() {
    // A new menu is built on every click, so it lists the model's sources as they are at that
    // moment.
    QMenu* menu = buildSourceMenu(model_, this);
    // Deletes the menu once it closes, so repeated opens do not pile up menus under the view.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Pops up without blocking, anchored to the bottom-left corner of the source pill in screen
    // coordinates.
    menu->popup(source_->mapToGlobal(QPoint(0, source_->height())));
}

void HomeView::refresh() {
    // Starts from the current look so the constructor's icon colour, chevron, spacing and text
    // width are kept. Only the icon and the text are replaced.
    GlassPill::Look source = source_->look();
    // A nonzero windowID means a window is the target; zero means a display is.
    source.icon = model_.windowID() ? QStringLiteral("macwindow") : QStringLiteral("display");
    source.text = model_.targetName();
    source_->setLook(source);

    sound_->setOn(model_.systemAudio());

    const bool camera = model_.camera();
    // The camera look is rebuilt from defaults each time. Faint text marks the camera as off.
    camera_->setLook({.icon = camera ? QStringLiteral("video.fill") : QStringLiteral("video"),
                      .text = QStringLiteral("Camera"),
                      .textColor = camera ? &Theme::text : &Theme::faint});

    const bool keys = model_.seesKeys();
    agent_->setLook({.icon = keys ? QStringLiteral("bolt.fill") : QStringLiteral("bolt"),
                     .text = keys ? QStringLiteral("Agent mode on") : QStringLiteral("Agent mode"),
                     .textColor = keys ? &Theme::blue : &Theme::dim});
    // The tooltip follows the key state, so it explains why Agent mode cannot work while keys are
    // not seen.
    agent_->setToolTip(agentHelp(keys));
}

} // namespace vi::ui
