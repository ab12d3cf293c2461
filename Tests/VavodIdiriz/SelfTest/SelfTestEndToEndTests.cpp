// The --selftest tool run as the real executable on a scripted desktop of the test environment.
#include "Platform/Capture/HostClock.h"
#include "Platform/Media/Asset.h"
#include "Platform/Media/VideoTrackReader.h"
#include "RecordCore/Documents/InputLog.h"
#include "RecordCore/Recording/RecordedMedia.h"
#include "SelfTestProcess.h"
#include "Support/FakeInput.h"
#include "Support/TonePlayer.h"
#include "Support/X11TestWindow.h"

#include <QImage>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <cmath>
#include <thread>

namespace vi::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int screenWidth = 1920;
constexpr int screenHeight = 1080;
// Far apart in brightness, which is what the activity analysis sees.
constexpr std::uint32_t red = 0xe01010;
constexpr std::uint32_t sky = 0x10a0f0;

// A window over most of the screen, striped red and sky blue, its stripes swapped at every step
// so that the screen keeps changing.
class Pattern {
public:
    Pattern() : window_({{160, 90, 1600, 900}, red, "Pattern", "Pattern"}) {}
    void step() {
        const bool swapped = (steps_++ % 2) != 0;
        for (int stripe = 0; stripe < stripes; ++stripe) {
            const bool even = (stripe % 2) == 0;
            window_.fillRect({stripe * stripeWidth, 0, stripeWidth, 900}, even != swapped ? red : sky);
        }
        window_.sync();
    }

private:
    static constexpr int stripes = 8;
    static constexpr int stripeWidth = 200;
    X11TestWindow window_;
    int steps_ = 0;
};

// What the scripted user did while the tool recorded.
struct Driven {
    InputLog::Event::Kind kind;
    int x;
    int y;
};

// Plays a tone on the speakers and another into the microphone, clicks, presses a key and
// scrolls over the pattern while the tool records: it starts once the recording file exists.
// The tool is another process that records for four seconds of its own, so nothing of it can
// be waited on but its files: the pauses are a person's hand, resting on each place before and
// after a press, and the checks are on what the log holds of each press, wherever in the four
// seconds it fell. A press the log missed or placed wrongly fails them; none passes unchecked.
std::vector<Driven> playTheDesktop(SelfTestProcess& tool, const fs::path& folder, Pattern& pattern) {
    if (!waitUntil([&] { return fs::exists(folder / "recording.mp4") || !tool.running(); }, 60s)) return {};
    TonePlayer speakers("vi_speakers", 440, 0.5, 1.2);
    TonePlayer microphone("vi_mic_feed", 1000, 0.25, 1.2);
    FakeInput input;
    const std::vector<Driven> script{{InputLog::Event::Kind::click, 480, 270},
                                     {InputLog::Event::Kind::rightClick, 960, 540},
                                     {InputLog::Event::Kind::key, 700, 400},
                                     {InputLog::Event::Kind::scroll, 1440, 810}};
    for (const Driven& act : script) {
        input.moveTo(act.x, act.y);
        pattern.step();
        std::this_thread::sleep_for(150ms);
        switch (act.kind) {
        case InputLog::Event::Kind::click: input.click(1); break;
        case InputLog::Event::Kind::rightClick: input.click(3); break;
        case InputLog::Event::Kind::key: input.key(FakeInput::someKey); break;
        case InputLog::Event::Kind::scroll: input.click(5); break;
        }
        pattern.step();
        std::this_thread::sleep_for(150ms);
    }
    speakers.wait();
    microphone.wait();
    while (tool.running() && !fs::exists(folder / "input.json")) {
        pattern.step();
        std::this_thread::sleep_for(100ms);
    }
    return script;
}

