#include "Support/Editor/EditorFixture.h"
#include "Platform/Desktop/SetAside.h"
#include "RecordCore/Editor/RecordingContents.h"
#include "Support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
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

// A model of the fixture's folder opened the way the loader opens it; `between` runs after the
// project was read and before a damaged one is set aside (another copy's turn).
std::shared_ptr<EditorModel> reopen(EditorFixture& f, const std::function<void()>& between = {}) {
    f.release();
    std::vector<std::string> lines;
    EditorModel::Contents contents;
    contents.source = f.folder / "recording.mp4";
    contents.folder = f.folder.path();
    contents.info = {1920, 1080, 60, 60, false};
    contents.samples = test::steadyActivity(60);
    const auto file = RecordingContents::projectIn(f.folder.path(), contents.info.duration, lines);
    contents.project = file.project;
    if (between) between();
    if (file.damaged) RecordingContents::setAsideDamaged(file, contents, lines);
    for (const auto& line : lines) f.diagnostics->push_back(line);
    return EditorModel::make(std::move(contents), f.environment());
}

// What an editing session told after the save of one edit: its save problem and the diagnostic
// lines that came with the edit.
struct Told {
    std::string saveProblem;
    std::vector<std::string> diagnostics;
    std::vector<std::string> notices; // of a damaged project
};

// The account a test run as root saves as: it owns nothing the test makes.
constexpr uid_t kNobody = 65534;

// An editing session of a folder in a child process (EditingChild), as `user` when given.
class ChildSession {
public:
    ChildSession(const std::filesystem::path& folder, std::optional<uid_t> user) {
        QStringList arguments{QString::fromStdString(folder.string())};
        if (user) arguments << QString::number(*user);
        process_.start(VI_EDITING_CHILD, arguments);
    }
    ~ChildSession() { finish(); }
    ChildSession(const ChildSession&) = delete;
    ChildSession& operator=(const ChildSession&) = delete;

    // The rest of the next line that begins with `prefix`, the lines before it going to
    // `passed`; none when the child ends or says nothing for a long while first.
    std::optional<std::string> next(const std::string& prefix, std::vector<std::string>* passed = nullptr) {
        for (;;) {
            for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
                const std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                said_.push_back(line);
                if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
                if (passed) passed->push_back(line);
            }
            const bool more = process_.waitForReadyRead(kQuiet);
            const auto bytes = process_.readAllStandardOutput().toStdString();
            if (!more && bytes.empty()) return std::nullopt;
            pending_ += bytes;
        }
    }

    // Makes one edit and waits for its save.
    Told edit(double padding) {
        process_.write(("padding " + std::to_string(padding) + "\n").c_str());
        process_.waitForBytesWritten(kQuiet);
        Told told;
        std::vector<std::string> lines;
        told.saveProblem = next("save problem: ", &lines).value_or("(no answer)");
        constexpr std::string_view kDiagnostic = "diagnostic: ";
        constexpr std::string_view kNotice = "notice: ";
        for (const auto& line : lines) {
            if (line.rfind(kDiagnostic, 0) == 0) told.diagnostics.push_back(line.substr(kDiagnostic.size()));
            if (line.rfind(kNotice, 0) == 0) told.notices.push_back(line.substr(kNotice.size()));
        }
        return told;
    }

    // Writes what is unsaved now; whether it could.
    bool saveNow() {
        process_.write("save\n");
        process_.waitForBytesWritten(kQuiet);
        return next("saved now: ").value_or("(no answer)") == "yes";
    }

    // Ends the session; its exit code.
    int finish() {
        if (process_.state() != QProcess::NotRunning) {
            process_.closeWriteChannel();
            if (!process_.waitForFinished(kQuiet)) {
                process_.kill();
                process_.waitForFinished();
            }
        }
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

    // Everything it said, and what it wrote to its error output, for a failure's message.
    std::string transcript() {
        std::string text;
        for (const auto& line : said_) text += "  " + line + "\n";
        return text + process_.readAllStandardError().toStdString();
    }

private:
    static constexpr int kQuiet = 20000; // milliseconds: only a hung child is this slow
    QProcess process_;
    std::string pending_;
    std::vector<std::string> said_;
};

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

