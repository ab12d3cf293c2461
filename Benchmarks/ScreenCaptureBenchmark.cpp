// Records a 1920x1080 display at 60 fps for 20 s while a child process shows a new numbered picture
// every frame, with the system sound and the microphone, and compares it with ffmpeg's x11grab
// recording the same display and the same two sound inputs (libx264 ultrafast, AAC) in the same run.
// The numbers read back from each file against those the child reports shown say how many pictures
// each recording kept, and how many in a row it missed at worst.
//
// Run inside the test environment:  scripts/with-test-env build/release/bench/ScreenCaptureBenchmark
// and on two cores:  taskset -c 0,1 scripts/with-test-env build/release/bench/ScreenCaptureBenchmark

#include "Platform/Capture/Displays.h"
#include "Platform/Capture/FrameSchedule.h"
#include "Platform/Capture/HostClock.h"
#include "Platform/Capture/XConnection.h"
#include "Platform/Media/Asset.h"
#include "Platform/Media/VideoTrackReader.h"
#include "RecordCore/Recording/ScreenRecorder.h"
#include "Support/FrameBarcode.h"
#include "Support/NumberedPictures.h"
#include "Support/TestOutput.h"
#include "Support/TonePlayer.h"

#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr int fps = 60;
constexpr int seconds = 20;
constexpr int width = 1920;
constexpr int height = 1080;

double cpuSeconds(const rusage& usage) {
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6;
}

// The animating child shows a new numbered picture on a 60 fps schedule. It changes a band, not the
// whole screen, so that on two cores the drawing leaves the recorder its share. When it is late it
// skips steps rather than catch up, and the numbers stay consecutive: number n is the n-th picture
// shown. It writes how many steps were due, then each picture's host time, to `report`.
int animate(double duration, const char* report) {
    vi::test::NumberedPictures pictures(width, height);
    std::vector<double> shownAt;
    vi::capture::FrameSchedule schedule(vi::capture::HostClock::nowNanoseconds(), fps);
    const double end = vi::capture::HostClock::now() + duration;
    while (vi::capture::HostClock::now() < end) {
        shownAt.push_back(pictures.showNext());
        vi::capture::HostClock::sleepUntil(schedule.due());
        schedule.advance(vi::capture::HostClock::nowNanoseconds());
    }
    FILE* out = std::fopen(report, "w");
    if (!out) return 1;
    std::fprintf(out, "%lld\n", static_cast<long long>(schedule.tick()));
    for (double t : shownAt) std::fprintf(out, "%.6f\n", t);
    std::fclose(out);
    return 0;
}

// What the animating child reported: how many steps were due and when each picture was shown.
struct Shown {
    long due = 0;
    std::vector<double> at;
};

Shown readShown(const std::string& report) {
    Shown shown;
    FILE* in = std::fopen(report.c_str(), "r");
    if (!in) return shown;
    if (std::fscanf(in, "%ld", &shown.due) != 1) shown.due = 0;
    double t = 0;
    while (std::fscanf(in, "%lf", &t) == 1) shown.at.push_back(t);
    std::fclose(in);
    return shown;
}

pid_t spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    return child;
}

rusage waitFor(pid_t child) {
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return usage;
}

struct Figures {
    int written = 0;
    int unreadable = 0;         // frames whose code could not be read
    std::set<int> steps;        // the animation's step numbers found in the file
    double cpu = 0;
    double duration = 0;
    double videoEnd = 0;
    double audioEnd[2] = {0, 0};
};

Figures describe(const std::string& file, double cpu, int stepsShown) {
    Figures f;
    f.cpu = cpu;
    const auto asset = vi::media::Asset::open(file);
    f.duration = asset.durationSeconds();
    vi::media::VideoTrackReader reader(asset, {0, vi::media::VideoOutput::native});
    while (auto frame = reader.next()) {
        ++f.written;
        f.videoEnd = frame->seconds();
        const auto step = vi::test::FrameBarcode::read(frame->picture.view());
        if (step && *step < stepsShown)
            f.steps.insert(*step);
        else
            ++f.unreadable;
    }
    const auto audio = asset.audioTracks();
    for (std::size_t i = 0; i < audio.size() && i < 2; ++i) f.audioEnd[i] = audio[i].duration.seconds();
    return f;
}

