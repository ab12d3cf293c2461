/*
 * Tests of the edit history and of the editor model's undo, redo and autosave. One table drives
 * EditHistory directly with labelled, unlabelled and undo steps at given times. The other tests go
 * through EditorFixture's model, moving its manual clock by hand and calling settle before they
 * look at the project file on disk. The helpers build a project with long lists, measure what a
 * run of projects holds in memory when each shared list buffer is counted once, and report which
 * lists two projects share.
 */
#include "Support/Editor/EditorFixture.h"
#include "RecordCore/History/EditHistory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace vi {
namespace {

using test::EditorFixture;

// Reads back what autosave has written to the fixture's project file; the tests take an empty
// result to mean nothing is saved yet.
std::optional<Project> savedProject(const EditorFixture& f) { return Project::load(f.projectFile()); }

// One action in a coalescing case: an edit under a label, an unlabelled edit, or an undo, at a
// time on the case's own clock.
struct Step {
    const char* label; // nullptr: an unlabelled edit; "undo": an undo
    double at;         // seconds after the first edit
};

// A named run of steps and the number of undo steps the history must hold once they have all been
// applied.
struct CoalesceCase {
    const char* name;
    std::vector<Step> steps;
    size_t undoSteps;
};

// The project of a long recording: 10,000 caption words and some cuts, splits and blocks, all
// inside the fixture's minute.
Project wordyProject() {
    Project p;
    p.captions = std::vector<CaptionWord>();
    // Each word lasts 4 ms and a new one starts every 5 ms, so word 9999 runs from 49.995 s to
    // 49.999 s.
    for (int i = 0; i < 10000; ++i) p.captions->edit().push_back({"word", i * 0.005, i * 0.005 + 0.004});
    // Fifty cuts of 0.1 s, from n.1 to n.2 for each whole second n from 0 to 49.
    for (int i = 0; i < 50; ++i) p.cuts.edit().push_back({i * 1.0 + 0.1, i * 1.0 + 0.2});
    // The split at 15.5 lies inside the cut 15.3–15.6 of the sharing test, and no split lies
    // inside 30.3–30.6.
    p.splits = {5.5, 15.5, 25.5};
    p.speedBlocks = std::vector<SpeedBlock>();
    p.zoomBlocks = std::vector<ZoomBlock>();
    for (int i = 0; i < 20; ++i) {
        // In each 3 s period, a speed block runs from 0.3 to 0.9 and a zoom block from 1.3 to 2.2,
        // so the last zoom ends at 59.2 s.
        p.speedBlocks->edit().emplace_back(i * 3.0 + 0.3, i * 3.0 + 0.9, 4, SpeedSegment::Reason::manual);
        p.zoomBlocks->edit().emplace_back(i * 3.0 + 1.3, i * 3.0 + 2.2, 0.4, 0.4, 1.5);
    }
    return p;
}

// What a set of projects holds in memory when each list buffer they share is counted once: every
// project's own fields, and each distinct buffer's items.
size_t heldBytes(const std::vector<Project>& projects) {
    // Buffers are keyed by the address of their items, so a buffer that two projects share is
    // found again here and counted once.
    std::set<const void*> counted;
    size_t bytes = 0;
    const auto add = [&](const auto& list) {
        // Capacity rather than size, so reserved space counts too; sizeof(list[0]) is not
        // evaluated and reads no element.
        if (counted.insert(&list.items()).second) bytes += list.items().capacity() * sizeof(list[0]);
    };
    for (const Project& p : projects) {
        // Each project's own fields count every time, even when all of its lists are shared.
        bytes += sizeof(Project);
        add(*p.captions);
        add(p.cuts);
        add(p.splits);
        add(*p.speedBlocks);
        add(*p.zoomBlocks);
    }
    return bytes;
}

// Which of the project's lists `a` and `b` hold in one buffer, in the order captions, cuts,
// splits, speed blocks, zoom blocks.
std::vector<bool> sharedLists(const Project& a, const Project& b) {
    return {a.captions->sharesWith(*b.captions), a.cuts.sharesWith(b.cuts), a.splits.sharesWith(b.splits),
            a.speedBlocks->sharesWith(*b.speedBlocks), a.zoomBlocks->sharesWith(*b.zoomBlocks)};
}

} // namespace

