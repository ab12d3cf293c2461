// The Text and cards and the Camera panels on a real editor model, driven with clicks, keys and
// input-method commits.
#include "ContentPanelsSupport.h"

#include "RecordCore/Composing/Overlays.h"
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

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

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

// The words of the field's text in the order the field shows them, left to right: the field's
// own hit test names the position under each point of its line. A word whose inside no cursor
// position reaches (one emoji) is not named.
QStringList fieldOrder(QLineEdit* edit) {
    const QString text = edit->text();
    QStringList shown;
    for (int x = 0; x < edit->width(); ++x) {
        const int at = edit->cursorPositionAt(QPoint(x, edit->height() / 2));
        const int start = static_cast<int>(text.lastIndexOf(QLatin1Char(' '), std::max(0, at - 1))) + 1;
        const int end = static_cast<int>(text.indexOf(QLatin1Char(' '), at));
        if (at <= start || (end >= 0 && at >= end) || at >= text.size()) continue; // on a word's edge
        const QString word = text.mid(start, end < 0 ? -1 : end - start);
        if (shown.isEmpty() || shown.back() != word) shown << word;
    }
    return shown;
}

// How much ink each column of an image holds over rows [fromRow, end): a word keeps its profile
// wherever it is drawn, whatever line height the words around it make.
std::vector<double> columnInk(const raster::Image& image, int fromRow = 0) {
    std::vector<double> ink(static_cast<std::size_t>(image.width()), 0.0);
    for (int y = fromRow; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink[std::size_t(x)] += image.at(x, y).a;
    return ink;
}

// Where a word's profile matches the whole line's best: the word's left edge in the line.
int whereFound(const std::vector<double>& line, std::vector<double> word) {
    const auto first = std::find_if(word.begin(), word.end(), [](double v) { return v > 0; });
    const auto last = std::find_if(word.rbegin(), word.rend(), [](double v) { return v > 0; }).base();
    word = std::vector<double>(first, last);
    int best = -1;
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t at = 0; at + word.size() <= line.size(); ++at) {
        double difference = 0;
        for (std::size_t i = 0; i < word.size() && difference < least; ++i) difference += std::abs(line[at + i] - word[i]);
        if (difference < least) {
            least = difference;
            best = static_cast<int>(at);
        }
    }
    return best;
}

// The words (blanks apart, emoji left out) in the order a picture shows them, left to right:
// each word drawn alone by `draw` is looked for in `draw` of the whole text.
QStringList pictureOrder(const QString& text, const std::function<std::vector<double>(const QStringList&)>& draw) {
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const std::vector<double> line = draw(words);
    words.removeIf([](const QString& word) { return !word.front().isLetter(); });
    std::vector<std::pair<int, QString>> found;
    for (const QString& word : words) found.push_back({whereFound(line, draw({word})), word});
    std::sort(found.begin(), found.end());
    QStringList ordered;
    for (const auto& [at, word] : found) ordered << word;
    return ordered;
}

std::string utf8(const QString& text) { return text.toStdString(); }

// A title typed in a right-to-left script reads on the card, the end card and in the captions
// as it reads in the field: from the right, its Latin word on the left. A left-to-right title
// stays as it was.
TEST(TextPanel, CardsAndCaptionsShowATitlesWordsInTheFieldsOrder) {
    vi::test::EditorFixture f;
    Shown<TextPanel> shown(f.model);
    click(shown.panel->titleSwitch());
    QLineEdit* edit = shown.panel->titleField()->lineEdit();
    const struct {
        const char* name;
        QString title;
        QStringList read; // as the field shows it, left to right
    } titles[] = {
        {"arabic", QStringLiteral("مرحبا 👋 Demo"), {QStringLiteral("Demo"), QStringLiteral("مرحبا")}},
        {"hebrew", QStringLiteral("שלום 👋 Demo"), {QStringLiteral("Demo"), QStringLiteral("שלום")}},
        {"left to right", QStringLiteral("Demo 👋 مرحبا"), {QStringLiteral("Demo"), QStringLiteral("مرحبا")}},
    };
    const auto card = [](const QStringList& words) {
        return columnInk(Overlays::textBlock(utf8(words.join(QLatin1Char(' '))), "", 1536, 64, raster::Color::gray(1)));
    };
    const double markAndGap = 96 + 34; // the end card's mark and the gap under it, at scale 1
    const auto endCard = [&](const QStringList& words) {
        return columnInk(Overlays::endCard(utf8(words.join(QLatin1Char(' '))), "", 1), int(markAndGap));
    };
    const auto caption = [](const QStringList& words) {
        std::vector<std::string> each;
        for (const QString& word : words) each.push_back(utf8(word));
        return columnInk(Overlays::captionLine(each, -1, "clean", 54, 1700));
    };
    for (const auto& t : titles) {
        SCOPED_TRACE(t.name);
        commit(edit, t.title);
        ASSERT_EQ(f.model->project().title, utf8(t.title));
        ASSERT_EQ(fieldOrder(edit), t.read) << "the field itself";
        EXPECT_EQ(pictureOrder(t.title, card), t.read) << "the title card";
        EXPECT_EQ(pictureOrder(t.title, endCard), t.read) << "the end card";
        EXPECT_EQ(pictureOrder(t.title, caption), t.read) << "a caption line";
        edit->clear();
    }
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
