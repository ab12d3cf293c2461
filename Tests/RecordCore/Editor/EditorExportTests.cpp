#include "EditorFixture.h"
#include "Support/FileSizeLimit.h"
#include "Support/GuiEvents.h"
#include "Support/PrivateBus.h"
#include "Support/SyntheticRecording.h"
#include "Platform/Media/Asset.h"
#include "Platform/Media/Thumbnailer.h"
#include "Platform/Raster/ImageFile.h"
#include "RecordCore/Editor/EditorFrameSink.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace vi {
namespace {

namespace fs = std::filesystem;

// The written files are shown through a file manager on a bus of the tests' own, which answers
// every run, so no test reaches the desktop.
testing::Environment* const bus = testing::AddGlobalTestEnvironment(new test::PrivateSessionBus);
test::FileManagerRecorder& fileManager() {
    static test::FileManagerRecorder* recorder = [] {
        auto* made = new test::FileManagerRecorder;
        EXPECT_TRUE(made->registerOnBus());
        return made;
    }();
    return *recorder;
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<fs::path> entries(const fs::path& folder) {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// An open one-second 320x180 recording titled "Demo", with a real file to export.
struct ExportFixture {
    test::TempDir folder;
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::shared_ptr<EditorModel> model;
    std::vector<std::optional<double>> progress; // every published value, in order

    ExportFixture() {
        fileManager().calls.clear();
        test::RecordingSpec spec;
        spec.duration = 1;
        spec.motionStart = 0.3;
        const auto recording = test::makeRecording(folder / "Demo.mp4", spec);
        EditorModel::Contents contents;
        contents.source = recording.path;
        contents.folder = folder.path();
        contents.info = {320, 180, 1, 30, false};
        contents.samples = test::steadyActivity(1);
        EditorModel::Environment environment;
        environment.clock = clock;
        environment.player.sound = false;
        model = EditorModel::make(std::move(contents), environment);
        QObject::connect(model.get(), &EditorModel::exportProgressChanged,
                         [this] { progress.push_back(model->exportProgress()); });
    }
    ~ExportFixture() { release(); }

    void release() {
        std::weak_ptr<EditorModel> weak = model;
        model.reset();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!weak.expired() && std::chrono::steady_clock::now() < deadline) test::spin(std::chrono::milliseconds(5));
        Autosave::waitForWrites();
    }

    // Runs the GUI thread's events until the run has ended.
    void waitForRun() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (model->exportProgress() && std::chrono::steady_clock::now() < deadline)
            test::spin(std::chrono::milliseconds(5));
        ASSERT_FALSE(model->exportProgress()) << "the run did not end";
    }

    fs::path target(OutputFormat format) const { return folder / EditorModel::exportFileName("Demo", format, 1); }
};

QStringList uris(const std::vector<fs::path>& files) {
    QStringList list;
    for (const auto& file : files) list << QUrl::fromLocalFile(QString::fromStdString(file.string())).toString();
    return list;
}

} // namespace

TEST(ExportDriver, ShowsAndCopiesTheWrittenFilesInFormatOrder) {
    ExportFixture f;
    QGuiApplication::clipboard()->setText("kept");
    f.model->copyExported();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept") << "nothing exported yet: the clipboard is left alone";

    f.model->setExportFormats({OutputFormat::square, OutputFormat::youtube});
    f.model->setExportFPS(30);
    f.model->exportVideos();
    f.waitForRun();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fileManager().calls.empty() && std::chrono::steady_clock::now() < deadline)
        test::spin(std::chrono::milliseconds(5));
    const std::vector written{f.target(OutputFormat::youtube), f.target(OutputFormat::square)};
    ASSERT_EQ(fileManager().calls.size(), 1u);
    EXPECT_EQ(fileManager().calls[0], uris(written));

    f.model->copyExported();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    QStringList copied;
    for (const QUrl& url : data->urls()) copied << url.toString();
    EXPECT_EQ(copied, uris(written));

    // A run that writes nothing shows nothing and leaves the clipboard as it was.
    fs::remove(written[0]);
    fs::create_directory(written[0]);
    f.model->setExportFormats({OutputFormat::youtube});
    f.model->exportVideos();
    f.waitForRun();
    test::spin(std::chrono::milliseconds(200));
    EXPECT_EQ(fileManager().calls.size(), 1u);
    f.model->copyExported();
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls().size(), 2);
}

TEST(ExportDriver, FileNames) {
    EXPECT_EQ(EditorModel::exportFileName("Demo", OutputFormat::youtube, 1), "Demo \u2013 YouTube.mp4");
    EXPECT_EQ(EditorModel::exportFileName("Demo", OutputFormat::shorts, 2), "Demo \u2013 Shorts 4K.mp4");
    EXPECT_EQ(EditorModel::exportFileName("Demo", OutputFormat::x, 1.0), "Demo \u2013 X.mp4");
    std::string longTitle;
    for (int i = 0; i < 200; ++i) longTitle += "\u00e9"; // two bytes each
    const std::string name = EditorModel::exportFileName(longTitle, OutputFormat::square, 2);
    EXPECT_LE(name.size(), EditorModel::longestFileName);
    EXPECT_TRUE(name.ends_with(" \u2013 Square 4K.mp4"));
    EXPECT_EQ(name.find(" \u2013") % 2, 0u) << "cut between characters";
}