// The frame of a video showing at `seconds`, as an opaque picture.
QImage frameAt(const fs::path& file, double seconds) {
    media::VideoReaderOptions options;
    options.start = seconds;
    media::VideoTrackReader reader(media::Asset::open(file), options);
    const auto frame = reader.next();
    if (!frame) return {};
    const auto& picture = frame->picture;
    QImage image(picture.data(0), picture.width(), picture.height(), picture.stride(0), QImage::Format_RGB32);
    return image.copy();
}

// The share of a picture's pixels in one of the pattern's two colours, as bright as painted.
double patternShare(const QImage& image) {
    std::int64_t matching = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            const QColor c = image.pixelColor(x, y);
            const bool isRed = c.red() > 180 && c.green() < 80 && c.blue() < 80;
            const bool isSky = c.blue() > 180 && c.red() < 80 && c.green() > 120 && c.green() < 200;
            matching += (isRed || isSky) ? 1 : 0;
        }
    }
    return double(matching) / double(((image.width() + 3) / 4) * ((image.height() + 3) / 4));
}

void keep(const QImage& image, const std::string& name) {
    const auto folder = outputDirectory() / "selftest";
    fs::create_directories(folder);
    image.save(QString::fromStdString((folder / name).string()));
}

// Reads the numbers of a report line by a scanf format; true when the format took the whole line.
template <typename... Values>
bool scanned(const std::string& line, const char* format, Values*... values) {
    int used = -1;
    const int count = std::sscanf(line.c_str(), (std::string(format) + "%n").c_str(), values..., &used);
    return count == static_cast<int>(sizeof...(Values)) && used == static_cast<int>(line.size());
}

// The lines of a passing report, without "window: ".
constexpr std::size_t passingLineCount = 11;