TEST(AutosaveSafety, ADamagedProjectIsSetAsideAsItOpensAndEveryEarlierOneIsKept) {
    EditorFixture f;
    const std::string damaged = "{\"padding\": 0.2, \"format\": ";
    write(f.projectFile(), damaged);
    Project backup;
    backup.title = "from the backup";
    ASSERT_TRUE(backup.save(f.folder / Autosave::backupName));

    // Through the backup: told as it opens, and the damaged file already aside, byte for byte.
    f.model = reopen(f);
    EXPECT_EQ(f.model->project().title, "from the backup");
    const auto kept = f.folder / Autosave::damagedName;
    EXPECT_EQ(f.model->projectNotice(), EditorModel::damagedProjectFromBackup + kept.string());
    EXPECT_EQ(bytesOf(kept), damaged);
    EXPECT_FALSE(std::filesystem::exists(f.projectFile()));
    f.model->update(std::nullopt, [](Project& p) { p.shadow = 0.2; });
    f.clock->advance(1);
    f.settle();
    EXPECT_EQ(bytesOf(kept), damaged);
    const auto saved = Project::load(f.projectFile());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title, "from the backup");
    EXPECT_DOUBLE_EQ(saved->shadow, 0.2);

    // Damaged again, and no backup that loads: the defaults, and the first damaged file stays.
    const std::string again = "not JSON at all";
    write(f.projectFile(), again);
    write(f.folder / Autosave::backupName, "[]");
    f.model = reopen(f);
    EXPECT_EQ(f.model->project(), Project());
    const auto second = f.folder / "project.json.bad.2";
    EXPECT_EQ(f.model->projectNotice(), EditorModel::damagedProjectFromDefaults + second.string());
    EXPECT_EQ(bytesOf(kept), damaged);
    EXPECT_EQ(bytesOf(second), again);
}

TEST(AutosaveSafety, ADamagedProjectThatCouldNotBeSetAsideAtOpeningGoesToTheNextFreeNameAtTheFirstSave) {
    // The opening could not move it (a folder that was read-only then): the first save does, and
    // never over a damaged file kept earlier.
    EditorFixture f;
    write(f.folder / Autosave::damagedName, "kept earlier");
    write(f.projectFile(), "{\"padding\": NaN}");
    f.release();
    EditorModel::Contents contents;
    contents.source = f.folder / "recording.mp4";
    contents.folder = f.folder.path();
    contents.info = {1920, 1080, 60, 60, false};
    contents.damagedProjectFile = true;
    f.model = EditorModel::make(std::move(contents), f.environment());
    f.model->update(std::nullopt, [](Project& p) { p.radius = 0.02; });
    f.clock->advance(1);
    f.settle();
    EXPECT_EQ(f.model->saveProblem(), "");
    EXPECT_EQ(bytesOf(f.folder / Autosave::damagedName), "kept earlier");
    EXPECT_EQ(bytesOf(f.folder / "project.json.bad.2"), "{\"padding\": NaN}");
    EXPECT_DOUBLE_EQ(Project::load(f.projectFile())->radius, 0.02);
}

// Another copy opening the same recording can set the damaged file aside between this one's read
// and its own try: the notice names where that one put it (or that it went), and no save of this
// one moves anything more.
TEST(AutosaveSafety, ADamagedProjectSetAsideByAnotherCopyFirstIsNamedWhereItIs) {
    struct Case {
        const char* name;
        bool keptEarlier;      // a damaged file of an earlier opening is kept as "project.json.bad"
        bool deleted;          // the other program deleted it instead
        const char* keptName;  // where it is then (none: gone)
    };
    const Case cases[] = {
        {"set aside under the first kept name", false, false, "project.json.bad"},
        {"set aside past an earlier one", true, false, "project.json.bad.2"},
        {"deleted", false, true, nullptr},
    };
    const std::string damaged = "{\"padding\": 0.2, \"format\": ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture f;
        if (c.keptEarlier) write(f.folder / Autosave::damagedName, "kept earlier");
        write(f.projectFile(), damaged);
        f.model = reopen(f, [&] {
            if (c.deleted) {
                std::filesystem::remove(f.projectFile());
            } else {
                EXPECT_TRUE(platform::setAside(f.projectFile()));
            }
        });
        const std::string where = c.keptName ? EditorModel::damagedKeptAs + (f.folder / c.keptName).string()
                                             : std::string(EditorModel::damagedGone);
        EXPECT_EQ(f.model->projectNotice(), EditorModel::damagedFromDefaults + where);
        if (c.keptName) {
            EXPECT_EQ(bytesOf(f.folder / c.keptName), damaged);
        }

        f.model->update(std::nullopt, [](Project& p) { p.radius = 0.02; });
        f.clock->advance(1);
        f.settle();
        EXPECT_EQ(f.model->projectNotice(), EditorModel::damagedFromDefaults + where) << "told once";
        if (c.keptName) {
            EXPECT_EQ(bytesOf(f.folder / c.keptName), damaged);
        }
        if (c.keptEarlier) {
            EXPECT_EQ(bytesOf(f.folder / Autosave::damagedName), "kept earlier");
        }
        EXPECT_DOUBLE_EQ(Project::load(f.projectFile()).value_or(Project()).radius, 0.02);
    }
}

