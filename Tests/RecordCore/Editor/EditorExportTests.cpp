#include "Support/AnotherExport.h"
#include "Support/Editor/EditorFixture.h"
#include "Support/FileSizeLimit.h"
#include "Support/GuiEvents.h"
#include "Support/PrivateBus.h"
#include "Support/SyntheticRecording.h"
#include "Platform/Media/Asset.h"
#include "Platform/Media/Thumbnailer.h"
#include "Platform/Media/VideoTrackReader.h"
#include "Platform/Media/WriterSettings.h"
#include "Platform/Raster/ImageFile.h"
#include "RecordCore/Composing/CompositorGeometry.h"
#include "RecordCore/Editor/EditorFrameSink.h"
#include "RecordCore/Edits/Edits.h"
#include "RecordCore/Look/CameraStyle.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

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

// A middle frame of each written video, for a person to see each canvas with its look:
// "export-YouTube.png", "export-X.png" and so on, named by the format in the file's name.
void saveMiddleFrames(const std::vector<fs::path>& videos) {
    for (const auto& file : videos) {
        media::Thumbnailer stills(media::Asset::open(file), 1920, 1920, 0.1);
        const auto still = stills.at(0.5);
        ASSERT_TRUE(still) << file;
        const std::string stem = file.stem().string();
        const std::string name = "export-" + stem.substr(stem.rfind(' ') + 1) + ".png";
        EXPECT_TRUE(raster::writePng(imageOfFrame(*still), test::outputDirectory() / name));
    }
}

std::vector<fs::path> entries(const fs::path& folder) {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// What the recording's folder holds besides the video.
struct Extras {
    std::optional<InputLog> log;
    bool cameraFile = false; // a "camera.mp4" beside the video
    // The recording's title: its folder's name, the video being its "recording.mp4". Empty: the
    // video "Demo.mp4" in the fixture's folder, titled "Demo".
    std::string title;
};

// An open one-second 320x180 recording titled "Demo", with a real file to export.
struct ExportFixture {
    test::TempDir folder;
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::shared_ptr<EditorModel> model;
    std::vector<std::optional<double>> progress; // every published value, in order
    std::vector<std::string> labelAtProgress;    // the label shown when each value came
    // The diagnostic log's lines; a cancelled run writes its line from its own thread while the
    // model, going, waits for it.
    std::shared_ptr<std::vector<std::string>> logged = std::make_shared<std::vector<std::string>>();

    explicit ExportFixture(Extras extras = {}) {
        fileManager().calls.clear();
        test::RecordingSpec spec;
        spec.duration = 1;
        spec.motionStart = 0.3;
        const fs::path home = extras.title.empty() ? folder.path() : folder / extras.title;
        fs::create_directories(home);
        const auto recording = test::makeRecording(home / (extras.title.empty() ? "Demo.mp4" : "recording.mp4"), spec);
        if (extras.cameraFile) test::makeCameraClip(home / "camera.mp4", 1);
        EditorModel::Contents contents;
        contents.source = recording.path;
        contents.folder = home;
        contents.info = {320, 180, 1, 30, false};
        contents.samples = test::steadyActivity(1);
        contents.log = std::move(extras.log);
        EditorModel::Environment environment;
        environment.clock = clock;
        environment.player.sound = false;
        environment.diagnostics = [lines = logged](const std::string& line) { lines->push_back(line); };
        model = EditorModel::make(std::move(contents), environment);
        QObject::connect(model.get(), &EditorModel::exportProgressChanged, [this] {
            progress.push_back(model->exportProgress());
            labelAtProgress.push_back(model->exportLabel());
        });
    }
    ~ExportFixture() { release(); }

    void release() {
        std::weak_ptr<EditorModel> weak = model;
        model.reset();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!weak.expired() && std::chrono::steady_clock::now() < deadline) test::spin(std::chrono::milliseconds(5));
        Autosave::waitForWrites();
    }

    // Runs the GUI thread's events until the run has ended. A run on a starved machine took
    // over two minutes; the bound is just inside the test's own time limit, only so that a run
    // that never ends is named.
    void waitForRun() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(290);
        while (model->exportProgress() && std::chrono::steady_clock::now() < deadline)
            test::spin(std::chrono::milliseconds(5));
        ASSERT_FALSE(model->exportProgress()) << "the run did not end";
    }

    fs::path target(OutputFormat format) const { return folder / EditorModel::exportFileName("Demo", format, 1); }
};