TEST(SelfTest, RecordsAnalysesAndExportsAScriptedDesktop) {
    TempDir work;
    const fs::path folder = work / "selftest";
    Pattern pattern;
    pattern.step();
    SelfTestProcess tool(folder);
    const auto driven = playTheDesktop(tool, folder, pattern);
    const SelfTestRun run = tool.finish();
    const auto lines = reportLines(folder);
    // For a person reading the test's log.
    std::fprintf(stderr, "%s", joinedLines(lines).c_str());
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "");
    ASSERT_EQ(driven.size(), 4U);

    ASSERT_EQ(lines.size(), passingLineCount) << joinedLines(lines);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    EXPECT_TRUE(scanned(lines[0], "Vavod Idiriz self-test %4d-%2d-%2d %2d:%2d:%2d +0000", &year, &month, &day, &hour,
                        &minute, &second))
        << lines[0];
    EXPECT_EQ(lines[1], "screen access: true");
    EXPECT_EQ(lines[2], "accessibility (keys): true");
    unsigned display = 0;
    EXPECT_TRUE(scanned(lines[3], "displays: [\"%u 1920x1080\"]", &display)) << lines[3];
    EXPECT_TRUE(lines[4].starts_with("microphones: [")) << lines[4];
    EXPECT_NE(lines[4].find("\"Microphone\""), std::string::npos) << lines[4];
    EXPECT_TRUE(lines[4].ends_with("], permission 3")) << lines[4];
    double recordedFor = 0;
    int pointerSamples = 0, eventCount = 0;
    EXPECT_TRUE(scanned(lines[5], "recorded for %lf s, pointer samples %d, events %d", &recordedFor, &pointerSamples, &eventCount))
        << lines[5];
    int liveSamples = 0;
    double busiest = 0;
    EXPECT_TRUE(scanned(lines[6], "live analysis: %d samples, busiest %lf", &liveSamples, &busiest)) << lines[6];
    EXPECT_EQ(lines[7], "sound tracks in the file: 2 (system + microphone)");
    double fileSeconds = 0;
    int kilobytes = 0, activitySamples = 0;
    EXPECT_TRUE(scanned(lines[8], "file: 1920x1080, %lf s, audio true, %d KB, %d activity samples", &fileSeconds,
                        &kilobytes, &activitySamples))
        << lines[8];
    int frames = 0;
    double outputSeconds = 0, exportSeconds = 0;
    EXPECT_TRUE(scanned(lines[9], "export: %d frames, %lf s in %lf s", &frames, &outputSeconds, &exportSeconds)) << lines[9];
    EXPECT_EQ(lines[10], "PASS");

    // Four seconds from the first frame, within the time the run spent recording.
    EXPECT_GE(fileSeconds, 3.95);
    EXPECT_LE(fileSeconds, recordedFor + 0.05);
    EXPECT_GE(pointerSamples, 0.75 * 60 * fileSeconds) << "about 60 pointer samples a second of the file";
    EXPECT_LE(pointerSamples, 60 * recordedFor) << "the log runs on while the file is finished";
    EXPECT_GE(eventCount, 4) << "at least the driven events";
    EXPECT_GT(liveSamples, 0);
    EXPECT_GT(busiest, 0.0) << "the pattern keeps changing";
    EXPECT_GT(kilobytes, 0);
    EXPECT_GT(activitySamples, 0);
    EXPECT_NEAR(frames, std::floor(outputSeconds * 60), 6) << "the report's seconds are rounded";

    // Both tones, each in its own track: the system sound first, the microphone second.
    const auto recording = media::Asset::open(folder / "recording.mp4");
    ASSERT_EQ(recording.audioTracks().size(), 2U);
    struct Tone {
        int track;
        double crossings; // two a period
    };
    for (const Tone tone : {Tone{0, 880}, Tone{1, 2000}}) {
        const auto sound = soundOf(recording, tone.track);
        const double onset = onsetOf(sound, 0.05f);
        ASSERT_GE(onset, 0) << "track " << tone.track;
        EXPECT_NEAR(measure(sound, onset + 0.2, onset + 0.8).crossingsPerSecond, tone.crossings, tone.crossings * 0.05)
            << "track " << tone.track;
    }

    // The clicks where they were made, normalised to the screen.
    const InputLog log = InputLog::load(folder / "input.json");
    std::vector<InputLog::Event> events = log.events();
    for (const Driven& act : driven) {
        const auto match = std::find_if(events.begin(), events.end(), [&](const InputLog::Event& event) {
            return event.kind == act.kind;
        });
        ASSERT_NE(match, events.end()) << InputLog::Event::rawValue(act.kind);
        if (act.kind != InputLog::Event::Kind::key) {
            ASSERT_TRUE(match->x && match->y);
            EXPECT_NEAR(*match->x, double(act.x) / screenWidth, 0.005);
            EXPECT_NEAR(*match->y, double(act.y) / screenHeight, 0.005);
        }
        events.erase(match);
    }

    // The export: 1080p60 H.264 with AAC, the title card first and then the pattern.
    const auto exported = media::Asset::open(folder / "export.mp4");
    ASSERT_EQ(exported.videoTracks().size(), 1U);
    const auto video = exported.videoTracks().front();
    EXPECT_EQ(video.codec, "h264");
    EXPECT_EQ(video.uprightWidth, 1920);
    EXPECT_EQ(video.uprightHeight, 1080);
    EXPECT_NEAR(video.nominalFrameRate, 60, 0.01);
    ASSERT_EQ(exported.audioTracks().size(), 1U);
    EXPECT_EQ(exported.audioTracks().front().codec, "aac");
    const QImage title = frameAt(folder / "export.mp4", 0.5);
    const QImage later = frameAt(folder / "export.mp4", exported.durationSeconds() - 1.0);
    keep(title, "export-title.png");
    keep(later, "export-pattern.png");
    EXPECT_LT(patternShare(title), 0.02) << "the card's veil is over the window";
    EXPECT_GT(patternShare(later), 0.25) << "the window's pattern shows";
}