// A damaged project that the opening cannot move (a read-only folder) is named where it stays;
// once the folder can be written, the first save moves it and the notice names where it went.
TEST(AutosaveSafety, ADamagedProjectThatCouldNotBeSetAsideIsNamedWhereItIsBeforeAndAfterTheSaveMovesIt) {
    EditorFixture f;
    write(f.folder / Autosave::damagedName, "kept earlier");
    const std::string damaged = "not JSON at all";
    write(f.projectFile(), damaged);
    f.release(); // the child's session is the only one
    const auto folder = f.folder.path();
    // As in the read-only case below: root is not stopped by permissions, so a child gives it up.
    const std::optional<uid_t> saver = geteuid() == 0 ? std::optional<uid_t>(kNobody) : std::nullopt;
    using std::filesystem::perms;
    std::filesystem::permissions(folder, perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                                             perms::others_read | perms::others_exec);
    const std::shared_ptr<void> writableAgain(nullptr, [folder](void*) {
        std::filesystem::permissions(folder, perms::owner_all, std::filesystem::perm_options::add);
    });

    ChildSession child(folder, saver);
    ASSERT_EQ(child.next("may write the folder: ").value_or("(not told)"), "no") << child.transcript();
    EXPECT_EQ(child.next("notice: ").value_or("(not told)"),
              EditorModel::damagedFromDefaults + std::string(EditorModel::damagedStaysAs) + f.projectFile().string() +
                  EditorModel::damagedStaysUntil)
        << child.transcript();
    ASSERT_TRUE(child.next("opened with padding ")) << child.transcript();
    EXPECT_TRUE(child.edit(0.2).notices.empty()) << "it has not moved";
    EXPECT_EQ(bytesOf(f.projectFile()), damaged);

    if (saver) {
        ASSERT_EQ(chown(folder.c_str(), *saver, gid_t(*saver)), 0) << std::strerror(errno);
    }
    std::filesystem::permissions(folder, perms::owner_all, std::filesystem::perm_options::add);
    const auto kept = f.folder / "project.json.bad.2";
    const Told told = child.edit(0.3);
    EXPECT_EQ(told.saveProblem, "") << child.transcript();
    EXPECT_EQ(told.notices, std::vector<std::string>{EditorModel::damagedNowKeptAs + kept.string()}) << child.transcript();
    EXPECT_EQ(bytesOf(kept), damaged);
    EXPECT_EQ(bytesOf(f.folder / Autosave::damagedName), "kept earlier");
    EXPECT_DOUBLE_EQ(Project::load(f.projectFile()).value_or(Project()).padding, 0.3);
    EXPECT_TRUE(child.edit(0.4).notices.empty()) << "told once";
    EXPECT_EQ(child.finish(), 0) << child.transcript();
}