// The decoded BGRA picture of a video's frame at `seconds`.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> bgra;
};
Picture frameAt(const fs::path& file, double seconds) {
    media::VideoTrackReader reader(media::Asset::open(file));
    while (auto frame = reader.next()) {
        if (frame->seconds() + 1e-6 < seconds) continue;
        const media::PixelBuffer& p = frame->picture;
        Picture picture{p.width(), p.height(), {}};
        for (int y = 0; y < p.height(); ++y)
            picture.bgra.insert(picture.bgra.end(), p.data(0) + y * p.stride(0), p.data(0) + y * p.stride(0) + 4 * p.width());
        return picture;
    }
    return {};
}

// How two videos differ, frame by frame; empty when they show the same pictures at the same
// times. The encoder's threads may round a few pixels of a late frame one step apart from one
// run to the next, so pictures count as the same up to a mean difference far below what any
// edit of the look or the timing makes.
std::string pictureDifference(const fs::path& a, const fs::path& b) {
    constexpr double sameMean = 0.05; // of 255, over every channel of a frame
    media::VideoTrackReader first(media::Asset::open(a)), second(media::Asset::open(b));
    for (int index = 0;; ++index) {
        auto x = first.next();
        auto y = second.next();
        if (!x || !y) return x || y ? "one has more frames, from frame " + std::to_string(index) : "";
        const media::PixelBuffer &p = x->picture, &q = y->picture;
        if (x->time != y->time) return "frame " + std::to_string(index) + " comes at another time";
        if (p.width() != q.width() || p.height() != q.height()) return "another size";
        double sum = 0;
        const int width = p.width(), height = p.height();
        for (int row = 0; row < height; ++row) {
            const uint8_t* u = p.data(0) + row * p.stride(0);
            const uint8_t* v = q.data(0) + row * q.stride(0);
            int64_t rowSum = 0;
            for (int i = 0; i < 4 * width; ++i) rowSum += std::abs(int(u[i]) - int(v[i]));
            sum += double(rowSum);
        }
        const double mean = sum / (4.0 * width * height);
        if (mean > sameMean) return "frame " + std::to_string(index) + " differs by " + std::to_string(mean) + " on average";
    }
}

// The mean difference of the colour channels of two pictures inside a rectangle (raster
// coordinates), 0 to 255.
double meanDifference(const Picture& a, const Picture& b, const CompositorGeometry::Rect& area) {
    double sum = 0;
    int count = 0;
    for (int y = int(area.y); y < int(area.y + area.height); ++y)
        for (int x = int(area.x); x < int(area.x + area.width); ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t at = (size_t(y) * size_t(a.width) + size_t(x)) * 4 + size_t(c);
                sum += std::abs(int(a.bgra[at]) - int(b.bgra[at]));
                ++count;
            }
    return count ? sum / count : 0;
}

QStringList uris(const std::vector<fs::path>& files) {
    QStringList list;
    for (const auto& file : files) list << QUrl::fromLocalFile(QString::fromStdString(file.string())).toString();
    return list;
}

// The process's threads whose name starts with `prefix`, by name, with the nice values seen.
void noteThreads(const std::string& prefix, std::map<std::string, std::set<int>>& seen) {
    for (const QString& thread : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream comm("/proc/self/task/" + thread.toStdString() + "/comm");
        std::string name;
        std::getline(comm, name);
        if (!name.starts_with(prefix)) continue;
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, thread.toUInt());
        if (errno == 0) seen[name].insert(nice); // else the thread ended meanwhile
    }
}

// Whether `text` is whole UTF-8: no character cut or malformed.
bool wholeUtf8(const std::string& text) {
    return QString::fromUtf8(text).toUtf8() == QByteArray::fromStdString(text);
}

