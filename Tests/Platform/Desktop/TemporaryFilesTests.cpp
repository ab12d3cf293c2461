// Our writers' temporary files: a kill leaves them behind, an opening of their folder removes
// them, and never a file a writer (in this process or another) is still filling, nor anything
// that is not ours.
#include "Platform/Desktop/AtomicFile.h"
#include "Platform/Desktop/ReadFile.h"
#include "Platform/Desktop/SetAside.h"
#include "Platform/Desktop/TemporaryFiles.h"
#include "Support/GuiEvents.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace vi::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

std::string read(const fs::path& file) { return readWholeFile(file).value_or("(unreadable)"); }

// Written long enough ago to count as stale by its age alone.
void age(const fs::path& file) {
    fs::last_write_time(file, fs::file_time_type::clock::now() - 2 * staleAfter);
}

// Whether some open file holds the lock of `file`.
bool locked(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

TEST(TemporaryFiles, OurTemporaryNamesAndNoOthers) {
    const struct {
        const char* name;
        bool ours;
    } cases[] = {
        {".project.json.1a2b3c4d.tmp", true},
        {".project.json.bak.1a2b3c4d.tmp", true},
        {".source.json.1a2b3c4d.tmp", true},
        {".analysis.json.1a2b3c4d.tmp", true},
        {".input.json.00000000.tmp", true},
        {".activity.json.ffffffff.tmp", true},
        {".Demo \u2013 YouTube.mp4.writing", true},
        {".Demo \u2013 Shorts 4K.mp4.writing", true},
        {".x.mp4.writing", true},
        // A user's hidden files of the same shape, which none of our writers makes.
        {".chapter.json.cafebabe.tmp", false},
        {".my notes.writing", false},
        {".x.writing", false},
        {".notes.mp4.txt.writing", false},
        {".mp4.writing", false},
        {"project.json.1a2b3c4d.tmp", false},  // not hidden
        {".project.json.1A2B3C4D.tmp", false}, // our digits are lower case
        {".project.json.1a2b3c4.tmp", false},  // seven digits
        {".project.json1a2b3c4d.tmp", false},  // no dot before the digits
        {".1a2b3c4d.tmp", false},              // no document's name
        {".notes.tmp", false},
        {".writing", false},
        {"Demo.mp4.writing", false},
        {".Demo.mp4.writing.txt", false},
        {"project.json", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isTemporaryName(c.name), c.ours) << c.name;
}

TEST(TemporaryFiles, ADocumentWriterHoldsItsTemporaryUntilItIsInPlace) {
    // An opening of the folder while a document is being replaced, however young its file: every
    // write must still land whole.
    test::TempDir dir;
    const fs::path file = dir / "input.json";
    const std::string bytes(8 << 20, 'x');
    std::atomic<bool> done{false};
    std::atomic<int> seen{0};
    std::thread cleaner([&] {
        while (!done) {
            for (const auto& entry : fs::directory_iterator(dir.path()))
                if (isTemporaryName(entry.path().filename().string())) ++seen;
            EXPECT_TRUE(removeStaleTemporaries(dir.path(), 0s).empty());
        }
    });
    // Until the cleaner has met the writer's temporary a few times.
    constexpr int enoughMeetings = 3;
    constexpr int mostWrites = 400;
    for (int i = 0; i < mostWrites && seen < enoughMeetings; ++i) {
        const auto written = writeFileAtomically(file, bytes);
        EXPECT_TRUE(written) << written.error;
        if (!written) break;
    }
    done = true;
    cleaner.join();
    EXPECT_GE(seen.load(), enoughMeetings);
    EXPECT_EQ(read(file).size(), bytes.size());
}

TEST(SetAside, TheNextFreeNameAndNothingKeptEarlierIsReplaced) {
    const struct {
        const char* name;
        std::vector<std::string> keptBefore;
        std::string keptAs;
    } cases[] = {
        {"first", {}, "doc.json.bad"},
        {"second", {"doc.json.bad"}, "doc.json.bad.2"},
        {"third", {"doc.json.bad", "doc.json.bad.2"}, "doc.json.bad.3"},
        {"a gap is filled", {"doc.json.bad", "doc.json.bad.3"}, "doc.json.bad.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        for (const auto& kept : c.keptBefore) write(dir / kept, "kept before: " + kept);
        write(dir / "doc.json", "damaged");
        EXPECT_EQ(setAside(dir / "doc.json"), std::optional(dir / c.keptAs));
        EXPECT_FALSE(fs::exists(dir / "doc.json"));
        EXPECT_EQ(read(dir / c.keptAs), "damaged");
        for (const auto& kept : c.keptBefore) EXPECT_EQ(read(dir / kept), "kept before: " + kept);
    }

    // A folder in the file's place goes aside whole, past an empty folder in the way.
    test::TempDir dir;
    fs::create_directories(dir / "doc.json" / "inside");
    fs::create_directory(dir / "doc.json.bad");
    EXPECT_EQ(setAside(dir / "doc.json"), std::optional(dir / "doc.json.bad.2"));
    EXPECT_TRUE(fs::is_directory(dir / "doc.json.bad.2" / "inside"));
    EXPECT_TRUE(fs::is_empty(dir / "doc.json.bad"));

    // Nothing to move.
    EXPECT_EQ(setAside(dir / "absent.json"), std::nullopt);
}

// Last: under ThreadSanitizer, a thread started after a child process is spawned ends the run.
TEST(TemporaryFiles, OnlyStaleFilesOfOursAreRemovedAndNeverOneAnotherProcessHolds) {
    test::TempDir dir;
    const std::vector<std::string> stale = {".project.json.1a2b3c4d.tmp", ".Demo \u2013 YouTube.mp4.writing"};
    const std::vector<std::string> users = {"notes.txt",
                                            ".notes.tmp",
                                            "project.json",
                                            "Demo.mp4.writing",
                                            ".project.json.1A2B3C4D.tmp",
                                            ".my notes.writing",
                                            ".chapter.json.cafebabe.tmp",
                                            ".notes.mp4.txt.writing"};
    for (const auto& name : stale) write(dir / name, "left by a killed writer");
    for (const auto& name : users) write(dir / name, "the user's");
    write(dir / ".input.json.0badf00d.tmp", "just written"); // too young to tell
    fs::create_directory(dir / ".cache.12345678.tmp");
    fs::create_symlink(dir / "notes.txt", dir / ".link.12345678.tmp");

    // Another process writing: it holds the lock until it is killed (its child only reads stdin).
    const fs::path held = dir / ".project.json.feedf00d.tmp";
    write(held, "being written");
    QProcess writer;
    writer.start(QStringLiteral("flock"), {QStringLiteral("--exclusive"), QStringLiteral("--close"),
                                           QString::fromStdString(held.string()), QStringLiteral("cat")});
    ASSERT_TRUE(writer.waitForStarted());
    ASSERT_TRUE(test::spinUntil([&] { return locked(held); }, 20s));

    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename() != ".input.json.0badf00d.tmp" && !entry.is_symlink()) age(entry.path());

    const auto removed = removeStaleTemporaries(dir.path());
    EXPECT_EQ(removed.size(), stale.size());
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : users) EXPECT_EQ(read(dir / name), "the user's") << name;
    EXPECT_EQ(read(dir / ".input.json.0badf00d.tmp"), "just written");
    EXPECT_TRUE(fs::is_directory(dir / ".cache.12345678.tmp"));
    EXPECT_TRUE(fs::is_symlink(dir / ".link.12345678.tmp"));
    EXPECT_EQ(read(held), "being written") << "a file another process holds is never removed";

    // Killed, the writer's lock goes with it: what it left is stale now.
    writer.kill();
    writer.waitForFinished();
    writer.closeWriteChannel();
    ASSERT_TRUE(test::spinUntil([&] { return !locked(held); }, 20s));
    EXPECT_EQ(removeStaleTemporaries(dir.path()), std::vector<fs::path>{held});
}

} // namespace
} // namespace vi::platform
