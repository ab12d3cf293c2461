#pragma once

#include "RecordCore/Recording/ScreenRecorder.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Plainly wrong results of a stage that would otherwise pass unnoticed: each check gives the
// reason for a FAIL line, or nothing when the result is sound.
namespace vi::app::SelfTest::Checks {

// Of the four seconds recorded, a file shorter than this lost frames or time.
inline constexpr double shortestRecording = 3.0;
// The pointer is sampled 60 times a second; fewer than half of those means the sampler starved.
inline constexpr double fewestPointerSamplesPerSecond = 30.0;

// The sound tracks found against those set up, and whether every input set up was really heard.
std::optional<std::string> soundTracks(std::size_t found, std::size_t setUp,
                                       const std::vector<ScreenRecorder::UnrecordedInput>& unrecorded,
                                       const std::vector<ScreenRecorder::LostInput>& lost);
std::optional<std::string> pointerSamples(std::size_t samples, double loggedSeconds);
std::optional<std::string> recordingLength(double fileSeconds);
std::optional<std::string> activity(std::size_t analysedSamples);
// An export writes one frame per frame time of its output: floor(seconds x rate).
std::optional<std::string> exportedFrames(int frames, double outputSeconds, double fps);

} // namespace vi::app::SelfTest::Checks
