// The --snapshot tool run as the real executable on a synthetic recording, with a home of its own.
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"
#include "Support/Ui/SnapshotCases.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>

namespace vi::test {
namespace {

struct ToolRun {
    int status = -1;
    QString errors;
};

QString text(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// The run reads the recordings library and the settings below `home`, never the user's own.
ToolRun snapshot(const std::filesystem::path& home, const std::filesystem::path& folder,
                 const std::filesystem::path& video) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), text(home));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), text(home / "config"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), text(home / "state"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), text(home / "cache"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VI_APP_BINARY), {QStringLiteral("--snapshot"), QString::fromStdString(folder.string()),
                                                  QString::fromStdString(video.string())});
    EXPECT_TRUE(process.waitForFinished(120'000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

nlohmann::json readJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

std::vector<std::filesystem::path> pictures(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".png") {
            found.push_back(entry.path());
        }
    }
    return found;
}

// Copies the run's pictures where a person looks at test pictures.
void keepForPeople(const std::vector<std::filesystem::path>& found) {
    const auto kept = outputDirectory() / "snapshot-tool";
    std::filesystem::create_directories(kept);
    for (const auto& picture : found) {
        std::filesystem::copy_file(picture, kept / picture.filename(), std::filesystem::copy_options::overwrite_existing);
    }
}

// The listed sizes of the pictures the run writes (points = pixels).
const std::map<std::string, QSize> listedSizes{
    {"home", {1320, 788}},           {"timeline", {948, 230}},       {"panel-background", {318, 760}},
    {"panel-frame", {318, 760}},     {"panel-cursor", {318, 760}},   {"panel-text", {318, 760}},
    {"panel-auto", {318, 760}},      {"panel-zoom", {318, 600}},     {"timeline-cuts", {948, 250}},
    {"timeline-piece", {948, 250}},
};

TEST(SnapshotTool, EndsWithTheProjectItBeganWithAndASecondRunStartsFromIt) {
    TempDir work;
    RecordingSpec spec;
    spec.duration = 80;
    spec.fps = 10;
    const auto recording = makeRecording(work / "recording.mp4", spec);
    const auto folder = work / "pictures";

    const ToolRun first = snapshot(work.path(), folder, recording.path);
    EXPECT_EQ(first.status, 0) << first.errors.toStdString();
    ASSERT_TRUE(std::filesystem::exists(folder / "project.json"));
    nlohmann::json project = readJson(folder / "project.json");
    EXPECT_TRUE(!project.contains("cuts") || project["cuts"].empty()) << project.dump();
    EXPECT_TRUE(!project.contains("splits") || project["splits"].empty()) << project.dump();
    const auto written = pictures(folder);
    keepForPeople(written);
    for (const char* name : {"home.png", "panel-background.png", "panel-frame.png", "panel-cursor.png", "panel-text.png", "panel-auto.png",
                             "timeline.png",
                             "timeline-cuts.png", "timeline-piece.png"})
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    const QColor darkInk = ui::Theme::ink.resolved(ui::Appearance::Dark);
    for (const auto& picture : written) {
        const auto listed = listedSizes.find(picture.stem().string());
        ASSERT_NE(listed, listedSizes.end()) << picture;
        const QImage image(text(picture));
        EXPECT_EQ(image.size(), listed->second) << picture;
        // Drawn, and dark: the view over the dark ink, which shows at the free top-left corner.
        EXPECT_FALSE(isBlank(image, darkInk)) << picture;
        EXPECT_EQ(image.pixelColor(0, 0), darkInk) << picture;
    }

    // A setting of the saved project survives a second run: it started from that file. A zoom
    // block of its own is pictured in its panel.
    project["padding"] = 0.2;
    project["zoomBlocks"] = nlohmann::json::array(
        {{{"id", "6F9619FF-8B86-D011-B42D-00C04FC964FF"}, {"start", 10.0}, {"end", 14.0}, {"x", 0.3}, {"y", 0.4}, {"zoom", 2.0}}});
    std::filesystem::remove(folder / "panel-zoom.png");
    std::ofstream(folder / "project.json") << project.dump();
    const ToolRun second = snapshot(work.path(), folder, recording.path);
    EXPECT_EQ(second.status, 0) << second.errors.toStdString();
    const nlohmann::json again = readJson(folder / "project.json");
    EXPECT_DOUBLE_EQ(again.value("padding", 0.0), 0.2);
    ASSERT_TRUE(std::filesystem::exists(folder / "panel-zoom.png"));
    const QImage zoomPanel(text(folder / "panel-zoom.png"));
    EXPECT_EQ(zoomPanel.size(), listedSizes.at("panel-zoom"));
    EXPECT_FALSE(isBlank(zoomPanel, darkInk));
    keepForPeople({folder / "panel-zoom.png"});
    EXPECT_TRUE(!again.contains("cuts") || again["cuts"].empty());
}

// A video that cannot be opened (not a video, missing) fails the run, which says so once and
// writes nothing at all, not even its folder.
TEST(SnapshotTool, AVideoThatCannotBeOpenedFailsTheRunAndWritesNothing) {
    TempDir work;
    std::ofstream(work / "broken.mp4") << "this is not a video";
    for (const char* name : {"broken.mp4", "missing.mp4"}) {
        SCOPED_TRACE(name);
        const auto folder = work / (std::string("pictures of ") + name);
        const ToolRun run = snapshot(work.path(), folder, work / name);
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.errors.count(u'\n'), 1) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.startsWith(QStringLiteral("vavod-idiriz: --snapshot: cannot open ")))
            << run.errors.toStdString();
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
}

} // namespace
} // namespace vi::test