TEST(ExportDriver, WritesTheChosenFormatsInOrderWithProgressInsideEachFormatsShare) {
    ExportFixture f;
    f.model->setExportFormats({OutputFormat::square, OutputFormat::youtube});
    f.model->setExportFPS(30);
    f.model->exportVideos();
    ASSERT_TRUE(f.model->exportProgress());
    EXPECT_TRUE(f.model->exported().empty());
    f.model->update(std::nullopt, [](Project& p) { p.format = "9:16"; }); // edits during the run
    f.model->exportVideos(); // refused while running
    f.waitForRun();

    EXPECT_EQ(f.model->exported(), (std::vector{f.target(OutputFormat::youtube), f.target(OutputFormat::square)}));
    for (const auto& file : f.model->exported()) EXPECT_GT(fs::file_size(file), 1000u);
    EXPECT_EQ(f.model->exportLabel(), "Square 1:1");
    EXPECT_TRUE(f.model->exportFailures().empty());
    ASSERT_GE(f.progress.size(), 2u);
    EXPECT_EQ(f.progress.front(), std::optional(0.0));
    EXPECT_EQ(f.progress.back(), std::nullopt);
    for (size_t i = 1; i + 1 < f.progress.size(); ++i) {
        ASSERT_TRUE(f.progress[i]);
        EXPECT_GE(*f.progress[i], *f.progress[i - 1]);
        EXPECT_LE(*f.progress[i], 1.0);
    }
    EXPECT_EQ(entries(f.folder.path()).size(), 3u + (fs::exists(f.folder / Autosave::fileName) ? 1 : 0))
        << "the recording and the two videos, nothing left over";

    // A middle frame of each video, for a person to see each canvas with its look.
    for (const auto& file : f.model->exported()) {
        media::Thumbnailer stills(media::Asset::open(file), 1920, 1920, 0.1);
        const auto still = stills.at(0.5);
        ASSERT_TRUE(still);
        const std::string name = "export-" + file.stem().string().substr(file.stem().string().rfind(' ') + 1) + ".png";
        EXPECT_TRUE(raster::writePng(imageOfFrame(*still), test::outputDirectory() / name));
    }

    // With no format chosen nothing starts.
    f.model->setExportFormats({});
    f.model->exportVideos();
    EXPECT_FALSE(f.model->exportProgress());
    EXPECT_EQ(f.model->exported().size(), 2u);
}

TEST(ExportDriver, AFailedFormatStaysListedAndLeavesWhatWasThere) {
    ExportFixture f;
    fs::create_directory(f.target(OutputFormat::x));
    f.model->setExportFormats({OutputFormat::youtube, OutputFormat::x, OutputFormat::shorts});
    f.model->setExportFPS(30);
    f.model->exportVideos();
    f.waitForRun();
    EXPECT_EQ(f.model->exported(), (std::vector{f.target(OutputFormat::youtube), f.target(OutputFormat::shorts)}));
    EXPECT_EQ(f.model->exportLabel(), "Shorts 9:16") << "the last format's label";
    ASSERT_EQ(f.model->exportFailures().size(), 1u);
    EXPECT_EQ(f.model->exportFailures()[0].format, "X");
    EXPECT_TRUE(fs::is_directory(f.target(OutputFormat::x)));
    EXPECT_TRUE(fs::is_empty(f.target(OutputFormat::x)));
}

TEST(ExportDriver, ARefusedWriteKeepsTheEarlierFile) {
    ExportFixture f;
    f.model->setExportFormats({OutputFormat::youtube});
    f.model->setExportFPS(30);
    f.model->exportVideos();
    f.waitForRun();
    const fs::path file = f.target(OutputFormat::youtube);
    const std::string before = bytesOf(file);
    const auto names = entries(f.folder.path());
    {
        test::FileSizeLimit limit(4096);
        f.model->exportVideos();
        f.waitForRun();
    }
    EXPECT_TRUE(f.model->exported().empty());
    ASSERT_EQ(f.model->exportFailures().size(), 1u);
    EXPECT_NE(f.model->exportLabel().find("YouTube failed: Could not write the video"), std::string::npos)
        << f.model->exportLabel();
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_EQ(entries(f.folder.path()), names) << "no partial file left";
}

TEST(ExportDriver, QuittingDuringARunStopsItAndKeepsTheEarlierFile) {
    ExportFixture f;
    const fs::path file = f.target(OutputFormat::youtube);
    { std::ofstream(file) << "an earlier export"; }
    const auto names = entries(f.folder.path());
    f.model->setExportFormats({OutputFormat::youtube, OutputFormat::x, OutputFormat::shorts, OutputFormat::square});
    f.model->exportVideos();
    const auto started = std::chrono::steady_clock::now();
    while (f.progress.size() < 2 && std::chrono::steady_clock::now() - started < std::chrono::seconds(30))
        test::spin(std::chrono::milliseconds(1)); // the first frames are written
    f.release();
    EXPECT_EQ(bytesOf(file), "an earlier export");
    auto left = entries(f.folder.path());
    std::erase(left, fs::path(Autosave::fileName));
    EXPECT_EQ(left, names) << "no temporary file left";
}

} // namespace vi
