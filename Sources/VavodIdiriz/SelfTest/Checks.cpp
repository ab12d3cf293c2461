/*
 * Turns the measured results of a self-test stage into the reason for a FAIL line, or nothing when
 * the result passes. Each check is a pure function of the numbers it is given and tests them
 * against the limits declared in the header. The callers show the returned text after "FAIL: ".
 */
#include "VavodIdiriz/SelfTest/Checks.h"

#include "VavodIdiriz/SelfTest/Report.h"

#include <cmath>

namespace vi::app::SelfTest::Checks {

namespace {

// One track is singular: "1 sound track", "2 sound tracks".
std::string tracksText(std::size_t count) { return std::to_string(count) + (count == 1 ? " sound track" : " sound tracks"); }

} // namespace

std::optional<std::string> soundTracks(std::size_t found, std::size_t setUp,
                                       const std::vector<ScreenRecorder::UnrecordedInput>& unrecorded,
                                       const std::vector<ScreenRecorder::LostInput>& lost) {
    // The count is judged first, so a missing track is reported even when the inputs also have
    // faults.
    if (found != setUp) {
        return "the recording has " + tracksText(found) + " where " + std::to_string(setUp) + " were set up";
    }
    // A track whose input could not be heard is silence the recorder filled in.
    if (!unrecorded.empty()) {
        // Only the first unrecorded input is named, and lost inputs are looked at only when none
        // went unrecorded.
        return unrecorded.front().which + " was not recorded: " + unrecorded.front().reason;
    }
    if (!lost.empty()) {
        return formatted("%s stopped %.1f s into the recording", lost.front().which.c_str(), lost.front().at);
    }
    return std::nullopt;
}

std::optional<std::string> pointerSamples(std::size_t samples, double loggedSeconds) {
    // At 30 samples a second, 4.0 s logged needs 120 samples, so 119 fails; 3.9 s needs 117, shown
    // through ceil as a whole number.
    const double fewest = fewestPointerSamplesPerSecond * loggedSeconds;
    if (static_cast<double>(samples) < fewest) {
        return formatted("%zu pointer samples in %.1f s, fewer than %.0f", samples, loggedSeconds, std::ceil(fewest));
    }
    return std::nullopt;
}

std::optional<std::string> recordingLength(double fileSeconds) {
    // Written as a negation so that a NaN duration fails as well as one under 3 s.
    if (!(fileSeconds >= shortestRecording)) {
        return formatted("the recording lasts only %.2f s, under %.0f s", fileSeconds, shortestRecording);
    }
    return std::nullopt;
}

std::optional<std::string> activity(std::size_t analysedSamples) {
    if (analysedSamples == 0) {
        return std::string("the analysis found no activity sample in the recording");
    }
    return std::nullopt;
}

std::optional<std::string> exportedFrames(int frames, double outputSeconds, double fps) {
    // At 4.02 s and 60 fps, 241.2 rounds down to 241 frames due; the match must be exact, so one
    // frame more fails as surely as one fewer.
    const double due = std::floor(outputSeconds * fps);
    if (static_cast<double>(frames) != due) {
        return formatted("the export wrote %d frames where %.0f were due", frames, due);
    }
    return std::nullopt;
}

} // namespace vi::app::SelfTest::Checks
