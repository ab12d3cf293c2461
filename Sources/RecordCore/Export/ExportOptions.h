#pragma once

#include "RecordCore/Documents/InputLog.h"
#include "RecordCore/Look/OutputFormat.h"
#include "RecordCore/Documents/Project.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vi {

namespace media {
class PixelBuffer;
}

// What an export composes its frames in. The window moves every frame in most exports, so
// every pixel of it is scaled again: in 4:2:0 planes it is scaled from the decoded planes
// themselves, a third of the samples of BGRA, and never converted to BGRA and back. The
// planes' pictures match the BGRA canvas's brought to 4:2:0 (PSNR above 60 dB on the
// benchmark's recordings), so they are the export's; BGRA stays for the preview, snapshots
// and comparisons.
enum class ExportCanvas {
    bgra,   // composed in BGRA as the preview is, then converted
    planes, // the window straight into the output's 4:2:0 planes
};

// The settings of one export.
struct ExportOptions {
    explicit ExportOptions(Project project_, std::optional<InputLog> log_ = std::nullopt, double fps_ = 60,
                           double scale_ = 1, std::optional<int64_t> bitrate_ = std::nullopt,
                           std::optional<std::filesystem::path> camera_ = std::nullopt)
        : project(std::move(project_)), log(std::move(log_)), fps(fps_), scale(scale_), bitrate(bitrate_),
          camera(std::move(camera_))
    {
    }

    Project project;                   // format, look, cards, captions, pointer and camera bubble
    std::optional<InputLog> log;       // redrawn pointer, click effects and the camera offset
    double fps = 60;                   // output frames a second
    double scale = 1;                  // canvas scale: 1 for 1080p, 2 for 4K
    std::optional<int64_t> bitrate;    // average video bits a second; none picks one by canvas and rate
    std::optional<std::filesystem::path> camera; // the camera recording drawn in the bubble
    ExportCanvas canvas = ExportCanvas::planes;
    // Threads that compose frames at once; 0 lets the exporter choose by the cores it may use.
    // The file is the same whatever the number.
    int composeThreads = 0;
    // Called with each output frame's picture just before it is encoded, in order, on the
    // thread that hands frames to the encoder (quality checks); may be empty.
    std::function<void(int frame, const media::PixelBuffer& picture)> composed;
    // Called with true when the export waits for another export of the same file (another copy
    // of the application writing it) and with false when that wait ends, on the export's thread;
    // may be empty. A stop ends the wait as it ends the frames.
    std::function<void(bool waiting)> waitingForOtherExport;

    // The project's format, 16:9 for a format text that names none.
    OutputFormat format() const { return outputFormat(project); }
};

// Processor seconds an export spent in each of its stages, summed over the threads that did it.
// The decoders' and encoder's worker threads are told apart by name, so threads of the same name
// elsewhere in the process at the time (another export, a preview's reading) count too; a
// figure for benchmarks and logs, not for decisions.
struct ExportStageSeconds {
    double decode = 0;   // reading and decoding the recording and the camera file
    double scene = 0;    // the scene's state of each output frame
    double toBgra = 0;   // the decoded pictures converted to BGRA (and compared with the ones before)
    double compose = 0;  // resampling the view and composing the canvas
    double toYuv = 0;    // the canvas converted to 4:2:0
    double encode = 0;   // encoding and writing the video
    double other = 0;    // the rest of the process's time meanwhile (sound, waiting, other threads)
};

// Thrown by an export asked to stop: the temporary file is gone, any earlier file kept.
struct ExportStopped : std::runtime_error {
    ExportStopped() : std::runtime_error("the export was stopped") {}
};

// The result of one export.
struct ExportStats {
    int frames = 0;            // output frames written
    double outputSeconds = 0;  // the plan's output duration
    double wallSeconds = 0;    // from the start of the call to the end of writing
    ExportStageSeconds cpu;    // until the last frame was handed to the encoder
};

} // namespace vi