TEST(EditHistory, LabelledEditsJoinOneStepOnlyWhileLessThanTheWindowApart) {
    std::vector<Step> drag;
    // 101 edits 0.1 s apart span 10 s, yet each comes within the window of the edit before it, so
    // all of them join one step.
    for (int i = 0; i <= 100; ++i) drag.push_back({"trimStart", i * 0.1});
    // Worked example for the first case: the edits at 0 and 0.5 join, while 1.4 comes 0.9 s after
    // 0.5 and starts step two. In the undo case, the undo removes the one step and the edit at 0.2
    // starts a new one, leaving one.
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
                // undo takes the current project and returns the one to go back to; the project is
                // replaced only when one comes back.
                if (auto back = history.undo(current)) current = *back;
                continue;
            }
            // record takes the project from before the change, since that is what an undo of the
            // step restores.
            Project before = current;
            // Every edit sets padding one step higher, so no edit leaves the project as it was.
            current.padding = (value += 0.01);
            history.record(before, step.label ? std::optional<std::string>(step.label) : std::nullopt, step.at);
        }
        EXPECT_EQ(history.undoCount(), c.undoSteps) << c.name;
    }
}

// The edits fall at 0, 0.5 and 1.4 s: the second joins the first (0.5 s apart), while the third
// comes 0.9 s after the second and is a step of its own. So the first undo gives 0.2 and the
// second gives the default.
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
    // Redo puts back the joined step's final result, 0.2, not its first edit's 0.1.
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
    // Unlabelled edits never join, so the 205 edits are 205 steps and only the last 200 are kept.
    for (int i = 1; i <= 205; ++i) m.update(std::nullopt, [i](Project& p) { p.padding = i * 0.001; });
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(m.canUndo()) << i;
        m.undo();
    }
    EXPECT_FALSE(m.canUndo());
    // Undoing 200 of the 205 steps leaves the project as edit 5 made it: 5 × 0.001.
    EXPECT_DOUBLE_EQ(m.project().padding, 0.005) << "the project after the 5th edit";
    m.undo(); // nothing left: no change
    EXPECT_DOUBLE_EQ(m.project().padding, 0.005);
}

TEST(EditorModelHistory, TwoHundredStepsOfAWordyProjectHoldLittleMoreThanTheProject) {
    EditorFixture f(wordyProject());
    auto& m = *f.model;
    for (int i = 1; i <= 200; ++i) m.update(std::nullopt, [i](Project& p) { p.radius = i * 0.0001; });
    // Every step the history keeps, taken back out of it, and the project now.
    std::vector<Project> steps{m.project()};
    for (int i = 0; i < 200; ++i) {
        m.undo();
        steps.push_back(m.project());
    }
    ASSERT_FALSE(m.canUndo());
    ASSERT_EQ(steps.back().radius, Project().radius) << "back at the start";
    // If the projects share their lists, this is about 201 × sizeof(Project) plus one set of
    // buffers over one project, so near 1. A full copy of the lists in every step would bring it
    // near 201.
    const double ratio = double(heldBytes(steps)) / double(heldBytes({steps.back()}));
    EXPECT_LE(ratio, 3.0) << "the steps copy lists they did not change";
    // Lets the pending save and background work finish before the fixture goes.
    f.settle();
}