// Pictures shown from the first one a recording holds to `last`, and which of them it lacks.
struct Coverage {
    int shown = 0;
    int captured = 0;
    int missed = 0;
    int longestMissedRun = 0;
};

Coverage cover(const std::set<int>& steps, int last) {
    Coverage c;
    if (steps.empty()) return c;
    int run = 0;
    for (int step = *steps.begin(); step <= last; ++step) {
        ++c.shown;
        if (steps.count(step)) {
            ++c.captured;
            run = 0;
        } else {
            ++c.missed;
            c.longestMissedRun = std::max(c.longestMissedRun, ++run);
        }
    }
    return c;
}

// Where the missed pictures lie: when each was shown, from the first picture the recording holds,
// and how long it stayed on the screen (the first few).
void printMissed(const char* who, const std::set<int>& steps, int last, const Shown& shown) {
    constexpr int listed = 8;
    if (steps.empty()) return;
    int count = 0;
    std::printf("%-8s missed:", who);
    for (int step = *steps.begin(); step <= last && count < listed; ++step) {
        if (steps.count(step) || step >= static_cast<int>(shown.at.size())) continue;
        const double on = step + 1 < static_cast<int>(shown.at.size()) ? shown.at[step + 1] - shown.at[step] : 0;
        std::printf(" #%d at %.3f s for %.1f ms;", step, shown.at[step] - shown.at[*steps.begin()], on * 1000);
        ++count;
    }
    std::printf("%s\n", count == 0 ? " none" : "");
}

// The last picture shown at least a frame's time before `time` (the recorder cannot be asked to
// hold a picture it has had no tick to see).
int lastShownBefore(const Shown& shown, double time) {
    int last = -1;
    for (std::size_t i = 0; i < shown.at.size(); ++i) {
        if (shown.at[i] <= time - 1.0 / fps) last = static_cast<int>(i);
    }
    return last;
}

// Milliseconds to open a file and show the frame at the middle (the editor's first seek), best of 5.
double openAndSeekMilliseconds(const std::string& file, double at) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const double start = vi::capture::HostClock::now();
        const auto asset = vi::media::Asset::open(file);
        vi::media::VideoTrackReader reader(asset, {0, vi::media::VideoOutput::native, at});
        if (!reader.next()) return -1;
        best = std::min(best, (vi::capture::HostClock::now() - start) * 1000);
    }
    return best;
}

