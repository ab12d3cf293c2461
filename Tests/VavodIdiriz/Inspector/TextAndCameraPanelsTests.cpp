// The Text and cards and the Camera panels on a real editor model, driven with clicks, keys and
// input-method commits.
#include "ContentPanelsSupport.h"

#include "RecordCore/Documents/Project.h"
#include "RecordCore/History/Autosave.h"
#include "Support/Editor/EditorFixture.h"
#include "Support/Ui/Drag.h"
#include "VavodIdiriz/DesignSystem/Field.h"
#include "VavodIdiriz/DesignSystem/Note.h"
#include "VavodIdiriz/DesignSystem/PositionGrid.h"
#include "VavodIdiriz/DesignSystem/SegmentedControl.h"
#include "VavodIdiriz/DesignSystem/SliderField.h"
#include "VavodIdiriz/DesignSystem/SwitchRow.h"
#include "VavodIdiriz/Inspector/Panels/CameraPanel.h"
#include "VavodIdiriz/Inspector/Panels/Inert.h"
#include "VavodIdiriz/Inspector/Panels/TextPanel.h"

#include <QGraphicsOpacityEffect>
#include <QInputMethodEvent>
#include <QLineEdit>

#include <fstream>

namespace vi::ui {
namespace {

using test::click;
using test::Shown;
using test::undoSteps;

// Types as an input method does: the whole text committed at once, as emoji, CJK and Arabic
// arrive from one.
void commit(QLineEdit* edit, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(edit, &event);
    QCoreApplication::processEvents();
}

TEST(TextPanel, ANewProjectShowsNoFieldsAndTheEndCardOpensOnItsDefaults) {
    vi::test::EditorFixture f;
    Shown<TextPanel> shown(f.model);
    TextPanel* panel = shown.panel;
    for (SwitchRow* row : {panel->titleSwitch(), panel->clockSwitch(), panel->endSwitch()}) EXPECT_FALSE(row->isOn());
    for (Field* field : {panel->titleField(), panel->subtitleField(), panel->endTitleField(), panel->endSubtitleField()})
        EXPECT_FALSE(field->isVisible());

    click(panel->endSwitch());
    EXPECT_TRUE(f.model->project().showEnd);
    ASSERT_TRUE(panel->endTitleField()->isVisible());
    EXPECT_EQ(panel->endTitleField()->lineEdit()->text(), "Made with Olvenhart");
    EXPECT_EQ(panel->endSubtitleField()->lineEdit()->text(), QString::fromStdString(Project{}.endSubtitle));
    EXPECT_EQ(panel->endSubtitleField()->placeholder(), QString::fromStdString(Project{}.endSubtitle));

    // Cleared, the field keeps the empty text and shows its placeholder.
    panel->endTitleField()->lineEdit()->setFocus();
    panel->endTitleField()->lineEdit()->selectAll();
    QTest::keyClick(panel->endTitleField()->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(f.model->project().endTitle, "");
    EXPECT_EQ(panel->endTitleField()->lineEdit()->placeholderText(), "Made with Olvenhart");
}

TEST(TextPanel, SteadyTypingIsOneUndoStepAndAPauseStartsAnother) {
    vi::test::EditorFixture f;
    Shown<TextPanel> shown(f.model);
    click(shown.panel->titleSwitch());
    QLineEdit* edit = shown.panel->titleField()->lineEdit();
    edit->setFocus();
    for (const QChar c : QStringLiteral("Ship it")) {
        QTest::keyClicks(edit, QString(c));
        f.clock->advance(0.3);
    }
    EXPECT_EQ(f.model->project().title, "Ship it");
    f.model->undo();
    EXPECT_EQ(f.model->project().title, "");
    EXPECT_EQ(edit->text(), "") << "an undo reaches the field";
    EXPECT_TRUE(f.model->project().showTitle) << "the typing was its own step";

    f.clock->advance(2);
    QTest::keyClicks(edit, "a");
    f.clock->advance(1.0);
    QTest::keyClicks(edit, "b");
    EXPECT_EQ(f.model->project().title, "ab");
    EXPECT_EQ(undoSteps(*f.model), 3) << "two bursts of typing and the switch";
}

TEST(TextPanel, HidingKeepsTheTextsAndAnUnrelatedChangeLeavesTheCaretAlone) {
    vi::test::EditorFixture f;
    Shown<TextPanel> shown(f.model);
    click(shown.panel->titleSwitch());
    QLineEdit* edit = shown.panel->titleField()->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, "Hello world");
    edit->setCursorPosition(5);
    click(shown.panel->clockSwitch());
    EXPECT_TRUE(f.model->project().showClock);
    EXPECT_EQ(edit->cursorPosition(), 5);

    click(shown.panel->titleSwitch());
    EXPECT_FALSE(shown.panel->titleField()->isVisible());
    EXPECT_EQ(f.model->project().title, "Hello world");
    click(shown.panel->titleSwitch());
    EXPECT_EQ(shown.panel->titleField()->lineEdit()->text(), "Hello world");
}

TEST(TextPanel, AnyTextSurvivesTypingSavingAndReopeningByteForByte) {
    const std::vector<QString> texts{
        QStringLiteral("مرحبا بالعالم"),
        QStringLiteral("שלום עולם"),
        QStringLiteral("Build 2 — إصدار (גרסה) done"),
        QStringLiteral("👋🏽 👩‍💻 👨‍👩‍👧‍👦 🇫🇷🇯🇵"),
        QStringLiteral("e\u0301 n\u0303 Z\u0351\u0352"),
        QStringLiteral("新しい録画 비디오"),
        QStringLiteral("tab\there\u0001\u007f"),
        QString(32767, QChar(u'x')),
    };
    vi::test::EditorFixture f;
    {
        Shown<TextPanel> shown(f.model);
        click(shown.panel->titleSwitch());
        click(shown.panel->endSwitch());
        QLineEdit* title = shown.panel->titleField()->lineEdit();
        QLineEdit* endTitle = shown.panel->endTitleField()->lineEdit();
        for (const QString& text : texts) {
            title->selectAll();
            commit(title, text);
            ASSERT_EQ(f.model->project().title, text.toStdString());
            EXPECT_EQ(title->text(), text);
        }
        endTitle->selectAll();
        commit(endTitle, texts[3]);
        EXPECT_EQ(f.model->project().endTitle, texts[3].toStdString());
    }
    f.model->flushSave();
    Autosave::waitForWrites();
    const auto reopened = Project::load(f.projectFile());
    ASSERT_TRUE(reopened.has_value());
    EXPECT_EQ(reopened->title, texts.back().toStdString());
    EXPECT_EQ(reopened->endTitle, texts[3].toStdString());
}

// A recording with an input log that says a camera ran, with or without its file beside it.
struct CameraFixture : vi::test::EditorFixture {
    explicit CameraFixture(bool file, Project project = {})
        : vi::test::EditorFixture(std::move(project), 60, vi::test::steadyActivity(60), InputLog({}, {}, true, false, 0.0)) {
        if (file) std::ofstream(folder / "camera.mp4") << "camera";
    }
};

TEST(CameraPanel, WithoutACameraFileTheNoteShowsAndTheGroupsAreInert) {
    Project project;
    project.cameraShow = false;
    CameraFixture f(false, project);
    Shown<CameraPanel> shown(f.model);
    CameraPanel* panel = shown.panel;
    EXPECT_TRUE(panel->showsNote());
    EXPECT_FALSE(panel->groups()->isEnabled());
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(panel->groups()->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), inertOpacity);
    click(panel->showSwitch());
    click(panel->borderSwitch());
    EXPECT_FALSE(f.model->canUndo()) << "nothing reacts";

