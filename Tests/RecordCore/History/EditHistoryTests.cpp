#include "EditorFixture.h"
#include "RecordCore/History/EditHistory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace vi {
namespace {

using test::EditorFixture;

std::optional<Project> savedProject(const EditorFixture& f) { return Project::load(f.projectFile()); }

struct Step {
    const char* label; // nullptr: an unlabelled edit; "undo": an undo
    double at;         // seconds after the first edit
};

struct CoalesceCase {
    const char* name;
    std::vector<Step> steps;
    size_t undoSteps;
};

} // namespace

TEST(EditHistory, LabelledEditsJoinOneStepOnlyWhileLessThanTheWindowApart) {
    std::vector<Step> drag;
    for (int i = 0; i <= 100; ++i) drag.push_back({"trimStart", i * 0.1});
    const CoalesceCase cases[] = {
        {"a pause of 0.9 s starts a new step", {{"padding", 0}, {"padding", 0.5}, {"padding", 1.4}}, 2},
        {"exactly 0.8 s apart is not less", {{"padding", 0}, {"padding", 0.8}}, 2},
        {"the window slides with each joined edit", drag, 1},
        {"another label in between", {{"padding", 0}, {"radius", 0.2}, {"padding", 0.4}}, 3},
        {"unlabelled edits never join", {{nullptr, 0}, {nullptr, 0.1}}, 2},
        {"an undo ends the step", {{"shadow", 0}, {"undo", 0.1}, {"shadow", 0.2}}, 1},
    };
    for (const auto& c : cases) {
        EditHistory history;
        Project current;
        double value = 0;
        for (const auto& step : c.steps) {
            if (step.label && std::string(step.label) == "undo") {
                if (auto back = history.undo(current)) current = *back;
                continue;
            }
            Project before = current;
            current.padding = (value += 0.01);
            history.record(before, step.label ? std::optional<std::string>(step.label) : std::nullopt, step.at);
        }
        EXPECT_EQ(history.undoCount(), c.undoSteps) << c.name;
    }
}

TEST(EditorModelHistory, UndoingAJoinedStepBringsBackTheProjectFromBeforeItsFirstEdit) {
    EditorFixture f;
    auto& m = *f.model;
    m.update("padding", [](Project& p) { p.padding = 0.1; });
    f.clock->advance(0.5);
    m.update("padding", [](Project& p) { p.padding = 0.2; });
    f.clock->advance(0.9);
    m.update("padding", [](Project& p) { p.padding = 0.3; });
    EXPECT_TRUE(m.canUndo());
    m.undo();
    EXPECT_DOUBLE_EQ(m.project().padding, 0.2);
    m.undo();
    EXPECT_DOUBLE_EQ(m.project().padding, Project().padding);
    EXPECT_FALSE(m.canUndo());
    EXPECT_TRUE(m.canRedo());
    m.redo();
    EXPECT_DOUBLE_EQ(m.project().padding, 0.2);
    // An edit after an undo clears redo, and redo then does nothing.
    m.update(std::nullopt, [](Project& p) { p.radius = 0.05; });
    EXPECT_FALSE(m.canRedo());
    const Project before = m.project();
    m.redo();
    EXPECT_EQ(m.project(), before);
}

TEST(EditorModelHistory, KeepsTheLast200StepsAndUndoesThemAll) {
    EditorFixture f;
    auto& m = *f.model;
    for (int i = 1; i <= 205; ++i) m.update(std::nullopt, [i](Project& p) { p.padding = i * 0.001; });
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(m.canUndo()) << i;
        m.undo();
    }
    EXPECT_FALSE(m.canUndo());
    EXPECT_DOUBLE_EQ(m.project().padding, 0.005) << "the project after the 5th edit";
    m.undo(); // nothing left: no change
    EXPECT_DOUBLE_EQ(m.project().padding, 0.005);
}

