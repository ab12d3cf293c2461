#pragma once

#include <filesystem>
#include <string>

namespace vi::sample {

// The recording the editor's film is made of: the sample's first seconds as the application's
// recorder would have left them in a recording folder. "recording.mp4" holds the pictures with
// system sound, "input.json" the pointer and keys, "activity.json" the screen's activity as the
// recorder measures it live, and "camera.mp4" a camera that started `cameraOffset` seconds after
// the screen and stopped with it.
struct FilmFixture {
    // Long enough for every scene of the film (at least 45 s), with the clicks that make its zooms.
    static constexpr double defaultSeconds = 48;
    // A camera opens a moment after the screen capture starts.
    static constexpr double cameraOffset = 0.2;
    // A camera at the size of a small webcam's preview, at its usual rate.
    static constexpr int cameraWidth = 640;
    static constexpr int cameraHeight = 360;
    static constexpr int cameraFramesPerSecond = 30;

    static constexpr const char* videoName = "recording.mp4";
    static constexpr const char* inputLogName = "input.json";
    static constexpr const char* activityName = "activity.json";
    static constexpr const char* cameraName = "camera.mp4";

    // Whether a fixture can last this long: past the camera's late start, within the script.
    static bool canLast(double seconds);
    // That rule in words, for whoever asked for another length.
    static std::string lengthRule();

    // Writes the recording of the script's first `seconds` (see canLast) into `folder`, made when missing. Each file is written under another name and
    // takes its own when whole; the video comes last, so a folder holding "recording.mp4" holds
    // the whole recording. Throws std::exception on failure.
    static void write(const std::filesystem::path& folder, double seconds);
};

} // namespace vi::sample
