// The --snapshot tool run as the real executable on a synthetic recording.
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"

#include <QImage>
#include <QProcess>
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

ToolRun snapshot(const std::filesystem::path& folder, const std::filesystem::path& video) {
    QProcess process;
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

    const ToolRun first = snapshot(folder, recording.path);
    EXPECT_EQ(first.status, 0) << first.errors.toStdString();
    ASSERT_TRUE(std::filesystem::exists(folder / "project.json"));
    nlohmann::json project = readJson(folder / "project.json");
    EXPECT_TRUE(!project.contains("cuts") || project["cuts"].empty()) << project.dump();
    EXPECT_TRUE(!project.contains("splits") || project["splits"].empty()) << project.dump();
    for (const auto& picture : pictures(folder)) {
        const auto listed = listedSizes.find(picture.stem().string());
        ASSERT_NE(listed, listedSizes.end()) << picture;
        EXPECT_EQ(QImage(QString::fromStdString(picture.string())).size(), listed->second) << picture;
    }

    // A setting of the saved project survives a second run: it started from that file.
    project["padding"] = 0.2;
    std::ofstream(folder / "project.json") << project.dump();
    const ToolRun second = snapshot(folder, recording.path);
    EXPECT_EQ(second.status, 0) << second.errors.toStdString();
    const nlohmann::json again = readJson(folder / "project.json");
    EXPECT_DOUBLE_EQ(again.value("padding", 0.0), 0.2);
    EXPECT_TRUE(!again.contains("cuts") || again["cuts"].empty());
}

TEST(SnapshotTool, AnUnreadableVideoWritesNoPictureAndSaysSoOnce) {
    TempDir work;
    std::ofstream(work / "broken.mp4") << "this is not a video";
    const auto folder = work / "pictures";
    const ToolRun run = snapshot(folder, work / "broken.mp4");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors.count(u'\n'), 1) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.startsWith(QStringLiteral("vavod-idiriz: --snapshot: "))) << run.errors.toStdString();
    ASSERT_TRUE(std::filesystem::exists(folder));
    EXPECT_TRUE(pictures(folder).empty());
}

} // namespace
} // namespace vi::test