// The bytes of the UTF-8 character that starts at `at`.
std::size_t characterLength(const std::string& text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end - at;
}

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Titles around the longest name: a folder's name holds at most 255 bytes.
struct LongTitle {
    const char* name;
    std::string text;
};
std::vector<LongTitle> longTitles() {
    const std::string arabic = "\u0645";       // two bytes
    const std::string clapper = "\U0001F3AC";  // four bytes
    return {
        {"230 ASCII bytes, the most that is kept whole at 16:9", std::string(230, 'a')},
        {"231 ASCII bytes", std::string(231, 'b')},
        {"255 ASCII bytes", std::string(255, 'c')},
        {"Arabic, 254 bytes", repeated(arabic, 127)},
        {"emoji, 252 bytes", repeated(clapper, 63)},
        {"Arabic after one ASCII byte, a character across the limit", "d" + repeated(arabic, 127)},
        {"accented letters", repeated("\u00e9", 120) + "!"},
    };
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
    ASSERT_TRUE(fileManager().receivedEverythingAskedBefore());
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
    // Files to show are asked for as the run ends.
    ASSERT_TRUE(fileManager().receivedEverythingAskedBefore());
    EXPECT_EQ(fileManager().calls.size(), 1u);
    f.model->copyExported();
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls().size(), 2);
}