TEST(EditorModelHistory, AnEditOfOneListLeavesTheOthersShared) {
    struct Case {
        const char* name;
        std::function<void(EditorModel&)> edit;
        std::vector<bool> shared; // captions, cuts, splits, speed blocks, zoom blocks
    };
    const Case cases[] = {
        {"a look edit", [](EditorModel& m) { m.update(std::nullopt, [](Project& p) { p.padding = 0.2; }); },
         {true, true, true, true, true}},
        {"a cut that takes no split", [](EditorModel& m) { m.cut(TimeRange(30.3, 30.6)); },
         {true, false, true, true, true}},
        {"a cut that takes a split", [](EditorModel& m) { m.cut(TimeRange(15.3, 15.6)); },
         {true, false, false, true, true}},
        {"a split", [](EditorModel& m) { m.update(std::nullopt, [](Project& p) { p.splits.edit().push_back(40.5); }); },
         {true, true, false, true, true}},
        {"a corrected word",
         [](EditorModel& m) { m.update(std::nullopt, [](Project& p) { p.captions->edit()[7].text = "ward"; }); },
         {false, true, true, true, true}},
        {"a speed block deleted", [](EditorModel& m) { m.deleteSpeed(m.project().speedBlocks->front().id); },
         {true, true, true, false, true}},
        {"a zoom block deleted", [](EditorModel& m) { m.deleteZoom(m.project().zoomBlocks->back().id); },
         {true, true, true, true, false}},
    };
    for (const auto& c : cases) {
        EditorFixture f(wordyProject());
        auto& m = *f.model;
        // A copy taken before the edit shares every list with the model's project, and is used
        // below to check that each edit copied a list before writing it.
        const Project before = m.project();
        const std::string beforeBytes = before.encode();
        c.edit(m);
        ASSERT_TRUE(m.canUndo()) << c.name;
        // Only the lists an edit wrote stop being shared. A cut at 15.3–15.6 also takes the split
        // at 15.5, so the splits change too.
        EXPECT_EQ(sharedLists(m.project(), before), c.shared) << c.name;
        EXPECT_EQ(before.encode(), beforeBytes) << c.name << ": a list still shared was changed in place";
        m.undo();
        EXPECT_EQ(m.project().encode(), beforeBytes) << c.name;
        // After an undo the model holds the very buffers it held before, not equal copies of them.
        EXPECT_EQ(sharedLists(m.project(), before), std::vector<bool>(5, true)) << c.name << ": undo";
        f.settle();
    }
}

TEST(EditorModelHistory, AnEditThatChangesNothingRecordsNothingSavesNothingAndKeepsTheWindow) {
    EditorFixture f;
    auto& m = *f.model;
    // An edit and its undo leave a redo step behind; one second and a settle write the save, and
    // removing the file makes any later write visible.
    m.update(std::nullopt, [](Project& p) { p.padding = 0.1; });
    m.undo();
    f.clock->advance(1);
    f.settle();
    std::filesystem::remove(f.projectFile());
    int changes = 0;
    QObject::connect(&m, &EditorModel::projectChanged, [&] { ++changes; });

    // Padding is already back at its default after the undo, so this edit changes nothing.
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
    // The second edit goes through TimeRange::stored with an infinite end, so it reaches the
    // model's check rather than being stopped by the range itself.
    m.update(std::nullopt, [](Project& p) { p.cuts.edit().push_back(TimeRange::stored(1, INFINITY)); });
    EXPECT_EQ(m.project(), before);
    EXPECT_FALSE(m.canUndo());
    // One diagnostic line for each refused edit.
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
        // Edits at 0, 0.2 and 0.4 s. Each puts the save off, so it falls due 0.4 s after the
        // third.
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
    // With the file removed, two quiet seconds that write nothing show the burst was saved once.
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

TEST(EditorModelAutosave, ASteadyRunOfEditsIsWrittenASecondAfterEachFirstUnsavedEdit) {
    // A key every 0.25 s for 4 s never leaves 0.4 s of quiet: the save starts 1 s after the
    // first edit it has not written, with the title as typed by then, and again a second later.
    EditorFixture f;
    auto& m = *f.model;
    constexpr double keyInterval = 0.25;
    constexpr int keysASecond = 4;
    const std::string text = "a steady run of keys";
    std::string typed;
    for (int key = 1; key <= 16; ++key) {
        typed += text[size_t(key - 1)];
        m.update(std::string("title"), [&](Project& p) { p.title = typed; });
        f.clock->advance(keyInterval);
        f.settle();
        // `key` keys typed, key / 4 seconds gone: the keys of every whole second are on disk.
        const size_t written = size_t(key / keysASecond * keysASecond);
        const auto saved = savedProject(f);
        EXPECT_EQ(saved ? saved->title : std::string(), text.substr(0, written)) << "after key " << key;
    }
    // Then quiet: written as the last edit left it, and nothing is left pending.
    f.clock->advance(Autosave::delay);
    f.settle();
    EXPECT_EQ(savedProject(f).value_or(Project()).title, typed);
    // No timer is left waiting on the clock.
    EXPECT_EQ(f.clock->waiting(), 0u);
}

TEST(EditorModelAutosave, APendingSaveIsWrittenWhenTheModelGoesOrTheApplicationQuits) {
    {
        EditorFixture f;
        f.model->update(std::nullopt, [](Project& p) { p.shadow = 0.3; });
        f.clock->advance(0.1);
        // The model goes 0.1 s after the edit, well before its 0.4 s delay, yet the edit is on
        // disk.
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