void print(const char* who, const Figures& f, const Coverage& c, const Shown& shown) {
    std::printf("%-8s pictures shown %5d  captured %5d (%6.2f %%)  missed %4d  longest missed run %3d  "
                "frames written %5d (%d without a code)  animator drew %zu of %ld steps\n",
                who, c.shown, c.captured, c.shown ? 100.0 * c.captured / c.shown : 0.0, c.missed, c.longestMissedRun,
                f.written, f.unreadable, shown.at.size(), shown.due);
    std::printf("%-8s CPU %6.2f s  duration %6.3f s  audio ends %6.3f / %6.3f s\n", who, f.cpu, f.duration,
                f.audioEnd[0], f.audioEnd[1]);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--animate") == 0) return animate(std::atof(argv[2]), argv[3]);
    if (!std::getenv("DISPLAY") || !std::getenv("PULSE_SERVER")) {
        std::fprintf(stderr, "run me inside scripts/with-test-env\n");
        return 1;
    }
    cpu_set_t cores;
    sched_getaffinity(0, sizeof cores, &cores);
    std::printf("Screen capture benchmark: %dx%d at %d fps for %d s, a numbered picture every frame, %d cores\n", width,
                height, fps, seconds, CPU_COUNT(&cores));
    vi::test::TempDir folder;
    const std::string self = "/proc/self/exe";
    const std::string animation = std::to_string(seconds + 4);

    // Warm the sound server's virtual outputs, which deliver their first sound after a moment.
    {
        vi::test::TonePlayer warm("vi_speakers", 440, 0.1, 2.5);
        warm.wait();
    }

    // Ours.
    Figures ours;
    Coverage oursCoverage;
    Shown oursShown;
    int oursLast = -1;
    long oursLost = 0;
    {
        const auto report = (folder / "ours-shown.txt").string();
        const pid_t animator = spawn({self, "--animate", animation, report});
        vi::test::TonePlayer speakers("vi_speakers", 440, 0.4, seconds + 3);
        vi::test::TonePlayer microphone("vi_mic_feed", 1000, 0.2, seconds + 3);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        vi::capture::XConnection x;
        const auto display = vi::capture::listDisplays(x).front();
        vi::ScreenRecorder recorder;
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const auto file = (folder / "ours.mp4").string();
        recorder.start({vi::ScreenRecorder::Source::display(display.frame, {static_cast<std::uint32_t>(getpid())}), true,
                        true, std::nullopt, fps},
                       file);
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const double stoppedAt = vi::capture::HostClock::now();
        recorder.stop();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        for (const auto& line : recorder.diagnostics()) std::printf("  %s\n", line.c_str());
        oursLost = recorder.lostFrames();
        waitFor(animator);
        oursShown = readShown(report);
        ours = describe(file, cpuSeconds(after) - cpuSeconds(before), static_cast<int>(oursShown.at.size()));
        oursLast = std::max(ours.steps.empty() ? -1 : *ours.steps.rbegin(), lastShownBefore(oursShown, stoppedAt));
        oursCoverage = cover(ours.steps, oursLast);
        std::printf("ours     stopped %.3f s after the first picture it holds\n",
                    ours.steps.empty() ? 0.0 : stoppedAt - oursShown.at[*ours.steps.begin()]);

        // The finished recording (fragments under a complete index added at stop) against the same
        // media remuxed into a plain MP4.
        const auto plain = (folder / "plain.mp4").string();
        const std::string remux = "ffmpeg -hide_banner -loglevel error -y -i '" + file + "' -map 0 -c copy '" + plain + "'";
        if (std::system(remux.c_str()) == 0) {
            std::printf("open + seek to %d s: recording %.1f ms, plain MP4 %.1f ms\n", seconds / 2,
                        openAndSeekMilliseconds(file, seconds / 2.0), openAndSeekMilliseconds(plain, seconds / 2.0));
        }
    }

    // ffmpeg's x11grab with the same inputs. It ends by itself, so its pictures are counted from the
    // first it holds to the last.
    Figures theirs;
    Coverage theirsCoverage;
    Shown theirsShown;
    {
        const auto report = (folder / "ffmpeg-shown.txt").string();
        const pid_t animator = spawn({self, "--animate", animation, report});
        vi::test::TonePlayer speakers("vi_speakers", 440, 0.4, seconds + 3);
        vi::test::TonePlayer microphone("vi_mic_feed", 1000, 0.2, seconds + 3);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const auto file = (folder / "ffmpeg.mp4").string();
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        const pid_t ffmpeg = spawn({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "x11grab",
                                    "-draw_mouse", "0", "-framerate", std::to_string(fps), "-video_size", size, "-i",
                                    std::getenv("DISPLAY"), "-f", "pulse", "-i", "vi_speakers.monitor", "-f", "pulse",
                                    "-i", "vi_mic", "-map", "0", "-map", "1", "-map", "2", "-c:v", "libx264",
                                    "-preset", "ultrafast", "-c:a", "aac", "-b:a", "192k", "-t",
                                    std::to_string(seconds), file});
        const rusage usage = waitFor(ffmpeg);
        waitFor(animator);
        theirsShown = readShown(report);
        theirs = describe(file, cpuSeconds(usage), static_cast<int>(theirsShown.at.size()));
        theirsCoverage = cover(theirs.steps, theirs.steps.empty() ? -1 : *theirs.steps.rbegin());
    }

    print("ours", ours, oursCoverage, oursShown);
    printMissed("ours", ours.steps, oursLast, oursShown);
    std::printf("ours     lost by the recorder's own count %ld, missed in the file %d\n", oursLost,
                oursCoverage.missed);
    print("ffmpeg", theirs, theirsCoverage, theirsShown);
    printMissed("ffmpeg", theirs.steps, theirs.steps.empty() ? -1 : *theirs.steps.rbegin(), theirsShown);
    std::printf("CPU ratio ours/ffmpeg: %.2f (target <= 0.80)\n", ours.cpu / theirs.cpu);
    std::printf("sound against video at the end (ours): system %+.1f ms, microphone %+.1f ms (target |x| < 20 ms)\n",
                (ours.audioEnd[0] - ours.duration) * 1000, (ours.audioEnd[1] - ours.duration) * 1000);
    return 0;
}