// Every thread of a run, the decoder's and the encoder's own threads included, runs below the
// interface's priority from its start, so the GUI thread wins a core over any of them.
TEST(ExportDriver, EveryThreadOfARunGivesWayToTheInterface) {
    ExportFixture f;
    f.model->setExportFormats({OutputFormat::youtube, OutputFormat::x, OutputFormat::shorts});
    f.model->setExportFPS(60);
    const int own = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    std::map<std::string, std::set<int>> seen;
    f.model->exportVideos();
    while (f.model->exportProgress()) {
        noteThreads("vi.export", seen);
        test::spin(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(f.model->exported().size(), 3u);
    for (const char* name : {"vi.export", "vi.export.dec", "vi.export.enc", "vi.export.comp"})
        EXPECT_TRUE(seen.contains(name)) << name << " was never seen running";
    for (const auto& [name, nices] : seen)
        for (int nice : nices) EXPECT_GT(nice, own) << name;
}

// Every name an export makes fits in a file system's name: the video's, and the temporary one it
// is written under first. A long title loses as few whole characters as that takes.
TEST(ExportDriver, FileNames) {
    EXPECT_EQ(EditorModel::exportFileName("Demo", OutputFormat::youtube, 1), "Demo \u2013 YouTube.mp4");
    EXPECT_EQ(EditorModel::exportFileName("Demo", OutputFormat::shorts, 2), "Demo \u2013 Shorts 4K.mp4");
    EXPECT_EQ(EditorModel::exportFileName("Demo", OutputFormat::x, 1.0), "Demo \u2013 X.mp4");
    // A title from a folder whose name begins with a dot would make hidden files.
    EXPECT_EQ(EditorModel::exportFileName(".hidden rec", OutputFormat::youtube, 1), "hidden rec \u2013 YouTube.mp4");
    EXPECT_EQ(EditorModel::exportFileName("..a.b.", OutputFormat::square, 2), "a.b. \u2013 Square 4K.mp4");
    // Whatever the title, the name begins with something a file manager shows.
    const struct {
        const char* title;
        const char* name;
    } shown[] = {
        {"...", "Recording \u2013 X.mp4"},
        {".", "Recording \u2013 X.mp4"},
        {" . ", "Recording \u2013 X.mp4"},
        {"   ", "Recording \u2013 X.mp4"},
        {"", "Recording \u2013 X.mp4"},
        {". .hidden", "hidden \u2013 X.mp4"},
    };
    for (const auto& c : shown) EXPECT_EQ(EditorModel::exportFileName(c.title, OutputFormat::x, 1), c.name) << '"' << c.title << '"';
    const std::size_t longest = EditorModel::longestFileName - media::temporaryNameExtra;
    for (const LongTitle& title : longTitles()) {
        for (const OutputFormat format : OutputFormat::allCases()) {
            for (const double scale : {1.0, 2.0}) {
                SCOPED_TRACE(std::string(title.name) + ", " + std::string(format.label()) + " at " + std::to_string(scale));
                const std::string name = EditorModel::exportFileName(title.text, format, scale);
                const std::string suffix =
                    " \u2013 " + std::string(format.label()) + (scale > 1 ? " 4K" : "") + ".mp4";
                ASSERT_TRUE(name.ends_with(suffix)) << name;
                const std::string kept = name.substr(0, name.size() - suffix.size());
                EXPECT_TRUE(title.text.starts_with(kept));
                EXPECT_TRUE(wholeUtf8(kept)) << "cut inside a character";
                EXPECT_LE(name.size(), longest);
                if (kept.size() < title.text.size()) {
                    EXPECT_GT(name.size() + characterLength(title.text, kept.size()), longest) << "cut more than needed";
                }
            }
        }
    }
}

// Long titles in ASCII and in characters of two and four bytes export: the video and the file it
// is written under first both fit, and nothing else is left in the folder.
TEST(ExportDriver, TitlesNearTheLongestNameExport) {
    for (const LongTitle& title : longTitles()) {
        SCOPED_TRACE(title.name);
        ExportFixture f({.log = std::nullopt, .cameraFile = false, .title = title.text});
        f.model->setExportFormats({OutputFormat::youtube});
        f.model->setExportFPS(30);
        f.model->exportVideos();
        f.waitForRun();
        for (const auto& failure : f.model->exportFailures()) ADD_FAILURE() << failure.format << ": " << failure.message;
        ASSERT_EQ(f.model->exported().size(), 1u);
        const fs::path video = f.model->exported().front();
        EXPECT_EQ(video.parent_path(), f.model->folder());
        EXPECT_TRUE(wholeUtf8(video.filename().string()));
        EXPECT_LE(video.filename().string().size() + media::temporaryNameExtra, EditorModel::longestFileName);
        EXPECT_EQ(media::Asset::open(video).videoTracks().front().uprightWidth, 1920);
        const auto left = entries(f.model->folder());
        EXPECT_EQ(std::set<fs::path>(left.begin(), left.end()), (std::set<fs::path>{video.filename(), "recording.mp4"}));
    }
}

TEST(ExportDriver, WritesTheChosenFormatsInOrderWithProgressInsideEachFormatsShare) {
    ExportFixture f;
    f.model->setExportFormats({OutputFormat::square, OutputFormat::youtube});
    f.model->setExportFPS(60); // 60 frames a format: the exporter tells its progress twice in each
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
    // Format i of n moves the bar only inside [i/n, (i+1)/n], never back, and each format's
    // half-way report lands strictly inside its share.
    const std::map<std::string, int> formatIndex{{"YouTube 16:9", 0}, {"Square 1:1", 1}};
    constexpr double n = 2;
    std::vector<int> insideShare(2, 0);
    for (size_t i = 1; i + 1 < f.progress.size(); ++i) {
        ASSERT_TRUE(f.progress[i]);
        EXPECT_GE(*f.progress[i], *f.progress[i - 1]);
        const auto index = formatIndex.find(f.labelAtProgress[i]);
        ASSERT_NE(index, formatIndex.end()) << "progress before any format started: " << f.labelAtProgress[i];
        const double low = index->second / n, high = (index->second + 1) / n;
        EXPECT_GE(*f.progress[i], low) << f.labelAtProgress[i];
        EXPECT_LE(*f.progress[i], high) << f.labelAtProgress[i];
        if (*f.progress[i] > low && *f.progress[i] < high) ++insideShare[index->second];
    }
    EXPECT_EQ(insideShare, (std::vector{1, 1})) << "one half-way value for each format";
    EXPECT_EQ(entries(f.folder.path()).size(), 3u + (fs::exists(f.folder / Autosave::fileName) ? 1 : 0))
        << "the recording and the two videos, nothing left over";

    saveMiddleFrames(f.model->exported());

    // With no format chosen nothing starts.
    f.model->setExportFormats({});
    f.model->exportVideos();
    EXPECT_FALSE(f.model->exportProgress());
    EXPECT_EQ(f.model->exported().size(), 2u);
}

// The run works from what the model held when it started: edits of the project and of the
// export settings made as it starts, when the first format reports its frames and as the next
// format begins leave its files showing what a run without them writes.
TEST(ExportDriver, EditsDuringARunDoNotChangeItsFiles) {
    const std::vector<OutputFormat> formats{OutputFormat::youtube, OutputFormat::x};
    test::TempDir kept;
    {
        ExportFixture f;
        f.model->setExportFormats(formats);
        f.model->setExportFPS(30);
        f.model->exportVideos();
        f.waitForRun();
        ASSERT_EQ(f.model->exported().size(), 2u);
        for (const auto& file : f.model->exported()) fs::copy_file(file, kept / file.filename());
        saveMiddleFrames({f.target(OutputFormat::x)});
    }

    ExportFixture f;
    f.model->setExportFormats(formats);
    f.model->setExportFPS(30);
    int editsMade = 0;
    const auto editEverything = [&f, &editsMade] {
        EditorModel& m = *f.model;
        Edits::format(m, "9:16");
        Edits::colorSwatch(m, "#FF2200");
        Edits::padding(m, 0.2);
        m.cut({0.2, 0.6});
        m.setSpeed({0.6, 0.9}, 4);
        m.addZoom({0.1, 0.9});
        m.setExportFPS(60);
        m.setExportFormats({OutputFormat::square});
        ++editsMade;
    };
    // When the first format reports its frames, and as the second begins.
    QObject::connect(f.model.get(), &EditorModel::exportProgressChanged, [&] {
        if (f.model->exportProgress() && *f.model->exportProgress() > 0 && editsMade == 1) editEverything();
    });
    QObject::connect(f.model.get(), &EditorModel::exportLabelChanged, [&] {
        if (f.model->exportLabel() == "X 4:5" && editsMade == 2) editEverything();
    });
    f.model->exportVideos();
    editEverything();
    f.waitForRun();
    EXPECT_EQ(editsMade, 3);
    EXPECT_TRUE(f.model->exportFailures().empty());
    ASSERT_EQ(f.model->exported().size(), 2u);
    for (const auto& file : f.model->exported()) {
        ASSERT_TRUE(fs::exists(kept / file.filename())) << file;
        EXPECT_EQ(pictureDifference(file, kept / file.filename()), "") << file << " against the run without edits";
    }
}

// The bubble shows the camera recording only when the log has a camera offset and
// "camera.mp4" exists beside the video; otherwise the bubble's place shows what a recording
// without a camera shows there.
TEST(ExportDriver, TheCameraBubbleNeedsTheLogsOffsetAndTheFile) {
    InputLog withOffset;
    withOffset.cameraOffset = 0;
    const InputLog withoutOffset;
    struct Case {
        const char* name;
        std::optional<InputLog> log;
        bool cameraFile;
        bool bubble;
    };
    const Case cases[] = {
        {"an offset and the camera file", withOffset, true, true},
        {"the camera file but no offset in the log", withoutOffset, true, false},
        {"the camera file but no log", std::nullopt, true, false},
        {"an offset but no camera file", withOffset, false, false},
    };
    const auto middleFrame = [](Extras extras) {
        ExportFixture f(std::move(extras));
        f.model->setExportFormats({OutputFormat::youtube});
        f.model->setExportFPS(30);
        f.model->exportVideos();
        f.waitForRun();
        EXPECT_EQ(f.model->exported().size(), 1u);
        return f.model->exported().empty() ? Picture{} : frameAt(f.model->exported()[0], 0.5);
    };
    const Picture without = middleFrame({});
    ASSERT_EQ(without.width, 1920);
    ASSERT_EQ(without.height, 1080);
    const auto style = CameraStyle::of(Project());
    ASSERT_TRUE(style);
    const auto place = CompositorGeometry::toRaster(
        CompositorGeometry::bubble(*style, 1920, 1080, 1, OutputFormat::youtube, false).rect, 1080);
    // Inside the bubble's square (away from its rounded corners and ring) a camera picture
    // differs from the screen by far more than encoding noise.
    const CompositorGeometry::Rect inner{place.x + place.width / 4, place.y + place.height / 4, place.width / 2,
                                         place.height / 2};
    constexpr double noise = 3, bubbleShown = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = middleFrame({c.log, c.cameraFile, {}});
        ASSERT_EQ(picture.bgra.size(), without.bgra.size());
        const double difference = meanDifference(picture, without, inner);
        if (c.bubble) {
            EXPECT_GT(difference, bubbleShown);
        } else {
            EXPECT_LT(difference, noise);
        }
    }
}

// A camera file that cannot be shown is found as the recording opens and left out with why: the
// recording previews (with the bubble switched off and on again) and exports, without the
// bubble. A good camera file is shown.
TEST(ExportDriver, ACameraFileThatCannotBeShownIsLeftOutAndTheRecordingPreviewsAndExports) {
    const auto cutInHalf = [](const fs::path& file) {
        const std::string whole = bytesOf(file);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path& camera)> make;
        std::optional<std::string> problem;
    };
    const Case cases[] = {
        {"a good camera file", [](const fs::path& camera) { test::makeCameraClip(camera, 1); }, std::nullopt},
        {"text", [](const fs::path& camera) { std::ofstream(camera) << "not a video\n"; },
         "It isn't a video this computer can read."},
        {"empty", [](const fs::path& camera) { std::ofstream{camera}; }, "The file is empty."},
        {"cut in half", [&](const fs::path& camera) { test::makeCameraClip(camera, 1); cutInHalf(camera); },
         "The video is cut short or damaged."},
        {"sound only", [](const fs::path& camera) { test::makeAudioOnlyFile(camera, {test::SoundSpec::tone(440)}, 1); },
         "The file has no video track."},
        {"cut in half, written in fragments as the camera recorder writes",
         [&](const fs::path& camera) {
             test::RecordingSpec fragments;
             fragments.fragmented = true;
             fragments.duration = 1;
             test::makeRecording(camera, fragments);
             cutInHalf(camera);
         },
         "The video is cut short or damaged."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir folder;
        test::RecordingSpec spec;
        spec.duration = 1;
        spec.motionStart = 0.3;
        EditorModel::LoadRequest request;
        request.source = test::makeRecording(folder / "recording.mp4", spec).path;
        c.make(folder / "camera.mp4");
        request.folder = folder.path();
        request.libraryRoot = folder / "Library";
        request.log = InputLog();
        request.log->cameraOffset = 0;
        request.environment.clock = std::make_shared<test::ManualClock>();
        request.environment.player.sound = false;
        auto lines = std::make_shared<std::vector<std::string>>();
        request.environment.diagnostics = [lines](const std::string& line) { lines->push_back(line); };
        auto loaded = test::loadNow(std::move(request));
        ASSERT_TRUE(loaded.model) << loaded.error;
        EditorModel& m = *loaded.model;
        EXPECT_EQ(m.cameraProblem(), c.problem);
        EXPECT_EQ(m.cameraURL().has_value(), !c.problem.has_value());
        EXPECT_GT(m.player().duration(), 0) << "the recording's preview is not in the player";
        for (const bool show : {false, true}) {
            m.update(std::nullopt, [show](Project& p) { p.cameraShow = show; });
            test::waitForPlan(m);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (loaded.model.use_count() > 1 && std::chrono::steady_clock::now() < deadline)
                test::spin(std::chrono::milliseconds(5));
            EXPECT_GT(m.player().duration(), 0);
        }
        m.setExportFormats({OutputFormat::youtube});
        m.setExportFPS(30);
        m.exportVideos();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (m.exportProgress() && std::chrono::steady_clock::now() < deadline) test::spin(std::chrono::milliseconds(5));
        EXPECT_TRUE(m.exportFailures().empty());
        EXPECT_EQ(m.exported().size(), 1u);
        for (const auto& line : *lines) EXPECT_FALSE(line.starts_with("editor: the preview could not")) << line;
        const std::string leftOut = "editor: the camera recording " + (folder / "camera.mp4").string() + " is left out: ";
        EXPECT_EQ(std::ranges::count_if(*lines, [&](const std::string& line) { return line.starts_with(leftOut); }),
                  c.problem ? 1 : 0);
        test::release(std::move(loaded.model));
    }
}

// A run pauses the preview; a second call while it goes on, or a call with no format chosen,
// neither starts anything nor pauses.
TEST(ExportDriver, ACallWhileRunningOrWithNothingChosenLeavesPlaybackAlone) {
    test::TempDir folder;
    test::RecordingSpec spec;
    spec.duration = 1;
    test::makeRecording(folder / "Demo.mp4", spec);
    EditorModel::LoadRequest request;
    request.source = folder / "Demo.mp4";
    request.folder = folder.path();
    request.environment.clock = std::make_shared<test::ManualClock>();
    request.environment.player.sound = false;
    auto loaded = test::loadNow(std::move(request));
    ASSERT_TRUE(loaded.model) << loaded.error;
    EditorModel& m = *loaded.model;
    m.setExportFormats({OutputFormat::youtube});
    m.setExportFPS(30);
    m.player().play();
    m.exportVideos();
    EXPECT_FALSE(m.player().isPlaying()) << "a run pauses the preview";
    ASSERT_TRUE(m.exportProgress());

    m.player().play();
    m.setExportFormats({OutputFormat::square});
    m.exportVideos();
    EXPECT_TRUE(m.player().isPlaying());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (m.exportProgress() && std::chrono::steady_clock::now() < deadline) test::spin(std::chrono::milliseconds(5));
    ASSERT_FALSE(m.exportProgress());
    EXPECT_EQ(m.exported(), std::vector{folder / EditorModel::exportFileName("Demo", OutputFormat::youtube, 1)})
        << "only the first call's run";

    m.setExportFormats({});
    // The one-second preview may have played to its end while a slow machine exported, and a
    // play from the end ends at once: start it from the beginning.
    m.player().pause();
    m.player().seek(0);
    m.player().play();
    m.exportVideos();
    EXPECT_TRUE(m.player().isPlaying());
    EXPECT_FALSE(m.exportProgress());
    EXPECT_EQ(m.exported().size(), 1u);
    m.player().pause();
    test::release(std::move(loaded.model));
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
    saveMiddleFrames({f.target(OutputFormat::shorts)});
    // The log tells what was asked for, what each file came to, and why one failed.
    std::vector<std::string> exportLines;
    for (const std::string& line : *f.logged)
        if (line.starts_with("export: ")) exportLines.push_back(line);
    ASSERT_EQ(exportLines.size(), 4u);
    EXPECT_EQ(exportLines[0], "export: 3 videos at 30 fps into \"" + f.folder.path().string() +
                                  "\": 16:9 1920x1080, 4:5 1080x1350, 9:16 1080x1920");
    const auto wrote = [&](const std::string& line, OutputFormat format) {
        const std::string start = "export: wrote \"" + f.target(format).filename().string() + "\": 30 frames, 1.00 s, " +
                                  std::to_string(fs::file_size(f.target(format))) + " bytes, in ";
        EXPECT_TRUE(line.starts_with(start) && line.ends_with(" s")) << line << "\nnot " << start;
    };
    wrote(exportLines[1], OutputFormat::youtube);
    EXPECT_TRUE(exportLines[2].starts_with("export: X failed: Could not write the video")) << exportLines[2];
    wrote(exportLines[3], OutputFormat::shorts);

    // The next run starts with no failures listed, and one that writes everything ends with none.
    fs::remove(f.target(OutputFormat::x));
    f.model->exportVideos();
    EXPECT_TRUE(f.model->exportFailures().empty()) << "the last run's failure is gone as the next starts";
    f.waitForRun();
    EXPECT_TRUE(f.model->exportFailures().empty());
    EXPECT_EQ(f.model->exported().size(), 3u);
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

TEST(ExportDriver, AnEditThatLeavesNothingOfTheRecordingWritesNoFileAndSaysSo) {
    ExportFixture f;
    f.model->setExportFormats({OutputFormat::youtube, OutputFormat::x, OutputFormat::shorts});
    f.model->setExportFPS(30);
    f.model->update(std::nullopt, [](Project& p) { p.cuts = {TimeRange{0, 1}}; });
    const auto names = entries(f.folder.path());
    f.model->exportVideos();
    EXPECT_FALSE(f.model->exportProgress()) << "no run starts";
    f.waitForRun();
    EXPECT_EQ(f.model->exportLabel(), EditorModel::nothingToExport);
    EXPECT_TRUE(f.model->exported().empty());
    EXPECT_TRUE(f.model->exportFailures().empty());
    EXPECT_EQ(entries(f.folder.path()), names) << "no file written";
    EXPECT_TRUE(fileManager().calls.empty());

    // It stays while it is true (an edit of the look still leaves nothing) and goes with the edit
    // that makes it untrue, before any run.
    f.model->update(std::nullopt, [](Project& p) { p.padding = 0.2; });
    EXPECT_EQ(f.model->exportLabel(), EditorModel::nothingToExport);
    f.model->undo();
    EXPECT_EQ(f.model->exportLabel(), EditorModel::nothingToExport);
    f.model->undo();
    EXPECT_EQ(f.model->exportLabel(), "") << "the undo gave the recording back";
    f.model->redo();
    EXPECT_EQ(f.model->exportLabel(), "") << "nothing was said of this edit yet";
    f.model->undo();

    // With something of the recording back, the same formats export.
    f.model->setExportFormats({OutputFormat::youtube});
    f.model->exportVideos();
    f.waitForRun();
    EXPECT_EQ(f.model->exported(), std::vector{f.target(OutputFormat::youtube)});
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
    const auto logged = f.logged;
    f.release();
    ASSERT_FALSE(logged->empty());
    // The first format may just have been written as the quit came.
    EXPECT_TRUE(logged->back().starts_with("export: cancelled with ") && logged->back().ends_with(" of 4 videos written"))
        << logged->back();
    EXPECT_EQ(bytesOf(file), "an earlier export");
    auto left = entries(f.folder.path());
    std::erase(left, fs::path(Autosave::fileName));
    EXPECT_EQ(left, names) << "no temporary file left";
}

// Another copy of the application exporting the same file holds the lock on its temporary file:
// the run says whose file it waits for, Cancel ends the wait, and once the other lets go an
// uncancelled run goes on.
TEST(ExportDriver, AWaitForAnotherExportOfTheFileIsSaidAndCancelEndsIt) {
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "the other export ends");
        ExportFixture f;
        f.model->setExportFormats({OutputFormat::youtube, OutputFormat::x});
        f.model->setExportFPS(30);
        const std::string name = EditorModel::exportFileName("Demo", OutputFormat::youtube, 1);
        test::AnotherExport other(f.target(OutputFormat::youtube), "the other copy's frames");
        ASSERT_TRUE(other.holding());

        f.model->exportVideos();
        ASSERT_TRUE(test::spinUntil([&] { return f.model->exportWaitingFor() == name; }, std::chrono::seconds(60)))
            << "the run never said it waits";
        EXPECT_TRUE(f.model->exportProgress());
        EXPECT_NE(std::find(f.logged->begin(), f.logged->end(), "export: waiting for another export of " + f.target(OutputFormat::youtube).string()),
                  f.logged->end());
        if (cancel) {
            f.model->cancelExport();
        } else {
            other.done();
        }
        f.waitForRun();
        EXPECT_EQ(f.model->exportWaitingFor(), "");
        EXPECT_TRUE(f.model->exportFailures().empty());
        if (cancel) {
            EXPECT_TRUE(f.model->exported().empty()) << "the format after it never starts";
            EXPECT_FALSE(fs::exists(f.target(OutputFormat::youtube)));
            EXPECT_FALSE(fs::exists(f.target(OutputFormat::x)));
            EXPECT_EQ(bytesOf(other.file()), "the other copy's frames") << "the other's file is left alone";
            EXPECT_EQ(f.logged->back(), "export: cancelled with 0 of 2 videos written");
        } else {
            EXPECT_EQ(f.model->exported(), (std::vector<fs::path>{f.target(OutputFormat::youtube), f.target(OutputFormat::x)}));
        }
    }
}

} // namespace vi