TEST(AutosaveSafety, AFailedSaveIsToldInPlainWordsKeepsTheOldFileAndNothingIsLostOnceItCanBeWritten) {
    // Told in saveProblem and in a diagnostic line, and the last good save left byte for byte.
    const auto expectFailedSave = [](const char* name, const Told& told, const std::filesystem::path& file,
                                     const std::string& good, const std::string& why) {
        EXPECT_EQ(told.saveProblem, Autosave::problemPrefix + why) << name;
        EXPECT_TRUE(std::any_of(told.diagnostics.begin(), told.diagnostics.end(), [](const std::string& line) {
            return line.find(Autosave::problemPrefix) != std::string::npos;
        })) << name;
        EXPECT_EQ(bytesOf(file), good) << name;
    };

    {
        // A full disk.
        EditorFixture f;
        auto& m = *f.model;
        m.update(std::nullopt, [](Project& p) { p.padding = 0.1; });
        f.clock->advance(1);
        f.settle();
        const std::string good = bytesOf(f.projectFile());
        ASSERT_FALSE(good.empty());
        {
            const test::FileSizeLimit full(64);
            m.update(std::nullopt, [](Project& p) { p.padding = 0.2; });
            f.clock->advance(1);
            f.settle();
            EXPECT_FALSE(m.saveNow()) << "still full";
        }
        expectFailedSave("a full disk", {m.saveProblem(), *f.diagnostics, {}}, f.projectFile(), good,
                         "the file is too large for the disk");
        EXPECT_TRUE(m.saveNow()) << "with room again, the edit that failed is written without another";
        EXPECT_EQ(m.saveProblem(), "");
        EXPECT_DOUBLE_EQ(Project::load(f.projectFile())->padding, 0.2);
        m.update(std::nullopt, [](Project& p) { p.padding = 0.3; });
        f.clock->advance(1);
        f.settle();
        EXPECT_EQ(m.saveProblem(), "") << "a good save clears it";
        EXPECT_DOUBLE_EQ(Project::load(f.projectFile())->padding, 0.3);
    }

    {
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
        test::deliverPosted(); // the writer's report, posted as it wrote
        EXPECT_EQ(model->saveProblem(), std::string(Autosave::problemPrefix) + "its folder is gone");
        test::release(std::move(model));
    }

    {
        // A folder the saver may not write. No permission stops root, so a test run as root
        // hands the session to a child that gives root up for an account that owns nothing
        // here; the folder stays root's. Last: under ThreadSanitizer, a thread started after a
        // child process is spawned ends the run.
        EditorFixture f;
        f.model->update(std::nullopt, [](Project& p) { p.padding = 0.1; });
        f.clock->advance(1);
        f.settle();
        const std::string good = bytesOf(f.projectFile());
        ASSERT_FALSE(good.empty());
        f.release(); // the child's session is the only one
        const auto folder = f.folder.path();
        const std::optional<uid_t> saver = geteuid() == 0 ? std::optional<uid_t>(kNobody) : std::nullopt;
        using std::filesystem::perms;
        std::filesystem::permissions(folder, perms::owner_read | perms::owner_exec | perms::group_read |
                                                 perms::group_exec | perms::others_read | perms::others_exec);
        const std::shared_ptr<void> writableAgain(nullptr, [folder](void*) {
            std::filesystem::permissions(folder, perms::owner_all, std::filesystem::perm_options::add);
        });

        ChildSession child(folder, saver);
        ASSERT_EQ(child.next("may write the folder: ").value_or("(not told)"), "no") << child.transcript();
        const auto opened = child.next("opened with padding ");
        ASSERT_TRUE(opened) << child.transcript();
        EXPECT_DOUBLE_EQ(std::stod(*opened), 0.1) << "the saver reads the folder";
        expectFailedSave("a read-only folder", child.edit(0.2), f.projectFile(), good, "the folder can't be written to");
        EXPECT_FALSE(child.saveNow()) << child.transcript();

        if (saver) {
            ASSERT_EQ(chown(folder.c_str(), *saver, gid_t(*saver)), 0) << std::strerror(errno);
        }
        std::filesystem::permissions(folder, perms::owner_all, std::filesystem::perm_options::add);
        EXPECT_TRUE(child.saveNow()) << "writable again: the edit that failed is written\n" << child.transcript();
        EXPECT_DOUBLE_EQ(Project::load(f.projectFile())->padding, 0.2);
        EXPECT_EQ(child.edit(0.3).saveProblem, "") << "a good save clears it\n" << child.transcript();
        EXPECT_DOUBLE_EQ(Project::load(f.projectFile())->padding, 0.3);
        EXPECT_EQ(child.finish(), 0) << child.transcript();
    }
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

TEST(AutosaveSafety, ASteadyRunOfEditsKilledMidwayKeepsAllButItsLastSecond) {
    // Typing at 5 characters a second never leaves the 0.4 s of quiet a save waits for; each
    // edit may still wait at most 1 s, and its write a moment more.
    constexpr double keptBefore = 1.5;  // seconds before the kill
    constexpr size_t typedBeforeKill = 20; // 4 s of typing
    const auto monotonicSeconds = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    test::TempDir dir;
    QProcess child;
    child.start(VI_STEADY_EDITING_CHILD, {QString::fromStdString(dir.path().string())});
    ASSERT_TRUE(child.waitForStarted());
    std::vector<double> typedAt; // typedAt[n - 1]: when the title got its n-th character
    std::string pending;
    const auto readTyped = [&] {
        pending += child.readAllStandardOutput().toStdString();
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            size_t characters = 0;
            double at = 0;
            ASSERT_EQ(std::sscanf(pending.substr(0, end).c_str(), "typed %zu at %lf", &characters, &at), 2) << pending;
            ASSERT_EQ(characters, typedAt.size() + 1);
            typedAt.push_back(at);
        }
    };
    while (typedAt.size() < typedBeforeKill) {
        ASSERT_TRUE(child.waitForReadyRead(20000)) << "the child stopped typing";
        ASSERT_NO_FATAL_FAILURE(readTyped());
    }
    const double killedAt = monotonicSeconds();
    child.kill();
    ASSERT_TRUE(child.waitForFinished(20000));
    ASSERT_NO_FATAL_FAILURE(readTyped());

    const auto kept = std::count_if(typedAt.begin(), typedAt.end(), [&](double at) { return at < killedAt - keptBefore; });
    ASSERT_GT(kept, 0);
    const auto saved = Project::load(dir / Autosave::fileName);
    ASSERT_TRUE(saved) << "nothing of " << typedAt.size() << " characters over "
                       << killedAt - typedAt.front() << " s was saved";
    EXPECT_GE(saved->title.size(), size_t(kept)) << "saved \"" << saved->title << "\"";
    EXPECT_LE(saved->title.size(), typedAt.size());
    EXPECT_EQ(saved->title, std::string("abcdefghijklmnopqrstuvwxyz").substr(0, saved->title.size()));
}

} // namespace vi