TEST(EditorModelHistory, AnEditThatChangesNothingRecordsNothingSavesNothingAndKeepsTheWindow) {
    EditorFixture f;
    auto& m = *f.model;
    m.update(std::nullopt, [](Project& p) { p.padding = 0.1; });
    m.undo();
    f.clock->advance(1);
    f.settle();
    std::filesystem::remove(f.projectFile());
    int changes = 0;
    QObject::connect(&m, &EditorModel::projectChanged, [&] { ++changes; });

    m.update("padding", [](Project& p) { p.padding = Project().padding; });
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(m.canRedo()) << "the redo stack stays";
    f.clock->advance(1);
    f.settle();
    EXPECT_FALSE(std::filesystem::exists(f.projectFile())) << "nothing to save";

    // The window of the last labelled change still runs: a later edit 0.7 s after it joins.
    m.update("radius", [](Project& p) { p.radius = 0.02; });
    f.clock->advance(0.5);
    m.update("radius", [](Project& p) { p.radius = 0.02; });
    f.clock->advance(0.2);
    m.update("radius", [](Project& p) { p.radius = 0.03; });
    m.undo();
    EXPECT_DOUBLE_EQ(m.project().radius, Project().radius);
}

TEST(EditorModelHistory, RefusesAnEditThatLeavesANumberThatIsNotFinite) {
    EditorFixture f;
    auto& m = *f.model;
    const Project before = m.project();
    m.update("padding", [](Project& p) { p.padding = std::nan(""); });
    m.update(std::nullopt, [](Project& p) { p.cuts.push_back(TimeRange::stored(1, INFINITY)); });
    EXPECT_EQ(m.project(), before);
    EXPECT_FALSE(m.canUndo());
    ASSERT_EQ(f.diagnostics->size(), 2u);
    EXPECT_NE(f.diagnostics->front().find("refused"), std::string::npos) << f.diagnostics->front();
    f.clock->advance(1);
    f.settle();
    EXPECT_FALSE(std::filesystem::exists(f.projectFile()));
}

TEST(EditorModelAutosave, ABurstIsWrittenOnce0_4sAfterItsLastEditWithItsResult) {
    EditorFixture f;
    auto& m = *f.model;
    for (int i = 1; i <= 3; ++i) {
        m.update(std::nullopt, [i](Project& p) { p.padding = 0.1 * i; });
        f.clock->advance(0.2);
    }
    f.clock->advance(0.19); // 0.39 s after the third edit
    f.settle();
    EXPECT_FALSE(std::filesystem::exists(f.projectFile()));
    f.clock->advance(0.01);
    f.settle();
    auto saved = savedProject(f);
    ASSERT_TRUE(saved);
    EXPECT_NEAR(saved->padding, 0.3, 1e-12);
    std::filesystem::remove(f.projectFile());
    f.clock->advance(2);
    f.settle();
    EXPECT_FALSE(std::filesystem::exists(f.projectFile())) << "written once";

    // An edit that changes nothing does not put the pending save off.
    m.update(std::nullopt, [](Project& p) { p.radius = 0.05; });
    f.clock->advance(0.2);
    m.update(std::nullopt, [](Project& p) { p.radius = 0.05; });
    f.clock->advance(0.2);
    f.settle();
    saved = savedProject(f);
    ASSERT_TRUE(saved);
    EXPECT_DOUBLE_EQ(saved->radius, 0.05);
    EXPECT_TRUE(f.model->saveProblem().empty());
}

TEST(EditorModelAutosave, APendingSaveIsWrittenWhenTheModelGoesOrTheApplicationQuits) {
    {
        EditorFixture f;
        f.model->update(std::nullopt, [](Project& p) { p.shadow = 0.3; });
        f.clock->advance(0.1);
        f.release();
        const auto saved = savedProject(f);
        ASSERT_TRUE(saved) << "released within 0.4 s";
        EXPECT_DOUBLE_EQ(saved->shadow, 0.3);
    }
    {
        EditorFixture f;
        f.model->update(std::nullopt, [](Project& p) { p.shadow = 0.4; });
        f.model->flushSave(); // what quitting the application calls
        f.settle();
        const auto saved = savedProject(f);
        ASSERT_TRUE(saved);
        EXPECT_DOUBLE_EQ(saved->shadow, 0.4);
        EXPECT_EQ(f.clock->waiting(), 0u) << "the countdown is over";
    }
}

} // namespace vi