    // The file appears: the next change of the project finds it.
    std::ofstream(f.folder / "camera.mp4") << "camera";
    f.model->update(std::nullopt, [](Project& p) { p.showClock = true; });
    EXPECT_FALSE(panel->showsNote());
    EXPECT_TRUE(panel->groups()->isEnabled());
    EXPECT_EQ(panel->groups()->graphicsEffect(), nullptr);
}

// A camera file that cannot be shown is left out: the note says so and why, in place of the
// one for a recording without a camera, and the groups are inert.
TEST(CameraPanel, ACameraFileThatCannotBeShownIsToldWithWhy) {
    vi::test::TempDir folder;
    auto model = test::withUnusableCamera(folder.path());
    ASSERT_TRUE(model);
    {
        Shown<CameraPanel> shown(model);
        CameraPanel* panel = shown.panel;
        EXPECT_TRUE(panel->showsNote());
        EXPECT_EQ(panel->note()->text(),
                  CameraPanel::unusableCameraText + QStringLiteral("It isn't a video this computer can read."));
        EXPECT_FALSE(panel->groups()->isEnabled());
        click(panel->showSwitch());
        EXPECT_FALSE(model->canUndo()) << "nothing reacts";
    }
    vi::test::release(std::move(model));
}

TEST(CameraPanel, ShapesResetAndASizeDragEachMakeOneStep) {
    CameraFixture f(true);
    Shown<CameraPanel> shown(f.model);
    CameraPanel* panel = shown.panel;
    EXPECT_FALSE(panel->showsNote());
    EXPECT_EQ(panel->size()->value(), 0.24);

    click(panel->shapes(), panel->shapes()->segmentRect(1).center().toPoint());
    EXPECT_EQ(f.model->project().cameraShape, "rounded");
    EXPECT_FALSE(f.model->project().cameraCircle);
    f.model->undo();
    EXPECT_EQ(f.model->project().cameraShape, "circle");
    EXPECT_TRUE(f.model->project().cameraCircle);
    EXPECT_FALSE(f.model->canUndo()) << "both fields in one step";

    // Change all eight, each its own step, then one reset takes them all back.
    click(panel->showSwitch());
    click(panel->shapes(), panel->shapes()->segmentRect(2).center().toPoint());
    click(panel->position(), panel->position()->cellRect(0).center().toPoint());
    click(panel->mirrorSwitch());
    click(panel->makeRoomSwitch());
    click(panel->borderSwitch());
    const int y = SliderField::height / 2;
    vi::test::drag(panel->size(), QPoint(panel->size()->width() / 2, y), QPoint(panel->size()->width() - 2, y), 10);
    const Project changed = f.model->project();
    EXPECT_EQ(changed.cameraCorner, "tl");
    EXPECT_GT(changed.cameraSize, 0.4);
    EXPECT_FALSE(changed.cameraShow || changed.cameraCircle || changed.cameraMirror || changed.cameraMakeRoom || !changed.cameraBorder);
    click(panel->resetButton());
    const Project reset = f.model->project();
    const Project fresh;
    EXPECT_EQ(reset.cameraShow, fresh.cameraShow);
    EXPECT_EQ(reset.cameraShape, fresh.cameraShape);
    EXPECT_EQ(reset.cameraCircle, fresh.cameraCircle);
    EXPECT_EQ(reset.cameraSize, fresh.cameraSize);
    EXPECT_EQ(reset.cameraCorner, fresh.cameraCorner);
    EXPECT_EQ(reset.cameraMirror, fresh.cameraMirror);
    EXPECT_EQ(reset.cameraBorder, fresh.cameraBorder);
    EXPECT_EQ(reset.cameraMakeRoom, fresh.cameraMakeRoom);
    f.model->undo();
    EXPECT_EQ(f.model->project(), changed) << "the reset was one step";
    f.model->undo();
    EXPECT_NEAR(f.model->project().cameraSize, 0.24, 1e-9) << "the whole drag was one step";
    EXPECT_EQ(undoSteps(*f.model), 6);
}

} // namespace
} // namespace vi::ui
