#include "EditorFixture.h"
#include "RecordCore/Editor/RecordingContents.h"
#include "Support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace vi {
namespace {

using test::EditorFixture;

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A model of the fixture's folder opened the way the loader opens it.
std::shared_ptr<EditorModel> reopen(EditorFixture& f) {
    f.release();
    bool damaged = false;
    std::vector<std::string> lines;
    EditorModel::Contents contents;
    contents.source = f.folder / "recording.mp4";
    contents.folder = f.folder.path();
    contents.info = {1920, 1080, 60, 60, false};
    contents.samples = test::steadyActivity(60);
    contents.project = RecordingContents::projectIn(f.folder.path(), damaged, lines);
    contents.damagedProjectFile = damaged;
    for (const auto& line : lines) f.diagnostics->push_back(line);
    return EditorModel::make(std::move(contents), f.environment());
}

} // namespace

TEST(AutosaveSafety, TheFirstSaveKeepsTheFileItReplacesAsABackup) {
    EditorFixture f;
    Project earlier;
    earlier.title = "earlier session";
    ASSERT_TRUE(earlier.save(f.projectFile()));
    const std::string before = bytesOf(f.projectFile());
    f.model = reopen(f);
    for (double padding : {0.1, 0.2}) {
        f.model->update(std::nullopt, [&](Project& p) { p.padding = padding; });
        f.clock->advance(1);
        f.settle();
    }
    EXPECT_EQ(bytesOf(f.folder / Autosave::backupName), before) << "the session's own saves never replace it";
    EXPECT_DOUBLE_EQ(Project::load(f.projectFile())->padding, 0.2);
}

TEST(AutosaveSafety, ADamagedProjectOpensThroughTheBackupAndIsKeptByteForByte) {
    EditorFixture f;
    const std::string damaged = "{\"padding\": 0.2, \"format\": ";
    write(f.projectFile(), damaged);
    Project backup;
    backup.title = "from the backup";
    ASSERT_TRUE(backup.save(f.folder / Autosave::backupName));

    f.model = reopen(f);
    EXPECT_EQ(f.model->project().title, "from the backup");
    ASSERT_FALSE(f.diagnostics->empty());
    EXPECT_NE(f.diagnostics->back().find("does not load"), std::string::npos);
    f.clock->advance(5);
    f.settle();
    EXPECT_EQ(bytesOf(f.projectFile()), damaged) << "untouched until the first edit";

    f.model->update(std::nullopt, [](Project& p) { p.shadow = 0.2; });
    f.clock->advance(1);
    f.settle();
    EXPECT_EQ(bytesOf(f.folder / Autosave::damagedName), damaged);
    const auto saved = Project::load(f.projectFile());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title, "from the backup");
    EXPECT_DOUBLE_EQ(saved->shadow, 0.2);

    // Without a backup that loads, the defaults.
    EditorFixture g;
    write(g.projectFile(), damaged);
    write(g.folder / Autosave::backupName, "[]");
    g.model = reopen(g);
    EXPECT_EQ(g.model->project(), Project());
}

TEST(AutosaveSafety, AFailedSaveIsToldAndLeavesTheOldFile) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<void>(EditorFixture&)> fault; // undone when the result goes
    };
    const Case cases[] = {
        {"a full disk",
         [](EditorFixture&) { return std::shared_ptr<void>(std::make_shared<test::FileSizeLimit>(64)); }},
        {"a read-only folder",
         [](EditorFixture& f) {
             std::filesystem::permissions(f.folder.path(), std::filesystem::perms::owner_write,
                                          std::filesystem::perm_options::remove);
             const auto path = f.folder.path();
             return std::shared_ptr<void>(nullptr, [path](void*) {
                 std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                              std::filesystem::perm_options::add);
             });
         }},
    };
    for (const auto& c : cases) {
        if (std::string(c.name) == "a read-only folder" && geteuid() == 0) continue; // root writes anyway
        EditorFixture f;
        auto& m = *f.model;
        m.update(std::nullopt, [](Project& p) { p.padding = 0.1; });
        f.clock->advance(1);
        f.settle();
        const std::string good = bytesOf(f.projectFile());
        ASSERT_FALSE(good.empty()) << c.name;
        {
            const auto fault = c.fault(f);
            m.update(std::nullopt, [](Project& p) { p.padding = 0.2; });
            f.clock->advance(1);
            f.settle();
        }
        EXPECT_EQ(m.saveProblem().rfind(Autosave::problemPrefix, 0), 0u) << c.name << ": " << m.saveProblem();
        EXPECT_EQ(bytesOf(f.projectFile()), good) << c.name;
        EXPECT_FALSE(f.diagnostics->empty()) << c.name;
        m.update(std::nullopt, [](Project& p) { p.padding = 0.3; });
        f.clock->advance(1);
        f.settle();
        EXPECT_EQ(m.saveProblem(), "") << c.name << ": a good save clears it";
        EXPECT_DOUBLE_EQ(Project::load(f.projectFile())->padding, 0.3) << c.name;
    }

    // A folder that was never made (the default folder could not be created).
    test::TempDir dir;
    EditorModel::Contents contents;
    contents.source = dir / "recording.mp4";
    contents.folder = dir / "missing";
    contents.info = {320, 180, 4, 30, false};
    EditorFixture f;
    auto model = EditorModel::make(std::move(contents), f.environment());
    model->update(std::nullopt, [](Project& p) { p.padding = 0.2; });
    f.clock->advance(1);
    Autosave::waitForWrites();
    test::spin(std::chrono::milliseconds(20));
    EXPECT_EQ(model->saveProblem().rfind(Autosave::problemPrefix, 0), 0u) << model->saveProblem();
}

TEST(AutosaveSafety, AKilledSaverLeavesOneOfItsLastTwoSnapshots) {
    for (int round = 0; round < 3; ++round) {
        test::TempDir dir;
        QProcess child;
        child.start(VI_AUTOSAVE_CHILD, {QString::fromStdString(dir.path().string())});
        ASSERT_TRUE(child.waitForStarted());
        int last = 0;
        std::string pending;
        while (last < 5 + round * 7) {
            ASSERT_TRUE(child.waitForReadyRead(20000));
            pending += child.readAllStandardOutput().toStdString();
            for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
                last = std::stoi(pending.substr(0, end));
        }
        child.kill();
        child.waitForFinished();
        pending += child.readAllStandardOutput().toStdString();
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            last = std::stoi(pending.substr(0, end));
        const auto saved = Project::load(dir / Autosave::fileName);
        ASSERT_TRUE(saved) << "round " << round;
        EXPECT_TRUE(saved->title == "snapshot " + std::to_string(last) ||
                    saved->title == "snapshot " + std::to_string(last + 1))
            << saved->title << " after " << last;
        EXPECT_EQ(saved->captions->size(), 10000u);
    }
}

} // namespace vi