// With two ordinary windows the larger is recorded; a still larger one kept above is passed over.
TEST(SelfTest, WithWindowRecordsTheLargestOrdinaryWindow) {
    TempDir work;
    const fs::path folder = work / "selftest";
    X11TestWindow smaller({{40, 40, 500, 300}, 0x208020, "Notes", "Notes"});
    X11TestWindow larger({{600, 200, 900, 600}, 0x802080, "Editor", "Editor"});
    // Made last: the focus it takes for its state stays with it.
    X11TestWindow palette({{100, 100, 1400, 800}, 0x808020, "Palette", "Palette", 0, false, true});
    SelfTestProcess tool(folder, {QStringLiteral("--window")});
    // The recorded window keeps changing, at a person's pace, so the analysis finds activity in
    // it; the checks are on which window was recorded, not on what it showed when.
    for (int step = 0; tool.running(); ++step) {
        larger.fill(step % 2 ? 0x802080 : 0x208080);
        std::this_thread::sleep_for(100ms);
    }
    const SelfTestRun run = tool.finish();
    const auto lines = reportLines(folder);
    ASSERT_EQ(run.status, 0) << run.errors << joinedLines(lines);
    ASSERT_EQ(lines.size(), passingLineCount + 1) << joinedLines(lines);
    EXPECT_EQ(lines[4], "window: Editor 900x600");
    EXPECT_TRUE(lines[9].starts_with("file: 900x600, ")) << lines[9];
    EXPECT_EQ(lines.back(), "PASS");
}

// Runs that cannot pass end with their line and a status that says so, and never with PASS.
TEST(SelfTest, RunsThatCannotPassSaySoAndEndWithAFailingStatus) {
    TempDir work;
    std::ofstream(work / "a-file") << "not a folder";
    struct Case {
        std::string name;
        fs::path folder;
        std::function<void(QProcessEnvironment&)> environment;
        int status;
    };
    const Case cases[] = {
        {"no X display", work / "no-display",
         [](QProcessEnvironment& environment) { environment.remove(QStringLiteral("DISPLAY")); }, 2},
        {"a folder that cannot be made", work / "a-file" / "selftest", {}, 1},
        {"the sound server stopped", work / "no-sound",
         [&](QProcessEnvironment& environment) {
             environment.insert(QStringLiteral("PULSE_SERVER"),
                                QString::fromStdString("unix:" + (work / "stopped-server.sock").string()));
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelfTestProcess tool(c.folder, {}, c.environment);
        const SelfTestRun run = tool.finish();
        EXPECT_EQ(run.status, c.status) << run.errors;
        EXPECT_EQ(run.output, "");
        std::vector<std::string> lines = reportLines(c.folder);
        if (c.name == "a folder that cannot be made") {
            // The report goes to standard error after the line that says why it is not in the folder.
            EXPECT_EQ(run.errors.rfind("vavod-idiriz: --selftest: cannot write ", 0), 0U) << run.errors;
            std::istringstream errors(run.errors);
            lines.clear();
            for (std::string line; std::getline(errors, line);) lines.push_back(line);
        }
        ASSERT_FALSE(lines.empty()) << run.errors;
        const std::string text = joinedLines(lines);
        EXPECT_EQ(text.find("PASS"), std::string::npos) << text;
        if (c.status == 2) {
            ASSERT_EQ(lines.size(), 4U) << text;
            EXPECT_EQ(lines[1], "screen access: false");
            EXPECT_EQ(lines[3], "NO ACCESS: Screen capture is not available to Vavod Idiriz yet");
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(c.folder)) files.push_back(entry.path().filename());
            EXPECT_EQ(files, std::vector<fs::path>{"report.txt"});
        } else {
            EXPECT_EQ(lines.back().rfind("FAIL: ", 0), 0U) << text;
        }
        if (c.name == "the sound server stopped") {
            EXPECT_NE(text.find("microphones: [], permission 0"), std::string::npos) << text;
            // Stopped before the report was written: the recording plays to its end.
            EXPECT_GT(media::Asset::open(c.folder / "recording.mp4").durationSeconds(), 3.0);
        }
    }
}

} // namespace
} // namespace vi::test
